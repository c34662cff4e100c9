#include "uiMsg.h"

#include <cstring>
#include <string>

#include "CnstHndl.h"
#include "PrpSheet.h"
#include "TzForm.h"
#include "TzPD.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiCtBtn.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "platform/htmlhelp.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"

namespace {

// Messages the window layer never sends; their numbers keep the slots apart.
constexpr UINT WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_QUERYNEWPALETTE = 0x030F, WM_PALETTECHANGED = 0x0311;

// The 23 slots by message (WM_NOTIFY by its code).
struct SLOTROW {
  UINT message;
  UINT code;
};
constexpr SLOTROW kSlots[UI_HANDLER_SLOTS] = {
    {WM_COMMAND, 0},          {WM_INITDIALOG, 0},     {WM_NOTIFY, PSN_SETACTIVE}, {WM_NOTIFY, PSN_KILLACTIVE},
    {WM_NOTIFY, PSN_RESET},   {WM_NOTIFY, PSN_APPLY}, {WM_NOTIFY, PSN_HELP},      {WM_VSCROLL, 0},
    {WM_HSCROLL, 0},          {WM_HELP, 0},           {WM_CONTEXTMENU, 0},        {WM_MEASUREITEM, 0},
    {WM_DRAWITEM, 0},         {WM_ERASEBKGND, 0},     {WM_VKEYTOITEM, 0},         {WM_QUERYNEWPALETTE, 0},
    {WM_PALETTECHANGED, 0},   {WM_PAINT, 0},          {WM_DESTROY, 0},            {UIM_STOREVALUE, 0},
    {UIM_CONTROLDATA, 0},     {UIM_CONTROLMSG, 0},    {UIM_WARNINGS, 0}};

UIPAGEHANDLER Table(int slot, SHORT type) {
  switch (slot) {
    case 0: case 7: case 8: case 12: case 14: case 20: case 21: return uiMsg_RouteControlMessage;
    case 1:
      return type == UI_PAGE_DIALOG ? uiMsg_OnInitDialog : uiMsg_OnInitPage;
    case 2: return uiMsg_SetActiveHandler;
    case 3: return uiMsg_KillActiveHandler;
    case 4: return uiMsg_ResetHandler;
    case 5: return uiMsg_ApplyHandler;
    case 6: case 9: case 10: return uiMsg_HelpHandler;
    case 11: return uiMsg_MeasureItemHandler;
    case 13: return uiMsg_EraseBkgndHandler;
    case 19: return uiMsg_StoreValueHandler;
    case 22: return uiMsg_PendingWarningsHandler;
    default: return uiMsg_PaintDestroyHandler;  // 15 to 18
  }
}

const BYTE kAlways = 0x01;
const CONTROLDEF kButtons[] = {
    {1092, 0, nullptr, 6, nullptr, &uiCtBtn_OkDef, UI_NO_ID, UI_NO_ID, &kAlways},
    {1091, 0, nullptr, 6, nullptr, &uiCtBtn_CancelDef, UI_NO_ID, UI_NO_ID, &kAlways},
    {2, 0, nullptr, 6, nullptr, &uiCtBtn_CancelDef, UI_NO_ID, UI_NO_ID, &kAlways},
    {1090, 0, nullptr, 6, nullptr, &uiCtBtn_DefaultsDef, UI_NO_ID, UI_NO_ID, nullptr},
    {1341, 0, nullptr, 6, nullptr, &uiCtBtn_HelpDef, UI_NO_ID, UI_NO_ID, &kAlways}};

TABINFO* TabOf(HWND page, INT tab) {
  TABINFO** table = uiDataAc_GetTabTable(page);
  return table && tab >= 0 && tab < UI_TAB_SLOTS ? table[tab] : nullptr;
}

UINT CodeOf(LPARAM lParam) { return lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0; }

// A control's handler: its own, else its kind's family handler.
UICONTROLPROC HandlerOf(const CONTROLDEF* c) { return c->handler ? c->handler : uiDocMng_GetKindHandler(c->kind); }

const CONTROLDEF* FindById(const UIDISPATCH* d, INT id) {
  for (INT i = 0; i < d->count; ++i)
    if (d->controls[i].controlId == id) return &d->controls[i];
  for (const CONTROLDEF& b : kButtons)
    if (b.controlId == id) return &b;
  return nullptr;
}

const CONTROLDEF* FindByWindow(HWND page, const UIDISPATCH* d, HWND window) {
  for (INT i = 0; window && i < d->count; ++i)
    if (d->controls[i].controlId != UI_NO_ID && GetDlgItem(page, d->controls[i].controlId) == window)
      return &d->controls[i];
  return nullptr;
}

void SetMsgResult(HWND page, LONG_PTR value) { SetWindowLongPtrW(page, DWLP_MSGRESULT, value); }

int uiMsg_InitPage(HWND page, PAGERECORD* record, INT tab, UIDISPATCH* d) {
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  if (tab == UI_NO_TAB) return 0;
  TABINFO* info = TabOf(page, tab);
  d->controls = info ? info->controls : nullptr;
  d->count = info ? info->controlCount : 0;
  psmem_memfree(d->info->itemIds, __FILE__, __LINE__);
  uiMsgInf_Init(d->info, page, record ? record->dataWindow : nullptr, tab, WM_INITDIALOG);
  if (!uiDocMng_InitTabItems(d->info, d->controls, d->count)) return 0;
  uiMsg_DispatchToControls(d->info, WM_INITDIALOG, 0, 0, d->controls, d->count, 0);
  return 1;
}

void ClearChanged(HWND page, INT tab) {
  if (TABINFO* info = TabOf(page, tab)) info->changed = 0;
}

}  // namespace

int uiMsg_GetDefaultHandler(UINT message, WPARAM, const NMHDR* header, SHORT pageType, UIPAGEHANDLER* handler,
                            int* slot) {
  if (pageType != UI_PAGE_SHEET && pageType != UI_PAGE_PROP && pageType != UI_PAGE_DIALOG) return 0;
  for (int i = 0; i < UI_HANDLER_SLOTS; ++i) {
    if (kSlots[i].message != message) continue;
    if (message == WM_NOTIFY && (!header || header->code != kSlots[i].code)) continue;
    if (handler) *handler = Table(i, pageType);
    if (slot) *slot = i;
    return 1;
  }
  return 0;
}

int uiMsg_OverrideHandler(UIPAGEHANDLER own, int ownSlot, UIPAGEHANDLER* handler, int slot) {
  if (ownSlot < 0 || ownSlot >= UI_HANDLER_SLOTS || slot < 0 || slot >= UI_HANDLER_SLOTS || !handler) return 0;
  if (ownSlot == slot) *handler = own;
  return 1;
}

LRESULT uiMsg_CallWithMsgInfo(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, SHORT pageType,
                              UIPAGEHANDLER handler) {
  if (!handler) return 0;
  UIDISPATCH d{nullptr, nullptr, 0, pageType};
  if (TABINFO* info = TabOf(page, tab)) {
    d.controls = info->controls;
    d.count = info->controlCount;
  }
  PAGERECORD* record = uiLParam_GetRecord(page);
  HWND dataWindow = pageType == UI_PAGE_SHEET ? GetParent(page) : record ? record->dataWindow : nullptr;
  auto* info = static_cast<UIMSGINFO*>(psmem_memalloc(sizeof(UIMSGINFO), __FILE__, __LINE__));
  if (!info) return 0;
  uiMsgInf_Init(info, page, dataWindow, tab, static_cast<INT>(message));
  d.info = info;
  const LRESULT r = handler(page, message, wParam, lParam, tab, &d);
  psmem_memfree(info->itemIds, __FILE__, __LINE__);
  psmem_memfree(info, __FILE__, __LINE__);
  return r;
}

LRESULT uiMsg_DispatchToControls(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* controls, INT count, LRESULT fallback) {
  LRESULT result = fallback;
  for (INT i = 0; controls && i < count; ++i) {
    const CONTROLDEF* c = &controls[i];
    info->handler = uiDocMng_GetKindHandler(c->kind);
    UICONTROLPROC h = HandlerOf(c);
    if (!h) continue;
    info->message = static_cast<INT>(message);
    const LRESULT r = h(info, message, wParam, lParam, c, c->extra);
    if (r == fallback) continue;
    result = r;
    if (message == UIM_COMMIT) break;  // the first refusal stops the delivery
  }
  info->handler = nullptr;
  return result;
}

const CONTROLDEF* uiMsg_StandardButtons(int* count) {
  if (count) *count = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
  return kButtons;
}

LRESULT uiMsg_RouteControlMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH* d) {
  const CONTROLDEF* target = nullptr;
  if (message == WM_COMMAND) target = FindById(d, LOWORD(wParam));
  else if (message == WM_DRAWITEM || message == UIM_CONTROLDATA || message == UIM_CONTROLMSG)
    target = FindById(d, static_cast<INT>(wParam));
  else target = FindByWindow(page, d, reinterpret_cast<HWND>(lParam));
  if (!target) return 1;
  UIMSGINFO* info = d->info;
  info->handler = uiDocMng_GetKindHandler(target->kind);
  UICONTROLPROC h = HandlerOf(target);
  info->message = static_cast<INT>(message);
  const LRESULT r = h ? h(info, message, wParam, lParam, target, target->extra) : 0;
  if (info->targetKind == 1) {
    uiDocMng_RefreshTab(info, info->itemIds);
    uiMsgInf_SetTarget(info, 0, nullptr, info->control);
  }
  info->handler = nullptr;
  return r;
}

// The page forms: the page record rides in the PROPSHEETPAGEW; a sheet
// page also learns its data window.
LRESULT uiMsg_OnInitPage(HWND page, UINT message, WPARAM, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG || !lParam) return 1;
  auto* record = reinterpret_cast<PAGERECORD*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
  if (d->pageType == UI_PAGE_SHEET && record && !record->dataWindow) record->dataWindow = GetParent(page);
  const int r = uiMsg_InitPage(page, record, tab, d);
  ClearChanged(page, tab);
  return r;
}

LRESULT uiMsg_OnInitDialog(HWND page, UINT message, WPARAM, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG) return 1;
  if (!uiMsg_InitPage(page, reinterpret_cast<PAGERECORD*>(lParam), tab, d)) return 0;
  ClearChanged(page, tab);
  uiMsg_OnSetActive(d->info, page, d->controls, d->count);
  return 1;
}

int uiMsg_OnSetActive(UIMSGINFO* info, HWND page, const CONTROLDEF* controls, INT count) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  PAGERECORD* record = uiLParam_GetRecord(page);
  const INT tab = info ? info->tabIndex : UI_NO_TAB;
  if (!info || !sheet || !record || !info->dataFile || !info->settings || !info->printerData || tab == UI_NO_TAB) return 0;
  sheet->currentTab = tab;
  WORD inch = 0;
  std::memcpy(&inch, static_cast<const BYTE*>(info->printerData) + 1206, 2);
  sheet->inch = inch == 1 ? 1 : 0;
  TABINFO* tabInfo = TabOf(page, tab);
  const bool again = tabInfo && tabInfo->changed == 1;
  if (again && !uiDocMng_InitTabItems(info, controls, count)) return 0;
  if (tabInfo) tabInfo->changed = 0;
  sheet->applyFlag = 0;
  if (again) {
    const WORD form = static_cast<WORD>(TzDM_GetItemValue(info->settings, info->printerData, 8, 2));
    WORD paper = 0;
    if (TzFORM_MapFormToPaperId(sheet->printer, form, &paper))
      TzDM_SetItemValue(info->settings, info->printerData, 8, 2, paper);
  }
  if (!uiDocMng_CreateControlStates(page, info, record, controls, count) ||
      !uiDoc_ReloadBindingValues(info, controls, count) ||
      !uiDocMng_ComputeControlStates(info, controls, count))
    return 0;
  // The controls hear a set-active notification, also when a refresh made it.
  PSHNOTIFY active{};
  active.hdr.hwndFrom = GetParent(page);
  active.hdr.code = PSN_SETACTIVE;
  uiMsg_DispatchToControls(info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), controls, count, 0);
  uiMsg_RefreshControlStates(info, controls, count, 0);
  if (!sheet->mayChange) uiMsg_ApplyReadOnlyState(info, controls, count, tabInfo);
  return 0;
}

LRESULT uiMsg_SetActiveHandler(HWND page, UINT message, WPARAM, LPARAM lParam, INT, UIDISPATCH* d) {
  if (message != WM_NOTIFY || CodeOf(lParam) != PSN_SETACTIVE) return 1;
  return uiMsg_OnSetActive(d->info, page, d->controls, d->count);
}

LRESULT uiMsg_OnKillActive(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                         const CONTROLDEF* controls, INT count) {
  const LRESULT r = uiMsg_DispatchToControls(info, message, wParam, lParam, controls, count, 0);
  if (r == 1) uiMsg_OnSetActive(info, page, controls, count);
  return r;
}

LRESULT uiMsg_KillActiveHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH* d) {
  if (message != WM_NOTIFY || CodeOf(lParam) != PSN_KILLACTIVE) return 1;
  // Pending input first: a refusal keeps the page.
  LRESULT r = uiMsg_DispatchToControls(d->info, UIM_COMMIT, 0, 0, d->controls, d->count, 0);
  // A value taken now is a change like any other: the tab reloads it
  // before the controls hear that the page is left.
  if (d->info->targetKind == 1) {
    uiDocMng_RefreshTab(d->info, d->info->itemIds);
    uiMsgInf_SetTarget(d->info, 0, nullptr, d->info->control);
  }
  if (r == 0) r = uiMsg_OnKillActive(d->info, page, message, wParam, lParam, d->controls, d->count);
  else if (r == 1) uiMsg_OnSetActive(d->info, page, d->controls, d->count);
  SetMsgResult(page, r ? TRUE : FALSE);
  return r;
}

LRESULT uiMsg_OnApply(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                    const CONTROLDEF* controls, INT count, int mode) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  PAGERECORD* record = uiLParam_GetRecord(page);
  if (!info || !sheet || !record) return 0;
  if (sheet->applyFlag == 0) {
    if (mode == UI_APPLY_SHEET) {
      uiMsg_CommitSettings(info);
      sheet->result = 1;
      if (sheet->callback && sheet->pages)
        sheet->callback(sheet->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(sheet->pages[0]), CPSUI_OK);
    } else {
      HWND data = info->dataWindow;
      SendMessageW(GetParent(data), PSM_CHANGED, reinterpret_cast<WPARAM>(data), 0);
    }
    if (!lParam || reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam == 0) {
      if (!uiLParam_SaveCurrentSettings(record)) return 0;
      sheet->result = 1;
    }
    sheet->applyFlag = 1;
  }
  LRESULT r = 0;
  if (info->tabIndex != UI_NO_TAB) {
    r = uiMsg_DispatchToControls(info, message, wParam, lParam, controls, count, 0);
    uiDocMng_AfterApply(info, controls, count);
    if (TABINFO* tab = TabOf(page, info->tabIndex)) tab->changed = 1;
  }
  return r;
}

LRESULT uiMsg_ApplyHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH* d) {
  if (message != WM_NOTIFY || CodeOf(lParam) != PSN_APPLY) return 1;
  if (!uiLParam_GetPageData(page) || !uiLParam_GetRecord(page)) return 0;
  const LRESULT r = uiMsg_OnApply(d->info, page, message, wParam, lParam, d->controls, d->count,
                                d->pageType == UI_PAGE_SHEET ? UI_APPLY_SHEET : UI_APPLY_DIALOG);
  SetMsgResult(page, PSNRET_NOERROR);
  return r;
}

LRESULT uiMsg_OnReset(UIMSGINFO* info, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                    const CONTROLDEF* controls, INT count, int mode) {
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  PAGERECORD* record = uiLParam_GetRecord(page);
  if (!info || !sheet || !record) return 0;
  if (sheet->applyFlag == 0) {
    uiLParam_RestoreSettings(record, 0);
    sheet->applyFlag = 1;
    if (mode == UI_APPLY_SHEET && sheet->result == 1 && sheet->callback && sheet->pages)
      sheet->callback(sheet->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(sheet->pages[0]), CPSUI_OK);
  }
  if (info->tabIndex == UI_NO_TAB) return 0;
  uiMsg_DispatchToControls(info, UIM_CANCEL, 0, 0, controls, count, 0);
  const LRESULT r = uiMsg_DispatchToControls(info, message, wParam, lParam, controls, count, 0);
  uiDocMng_AfterApply(info, controls, count);
  return r;
}

LRESULT uiMsg_ResetHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH* d) {
  if (message != WM_NOTIFY || CodeOf(lParam) != PSN_RESET) return 1;
  return uiMsg_OnReset(d->info, page, message, wParam, lParam, d->controls, d->count,
                     d->pageType == UI_PAGE_SHEET ? UI_APPLY_SHEET : UI_APPLY_DIALOG);
}

const WCHAR* uiMsg_HelpTopic(DWORD helpId) {
  static const struct {
    DWORD id;
    const char16_t* topic;
  } kTopics[] = {{1000, u"::/html/IDH_T_BASIC.htm"},
                 {1100, u"::/html/IDH_T_TRAYOUTPUT.htm"},
                 {1200, u"::/html/IDH_T_GRAPHICS.htm"},
                 {1300, u"::/html/IDH_T_HEADERFOOTER.htm"},
                 {1400, u"::/html/IDH_T_CONFIGURATION.htm"},
                 {1600, u"::/html/IDH_T_STAMP.htm"},
                 {1700, u"::/html/IDH_T_PLUS1COLOR.htm"},
                 {1800, u"::/html/IDH_T_ADVANCED.htm"},
                 {2000, u"::/html/IDH_D_MARGINPRINTPOSITION.htm"},
                 {2100, u"::/html/IDH_D_PRINTTOFILESETTING.htm"},
                 {2200, u"::/html/IDH_D_EDITPAPEROUTPUTSIZE.htm"},
                 {2400, u"::/html/IDH_D_RASTERIMAGE.htm"},
                 {2500, u"::/html/IDH_D_SECUREPRINT.htm"},
                 {2600, u"::/html/IDH_D_USERDETAILSSETUP.htm"},
                 {2800, u"::/html/IDH_D_CUSTOMPAPERSIZE.htm"}};
  for (const auto& t : kTopics)
    if (t.id == helpId) return t.topic;
  return nullptr;
}

int uiMsg_ShowHelp(HWND page, UINT message, WPARAM, LPARAM notify, INT tab) {
  if (message != WM_NOTIFY || CodeOf(notify) != PSN_HELP) return 1;
  TABINFO* info = TabOf(page, tab);
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  const WCHAR* topic = info ? uiMsg_HelpTopic(info->helpTopicId) : nullptr;
  if (!topic || !sheet || !sheet->helpPath[0]) return 1;
  // The help viewer takes the topic beside the help file, not glued to
  // its name: the file is a folder of pages here.
  const WCHAR* name = topic + 3;  // past "::/"
  HtmlHelpW(nullptr, sheet->helpPath, HH_DISPLAY_TOPIC, reinterpret_cast<uintptr_t>(name));
  return 1;
}

LRESULT uiMsg_HelpHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH*) {
  return uiMsg_ShowHelp(page, message, wParam, lParam, tab);
}

LRESULT uiMsg_MeasureItemHandler(HWND page, UINT message, WPARAM, LPARAM lParam, INT, UIDISPATCH*) {
  if (message != WM_MEASUREITEM || !lParam) return 1;
  UINT height = 15;
  if (HDC dc = GetDC(page)) {
    height = static_cast<UINT>(MulDiv(15, GetDeviceCaps(dc, LOGPIXELSY), 96));
    ReleaseDC(page, dc);
  }
  reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = height;
  return 0;
}

LRESULT uiMsg_EraseBkgndHandler(HWND page, UINT message, WPARAM, LPARAM, INT, UIDISPATCH*) {
  if (message != WM_ERASEBKGND) return 1;
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  if (!sheet || sheet->warningsPosted) return 0;
  sheet->warningsPosted = 1;
  if (uiCom_GetWarningText(sheet->warnings, 0, nullptr)) PostMessageW(page, UIM_WARNINGS, 0, 0);
  return 0;
}

LRESULT uiMsg_PendingWarningsHandler(HWND page, UINT message, WPARAM, LPARAM, INT, UIDISPATCH*) {
  if (message != UIM_WARNINGS) return 1;
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  if (!sheet || !sheet->warnings) return 0;
  WCHAR caption[128] = {};
  if (LoadStringW(uiMsg_GetResourceModule(), 265, caption, 128) > 0 ||
      LoadStringW(PrpSheet_Resources(), 265, caption, 128) > 0) {
    for (int i = 0; i < 2; ++i)
      if (const WCHAR* text = uiCom_GetWarningText(sheet->warnings, i, nullptr))
        MessageBoxW(page, text, caption, MB_ICONWARNING);
  }
  uiCom_FreeWarnings(&sheet->warnings);
  sheet->warningsPosted = 0;
  return 0;
}

LRESULT uiMsg_PaintDestroyHandler(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH* d) {
  if (message != WM_DESTROY && message != WM_PAINT && message != WM_QUERYNEWPALETTE &&
      message != WM_PALETTECHANGED)
    return 1;
  // The window layer erases only where a paint asks it to, so a page's first
  // paint also stands for its first erase (the warnings are posted once).
  if (message == WM_PAINT) uiMsg_EraseBkgndHandler(page, WM_ERASEBKGND, 0, 0, UI_NO_TAB, d);
  if (message == WM_DESTROY) {
    SHEETDATA* sheet = uiLParam_GetPageData(page);
    if (sheet && sheet->helpPath[0] &&
        HtmlHelpW(nullptr, sheet->helpPath, HH_GET_WIN_HANDLE, reinterpret_cast<uintptr_t>(u"pelhelp")))
      HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  }
  return uiMsg_DispatchToControls(d->info, message, wParam, lParam, d->controls, d->count, 0);
}

LRESULT uiMsg_StoreValueHandler(HWND, UINT message, WPARAM wParam, LPARAM lParam, INT, UIDISPATCH*) {
  if (message != UIM_STOREVALUE) return 1;
  if (lParam) *reinterpret_cast<INT*>(lParam) = static_cast<INT>(wParam);
  return 0;
}

namespace {
// 0 shown and enabled, 1 and 12 shown and disabled, 6 hidden and disabled.
void ShowByState(HWND window, int state, INT pageMode, const BYTE* flags, HWND control) {
  bool show = state != 6, enable = state != 1 && state != 12 && state != 6;
  if (pageMode != 1) {
    const BYTE f = flags ? *flags : 0;
    enable = (f & 0x04) && !(f & 0x01) && control ? IsWindowEnabled(control) != FALSE : false;
  }
  ShowWindow(window, show ? SW_SHOW : SW_HIDE);
  EnableWindow(window, enable ? TRUE : FALSE);
}
}  // namespace

namespace {
// A resource text of at most `limit` characters, empty when there is none.
std::u16string Text(int id, int limit) {
  WCHAR buffer[257] = {};
  if (id == UI_NO_ID || LoadStringW(uiMsg_GetResourceModule(), static_cast<UINT>(id), buffer, limit + 1) <= 0)
    return {};
  return buffer;
}

// The show state of an item without a choice list: its conflict now.
int PlainItemState(UIMSGINFO* info, WORD item) {
  if (item < 36864 || item > 36902) return 0;
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  if (!c) return 0;
  SHEETDATA* sheet = uiLParam_GetPageData(info->page);
  CnstHndl_CheckItemValue(0, sheet ? sheet->printer : nullptr, static_cast<CDDDFINFO*>(info->dataFile), info->settings,
                          info->printerData, nullptr, item, 0, nullptr, c, nullptr);
  const int state = c->severity;
  CnstHndl_FreeConflictList(c);
  return state;
}
}  // namespace

int uiMsg_RefreshControlStates(UIMSGINFO* info, const CONTROLDEF* controls, INT count, int onlyListed) {
  if (!info) return 0;
  for (INT i = 0; controls && i < count; ++i) {
    const CONTROLDEF& c = controls[i];
    HWND label = c.labelId == UI_NO_ID ? nullptr : GetDlgItem(info->page, c.labelId);
    if (!label) continue;
    int state = 0;
    if (c.bindingCount > 0) {
      const WORD item = uiDoc_GetCurrentItemId(info->page, &c);
      const bool caption = !onlyListed || (c.bindingCount == 1 && uiMsgInf_HasItemId(info, item));
      if (const ITEMCHOICES* choices = uiDoc_GetCurrentChoices(info->page, &c)) {
        WORD kind = 0;
        if (uiDoc_GetCurrentItemStatus(info->page, &c, &kind, nullptr)) state = kind;
        if (caption && !(onlyListed && state == 6) && choices->caption) {
          // The item's name, its unit and the range marker of the family.
          std::u16string text = choices->caption;
          text += Text(c.labelTextId, 15);
          if (c.kind != 7) text += Text(466, 4);
          if (text.size() < 256) SetWindowTextW(label, text.c_str());
        }
      } else if (item == 36903) {
        SetWindowTextW(label, u"");
      } else {
        state = PlainItemState(info, item);
      }
    }
    ShowByState(label, state, info->pageMode, c.flags,
                c.controlId == UI_NO_ID ? nullptr : GetDlgItem(info->page, c.controlId));
  }
  return 1;
}

int uiMsg_ApplyReadOnlyState(UIMSGINFO* info, const CONTROLDEF* controls, INT count, const TABINFO* tab) {
  if (!info) return 0;
  auto apply = [&](const CONTROLDEF& c) {
    HWND w = c.controlId == UI_NO_ID ? nullptr : GetDlgItem(info->page, c.controlId);
    if (!w) return;
    const BYTE f = c.flags ? *c.flags : 0;
    if (f & 0x01) {
      EnableWindow(w, TRUE);
    } else if (!f && IsWindowEnabled(w)) {
      EnableWindow(w, FALSE);
      const WORD item = c.bindingCount > 0 ? c.bindings[0].itemId : 0;
      if (item && uiDocMng_GetItemShowState(info, item) == 6) ShowWindow(w, SW_HIDE);
    }
  };
  for (INT i = 0; controls && i < count; ++i) apply(controls[i]);
  // A common button the tab lists itself keeps the tab's flag.
  for (const CONTROLDEF& b : kButtons) {
    bool listed = false;
    for (INT i = 0; controls && i < count && !listed; ++i) listed = controls[i].controlId == b.controlId;
    if (!listed) apply(b);
  }
  for (const INT* id = tab ? tab->lockedIds : nullptr; id && *id != UI_NO_ID; ++id)
    if (HWND w = GetDlgItem(info->page, *id)) {
      ShowWindow(w, SW_SHOW);
      EnableWindow(w, FALSE);
    }
  return 1;
}

int uiMsg_CommitSettings(UIMSGINFO* info) {
  if (!info || !info->dataFile) return 1;
  return uiDocMng_FinishSettings(info);
}

HMODULE uiMsg_GetResourceModule() { return TzPD_GetResourceModule(); }
