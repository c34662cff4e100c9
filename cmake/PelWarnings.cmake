# Warnings of every build, the i386 sub-build included: the project's own code
# builds clean, so a warning is an error unless PEL_WERROR is turned off.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# GCC 12 at -O2 and above reports libstdc++'s own inlined string concatenation
# and vector insertion as overlapping or out-of-bounds copies and reads; every
# report of these four in this tree was read and was of that kind.
# The sanitizer build keeps them, and AddressSanitizer checks the copies.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  foreach(w restrict array-bounds stringop-overflow stringop-overread)
    add_compile_options($<$<CONFIG:Release>:-Wno-${w}>)
  endforeach()
endif()
if(PEL_WERROR)
  add_compile_options(-Werror)
endif()
