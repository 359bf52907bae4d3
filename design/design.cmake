# The product design: YAML sources under product/, one file per screen plus
# common.yaml, compiled into the hmi_ tables by hmi_designc. The build fails
# when a name the logic uses is missing or a reserved name is bound.
file(GLOB HMI_DESIGN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/product/*.yaml)
list(SORT HMI_DESIGN_SOURCES)
set(HMI_DESIGN_OUT ${CMAKE_CURRENT_BINARY_DIR}/hmi_design_tables.cpp)
add_custom_command(
  OUTPUT ${HMI_DESIGN_OUT}
  COMMAND hmi_designc --check-logic-names -o ${HMI_DESIGN_OUT} ${HMI_DESIGN_SOURCES}
  DEPENDS hmi_designc ${HMI_DESIGN_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/animation_names.def
  COMMENT "Compiling the product design")

add_library(hmi_animation_names STATIC ${CMAKE_CURRENT_LIST_DIR}/animation_names.cpp)
add_library(hmi_design STATIC ${HMI_DESIGN_OUT})
target_link_libraries(hmi_design PUBLIC hmi_animation_names)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/design.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/tests/design.cmake)
endif()
