# GUI runtime core: fixed point, object boxes and damage, event routing, the
# client interface. The design tables come from the design library linked
# beside it (the product's hmi_design or a test design).
set(HMI_RUNTIME_GEOMETRY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_fixed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_extent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_message.cpp
  CACHE INTERNAL "Runtime sources the design compiler bakes with")

add_library(hmi_runtime STATIC
  ${HMI_RUNTIME_GEOMETRY_SOURCES}
  nuvra_route.cpp
  nv_client.cpp
  nuvra_display.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/tests/core.cmake)
