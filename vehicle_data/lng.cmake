# Language texts: the tables are built from the text files in design/lang/.
set(HMI_LNG_DIR ${CMAKE_SOURCE_DIR}/design/lang)
set(HMI_LNG_SCRIPT ${HMI_LNG_DIR}/make_text_tables.cmake)
set(HMI_LNG_TABLES_CPP ${CMAKE_CURRENT_BINARY_DIR}/lng_text_tables.cpp)
set(HMI_LNG_TABLES
    "tLngTextEnglish=${HMI_LNG_DIR}/en.txt;tLngTextSpanish=${HMI_LNG_DIR}/es.txt;tLngTextFrench=${HMI_LNG_DIR}/fr.txt")

add_custom_command(
  OUTPUT ${HMI_LNG_TABLES_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${HMI_LNG_TABLES_CPP} "-DTABLES=${HMI_LNG_TABLES}" -P ${HMI_LNG_SCRIPT}
  DEPENDS ${HMI_LNG_SCRIPT} ${HMI_LNG_DIR}/en.txt ${HMI_LNG_DIR}/es.txt ${HMI_LNG_DIR}/fr.txt
  COMMENT "Building the language text tables"
  VERBATIM)

add_library(hmi_lng STATIC ${CMAKE_CURRENT_SOURCE_DIR}/hmi_lng.cpp ${HMI_LNG_TABLES_CPP})
target_include_directories(hmi_lng PUBLIC ${CMAKE_SOURCE_DIR})

hmi_add_test(lng_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_tables_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_lookup_test.cpp
  LIBS hmi_lng)
