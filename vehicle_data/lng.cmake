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

# The table builder refuses broken text files with a reason; each case is a
# small file of three texts.
set(HMI_LNG_CASES ${HMI_LNG_DIR}/tests)
add_test(NAME lng_convert_accepts_good_file
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/lng_convert_good.cpp -DCOUNT=3
          "-DTABLES=tLngCase=${HMI_LNG_CASES}/good.txt" -P ${HMI_LNG_SCRIPT})
foreach(c
    "raw_latin1|byte 0xe7 is not UTF-8"
    "beyond_latin1|byte 0xe2 is not UTF-8"
    "c1_control|byte 0xc2 is not UTF-8"
    "truncated_utf8|byte 0xc3 is not UTF-8"
    "out_of_order|id 2 where 1 was expected"
    "leading_zero|id 01 where 1 was expected"
    "missing_text|2 texts where 3 were expected"
    "extra_text|more than 3 texts"
    "unterminated|expected <id>"
    "control_in_text|control character 0x09 in text 1"
    "trailing_garbage|unexpected characters after the text")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 reason)
  add_test(NAME lng_convert_rejects_${name}
    COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/lng_convert_${name}.cpp -DCOUNT=3
            "-DTABLES=tLngCase=${HMI_LNG_CASES}/${name}.txt" -P ${HMI_LNG_SCRIPT})
  set_tests_properties(lng_convert_rejects_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${reason}")
endforeach()

hmi_add_fuzzer(lng_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_fuzz.cpp
  LIBS hmi_lng
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lng_fuzz_corpus)
