# Screens of the product design drawn on the simulated board and compared
# pixel for pixel with the golden pictures in golden/. A failing comparison
# leaves <name>_expected.png, _actual.png and _diff.png in
# <build>/design/golden_out/. HMI_UPDATE_GOLDENS=1 in the environment writes
# the goldens instead (look at them before committing).
set(HMI_DESIGN_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(HMI_GOLDEN_OUT ${CMAKE_CURRENT_BINARY_DIR}/golden_out)
file(MAKE_DIRECTORY ${HMI_GOLDEN_OUT})

add_library(hmi_screen_rig STATIC ${HMI_DESIGN_TESTS}/screen_rig.cpp)
target_link_libraries(hmi_screen_rig PUBLIC hmi_runtime hmi_design hmi_lng board_display)
target_compile_definitions(hmi_screen_rig PRIVATE
  HMI_DESIGN_IMAGE_ROOT="${CMAKE_BINARY_DIR}"
  HMI_GOLDEN_DIR="${HMI_DESIGN_TESTS}/golden"
  HMI_GOLDEN_OUT_DIR="${HMI_GOLDEN_OUT}")
add_dependencies(hmi_screen_rig hmi_design_images)

hmi_add_test(design_golden_test SOURCES ${HMI_DESIGN_TESTS}/golden_test.cpp LIBS hmi_screen_rig TIMEOUT 300)
