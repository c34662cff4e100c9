// Page layout records: the transform that maps a logical page onto its
// sheet and the layout record it is computed from.
#pragma once
#include "platform/wintypes.h"

// (x, y) maps to (a x + c y + e, b x + d y + f).
struct LAYOUTXFORM {
  float a, b, c, d, e, f;
};
static_assert(sizeof(LAYOUTXFORM) == 24, "LAYOUTXFORM is six floats");

// Filled by the job control; page units, y grows upwards.
struct LAYOUTREC {
  float layoutOrigin;
  float translateY0;
  float areaLeft, areaTop, areaRight, areaBottom;
  float sheetWidth, sheetHeight;
  float targetLeft, targetTop, targetRight, targetBottom;
  BYTE turnSelector;  // 1 when rotated, 2 when not, 3 always, 0 never
  LONG fixedZoom;
  WORD zoomPercent;
  LONG pageRotated;
  LONG targetRotated;
  LONG sheetLandscape;
  LONG bindingSide;
  LONG nupOrder;
  WORD pagesPerSheet;
  LONG bindingShiftKind;
  float bindingShiftFront, bindingShiftBack;
  LONG shiftOneEdge;
  LONG alignment;
  float marginTermA, marginTermB, marginTermC;
};
