# Start-up, the data mutex, the logic task and the graphics task.
add_library(hmi_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hmi_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_logic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_gfx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_gfx_task.cpp)
target_link_libraries(hmi_platform PUBLIC board hmi_animation_names)

hmi_add_test(platform_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/platform_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/gfx_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/fakes.cpp
  LIBS hmi_platform board)
