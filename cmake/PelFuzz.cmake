# pel_add_fuzzer(NAME SOURCES... LIBS libs...)
# A libFuzzer target (PEL_FUZZ builds, clang only). scripts/fuzz.sh runs every
# target whose source is named NAME.cpp in a folder called "fuzz". Every target
# may include "pel_fuzz_folder.h", the run's private folder.
set(PEL_FUZZ_HELPERS ${CMAKE_CURRENT_LIST_DIR})
function(pel_add_fuzzer name)
  if(NOT PEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PEL_FUZZ_HELPERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# pel_fuzz_pch(DIR): in the fuzz build each C++ library of DIR and below parses
# the common standard headers once, from a precompiled header of its own; at
# -O0 parsing them was about half of each file's compile time. The sanitizer
# build uses it too (PEL_SANITIZE_PCH).
set(PEL_FUZZ_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pel_fuzz_pch.h)
function(pel_fuzz_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" AND count GREATER 3)
      target_precompile_headers(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${PEL_FUZZ_PCH_HEADER}>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    pel_fuzz_pch(${sub})
  endforeach()
endfunction()
