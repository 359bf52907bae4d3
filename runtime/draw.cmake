# Drawing side of the GUI runtime: glyph code, image files, and (with the
# design and the graphics library) display update, fonts, images and text
# objects.
find_package(PNG REQUIRED)

# Parts that need neither the design tables nor the graphics library.
add_library(hmi_runtime_media STATIC
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_rle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_imagefile.cpp)
target_link_libraries(hmi_runtime_media PUBLIC PNG::PNG)

set(DRAW_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests)
hmi_add_test(runtime_image_file_test SOURCES ${DRAW_TESTS}/image_file_test.cpp ${DRAW_TESTS}/png_fixture.cpp
  LIBS hmi_runtime_media)
hmi_add_test(runtime_glyph_code_test SOURCES ${DRAW_TESTS}/font_rle_test.cpp LIBS hmi_runtime_media)
if(TARGET hmi_media_tools)
  hmi_add_test(tools_font_raster_test SOURCES ${DRAW_TESTS}/font_raster_test.cpp
    LIBS hmi_media_tools hmi_runtime_media)
  target_compile_definitions(tools_font_raster_test PRIVATE
    HMI_TEST_FONT="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
endif()

hmi_add_fuzzer(fuzz_ddb_loader SOURCES ${DRAW_TESTS}/fuzz_ddb.cpp LIBS hmi_runtime_media
  CORPUS ${DRAW_TESTS}/corpus/ddb)
hmi_add_fuzzer(fuzz_png_loader SOURCES ${DRAW_TESTS}/fuzz_png.cpp LIBS hmi_runtime_media
  CORPUS ${DRAW_TESTS}/corpus/png)
hmi_add_fuzzer(fuzz_glyph_decoder SOURCES ${DRAW_TESTS}/fuzz_glyph.cpp LIBS hmi_runtime_media
  CORPUS ${DRAW_TESTS}/corpus/glyph)

# The drawing side proper: it replaces the core's placeholder display and
# needs the graphics library.
target_sources(hmi_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nuvra_textio.cpp)
target_link_libraries(hmi_runtime PUBLIC hmi_runtime_media hmi_egl)

# hmi_add_images(TARGET OUTDIR [PNG name.svg...] [DDB name.svg:coding...])
# Makes the design's picture files at build time from vector sources in the
# repository: OUTDIR/images/<name>.png, and for DDB entries the device-bitmap
# file OUTDIR/images/ddb_<name>.png that the name "./images_ddb/<name>.png"
# is read from. The program reads them relative to its working directory.
find_program(HMI_RSVG rsvg-convert REQUIRED)
function(hmi_add_images target outdir)
  cmake_parse_arguments(I "" "" "PNG;DDB" ${ARGN})
  set(outputs)
  foreach(svg ${I_PNG})
    get_filename_component(stem ${svg} NAME_WE)
    set(out ${outdir}/images/${stem}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}/images
      COMMAND ${HMI_RSVG} ${svg} -o ${out}
      DEPENDS ${svg} COMMENT "Picture ${stem}.png")
    list(APPEND outputs ${out})
  endforeach()
  foreach(entry ${I_DDB})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 svg)
    list(GET parts 1 coding)
    list(GET parts 2 stem)
    set(png ${outdir}/images_src/${stem}.png)
    set(out ${outdir}/images/ddb_${stem}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}/images ${outdir}/images_src
      COMMAND ${HMI_RSVG} ${svg} -o ${png}
      COMMAND hmi_imagec ddb ${png} ${out} ${coding}
      DEPENDS ${svg} hmi_imagec COMMENT "Device bitmap ddb_${stem}.png")
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

hmi_add_test_design(hmi_draw_test_design ${DRAW_TESTS}/design/draw_test.yaml "the drawing test design")

hmi_add_images(draw_test_images ${CMAKE_CURRENT_BINARY_DIR}
  PNG ${DRAW_TESTS}/images/logo.svg ${DRAW_TESTS}/images/mark.svg
  DDB ${DRAW_TESTS}/images/dial.svg:2:dial ${DRAW_TESTS}/images/dial.svg:0:dial_raw
      ${DRAW_TESTS}/images/dial.svg:1:dial_words)

hmi_add_test(runtime_draw_test SOURCES ${DRAW_TESTS}/draw_test.cpp
  LIBS hmi_runtime hmi_draw_test_design board_display TIMEOUT 900)
add_dependencies(runtime_draw_test draw_test_images)
hmi_add_test(runtime_draw_equivalence_test SOURCES ${DRAW_TESTS}/draw_equivalence_test.cpp
  LIBS hmi_runtime hmi_draw_test_design board_display TIMEOUT 1800)
add_dependencies(runtime_draw_equivalence_test draw_test_images)
hmi_add_test(runtime_draw_text_test SOURCES ${DRAW_TESTS}/draw_text_test.cpp
  LIBS hmi_runtime hmi_draw_test_design board_display)
add_dependencies(runtime_draw_text_test draw_test_images)
hmi_add_test(runtime_draw_image_test SOURCES ${DRAW_TESTS}/draw_image_test.cpp ${DRAW_TESTS}/png_fixture.cpp
  LIBS hmi_runtime hmi_draw_test_design board_display)
add_dependencies(runtime_draw_image_test draw_test_images)

# Benchmark of the display update (not a test): run it from its folder, where
# the pictures are.
if(HMI_HAVE_BENCHMARK)
  add_executable(runtime_draw_bench ${DRAW_TESTS}/draw_bench.cpp)
  target_link_libraries(runtime_draw_bench PRIVATE hmi_runtime hmi_draw_test_design board_display benchmark::benchmark
    ${HMI_GTEST_LIBS}
    Threads::Threads)
  add_dependencies(runtime_draw_bench draw_test_images)
endif()
