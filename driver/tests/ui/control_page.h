// The test page of the edit, stepped and list families (template 904 of
// the test pages): the copies (item 12) in an edit with its spin box, item
// 355 in a one-decimal edit, a track bar and the reversed scroll bar 5350,
// a summary list of the paper and the source, and a drop-down of the
// resolution (item 14) whose rows carry the state marks. Every control answers
// through its family and notes what it heard and answered, so a run reads
// as a trace of the page's message order.
#pragma once
#include <functional>
#include <string>

#include "TzDmItem.h"
#include "uiCtEdit.h"
#include "uiCtLcbx.h"
#include "uiCtSpin.h"
#include "uiDsp.h"
#include "uiMsg.h"
#include "uiMsgInf.h"
#include "uiTabDef.h"

namespace control_page {

inline std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
inline void Note(const std::string& line) {
  if (Sink()) Sink()(line);
}

inline std::string Id(HWND w) { return w ? std::to_string(GetDlgCtrlID(w)) : std::string("none"); }

inline std::string Values(const UIMSGINFO* info) {
  auto value = [&](WORD item, WORD type) {
    return std::to_string(static_cast<INT>(TzDM_GetItemValue(info->settings, info->printerData, item, type)));
  };
  // The resolution holds two 16-bit numbers, the low half first.
  const auto resolution = TzDM_GetItemValue(info->settings, info->printerData, 14, 5);
  return "copies " + value(12, 2) + " density " + value(355, 3) + " source " + value(13, 2) + " resolution " +
         std::to_string(resolution & 0xFFFF) + " x " + std::to_string((resolution >> 16) & 0xFFFF);
}

// The family's answer, with what the trace keeps of the message.
inline LRESULT Traced(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* c,
                      const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  const std::string id = std::to_string(c->controlId);
  std::string heard;
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    heard = "EN_KILLFOCUS, focus on " + Id(GetFocus());
  } else if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && c->kind == 2) {
    heard = "LBN_DBLCLK";
  } else if (message == WM_COMMAND && c->kind == 1 && HIWORD(wParam) == CBN_DROPDOWN) {
    heard = "CBN_DROPDOWN";
  } else if (message == WM_COMMAND && c->kind == 1 && HIWORD(wParam) == CBN_SELENDOK) {
    heard = "CBN_SELENDOK";
  } else if (message == WM_COMMAND && c->kind == 1 && HIWORD(wParam) == CBN_CLOSEUP) {
    heard = "CBN_CLOSEUP";
  } else if (message == UIM_COMMIT) {
    heard = "2526";
  } else if (message == WM_HSCROLL || message == WM_VSCROLL) {
    heard = std::string(message == WM_HSCROLL ? "WM_HSCROLL" : "WM_VSCROLL") + " code " +
            std::to_string(LOWORD(wParam)) + " position " + std::to_string(HIWORD(wParam));
  } else if (message == WM_VKEYTOITEM) {
    heard = "WM_VKEYTOITEM key " + std::to_string(LOWORD(wParam));
  }
  const LRESULT r = family ? family(info, message, wParam, lParam, c, extra) : 0;
  // Where the bar's thumb stands afterwards: the reversed bar shows the maximum less the value.
  HWND w = GetDlgItem(info->page, c->controlId);
  if (!heard.empty() && c->kind == 8) heard += ", thumb at " + std::to_string(GetScrollPos(w, SB_CTL));
  if (!heard.empty() && c->kind == 12) heard += ", thumb at " + std::to_string(SendMessageW(w, TBM_GETPOS, 0, 0));
  if (!heard.empty()) Note(id + " " + heard + " -> " + std::to_string(static_cast<long long>(r)));
  return r;
}

// The last record: the tab's refreshes, and whether a pending-input pass
// reached the end of the table.
inline LRESULT Watch(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*, const void*) {
  if (message == UIM_REFRESH) {
    std::string ids;
    for (const WORD* p = reinterpret_cast<const WORD*>(lParam); p && *p; ++p) ids += " " + std::to_string(*p);
    Note("2524" + ids + ": " + Values(info));
  } else if (message == UIM_COMMIT) {
    Note("2526 reached the watcher");
  } else if (message == WM_NOTIFY && lParam) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == static_cast<UINT>(PSN_SETACTIVE)) Note("PSN_SETACTIVE: " + Values(info));
    if (code == static_cast<UINT>(PSN_KILLACTIVE)) Note("PSN_KILLACTIVE");
    if (code == static_cast<UINT>(PSN_APPLY)) Note("PSN_APPLY: " + Values(info));
  }
  return 0;
}

inline NUMBERFORMAT g_whole{0, 0}, g_tenths{1, 0};
inline EDITDEF g_copiesEdit{UI_EDIT_NUMERIC, 3, nullptr, &g_whole, 0xFFFF},
    g_tenthsEdit{UI_EDIT_NUMERIC | UI_EDIT_POINT, 5, nullptr, &g_tenths, 0xFFFF};
inline EDITDEF* g_copiesCell = &g_copiesEdit;
inline EDITDEF* g_tenthsCell = &g_tenthsEdit;
inline const INT kNotScaled = 0;
inline const TRACKDEF kTrack{10, 0, 0};
inline const SCROLLDEF kScroll{1, 20};
inline const LCBXDEF kSummary{UI_LCBX_BINDINGS, UI_LCBX_NAME | UI_LCBX_VALUE, 60, UI_LCBX_CYCLE | UI_LCBX_BYROW,
                              nullptr, nullptr};
inline const LCBXDEF kChoices{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, UI_LCBX_STATEBMP, nullptr, nullptr};
inline const ITEMBINDING kCopies[] = {{12, 3}}, kDensity[] = {{355, 3}}, kSettings[] = {{8, 3}, {13, 3}},
                         kResolution[] = {{14, 3}};
inline const CONTROLDEF kControls[] = {
    {3002, 1, kCopies, 4, Traced, &g_copiesCell, UI_NO_ID, UI_NO_ID, nullptr},
    {3004, 1, kCopies, 9, Traced, &kNotScaled, UI_NO_ID, UI_NO_ID, nullptr},
    {3006, 1, kDensity, 4, Traced, &g_tenthsCell, UI_NO_ID, UI_NO_ID, nullptr},
    {3012, 1, kDensity, 12, Traced, &kTrack, UI_NO_ID, UI_NO_ID, nullptr},
    {UI_REVERSED_SCROLL, 1, kDensity, 8, Traced, &kScroll, UI_NO_ID, UI_NO_ID, nullptr},
    {3008, 2, kSettings, 2, Traced, &kSummary, UI_NO_ID, UI_NO_ID, nullptr},
    {3010, 1, kResolution, 1, Traced, &kChoices, UI_NO_ID, UI_NO_ID, nullptr},
    {UI_NO_ID, 0, nullptr, 0, Watch, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
inline TABINFO g_tab{kControls, 8, 0, nullptr, 0};
static_assert(sizeof kControls / sizeof kControls[0] == 8, "the tab holds every record");
inline INT_PTR PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 0); }
inline const PAGEDEF kPage{904, PageProc, 0, UI_NO_ID, nullptr, 0};
inline const TABDEF kDef{0, &g_tab, &kPage};
inline const TABDEF* const kTabs[] = {&kDef};

// The point (in the sheet's client area) at fractions fx, fy of a control.
inline POINT At(HWND sheet, int id, double fx = 0.5, double fy = 0.5) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND w = GetDlgItem(page, id);
  RECT r{};
  GetClientRect(w, &r);
  POINT p{static_cast<LONG>(r.left + (r.right - r.left) * fx), static_cast<LONG>(r.top + (r.bottom - r.top) * fy)};
  ClientToScreen(w, &p);
  ScreenToClient(sheet, &p);
  return p;
}

}  // namespace control_page
