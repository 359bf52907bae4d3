# Received records, accessors, decoder, request objects and senders, the link's
# message tables and the part-number files.
add_library(hmi_vehicle_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hmi_rx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_tx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sbus_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmi_part_numbers.cpp)
target_include_directories(hmi_vehicle_data PUBLIC ${CMAKE_SOURCE_DIR})
# mm_send_action comes from the link library (or a test's fake) at link time.
