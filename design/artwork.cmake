# Pictures of the design: each SVG under icons/ becomes a PNG under
# <build>/images/, the folder the program reads "./images/" names from
# (run it from the build folder).
find_program(HMI_RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB HMI_ICON_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
set(HMI_IMAGE_DIR ${CMAKE_BINARY_DIR}/images CACHE INTERNAL "Where the design's image files are made")
set(HMI_IMAGE_FILES "")
foreach(svg ${HMI_ICON_SOURCES})
  get_filename_component(stem ${svg} NAME_WE)
  set(png ${HMI_IMAGE_DIR}/${stem}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HMI_IMAGE_DIR}
    COMMAND ${HMI_RSVG_CONVERT} --format=png -o ${png} ${svg}
    DEPENDS ${svg}
    VERBATIM)
  list(APPEND HMI_IMAGE_FILES ${png})
endforeach()
add_custom_target(hmi_design_images ALL DEPENDS ${HMI_IMAGE_FILES})
