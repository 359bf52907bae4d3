# The product design's baked values against the runtime.
hmi_add_test(design_bake_test SOURCES ${CMAKE_SOURCE_DIR}/runtime/tests/bake_test.cpp LIBS hmi_runtime hmi_design)

# The compiler gives the same bytes every time.
if(NOT CMAKE_CROSSCOMPILING OR HMI_HOST_TOOLS_DIR)
  add_test(NAME design_compiler_is_deterministic
           COMMAND ${CMAKE_COMMAND} -DCOMPILER=$<TARGET_FILE:hmi_designc> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/twice
                   "-DSOURCES=${HMI_DESIGN_SOURCES}" -P ${CMAKE_SOURCE_DIR}/tools/tests/compile_twice.cmake)
endif()
