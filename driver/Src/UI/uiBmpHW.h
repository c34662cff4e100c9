// The hardware picture (controls 1187 and 1310): the printer assembled from
// the parts whose conditions, records of the driver data file, hold for the
// current settings.
#pragma once
#include "DFile.h"
#include "uiBitmap.h"

// Connectors of a condition: or with the next, end of a term.
constexpr BYTE HW_OR = 2, HW_END_TERM = 3, HW_END_TERM2 = 4, HW_NOT_EQUAL = 2;

WORD uiBmpHW_BuildHardwarePicture(HWND control, HWND page, INT controlId, void* settings, void* printerData,
                                  PICTUREITEM** items);
// On 1310 only the printer-data flags 4097 to 4128 count.
int uiBmpHW_ConditionApplies(const DENT_ATTRVALUE2* condition, INT controlId);
// 0 holds, 1 does not, -1 the item cannot be read.
int uiBmpHW_TestCondition(const DENT_ATTRVALUE2* condition, BYTE op, void* settings, void* printerData);
// 1 shown, 0 not, -1 a condition's item cannot be read.
int uiBmpHW_EvaluateConditions(const DENT_ATTRVALUE2* conditions, WORD count, INT controlId, void* settings,
                               void* printerData);
// The bitmap record's packed bitmap of `size` bytes appended at (x, y):
// 0, 2 no memory, 4 a record that does not fit, 5 no bitmap made, 6 an
// unsupported bit count.
WORD uiBmpHW_AppendDibPicture(HDC dc, const void* dib, size_t size, INT x, INT y, PICTUREITEM** list,
                              size_t* capacity, size_t* count);
