// The image-area check: on each axis a paper's two margins together must
// stay below its extent. Beside it the custom papers that became too small
// for their stored margins at sheet start, and three small control
// utilities: tenfold item scaling, unit texts and a font's display name.
#pragma once
#include "platform/winmodule.h"
#include "platform/winuser.h"

struct CDDDFINFO;
struct UIMSGINFO;

// Four margins in tenths of a millimetre; 0 and 2 share one axis, 1 and 3 the other.
struct MARGINS {
  INT margin[4];
};
static_assert(sizeof(MARGINS) == 16, "MARGINS is four 32-bit margins");
struct PAPERSIZE {
  WORD width;
  WORD length;
};
static_assert(sizeof(PAPERSIZE) == 4, "PAPERSIZE is two 16-bit extents");

// What the check reads: the driver data file and the settings the page edits.
struct UICHECKCONTEXT {
  CDDDFINFO* data;
  void* devmode;
  void* printerData;
};

constexpr int UI_CUSTOM_PAPER_SLOTS = 10;

// 1 fits, -1 does not, 0 error. Mode 0: margin `index` replaced by value,
// against the paper's size; mode 1: the width (index 0) or length (1)
// replaced by value, against the paper's stored margins.
int uiCnstIA_CheckMarginsFit(UIMSGINFO* info, const MARGINS* margins, WORD paperId, int index, INT value, int mode);
int uiCnstIA_TestImageArea(HANDLE printer, const UICHECKCONTEXT* ctx, WORD paperId, int index,
                           const MARGINS* margins, const PAPERSIZE* size, int mode);
// list: ten ids, a paper too small at its position among the collected
// papers, 0 elsewhere. 1 all fit, -1 some do not, 0 error.
int uiCnstIA_FindTooSmallCustomPapers(HANDLE printer, void* devmode, void* printerData, CDDDFINFO* data,
                                      WORD* list);
int uiCnstIA_ResetCustomPaperMargins(HANDLE printer, const UICHECKCONTEXT* ctx, const WORD* list);
// Appends (append 1) at most capacity characters in all to text, cut at a
// character boundary; else *text becomes a new tracked text (1024 characters).
int uiCnstIA_BuildMarginMessage(HMODULE resources, const UICHECKCONTEXT* ctx, INT messageId, const WORD* list,
                                WCHAR** text, size_t capacity, int append);
// out: 256 characters.
int uiCnstIA_FormatCustomPaper(HMODULE resources, const UICHECKCONTEXT* ctx, WORD paperId, WCHAR* out);
int uiCnstIA_FormatDefaultMargin(HMODULE resources, WCHAR* out);
// Direction 1 stored to shown times 10; the other back (268, 269, 311 and
// 324 divided by 10); 0 for other items.
int uiCnstIA_ScaleItemValue(int direction, WORD item, WORD type, const void* value, INT* out);
int uiCnstIA_SetUnitTexts(HWND page, int inch, const INT* ids);
// buffer: 32 characters.
int uiCnstIA_LocaliseFontName(HMODULE resources, WCHAR* buffer, const WCHAR* name, const WCHAR* given);
