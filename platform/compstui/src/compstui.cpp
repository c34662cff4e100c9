// The common sheet host a driver's configuration module builds its sheets
// in: it asks the module for its pages and header, shows one property sheet,
// and passes page results and the end back to the module.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winerror.h"

namespace {

struct ComSheet {
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  bool adding = false;  // pages are taken while the module sets up
  bool notKept = false;  // the module could not keep a result it was told
};

// The sheets being shown: a handle from anywhere else is refused.
std::mutex g_lock;
std::set<ComSheet*> g_live;

ComSheet* live(HANDLE h) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto* s = static_cast<ComSheet*>(h);
  return g_live.count(s) ? s : nullptr;
}

LONG call(ComSheet* s, WORD reason, LPARAM lParam) {
  s->info.Reason = reason;
  return s->function(&s->info, lParam);
}

LONG_PTR sheet_function(HANDLE h, UINT function, LPARAM lParam1, LPARAM lParam2) {
  ComSheet* s = live(h);
  if (!s) return 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      if (!s->adding || !lParam1) return 0;
      HPROPSHEETPAGE page = function == CPSFUNC_ADD_HPROPSHEETPAGE
                                ? reinterpret_cast<HPROPSHEETPAGE>(lParam1)
                                : CreatePropertySheetPageW(reinterpret_cast<const PROPSHEETPAGEW*>(lParam1));
      if (!page) return 0;
      s->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(s->pages.size());
    case CPSFUNC_SET_RESULT: {
      // The module hears its own result back as SET_RESULT.
      SETRESULT_INFO r{};
      r.cbSize = sizeof r;
      r.hSetResult = reinterpret_cast<HANDLE>(lParam1);
      r.Result = lParam2;
      if (call(s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r)) < 0) s->notKept = true;
      return 1;
    }
  }
  return 0;
}

}  // namespace

PEL_EXPORT LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, DWORD* result) {
  if (result) *result = static_cast<DWORD>(CPSUI_CANCEL);
  if (!function) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet s;
  s.function = function;
  s.info.cbSize = sizeof s.info;
  s.info.Version = PROPSHEETUI_INFO_VERSION;
  s.info.Flags = PSUIINFO_UNICODE;
  s.info.hComPropSheet = &s;
  s.info.pfnComPropSheet = sheet_function;
  s.info.lParamInit = lParam;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_live.insert(&s);
  }
  auto finish = [&](LONG answer) {
    for (HPROPSHEETPAGE p : s.pages) DestroyPropertySheetPage(p);
    std::lock_guard<std::mutex> hold(g_lock);
    g_live.erase(&s);
    return answer;
  };

  s.adding = true;
  LONG init = call(&s, PROPSHEETUI_REASON_INIT, lParam);
  s.adding = false;
  if (init <= 0 || s.pages.empty()) {
    call(&s, PROPSHEETUI_REASON_DESTROY, 0);
    SetLastError(ERROR_INVALID_DATA);
    return finish(ERR_CPSUI_GETLASTERROR);
  }

  PROPSHEETUI_INFO_HEADER hdr{};
  hdr.cbSize = sizeof hdr;
  hdr.hWndParent = owner;
  if (call(&s, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&hdr)) <= 0) {
    call(&s, PROPSHEETUI_REASON_DESTROY, 0);
    SetLastError(ERROR_INVALID_DATA);
    return finish(ERR_CPSUI_GETLASTERROR);
  }

  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_DEFAULT;
  if (hdr.Flags & PSUIHDRF_NOAPPLYNOW) sheet.dwFlags |= PSH_NOAPPLYNOW;
  if (hdr.Flags & PSUIHDRF_PROPTITLE) sheet.dwFlags |= PSH_PROPTITLE;
  sheet.hwndParent = hdr.hWndParent ? hdr.hWndParent : owner;
  sheet.pszCaption = hdr.pTitle;
  sheet.nPages = static_cast<UINT>(s.pages.size());
  sheet.phpage = s.pages.data();
  // The sheet destroys the pages it was given.
  std::vector<HPROPSHEETPAGE> given;
  given.swap(s.pages);
  INT_PTR shown = PropertySheetW(&sheet);
  // Settings the module could not keep are no OK for its caller.
  const bool kept = !s.notKept;
  LONG outcome = shown > 0 && kept ? CPSUI_OK : CPSUI_CANCEL;
  if (result) *result = static_cast<DWORD>(outcome);
  call(&s, PROPSHEETUI_REASON_DESTROY, outcome == CPSUI_OK);
  if (!kept) SetLastError(ERROR_INVALID_DATA);
  return finish(shown < 0 || !kept ? ERR_CPSUI_GETLASTERROR : 1);
}
