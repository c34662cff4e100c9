# pel_add_fuzzer(NAME SOURCES... LIBS libs...)
# A libFuzzer target (PEL_FUZZ builds, clang only). scripts/fuzz.sh runs every
# target whose source is named NAME.cpp in a folder called "fuzz".
function(pel_add_fuzzer name)
  if(NOT PEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
