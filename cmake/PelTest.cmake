# pel_add_gtest(TARGET [NAME name] [PROPERTIES prop value ...])
# Registers a GoogleTest program as one test. A process for every test case
# cost more in sanitizer start-up and exit checks than the cases themselves
# (about four times the CPU time of running each program once).
#
# In the sanitizer build the tests' own code is compiled without
# optimisation: it is most of what the build compiles, and what the tests
# exercise (the libraries) keeps its optimisation.
function(pel_add_gtest target)
  cmake_parse_arguments(ARG "" "NAME" "PROPERTIES" ${ARGN})
  set(name ${target})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  add_test(NAME ${name} COMMAND ${target})
  if(ARG_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
  pel_test_code(${target})
endfunction()

# pel_test_code(TARGET): a test program's own code, unoptimised in the
# sanitizer build.
function(pel_test_code target)
  if(PEL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
