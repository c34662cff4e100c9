# The user-interface module exports exactly the 13 names the printing
# system looks up.
set(expected DevQueryPrintEx DrvAdvancedDocumentProperties DrvConvertDevMode DrvDeviceCapabilities
    DrvDevicePropertySheets DrvDocumentEvent DrvDocumentProperties DrvDocumentPropertySheets
    DrvPrinterEvent DrvQueryColorProfile DrvUpgradePrinter GetUpgradedPrinterData PrinterProperties)
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
list(SORT expected)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports differ:\n got: ${names}\n want: ${expected}")
endif()
