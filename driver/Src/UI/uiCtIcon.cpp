#include "uiCtIcon.h"

#include "CdmDdmChoice.h"
#include "PrpSheet.h"
#include "uiCtLib.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiKpData.h"
#include "uiMsg.h"
#include "platform/wingdi.h"

namespace {

constexpr int kProcList = 2;
constexpr UINT kQueryNewPalette = 0x030F, kPaletteChanged = 0x0311;

// The kept procedure sits under the control id with the picture window as
// sub-key, apart from the page's kept icons.
uintptr_t SubKey(HWND picture) { return reinterpret_cast<uintptr_t>(picture); }

WNDPROC KeptProc(HWND page, HWND picture) {
  return reinterpret_cast<WNDPROC>(uiKpData_FindNode(kProcList, page, GetDlgCtrlID(picture), SubKey(picture)));
}

HWND Picture(HWND page, const CONTROLDEF* control) {
  return page && control && control->controlId != UI_NO_ID ? GetDlgItem(page, control->controlId) : nullptr;
}

HPALETTE CurrentPalette(HWND page, const CONTROLDEF* control) {
  return static_cast<HPALETTE>(
      CdmDdm_GetChoicePalette(uiDoc_GetCurrentChoices(page, control), uiDoc_GetCurrentValue(page, control)));
}

}  // namespace

LRESULT uiCtIcon_PictureProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra) {
  const auto* def = static_cast<const ICONDEF*>(extra);
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !control) return 0;
  HWND picture = Picture(page, control);
  const UINT code = message == WM_NOTIFY && lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
  if (message == WM_NOTIFY && code == static_cast<UINT>(PSN_SETACTIVE)) {
    if (picture && !KeptProc(page, picture) && !uiCtIcon_Subclass(page, info, control, def)) return 0;
    uiCtIcon_RealizePalette(page, picture, control);
    uiCtIcon_Invalidate(page, info, control, def);
    return 0;
  }
  if (message == UIM_REFRESH) {
    uiCtIcon_RealizePalette(page, picture, control);
    uiCtIcon_Invalidate(page, info, control, def);
    return 0;
  }
  if (message == WM_NOTIFY && (code == static_cast<UINT>(PSN_APPLY) || code == static_cast<UINT>(PSN_RESET))) {
    uiCtIcon_Unsubclass(page, info, control, def);
    return 0;
  }
  if (message == kPaletteChanged && reinterpret_cast<HWND>(wParam) == picture) return 0;
  if (message == kPaletteChanged || message == kQueryNewPalette) {
    const UINT mapped = uiCtIcon_RealizePalette(page, picture, control);
    if (mapped) uiCtIcon_Invalidate(page, info, control, def);
    return static_cast<LRESULT>(mapped);
  }
  if (message == UIM_CONTROLDATA) {
    if (!lParam) return 1;
    *reinterpret_cast<const void**>(lParam) = extra;
    return 0;
  }
  return 0;
}

int uiCtIcon_Subclass(HWND page, UIMSGINFO*, const CONTROLDEF* control, const ICONDEF* iconDef) {
  HWND picture = Picture(page, control);
  const ITEMCHOICES* choices = picture ? uiDoc_GetCurrentChoices(page, control) : nullptr;
  if (!choices || CdmDdm_GetChoiceCount(choices) < 1) return 0;
  // The client area becomes the system icon size; the frame stays around it.
  RECT window{}, client{};
  GetWindowRect(picture, &window);
  GetClientRect(picture, &client);
  const int frameX = (window.right - window.left) - (client.right - client.left);
  const int frameY = (window.bottom - window.top) - (client.bottom - client.top);
  SetWindowPos(picture, nullptr, 0, 0, GetSystemMetrics(SM_CXICON) + frameX, GetSystemMetrics(SM_CYICON) + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto* previous = reinterpret_cast<void*>(GetWindowLongPtrW(picture, GWLP_WNDPROC));
  if (!previous || uiKpData_AddEntry(kProcList, page, control->controlId, SubKey(picture), previous) != 0) return 0;
  if (iconDef && iconDef->subclass == 1) {
    SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&uiCtIcon_WndProc));
    return 1;
  }
  uiKpData_RemoveEntry(kProcList, page, control->controlId, SubKey(picture));
  return 0;
}

int uiCtIcon_Unsubclass(HWND page, UIMSGINFO*, const CONTROLDEF* control, const ICONDEF*) {
  HWND picture = Picture(page, control);
  WNDPROC previous = picture ? KeptProc(page, picture) : nullptr;
  if (!previous) return 0;
  SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  uiKpData_RemoveEntry(kProcList, page, control->controlId, SubKey(picture));
  return 1;
}

UINT uiCtIcon_RealizePalette(HWND page, HWND pictureWindow, const CONTROLDEF* control) {
  HPALETTE palette = pictureWindow ? CurrentPalette(page, control) : nullptr;
  if (!palette) return 0;
  HDC dc = GetDC(pictureWindow);
  if (!dc) return 0;
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  const UINT mapped = RealizePalette(dc);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(pictureWindow, dc);
  return mapped == GDI_ERROR ? 0 : mapped;
}

int uiCtIcon_Invalidate(HWND page, UIMSGINFO*, const CONTROLDEF* control, const ICONDEF* iconDef) {
  HWND picture = Picture(page, control);
  if (!picture) return 0;
  if (iconDef && (iconDef->applyState & 1) && !(iconDef->noState & 1)) {
    WORD state = 0;
    if (!uiCtLib_ApplyControlState(page, control, &state)) return 0;
  }
  return InvalidateRect(picture, nullptr, TRUE) ? 1 : 0;
}

LRESULT uiCtIcon_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND page = GetParent(window);
  WNDPROC previous = KeptProc(page, window);
  if (message == WM_PAINT) {
    // The window layer's static paints its whole area at every paint (no
    // region is validated in between): it goes first, the icon on top.
    const LRESULT r = previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
    uiCtIcon_Paint(window, page, GetDlgCtrlID(window));
    return r;
  }
  if (message == WM_SHOWWINDOW) {
    DefWindowProcW(window, message, wParam, lParam);
    return 0;
  }
  return previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
}

int uiCtIcon_GetChoicePicture(HWND page, const CONTROLDEF* control, INT choiceIndex, HICON* icon) {
  if (!icon) return 0;
  *icon = CdmDdm_GetChoiceIcon(uiDoc_GetCurrentChoices(page, control), choiceIndex);
  return *icon ? 1 : 0;
}

int uiCtIcon_Paint(HWND pictureWindow, HWND page, INT controlId) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(pictureWindow, &ps);
  if (!dc) return 0;
  INT tab = UI_NO_TAB;
  SendMessageW(page, UIM_STOREVALUE, static_cast<WPARAM>(UI_NO_TAB), reinterpret_cast<LPARAM>(&tab));
  // The page's store slot answers what it was given: the sheet's current
  // tab is the one the page shows.
  if (tab == UI_NO_TAB) tab = uiDataAc_GetCurrentTab(uiLParam_GetPageData(page));
  const CONTROLDEF* control = uiCtrTbl_FindControl(page, tab, controlId);
  HICON icon = nullptr;
  int drawn = 0;
  if (control && uiCtIcon_GetChoicePicture(page, control, uiDoc_GetCurrentValue(page, control), &icon)) {
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    drawn = DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL) ? 1 : 0;
  }
  EndPaint(pictureWindow, &ps);
  return drawn;
}
