# The product design: YAML sources under product/, one file per screen plus
# common.yaml, compiled into the hmi_ tables by hmi_designc. The build fails
# when a name the logic uses is missing or a reserved name is bound, and when
# the design fails the check of checks/screens.yaml.
file(GLOB HMI_DESIGN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/product/*.yaml)
list(SORT HMI_DESIGN_SOURCES)
set(HMI_DESIGN_OUT ${CMAKE_CURRENT_BINARY_DIR}/hmi_design_tables.cpp)
add_custom_command(
  OUTPUT ${HMI_DESIGN_OUT}
  COMMAND hmi_designc --check-logic-names --check ${CMAKE_CURRENT_LIST_DIR}/checks/screens.yaml
          --images ${HMI_IMAGE_DIR} -o ${HMI_DESIGN_OUT} ${HMI_DESIGN_SOURCES}
  DEPENDS hmi_designc ${HMI_DESIGN_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/animation_names.def
          ${CMAKE_CURRENT_LIST_DIR}/checks/screens.yaml ${HMI_IMAGE_FILES}
          ${CMAKE_SOURCE_DIR}/design/lang/en.txt ${CMAKE_SOURCE_DIR}/design/lang/es.txt
          ${CMAKE_SOURCE_DIR}/design/lang/fr.txt
  COMMENT "Compiling the product design")

add_library(hmi_animation_names STATIC ${CMAKE_CURRENT_LIST_DIR}/animation_names.cpp)
add_library(hmi_design STATIC ${HMI_DESIGN_OUT})
target_link_libraries(hmi_design PUBLIC hmi_animation_names)

include(${CMAKE_CURRENT_LIST_DIR}/tests/design.cmake)
