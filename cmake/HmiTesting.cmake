# Test helpers shared by every folder.
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as sources; build them for the target.
  if(NOT TARGET gtest)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(HMI_GTEST_LIBS gtest gmock gtest_main)
  set(HMI_HAVE_BENCHMARK OFF)
else()
  find_package(GTest REQUIRED)
  set(HMI_GTEST_LIBS GTest::gtest GTest::gmock GTest::gtest_main)
  find_package(benchmark QUIET)
  set(HMI_HAVE_BENCHMARK ${benchmark_FOUND})
endif()

# hmi_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [TIMEOUT s] [LABELS l])
# ctest runs every test case in a process of its own, so a test may start the
# board and the program once with fresh globals.
function(hmi_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT;LABELS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${HMI_GTEST_LIBS} Threads::Threads)
  # Far above what any test takes on a host with every core busy: a time-out
  # here means a hang, never a slow machine.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${properties})
endfunction()

# hmi_add_test_design(LIBRARY SOURCE WHAT): a test design compiled by the
# design compiler, as the product's is, into a library of its tables.
function(hmi_add_test_design library source what)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${library}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND hmi_designc -o ${out} ${source}
    DEPENDS hmi_designc ${source}
    COMMENT "Compiling ${what}")
  add_library(${library} STATIC ${out})
endfunction()

# hmi_add_fuzzer(NAME SOURCES a.cpp LIBS x CORPUS dir)
# The target defines LLVMFuzzerTestOneInput. Every build replays the corpus as a
# test; a clang build with HMI_FUZZ=ON also makes the libFuzzer binary.
option(HMI_FUZZ "Build libFuzzer binaries (clang)" OFF)
if(HMI_FUZZ)
  # Coverage for the libraries under test, not only the fuzz entry point.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
function(hmi_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS} Threads::Threads)
  add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 900)
  if(HMI_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads)
  endif()
endfunction()
