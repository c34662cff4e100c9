/*
 * Paints the swatches, runs the colour chooser and points one scroll bar at either of two values.
 * It holds no variables of its own: values are read from and written to the job items at each
 * message. A swatch's control ID leads to its flag item, while its colour item is the first
 * binding of the control. The chooser's handler stores the picked colour and records the item as a
 * target in the message info; it paints nothing itself. The scroll bar and label handlers do their
 * own step first and then pass the message to the control family's handler.
 */
#include "uiDspPbo.h"

#include <cstdint>

#include "CdmDdmFinish.h"
#include "TzDmItem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiMsg.h"
#include "platform/wincommdlg.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace {

struct SWATCHROW {
  INT swatch;
  WORD flag;
};
// The ninth pair has no control on the page.
constexpr SWATCHROW kSwatches[] = {{5244, 1330}, {5247, 1331}, {5250, 1332}, {5253, 1333}, {5256, 1334},
                                   {5259, 1335}, {5262, 1336}, {5265, 1337}, {5268, 1338}};
constexpr WORD kChooser = 442, kFirstValue = 443, kSecondValue = 444;
// RGB() leaves the top byte zero, so a colour built that way can't be mistaken for this mark.
constexpr COLORREF kUnset = 0xFFFFFFFF;

bool ReadItem(UIMSGINFO* info, WORD item, WORD* type, INT* size, uint64_t* cell) {
  return TzDM_GetItem(item, info->settings, info->printerData, type, size, cell) == 0;
}

// On failure *out keeps the caller's value. The type returned with the item decides how the cell
// is converted.
bool ReadInt(UIMSGINFO* info, WORD item, INT* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (!ReadItem(info, item, &type, &size, &cell)) return false;
  *out = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

bool WriteColour(UIMSGINFO* info, WORD item, COLORREF colour) {
  // The colour items are 32-bit values of type 5.
  const DWORD value = colour;
  return TzDM_SetItem(item, info->settings, info->printerData, 5, 4, &value) == 0;
}

// The colour item of the control's binding; 0 when it has none.
WORD ColourItem(const CONTROLDEF* control) {
  // Only the first binding counts. Callers take 0 as "no item" and stop.
  return control && control->bindingCount > 0 && control->bindings ? control->bindings[0].itemId : 0;
}

}  // namespace

WORD uiDspPbo_GetSwatchFlagItem(INT controlId) {
  for (const SWATCHROW& row : kSwatches)
    if (row.swatch == controlId) return row.flag;
  return 0;
}

int uiDspPbo_PaintSwatch(UINT message, HWND page, const CONTROLDEF* control, COLORREF colour, const void* item) {
  if (!page || !control) return 0;
  HWND swatch = GetDlgItem(page, control->controlId);
  if (!swatch) return 0;
  if (message != WM_DRAWITEM || !item) {
    // The swatch draws itself through WM_DRAWITEM.
    InvalidateRect(swatch, nullptr, TRUE);
    return 1;
  }
  const auto* draw = static_cast<const DRAWITEMSTRUCT*>(item);
  // The outer pixel keeps what was there: an item of 0,0,20,12 is filled from 1,1 to 19,11, which
  // is 18 by 10 pixels.
  const RECT inner{draw->rcItem.left + 1, draw->rcItem.top + 1, draw->rcItem.right - 1, draw->rcItem.bottom - 1};
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return 0;
  FillRect(draw->hDC, &inner, brush);
  DeleteObject(brush);
  return 1;
}

LRESULT uiDspPbo_SwatchHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                               const void*) {
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  const bool drawing = message == WM_DRAWITEM && lParam;
  if (!drawing && !uiCtLib_IsActivation(message, lParam)) return 0;
  const WORD flagItem = uiDspPbo_GetSwatchFlagItem(control->controlId), colourItem = ColourItem(control);
  INT flag = 0, stored = 0;
  if (!flagItem || !colourItem || !ReadInt(info, flagItem, &flag) || !ReadInt(info, colourItem, &stored)) return 0;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF colour = static_cast<COLORREF>(stored);
  // A colour never set takes the button face, kept from now on.
  if (colour == kUnset) {
    colour = face;
    // This can happen during a paint, and also while the row is off, because it comes before the
    // flag test. Once written, the colour no longer follows a change of the system's button face.
    WriteColour(info, colourItem, colour);
  }
  // Only the painted colour changes here. The item keeps its own, so the swatch gets it back when
  // the flag is set again.
  if (uiMsgInf_GetPageMode(info) != 1 || !flag) colour = face;
  // An activation only invalidates the swatch; the WM_DRAWITEM that follows comes back through
  // this handler and does the filling.
  uiDspPbo_PaintSwatch(drawing ? WM_DRAWITEM : message, page, control, colour,
                       drawing ? reinterpret_cast<const void*>(lParam) : nullptr);
  return drawing ? TRUE : 0;
}

LRESULT uiDspPbo_ColourButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  if (message != WM_COMMAND) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  LRESULT refused = 0;
  if (uiDoc_GetTabControls(page, uiMsgInf_GetTabIndex(info), &controls, &count))
    refused = uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, controls, count, 0);
  // A change typed before the click is shown first.
  if (uiMsgInf_GetTargetKind(info) == 1) {
    // The refresh still needs the recorded item IDs, so the target itself is cleared only after
    // it.
    uiMsgInf_SetTargetKind(info, 0);
    uiDocMng_RefreshTab(info, uiMsgInf_GetItemIds(info));
    uiMsgInf_SetTarget(info, 0, nullptr, nullptr);
  }
  const WORD item = ColourItem(control);
  INT stored = 0;
  // A refusal is tested only now, so that changes already recorded are shown even when the chooser
  // doesn't open.
  if (refused || !item || !ReadInt(info, item, &stored)) return 0;
  COLORREF current = static_cast<COLORREF>(stored);
  // The button face is only the chooser's starting colour here; nothing is stored unless the user
  // confirms one.
  if (current == kUnset) current = GetSysColor(COLOR_BTNFACE);
  COLORREF custom[16];
  // The array lives for this call only, so custom colours mixed in the dialog are gone at the next
  // click.
  custom[0] = current;
  for (int i = 1; i < 16; ++i) custom[i] = RGB(255, 255, 255);
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = page;
  chooser.rgbResult = current;
  chooser.lpCustColors = custom;
  chooser.Flags = CC_FULLOPEN | CC_RGBINIT;
  // Cancelling leaves the item and the target untouched.
  if (!ChooseColorW(&chooser)) return 1;
  if (!WriteColour(info, item, chooser.rgbResult)) return 0;
  const WORD ids[1] = {item};
  // The ID list is fetched after the append so that it includes this item. Kind 1 is the value the
  // next click tests for before it refreshes.
  if (uiCtLib_AppendItemIds(info, ids, 1)) uiMsgInf_SetTarget(info, 1, uiMsgInf_GetItemIds(info), control);
  return 1;
}

// With item 442 at 1 the binding for item 444 is looked up and made current. An unreadable
// chooser, another value or a missing binding leaves the current one as it is, and the result is 1
// in all these cases.
int uiDspPbo_SelectValueBinding(UIMSGINFO* info, const CONTROLDEF* control) {
  INT chooser = 0;
  if (!ReadInt(info, kChooser, &chooser)) return 1;
  if (chooser == 0 || chooser == 1) {
    INT index = 0;
    if (uiCtrTbl_FindBindingIndex(control, chooser == 0 ? kFirstValue : kSecondValue, &index))
      uiDoc_SetCurrentBindingIndex(uiMsgInf_GetWindow(info), control, index);
  }
  return 1;
}

LRESULT uiDspPbo_ValueScrollHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  if (!info || !control) return 0;
  // The binding must be chosen before the family handler runs, or that would start with the one
  // left from the last choice.
  if (message == WM_INITDIALOG || uiCtLib_IsActivation(message, lParam)) uiDspPbo_SelectValueBinding(info, control);
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  return family ? family(info, message, wParam, lParam, control, extra) : 1;
}

int uiDspPbo_BuildValueLabel(UIMSGINFO*, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                             INT suffixId) {
  if (!page || !out || (itemId != kFirstValue && itemId != kSecondValue)) return 0;
  WCHAR suffix[64] = {};
  // Without the resource module the suffix stays empty and the caption is still built.
  if (HMODULE resources = uiMsg_GetResourceModule())
    LoadStringW(resources, static_cast<UINT>(suffixId), suffix, 64);
  return uiDocMng_FormatItemCaption(page, out, itemId, labelTextId, secondId, suffix);
}

int uiDspPbo_SetValueLabel(UIMSGINFO* info, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  HWND window = page && control ? GetDlgItem(page, control->controlId) : nullptr;
  if (!window) return 0;
  WCHAR text[UI_CAPTION_CHARS] = {};
  if (!uiDspPbo_BuildValueLabel(info, page, text, ColourItem(control), control->labelTextId, 466, 5234)) return 0;
  SetWindowTextW(window, text);
  return 1;
}

LRESULT uiDspPbo_ValueLabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  if (!info || !control) return 0;
  if (uiCtLib_IsActivation(message, lParam)) uiDspPbo_SetValueLabel(info, control);
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}
