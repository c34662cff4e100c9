# The module exports exactly the 28 engine names.
set(expected DrvBitBlt DrvCompletePDEV DrvCopyBits DrvDisableDriver DrvDisablePDEV DrvDisableSurface
    DrvEnableDriver DrvEnablePDEV DrvEnableSurface DrvEndDoc DrvEscape DrvFillPath DrvGetGlyphMode
    DrvQueryAdvanceWidths DrvQueryDriverInfo DrvQueryFont DrvQueryFontData DrvQueryFontTree
    DrvRealizeBrush DrvResetPDEV DrvSendPage DrvStartDoc DrvStartPage DrvStretchBlt DrvStretchBltROP
    DrvStrokeAndFillPath DrvStrokePath DrvTextOut)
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
list(LENGTH names n)
message(STATUS "${n} exports")
