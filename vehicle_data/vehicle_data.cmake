# Received records, accessors, decoder, request objects and senders, the link's
# message tables and the part-number files.
add_library(hmi_vehicle_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hmi_rx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_tx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sbus_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_part_numbers.cpp)
target_include_directories(hmi_vehicle_data PUBLIC ${CMAKE_SOURCE_DIR})
# mm_send_action comes from the link library (or a test's fake) at link time.

set(HMI_VD_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/tests)
add_library(hmi_vd_fake_mm STATIC ${HMI_VD_TEST_DIR}/fake_mm.cpp)
target_link_libraries(hmi_vd_fake_mm PUBLIC hmi_vehicle_data)

hmi_add_test(vehicle_data_bitwalk_test
  SOURCES ${HMI_VD_TEST_DIR}/vd_bitwalk_test.cpp
  LIBS hmi_vehicle_data hmi_vd_fake_mm)
hmi_add_test(vehicle_data_clamp_test
  SOURCES ${HMI_VD_TEST_DIR}/vd_clamp_test.cpp
  LIBS hmi_vehicle_data hmi_vd_fake_mm)
hmi_add_test(vehicle_data_sender_test
  SOURCES ${HMI_VD_TEST_DIR}/vd_sender_test.cpp
  LIBS hmi_vehicle_data hmi_vd_fake_mm)
hmi_add_test(vehicle_data_decoder_test
  SOURCES ${HMI_VD_TEST_DIR}/vd_decoder_test.cpp
  LIBS hmi_vehicle_data hmi_vd_fake_mm)
hmi_add_test(vehicle_data_part_numbers_test
  SOURCES ${HMI_VD_TEST_DIR}/vd_part_numbers_test.cpp
  LIBS hmi_vehicle_data)
hmi_add_fuzzer(vehicle_data_part_numbers_fuzz
  # The reader is built into the target itself so that libFuzzer sees its coverage.
  SOURCES ${HMI_VD_TEST_DIR}/fuzz_part_numbers.cpp ${CMAKE_CURRENT_LIST_DIR}/hmi_part_numbers.cpp
  CORPUS ${HMI_VD_TEST_DIR}/corpus_part_numbers)
hmi_add_fuzzer(vehicle_data_decoder_fuzz
  SOURCES ${HMI_VD_TEST_DIR}/fuzz_decoder.cpp ${CMAKE_CURRENT_LIST_DIR}/hmi_rx.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hmi_tx.cpp ${CMAKE_CURRENT_LIST_DIR}/sbus_tables.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hmi_part_numbers.cpp ${HMI_VD_TEST_DIR}/fake_mm.cpp
  CORPUS ${HMI_VD_TEST_DIR}/corpus_decoder)
