# Odometer drums and gear indicator display helpers.
add_library(hmi_odometer STATIC ${CMAKE_CURRENT_LIST_DIR}/hmi_odometer.cpp)

# Stand-in display-request builders for the tests of the logic side.
add_library(hmi_gfx_recorder STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/gfx_recorder.cpp)

hmi_add_test(hmi_odometer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/odometer_test.cpp
  LIBS hmi_odometer hmi_gfx_recorder)
