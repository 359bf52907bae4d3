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
