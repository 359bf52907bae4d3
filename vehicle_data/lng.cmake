# Language texts: the tables are built from the text files in design/lang/ by
# the host tool hmi_lngc.
set(HMI_LNG_DIR ${CMAKE_SOURCE_DIR}/design/lang)
set(HMI_LNG_TABLES_CPP ${CMAKE_CURRENT_BINARY_DIR}/lng_text_tables.cpp)

add_custom_command(
  OUTPUT ${HMI_LNG_TABLES_CPP}
  COMMAND hmi_lngc -o ${HMI_LNG_TABLES_CPP} tLngTextEnglish=${HMI_LNG_DIR}/en.txt
          tLngTextSpanish=${HMI_LNG_DIR}/es.txt tLngTextFrench=${HMI_LNG_DIR}/fr.txt
  DEPENDS hmi_lngc ${HMI_LNG_DIR}/en.txt ${HMI_LNG_DIR}/es.txt ${HMI_LNG_DIR}/fr.txt
  COMMENT "Building the language text tables"
  VERBATIM)

add_library(hmi_lng STATIC ${CMAKE_CURRENT_SOURCE_DIR}/hmi_lng.cpp ${HMI_LNG_TABLES_CPP})
target_include_directories(hmi_lng PUBLIC ${CMAKE_SOURCE_DIR})

hmi_add_test(lng_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_tables_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_lookup_test.cpp
  LIBS hmi_lng)

hmi_add_fuzzer(lng_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_fuzz.cpp
  LIBS hmi_lng
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_fuzz_corpus)
