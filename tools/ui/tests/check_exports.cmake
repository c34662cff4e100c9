# cmake -DMODULE=LuUI.so -P check_exports.cmake
# Fails when the library's dynamic symbol table defines anything but the
# facade CTzLuUI.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D -C --defined-only --format=just-symbols ${MODULE}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" exported "${out}")
set(found OFF)
foreach(sym IN LISTS exported)
  if(sym MATCHES "^CTzLuUI::")
    set(found ON)
  elseif(NOT sym MATCHES "^(typeinfo|typeinfo name|vtable) for CTzLuUI$")
    message(FATAL_ERROR "${MODULE} exports ${sym}")
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "${MODULE} lacks the facade")
endif()
