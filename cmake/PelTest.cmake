# pel_add_gtest(TARGET [NAME name] [NO_UNITY] [SHARDS n] [PROPERTIES prop value ...])
# Registers a GoogleTest program as one test. A process for every test case
# cost more in sanitizer start-up and exit checks than the cases themselves
# (about four times the CPU time of running each program once).
#
# SHARDS n registers it as n tests NAME_1ofN .. NAME_NofN, each running every
# n-th case (GoogleTest's own sharding): a program of several minutes, most
# of them spent waiting, would otherwise hold one of CI's few processors to
# the end of the run.
#
# The program's files are compiled in batches (pel_test_unity). NO_UNITY
# compiles a program file by file; a single file that cannot share a batch
# keeps out with the source property SKIP_UNITY_BUILD_INCLUSION.
#
# In the sanitizer build the tests' own code is compiled without
# optimisation: it is most of what the build compiles, and what the tests
# exercise (the libraries) keeps its optimisation.
function(pel_add_gtest target)
  cmake_parse_arguments(ARG "NO_UNITY" "NAME;SHARDS" "PROPERTIES" ${ARGN})
  set(name ${target})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
    set(tests)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      set(test ${name}_${n}of${ARG_SHARDS})
      add_test(NAME ${test} COMMAND ${target})
      if(ARG_PROPERTIES)
        set_tests_properties(${test} PROPERTIES ${ARG_PROPERTIES})
      endif()
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT GTEST_TOTAL_SHARDS=${ARG_SHARDS}
                                                            GTEST_SHARD_INDEX=${i})
    endforeach()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pel_test_shard.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/pel_test_shard.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  else()
    add_test(NAME ${name} COMMAND ${target})
    if(ARG_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
  endif()
  pel_test_code(${target})
  pel_test_pch(${target})
  if(NOT ARG_NO_UNITY)
    pel_test_unity(${target})
  endif()
endfunction()

# pel_test_unity(TARGET): the program's files compiled PEL_TEST_UNITY_BATCH
# to a translation unit. Test files are over half of what a build compiles,
# and most of each is the same headers parsed again; batches parse them once.
# Helpers of one name in two files of a program then clash: give them names
# of their own or move them to a shared test helper.
function(pel_test_unity target)
  if(PEL_TEST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${PEL_TEST_UNITY_BATCH})
    # A fixture of a file's anonymous namespace is no ODR hazard in a batch,
    # though GCC takes the batch's files for headers and warns.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Every test file parses the GoogleTest header, a good part of its compile
# time: the sanitizer build precompiles it once and every test program reuses it.
if(PEL_SANITIZE AND PEL_TESTS AND PEL_TEST_PCH)
  # A program, so that the header is built with the programs' own flags.
  add_executable(pel_test_pch ${CMAKE_CURRENT_LIST_DIR}/pel_test_pch.cpp)
  target_link_libraries(pel_test_pch PRIVATE GTest::gtest_main)
  target_compile_options(pel_test_pch PRIVATE -O0)
  target_precompile_headers(pel_test_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>)
endif()

# pel_test_code(TARGET): a test program's own code, unoptimised in the
# sanitizer build.
function(pel_test_code target)
  if(PEL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# pel_test_pch(TARGET): a GoogleTest program reuses the precompiled header.
# It is C++ only and built for programs: a program with C files of its own
# parses the header as before.
function(pel_test_pch target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  if(TARGET pel_test_pch AND NOT sources)
    target_precompile_headers(${target} REUSE_FROM pel_test_pch)
  endif()
endfunction()

# pel_lib_unity(TARGET [APART file...]): in the sanitizer build the library's
# files are compiled PEL_LIB_UNITY_BATCH to a translation unit. Most of such a
# library's compile time is code generation of the same template instances in
# file after file; a batch makes them once. Files APART (helpers of their own
# named as another file's, system headers that clash) compile alone.
option(PEL_LIB_UNITY "Compile the heaviest libraries' files in batches" ${PEL_SANITIZE})
set(PEL_LIB_UNITY_BATCH 8 CACHE STRING "Library files compiled to one translation unit (PEL_LIB_UNITY)")
function(pel_lib_unity target)
  cmake_parse_arguments(ARG "" "" "APART" ${ARGN})
  if(PEL_LIB_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                               UNITY_BUILD_BATCH_SIZE ${PEL_LIB_UNITY_BATCH})
    if(ARG_APART)
      set_source_files_properties(${ARG_APART} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()
