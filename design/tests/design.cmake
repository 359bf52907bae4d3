# Screens of the product design drawn on the simulated board and compared
# pixel for pixel with the golden pictures in golden/. A failing comparison
# leaves <name>_expected.png, _actual.png and _diff.png in
# <build>/design/golden_out/. HMI_UPDATE_GOLDENS=1 in the environment writes
# the goldens instead (look at them before committing).
set(HMI_DESIGN_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(HMI_GOLDEN_OUT ${CMAKE_CURRENT_BINARY_DIR}/golden_out)
file(MAKE_DIRECTORY ${HMI_GOLDEN_OUT})

add_library(hmi_screen_rig STATIC ${HMI_DESIGN_TESTS}/screen_rig.cpp)
target_link_libraries(hmi_screen_rig PUBLIC hmi_runtime hmi_design hmi_lng board_display ${HMI_GTEST_LIBS})
target_compile_definitions(hmi_screen_rig PRIVATE
  HMI_DESIGN_IMAGE_ROOT="${CMAKE_BINARY_DIR}"
  HMI_GOLDEN_DIR="${HMI_DESIGN_TESTS}/golden"
  HMI_GOLDEN_OUT_DIR="${HMI_GOLDEN_OUT}")
add_dependencies(hmi_screen_rig hmi_design_images)

hmi_add_test(design_golden_test SOURCES ${HMI_DESIGN_TESTS}/golden_test.cpp LIBS hmi_screen_rig TIMEOUT 900)
target_compile_definitions(design_golden_test PRIVATE
  HMI_GOLDEN_DIR="${HMI_DESIGN_TESTS}/golden"
  HMI_GOLDEN_OUT_DIR="${HMI_GOLDEN_OUT}")

# Golden pictures of the warning pop-up layouts.
hmi_add_test(design_golden_warnings_test SOURCES ${HMI_DESIGN_TESTS}/golden_warnings_test.cpp LIBS hmi_screen_rig
  TIMEOUT 900)

# The engineering test mode's lines and its place under the pop-ups.
hmi_add_test(design_golden_etm_test SOURCES ${HMI_DESIGN_TESTS}/golden_etm_test.cpp LIBS hmi_screen_rig TIMEOUT 900)

# The information screens' line modes and the Sentrel page.
hmi_add_test(design_golden_info_test SOURCES ${HMI_DESIGN_TESTS}/golden_info_test.cpp LIBS hmi_screen_rig TIMEOUT 900)

# Gauge mode, trip computer and fuel economy screens.
hmi_add_test(design_golden_apps_test SOURCES ${HMI_DESIGN_TESTS}/golden_apps_test.cpp LIBS hmi_screen_rig TIMEOUT 900)

# The truck apps screens.
hmi_add_test(design_golden_truck_apps_test SOURCES ${HMI_DESIGN_TESTS}/golden_truck_apps_test.cpp LIBS hmi_screen_rig
  TIMEOUT 900)

# The settings screens in three languages.
hmi_add_test(design_golden_settings_test SOURCES ${HMI_DESIGN_TESTS}/golden_settings_test.cpp LIBS hmi_screen_rig
  TIMEOUT 900)

# Labels typed with accents, on a small design of their own.
hmi_add_test_design(hmi_accented_labels_design ${HMI_DESIGN_TESTS}/accented/accented_labels.yaml "the accented labels design")
hmi_add_test(design_golden_accented_labels_test SOURCES ${HMI_DESIGN_TESTS}/golden_accented_labels_test.cpp
  LIBS hmi_runtime hmi_accented_labels_design board_display)
target_compile_definitions(design_golden_accented_labels_test PRIVATE
  HMI_GOLDEN_DIR="${HMI_DESIGN_TESTS}/golden"
  HMI_GOLDEN_OUT_DIR="${HMI_GOLDEN_OUT}")

# The design check on a small design: each case file is one check; the
# compiler must pass the good one and name the fault in the others. The
# compiler is a host tool: cross builds leave these to the host build.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
set(HMI_CHECK_CASES ${HMI_DESIGN_TESTS}/check_cases)
function(hmi_design_check_case name pattern)
  add_test(NAME design_check_${name}
    COMMAND hmi_designc --check ${HMI_CHECK_CASES}/${name}.yaml --images ${HMI_IMAGE_DIR}
            -o ${CMAKE_CURRENT_BINARY_DIR}/check_${name}.cpp ${HMI_CHECK_CASES}/design.yaml)
  if(pattern STREQUAL "")
    set_tests_properties(design_check_${name} PROPERTIES FAIL_REGULAR_EXPRESSION "check:")
  else()
    set_tests_properties(design_check_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
  endif()
endfunction()
hmi_design_check_case(good "")
hmi_design_check_case(same_look "lamp = 2 \\(after 1\\) changes no object's look")
hmi_design_check_case(not_drawn "behind = [01] \\(after [01]\\) records no damage")
hmi_design_check_case(too_wide "field_text \"WWWWWWWW\": [0-9]+ pixels wide in a box of 60")
hmi_design_check_case(not_shown "hidden_text \"OK\": its text object is not shown on this screen")
hmi_design_check_case(no_text_object "not_a_text \"OK\": the name reaches no text object")
hmi_design_check_case(no_name "missing_text \"OK\": no such name")
hmi_design_check_case(language "field_text \"text 1 in English\": [0-9]+ pixels wide in a box of 60")
# The measures (tiles on the grid, contrast of texts) on a design of their own.
foreach(hmi_case measures_good off_grid low_contrast)
  add_test(NAME design_check_${hmi_case}
    COMMAND hmi_designc --check ${HMI_CHECK_CASES}/${hmi_case}.yaml --images ${HMI_IMAGE_DIR}
            -o ${CMAKE_CURRENT_BINARY_DIR}/check_${hmi_case}.cpp ${HMI_CHECK_CASES}/measures_design.yaml)
endforeach()
set_tests_properties(design_check_measures_good PROPERTIES FAIL_REGULAR_EXPRESSION "check:")
set_tests_properties(design_check_off_grid PROPERTIES
  PASS_REGULAR_EXPRESSION "the tile at 8, 8: 6 px to the next tile right, not 7 \\.\\. 8")
set_tests_properties(design_check_low_contrast PROPERTIES
  PASS_REGULAR_EXPRESSION "\"Hi\" #F2F5F8 on #3A9BFF at [0-9]+, [0-9]+: contrast 2\\.6:1, below 4\\.5:1")
# The product design names every logic name; a design without functions for
# them is refused name by name.
file(STRINGS ${CMAKE_SOURCE_DIR}/design/animation_names.def hmi_def_lines REGEX "^HMI_ANIMATION")
set(hmi_unbound "names:\n")
foreach(l ${hmi_def_lines})
  string(REGEX REPLACE "^HMI_ANIMATION\\([0-9]+, ([a-z0-9_]+)\\).*" "\\1" n "${l}")
  if(NOT n STREQUAL "info_title_text")
    string(APPEND hmi_unbound "  - ${n}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/unbound_names.yaml "${hmi_unbound}")
add_test(NAME design_check_unbound_names
  COMMAND hmi_designc --check-logic-names --check ${HMI_CHECK_CASES}/good.yaml --images ${HMI_IMAGE_DIR}
          -o ${CMAKE_CURRENT_BINARY_DIR}/check_unbound.cpp ${HMI_CHECK_CASES}/design.yaml
          ${CMAKE_CURRENT_BINARY_DIR}/unbound_names.yaml)
set_tests_properties(design_check_unbound_names PROPERTIES
  PASS_REGULAR_EXPRESSION "the logic's name splash_screen_layer drives nothing")

# The trailer options screens in three languages.
hmi_add_test(design_golden_trailer_test SOURCES ${HMI_DESIGN_TESTS}/golden_trailer_test.cpp LIBS hmi_screen_rig
  TIMEOUT 900)
