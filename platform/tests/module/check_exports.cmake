# cmake -DMODULE=file.so -DEXPECTED="a;b" -P check_exports.cmake
# Fails unless the module's dynamic symbol table defines exactly EXPECTED.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${MODULE}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" exported "${out}")
list(SORT exported)
list(SORT EXPECTED)
if(NOT exported STREQUAL EXPECTED)
  message(FATAL_ERROR "${MODULE} exports [${exported}], expected [${EXPECTED}]")
endif()
