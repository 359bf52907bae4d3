# Bad design sources: the compiler fails and names the file, line and object.
function(hmi_designc_refuses name file pattern)
  add_test(NAME ${name} COMMAND hmi_designc -o ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp ${file} ${ARGN})
  set_tests_properties(${name} PROPERTIES WILL_FAIL OFF PASS_REGULAR_EXPRESSION "${pattern}")
endfunction()
set(bad ${CMAKE_CURRENT_LIST_DIR}/bad)
hmi_designc_refuses(designc_unknown_key ${bad}/unknown_key.yaml "unknown_key.yaml:6: object 'screen/frame': unknown key 'colour'")
hmi_designc_refuses(designc_reserved_name ${bad}/reserved.yaml "the name \"nuvraTeStEvEnT\" is reserved")
hmi_designc_refuses(designc_missing_argument ${bad}/component_arg.yaml
                    "component_arg.yaml:10: .*component 'tag' needs the argument 'anim'")
hmi_designc_refuses(designc_unsorted_states ${bad}/unsorted_states.yaml
                    "unsorted_states.yaml:8: object 'needle': state values must rise")
hmi_designc_refuses(designc_broken_yaml ${bad}/broken.yaml "broken.yaml:[0-9]+: ")
hmi_designc_refuses(designc_missing_logic_names ${bad}/no_logic_names.yaml
                    "lacks animation names the logic uses: splash_screen_layer, tarvo_spotlight_image_position, " --check-logic-names)
