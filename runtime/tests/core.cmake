# The runtime's test design, made by the design compiler like the product's.
hmi_add_test_design(hmi_test_design ${CMAKE_CURRENT_LIST_DIR}/design/runtime_test.yaml "the runtime test design")

hmi_add_test(runtime_fixed_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixed_test.cpp LIBS hmi_runtime hmi_test_design)
hmi_add_test(runtime_routing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/routing_test.cpp LIBS hmi_runtime hmi_test_design)
hmi_add_test(runtime_client_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_test.cpp LIBS hmi_runtime hmi_test_design board_display)
hmi_add_test(runtime_extent_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/extent_test.cpp LIBS hmi_runtime hmi_test_design)
hmi_add_test(runtime_bake_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bake_test.cpp LIBS hmi_runtime hmi_test_design)
hmi_add_fuzzer(runtime_route_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_route.cpp LIBS hmi_runtime hmi_test_design
               CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/route)
