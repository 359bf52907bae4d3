hmi_add_test(runtime_fixed_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixed_test.cpp LIBS hmi_runtime)
