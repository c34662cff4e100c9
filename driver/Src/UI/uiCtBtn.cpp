#include "uiCtBtn.h"

#include <cstring>
#include <string>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "CdddFInf.h"
#include "CnstHndl.h"
#include "CnstHndlUi.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/codepage.h"
#include "platform/wincommdlg.h"
#include "platform/winmsgbox.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"

const BUTTONDEF uiCtBtn_OkDef{UI_BTN_OK, nullptr}, uiCtBtn_CancelDef{UI_BTN_CANCEL, nullptr},
    uiCtBtn_DefaultsDef{UI_BTN_DEFAULTS, nullptr}, uiCtBtn_HelpDef{UI_BTN_HELP, nullptr};

namespace {

constexpr int kPathChars = 260, kFileChars = 261, kShortText = 127;

HWND ControlWindow(HWND page, const CONTROLDEF* control) {
  return page && control && control->controlId != UI_NO_ID ? GetDlgItem(page, control->controlId) : nullptr;
}

// The dispatch record of the info's tab, for the page protocol's handlers.
UIDISPATCH TabDispatch(UIMSGINFO* info, SHORT pageType) {
  UIDISPATCH d{info, nullptr, 0, pageType};
  uiDoc_GetTabControls(info->page, info->tabIndex, &d.controls, &d.count);
  return d;
}

std::u16string LoadText(INT id, int limit) {
  WCHAR buffer[kPathChars + 1] = {};
  HMODULE resources = uiMsg_GetResourceModule();
  if (id == UI_NO_ID || !resources || LoadStringW(resources, static_cast<UINT>(id), buffer, limit + 1) <= 0) return {};
  return buffer;
}

WORD* NewList(const WORD* ids, size_t n) {
  auto* list = static_cast<WORD*>(psmem_memalloc((n + 1) * sizeof(WORD), __FILE__, __LINE__));
  if (!list) return nullptr;
  if (n) std::memcpy(list, ids, n * sizeof(WORD));
  list[n] = 0;
  return list;
}

// An item's value in one settings pair: numbers by value, texts and records by address.
struct ItemValue {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
};
bool Read(WORD id, const UISETDAT* pair, ItemValue* v) {
  return TzDM_GetItem(id, pair->settings, pair->printerData, &v->type, &v->size, &v->cell) == 0;
}
// 0 the same, 1 different, -1 unreadable.
int Differs(WORD id, const UISETDAT* a, const UISETDAT* b) {
  ItemValue x, y;
  if (!Read(id, a, &x) || !Read(id, b, &y)) return -1;
  if (x.type == 9) {
    const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(x.cell));
    const void* q = reinterpret_cast<const void*>(static_cast<uintptr_t>(y.cell));
    if (!p || !q || x.size != y.size) return p == q && x.size == y.size ? 0 : 1;
    return std::memcmp(p, q, static_cast<size_t>(x.size)) ? 1 : 0;
  }
  const void* p = x.type == 6 ? reinterpret_cast<const void*>(static_cast<uintptr_t>(x.cell)) : &x.cell;
  const void* q = y.type == 6 ? reinterpret_cast<const void*>(static_cast<uintptr_t>(y.cell)) : &y.cell;
  const int r = CdmDdm_CompareValues(x.type, p, q);
  return r == 2 ? -1 : r != 0 ? 1 : 0;
}

bool CopyPair(UISETDAT* to, const UISETDAT* from) { return uiSetDat_Alloc(to) && uiSetDat_Copy(to, from); }

SHEETDATA* Sheet(const UIMSGINFO* info) { return uiLParam_GetPageData(info->page); }

}  // namespace

LRESULT uiCtBtn_ButtonProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                           const void* extra) {
  if (!info || !control) return 0;
  if (uiCtLib_IsActivation(message, lParam)) {
    uiCtBtn_CheckEnable(info, control);
    return 0;
  }
  if (message != WM_COMMAND || !extra) return 0;
  return uiCtBtn_DoAction(info, wParam, control, static_cast<const BUTTONDEF*>(extra));
}

int uiCtBtn_CheckEnable(UIMSGINFO* info, const CONTROLDEF* control) {
  if (!info || !control || control->bindingCount <= 0 || !control->bindings) return 0;
  HWND window = ControlWindow(info->page, control);
  if (!window) return 0;
  WORD item = uiDoc_GetCurrentItemId(info->page, control);
  if (!item) item = control->bindings[0].itemId;
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  if (!c) return 0;
  SHEETDATA* sheet = Sheet(info);
  const int rc = CnstHndl_CheckItemValue(0, sheet ? sheet->printer : nullptr, static_cast<CDDDFINFO*>(info->dataFile),
                                         info->settings, info->printerData, nullptr, item, 0, nullptr, c, nullptr);
  INT state = rc == 0 ? c->severity : 0;
  CnstHndl_FreeConflictList(c);
  if (info->pageMode != 1 && state != 0 && state != 6) state = 1;
  return uiCtLib_SetShowState(window, state);
}

int uiCtBtn_DoAction(UIMSGINFO* info, WPARAM wParam, const CONTROLDEF* control, const BUTTONDEF* buttonDef) {
  if (!control) return 1;
  HWND page = uiMsgInf_GetWindow(info);
  if (!page || !buttonDef || control->controlId == UI_NO_ID) return 0;
  uiMsgInf_SetExtra(info, buttonDef->action);
  switch (buttonDef->action) {
    case UI_BTN_OK: {
      UIDISPATCH d = TabDispatch(info, UI_PAGE_DIALOG);
      if (uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, d.controls, d.count, 0) == 0) {
        NMHDR kill{GetParent(page), 0, static_cast<UINT>(PSN_KILLACTIVE)};
        // A control that keeps the dialog keeps it open, shown again.
        if (uiMsg_OnKillActive(info, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill), d.controls, d.count) == 1)
          break;
        PSHNOTIFY apply{};
        apply.hdr = NMHDR{GetParent(page), 0, static_cast<UINT>(PSN_APPLY)};
        uiMsg_OnApply(info, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply), d.controls, d.count, UI_APPLY_DIALOG);
        EndDialog(page, 1);
      } else {
        uiMsgInf_SetTargetKind(info, 0);
        uiDocMng_RefreshTab(info, uiMsgInf_GetItemIds(info));
        uiMsgInf_SetTarget(info, 0, nullptr, nullptr);
      }
      break;
    }
    case UI_BTN_CANCEL: {
      UIDISPATCH d = TabDispatch(info, UI_PAGE_DIALOG);
      uiMsg_DispatchToControls(info, UIM_CANCEL, 0, 0, d.controls, d.count, 0);
      NMHDR kill{GetParent(page), 0, static_cast<UINT>(PSN_KILLACTIVE)};
      uiMsg_DispatchToControls(info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill), d.controls, d.count, 0);
      PSHNOTIFY reset{};
      reset.hdr = NMHDR{GetParent(page), 0, static_cast<UINT>(PSN_RESET)};
      uiMsg_OnReset(info, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset), d.controls, d.count, UI_APPLY_DIALOG);
      EndDialog(page, 2);
      break;
    }
    case UI_BTN_DEFAULTS:
      uiCtBtn_RestoreDefaults(info, control);
      break;
    case UI_BTN_DIALOG:
    case UI_BTN_SHEET:
      uiMsgInf_SetValue(info, uiCtBtn_OpenDialog(page, info, wParam, buttonDef));
      break;
    case UI_BTN_HELP: {
      PSHNOTIFY help{};
      help.hdr = NMHDR{GetParent(page), 0, static_cast<UINT>(PSN_HELP)};
      uiMsg_ShowHelp(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help), info->tabIndex);
      break;
    }
    case UI_BTN_FILE: {
      const auto* def = static_cast<const FILECHOOSERDEF*>(buttonDef->data);
      const int r = def ? uiCtBtn_ChooseFile(page, info, wParam, def) : -1;
      uiMsgInf_SetValue(info, r);
      if (r == 1) {
        WORD ids[2];
        INT n = 0;
        if (def->folderItemId) ids[n++] = def->folderItemId;
        if (def->titleItemId) ids[n++] = def->titleItemId;
        if (n && uiCtLib_AppendItemIds(info, ids, n)) uiMsgInf_SetTarget(info, 1, uiMsgInf_GetItemIds(info), control);
      }
      if (HWND button = ControlWindow(page, control)) SetFocus(button);
      break;
    }
    case UI_BTN_DOCUMENT: {
      const auto* id = static_cast<const INT*>(buttonDef->data);
      if (!id) break;
      std::u16string path;
      if (*id == UI_NO_ID) {
        auto* data = static_cast<CDDDFINFO*>(info->dataFile);
        WCHAR* text = nullptr;
        if (data && DAccess_GetTableString(data->main, 30, 0, &text) == DF_OK && text) path = text;
        psmem_memfree(text, __FILE__, __LINE__);
      } else {
        path = LoadText(*id, kPathChars - 1);
      }
      if (path.empty()) break;
      // A bare name is a document of the driver's folder.
      if (path.find_first_of(u"/\\") == std::u16string::npos) {
        SHEETDATA* sheet = Sheet(info);
        if (auto* d = static_cast<DRIVER_INFO_3W*>(sheet ? tzRegdat_GetDriverInfo(sheet->printer, 3) : nullptr)) {
          std::u16string driver = d->pDriverPath ? d->pDriverPath : u"";
          const size_t slash = driver.find_last_of(u"/\\");
          if (slash != std::u16string::npos) path = driver.substr(0, slash + 1) + path;
          tzRegdat_FreeBuffer(d);
        }
      }
      ShellExecuteW(nullptr, u"open", path.c_str(), u"", u"", SW_SHOW);
      break;
    }
    default:
      break;
  }
  uiMsgInf_SetExtra(info, 0);
  return 0;
}

int uiCtBtn_FilterChangedIds(WORD* ids, INT* count, const WORD* resetIds, const UISETDAT* newSettings,
                             const UISETDAT* oldSettings) {
  if (!ids || !count || !newSettings || !oldSettings) return 0;
  INT kept = 0;
  for (INT i = 0; i < *count; ++i) {
    bool wasReset = false;
    for (const WORD* r = resetIds; r && *r; ++r) wasReset = wasReset || *r == ids[i];
    if (wasReset) {
      const int d = Differs(ids[i], newSettings, oldSettings);
      if (d < 0) return 0;
      if (d == 0) continue;
    }
    ids[kept++] = ids[i];
  }
  *count = kept;
  if (kept >= 0) ids[kept] = 0;
  return 1;
}

int uiCtBtn_RestoreDefaults(UIMSGINFO* info, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = page ? Sheet(info) : nullptr;
  auto* data = static_cast<CDDDFINFO*>(info ? info->dataFile : nullptr);
  if (!page || !sheet || !data || !info->settings || !info->printerData) return 0;
  if (HWND button = ControlWindow(page, control)) SetFocus(button);
  const UISETDAT current{info->settings, info->printerData};
  ItemValue unit;
  if (Read(4628, &current, &unit)) sheet->inch = unit.cell == 1 ? 1 : 0;
  UISETDAT backup{}, afterReset{};
  if (!CopyPair(&backup, &current)) {
    uiSetDat_Free(&backup);
    return 0;
  }
  INT resetCount = 0;
  WORD* resetIds = nullptr;
  if (!uiDocMng_ResetTabToDefaults(info, info->settings, info->printerData, &resetCount, &resetIds)) {
    uiSetDat_Copy(const_cast<UISETDAT*>(&current), &backup);
    uiSetDat_Free(&backup);
    psmem_memfree(resetIds, __FILE__, __LINE__);
    return 0;
  }
  bool ok = CopyPair(&afterReset, &current);
  // The constraints resolved round by round: each conflicting item goes
  // back to its default and counts when that changed it.
  std::basic_string<WORD> collected;
  CONFLICTWALKLIST* done = ok ? CdmDdm_AllocConflictDoneList() : nullptr;
  ok = ok && done;
  WORD item = 0;
  while (ok) {
    WORD* conflicting = nullptr;
    const int r = CdmDdm_FindConflictingItem(uiMsg_GetResourceModule(), sheet->printer, data, info->settings,
                                             info->printerData, &conflicting, page, done, &item);
    if (r == 1) {
      psmem_memfree(conflicting, __FILE__, __LINE__);
      break;
    }
    if (r != 2) ok = false;
    for (const WORD* id = conflicting; ok && id && *id; ++id) {
      if (!CdmDdm_ResetItemToDefault(data, info->settings, *id, info->printerData)) {
        ok = false;
        break;
      }
      const int d = Differs(*id, &current, &afterReset);
      if (d < 0) ok = false;
      else if (d == 1 && collected.find(*id) == std::basic_string<WORD>::npos) collected += *id;
    }
    psmem_memfree(conflicting, __FILE__, __LINE__);
  }
  if (done) CdmDdm_FreeConflictDoneList(done);
  bool restore = !ok;
  if (ok && !collected.empty()) {
    INT n = static_cast<INT>(collected.size());
    if (!uiCtBtn_FilterChangedIds(collected.data(), &n, resetIds, &current, &backup)) {
      restore = true;
    } else {
      collected.resize(static_cast<size_t>(n));
      if (n > 0 && CnstHndl_ConfirmChangedItems(page, data, info->settings, info->printerData, collected.data(), n) == 8)
        restore = true;
    }
  }
  WORD* changed = nullptr;
  if (restore) {
    uiSetDat_Copy(const_cast<UISETDAT*>(&current), &backup);
    size_t n = 0;
    while (resetIds && resetIds[n]) ++n;
    changed = NewList(resetIds, n);
  } else {
    std::basic_string<WORD> all;
    for (INT i = 0; resetIds && i < resetCount && resetIds[i]; ++i) all += resetIds[i];
    all += collected;
    changed = NewList(all.data(), all.size());
  }
  uiSetDat_Free(&backup);
  uiSetDat_Free(&afterReset);
  psmem_memfree(resetIds, __FILE__, __LINE__);
  // Also after a restore: the page shows the settings again.
  if (changed) uiMsgInf_SetTarget(info, 1, changed, control);
  return restore ? 0 : 1;
}

int uiCtBtn_OpenDialog(HWND page, UIMSGINFO* info, WPARAM, const BUTTONDEF* buttonDef) {
  const auto* def = buttonDef ? static_cast<const DIALOGBUTTONDEF*>(buttonDef->data) : nullptr;
  PAGERECORD* record = uiLParam_GetRecord(page);
  SHEETDATA* sheet = uiLParam_GetPageData(page);
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  if (!def || !record || !sheet || !info || !uiDoc_GetTabControls(page, info->tabIndex, &controls, &count) ||
      !controls || def->dialogCount == 0 || !def->dialogs)
    return 0;
  if (def->checkFirst == 1) {
    auto* data = static_cast<CDDDFINFO*>(info->dataFile);
    const WORD item = static_cast<WORD>(def->checkItemId);
    CNSTCONFLICT* c = CnstHndl_CreateConflictList();
    if (!c) return 0;
    int answer = CnstHndl_CheckItemValue(0, sheet->printer, data, info->settings, info->printerData, nullptr, item, 0,
                                         nullptr, c, nullptr);
    if (answer == 0) {
      WORD* out = nullptr;
      answer = CnstHndl_HandleItemChange(page, sheet->printer, data, info->settings, info->printerData, item, 0,
                                         nullptr, &out, c);
      psmem_memfree(out, __FILE__, __LINE__);
      CnstHndl_FreeConflictList(c);
      if (answer == 10) return 1;
      if (answer == 1) return 0;
    } else {
      CnstHndl_FreeConflictList(c);
      return 0;
    }
  }
  for (DWORD i = 0; i < def->dialogCount; ++i) {
    const auto* d = static_cast<const DIALOGDEF*>(uiCtrTbl_GetArrayEntry(def->dialogs, sizeof(DIALOGDEF), INT(i)));
    if (!d || d->templateId == -1) return 0;
  }
  PAGERECORD* copy = uiLParam_Create(page, sheet, &record->current, nullptr);
  if (!copy) return 0;
  UIDISPATCH d = TabDispatch(info, UI_PAGE_SHEET);
  NMHDR kill{GetParent(page), 0, static_cast<UINT>(PSN_KILLACTIVE)};
  if (uiMsg_KillActiveHandler(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill), info->tabIndex, &d) == 1) {
    uiLParam_Destroy(&copy);
    return 1;
  }
  INT_PTR ran = 1;
  if (buttonDef->action == UI_BTN_DIALOG) {
    ran = DialogBoxParamW(uiMsg_GetResourceModule(), MAKEINTRESOURCEW(def->dialogs[0].templateId), page,
                          def->dialogs[0].dialogProc, reinterpret_cast<LPARAM>(copy));
    ran = ran == -1 ? 0 : 1;
  } else {
    ran = uiCtBtn_RunNestedSheet(page, info, def, copy) == -1 ? 0 : 1;
  }
  // What the dialog left in the copy is the page's now.
  sheet->applyFlag = 0;
  uiSetDat_Copy(&record->current, &copy->current);
  if (uiSetDat_IsValid(&copy->third) &&
      (uiSetDat_IsValid(&record->third) || uiSetDat_Alloc(&record->third)))
    uiSetDat_Copy(&record->third, &copy->third);
  uiLParam_Destroy(&copy);
  uiMsg_OnSetActive(info, page, d.controls, d.count);
  return static_cast<int>(ran);
}

int uiCtBtn_RunNestedSheet(HWND page, UIMSGINFO*, const DIALOGBUTTONDEF* def, PAGERECORD* copy) {
  if (!page || !def || !def->dialogs || def->dialogCount == 0 || def->dialogCount > 64) return -1;
  HMODULE resources = uiMsg_GetResourceModule();
  PROPSHEETPAGEW pages[64] = {};
  UINT start = 0;
  for (DWORD i = 0; i < def->dialogCount; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_HASHELP;
    pages[i].hInstance = resources;
    pages[i].pszTemplate = MAKEINTRESOURCEW(def->dialogs[i].templateId);
    pages[i].pfnDlgProc = def->dialogs[i].dialogProc;
    pages[i].lParam = reinterpret_cast<LPARAM>(copy);
    if (def->startTemplateId != UI_NO_ID && def->dialogs[i].templateId == def->startTemplateId) start = i;
  }
  const std::u16string caption = LoadText(76, 255);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = page;
  header.hInstance = resources;
  header.pszCaption = caption.c_str();
  header.nPages = def->dialogCount;
  header.nStartPage = start;
  header.ppsp = pages;
  const INT_PTR r = PropertySheetW(&header);
  return r == 1 ? 1 : r == 0 ? 2 : -1;
}

int uiCtBtn_ExpandFolderVariable(const WCHAR* text, WCHAR** result) {
  if (!text || !result) return 0;
  *result = nullptr;
  std::u16string in(text), out;
  const size_t open = in.find(u'%');
  if (open == std::u16string::npos) {
    out = in;
  } else {
    const size_t close = in.find(u'%', open + 1);
    if (close == std::u16string::npos) return 0;
    const std::u16string name = in.substr(open + 1, close - open - 1);
    WCHAR system[kPathChars + 1] = {};
    const UINT n = GetSystemDirectoryW(system, kPathChars + 1);
    if (n == 0 || n > kPathChars) return 0;
    std::u16string folder(system, n);
    if (name == u"SYSTEM") {
    } else if (name == u"ICM") {
      folder += u"/spool/drivers/color";
    } else if (name == u"DRIVER") {
      folder += u"/spool/drivers/x64/3";
    } else {
      return 0;
    }
    // What follows the closing '%' is dropped.
    out = in.substr(0, open) + folder;
  }
  if (out.size() > kPathChars) return 0;
  auto* copy = static_cast<WCHAR*>(psmem_memalloc((out.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!copy) return 0;
  std::memcpy(copy, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
  *result = copy;
  return 1;
}

int uiCtBtn_ShowWarning(UIMSGINFO*, const FILECHOOSERDEF* def, HWND page, INT messageId) {
  if (messageId == UI_NO_ID || messageId == 0) return 0;
  WCHAR* text = nullptr;
  if (messageId == 448 && def) {
    const INT folder = def->maxFolderLength;
    if (!uiCom_LoadFormattedString(&text, 0, messageId, 1, folder, folder, folder / 2, def->maxTitleLength)) return 0;
  } else {
    const std::u16string plain = LoadText(messageId, 255);
    if (plain.empty()) return 0;
    text = static_cast<WCHAR*>(psmem_memalloc((plain.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (!text) return 0;
    std::memcpy(text, plain.c_str(), (plain.size() + 1) * sizeof(WCHAR));
  }
  const std::u16string caption = LoadText(265, 127);
  MessageBoxW(page, text, caption.c_str(), MB_OK | MB_ICONWARNING);
  psmem_memfree(text, __FILE__, __LINE__);
  return 1;
}

namespace {

size_t AnsiLength(const std::u16string& text) {
  std::string bytes;
  return pel::wide_to_multibyte(CP_ACP, text, bytes) ? bytes.size() : text.size() * 2;
}

bool Validates(const std::u16string& text, const TEXTRULES* rules) {
  return !rules || uiCom_ValidateText(text.c_str(), rules->singleRanges, rules->doubleRanges, rules->forbiddenSingles,
                                      rules->forbiddenDoubles, 0x102, 0) == 1;
}

bool StoreText(UIMSGINFO* info, WORD item, const std::u16string& text) {
  if (!item) return true;
  const WCHAR* p = text.c_str();
  return TzDM_SetItem(item, info->settings, info->printerData, 6, static_cast<INT>((text.size() + 1) * sizeof(WCHAR)),
                      &p) == 0;
}

}  // namespace

int uiCtBtn_CheckChosenFile(HWND page, UIMSGINFO* info, const FILECHOOSERDEF* def, const WCHAR* path,
                            WORD fileOffset, WORD extensionOffset) {
  if (!info || !def || !path) return -1;
  const std::u16string full(path);
  if (fileOffset > full.size()) return -1;
  std::u16string title = full.substr(fileOffset);
  if ((def->checks & UI_FILE_STRIP_EXTENSION) && extensionOffset > fileOffset && extensionOffset <= full.size() &&
      full[extensionOffset - 1] == u'.')
    title = full.substr(fileOffset, extensionOffset - 1 - fileOffset);
  const std::u16string folder = full.substr(0, fileOffset);
  auto refuse = [&](INT messageId) {
    uiCtBtn_ShowWarning(info, def, page, messageId);
    return 0;
  };
  if ((def->checks & UI_FILE_TITLE_LENGTH) && AnsiLength(title) > static_cast<size_t>(def->maxTitleLength))
    return refuse(def->lengthMessageId);
  if ((def->checks & UI_FILE_FOLDER_LENGTH) && AnsiLength(folder) > static_cast<size_t>(def->maxFolderLength))
    return refuse(def->lengthMessageId);
  if ((def->checks & UI_FILE_PATH_LENGTH) && AnsiLength(full) > static_cast<size_t>(def->maxPathLength))
    return refuse(def->lengthMessageId);
  if ((def->checks & UI_FILE_TITLE_CHARS) && !Validates(title, def->titleRules))
    return refuse(def->titleRules->messageId);
  if ((def->checks & UI_FILE_FOLDER_CHARS) && !Validates(folder, def->folderRules))
    return refuse(def->folderRules->messageId);
  if (def->checkRoutine && !def->checkRoutine(info, path, fileOffset, extensionOffset))
    return refuse(def->refusedMessageId);
  std::u16string stored = title;
  if (def->maxTitleLength >= 0 && stored.size() > static_cast<size_t>(def->maxTitleLength))
    stored.resize(static_cast<size_t>(def->maxTitleLength));
  if (!StoreText(info, def->titleItemId, stored) || !StoreText(info, def->folderItemId, folder) ||
      !StoreText(info, def->pathItemId, full))
    return -1;
  return 1;
}

int uiCtBtn_ChooseFile(HWND page, UIMSGINFO* info, WPARAM, const FILECHOOSERDEF* def) {
  if (!page || !info || !def || !info->settings || !info->printerData) return -1;
  auto readText = [&](WORD item) -> std::u16string {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (!item || TzDM_GetItem(item, info->settings, info->printerData, &type, &size, &cell) != 0 || type != 6)
      return {};
    const auto* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
    return text ? std::u16string(text) : std::u16string();
  };
  WCHAR file[kFileChars] = {};
  {
    std::u16string name = readText(def->fileNameItemId);
    name.resize(std::min<size_t>(name.size(), kFileChars - 1));
    std::memcpy(file, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  }
  // The initial folder: the folder item's when it exists, else the string or
  // the data file's default, with its folder variable expanded.
  std::u16string initial = readText(def->folderItemId);
  if (!initial.empty() && !uiCom_FolderExists(initial.c_str())) initial.clear();
  if (initial.empty()) {
    std::u16string text;
    if (def->initialFolderId != UI_NO_ID) {
      text = LoadText(def->initialFolderId, kPathChars);
    } else if (def->defaultFolderItemId) {
      uint64_t cell = 0;
      WORD type = 0, status = 0;
      auto* data = static_cast<CDDDFINFO*>(info->dataFile);
      if (data && CdddFInf_GetItemDefault(data, def->defaultFolderItemId, &cell, &type, &status)) {
        void* value = reinterpret_cast<void*>(static_cast<uintptr_t>(cell));
        if (type == 6 && value) text = static_cast<const WCHAR*>(value);
        CdddFInf_FreeDefaultValue(value, type);
      }
    }
    WCHAR* expanded = nullptr;
    if (!text.empty() && uiCtBtn_ExpandFolderVariable(text.c_str(), &expanded)) initial = expanded;
    psmem_memfree(expanded, __FILE__, __LINE__);
  }
  const std::u16string title = LoadText(def->titleId, kShortText), extension = LoadText(def->defaultExtensionId, kShortText);
  std::u16string filter;
  if (def->filterNameId != UI_NO_ID) {
    filter = LoadText(def->filterNameId, kShortText);
    filter += u'\0';
    filter += LoadText(def->filterPatternId, kShortText);
    filter += u'\0';
    filter += u'\0';
  }
  const DWORD flags = def->openFlags == -1 ? UI_FILE_DEFAULT_FLAGS : static_cast<DWORD>(def->openFlags);
  for (;;) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = page;
    ofn.hInstance = uiMsg_GetResourceModule();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = def->filterIndex;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileChars;
    ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = flags;
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // Without "must exist" a new name may be typed: the save chooser.
    const BOOL chosen = flags & OFN_FILEMUSTEXIST ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!chosen) return CommDlgExtendedError() == 0 ? 2 : -1;
    const int r = uiCtBtn_CheckChosenFile(page, info, def, file, ofn.nFileOffset, ofn.nFileExtension);
    if (r == 1) return 1;
  }
}

LRESULT uiCtBtn_CheckProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void*) {
  if (!info || !control) return 0;
  if (uiCtLib_IsActivation(message, lParam)) {
    uiCtBtn_CheckShow(info, control);
    return 0;
  }
  if (message == WM_COMMAND) return HIWORD(wParam) == BN_CLICKED ? uiCtBtn_CheckClicked(info, wParam, control) : 1;
  return 0;
}

int uiCtBtn_CheckShow(UIMSGINFO* info, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  HWND window = ControlWindow(page, control);
  const INT index = window ? uiDoc_GetCurrentValue(page, control) : -1;
  if (index < 0) {
    // A box of an item the model lacks sets nothing: it shows clear.
    if (window && !uiDoc_GetCurrentChoices(page, control)) SendMessageW(window, BM_SETCHECK, BST_UNCHECKED, 0);
    return 0;
  }
  SendMessageW(window, BM_SETCHECK, index == 1 ? BST_UNCHECKED : BST_CHECKED, 0);
  WORD state = 0;
  uiCtLib_ApplyControlState(page, control, &state);
  return 1;
}

int uiCtBtn_CheckClicked(UIMSGINFO* info, WPARAM, const CONTROLDEF* control) {
  HWND page = uiMsgInf_GetWindow(info);
  HWND window = ControlWindow(page, control);
  const ITEMCHOICES* choices = window ? uiDoc_GetCurrentChoices(page, control) : nullptr;
  BINDINGVALUE* binding = window ? uiDoc_GetCurrentBinding(page, control) : nullptr;
  if (!choices || !binding) return 0;
  const bool checked = SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const CHOICEENTRY* entry = CdmDdm_GetChoiceEntry(choices, checked ? 0 : 1);
  if (!entry) return 0;
  uint64_t value = entry->value;
  WORD* ids = nullptr;
  const int r = uiDocMng_ChangeItemValue(info, control, binding, 0, &value, &ids);
  if (r == 1) {
    uiMsgInf_SetTarget(info, 1, ids, control);
    return 0;
  }
  psmem_memfree(ids, __FILE__, __LINE__);
  if (r == 2) uiCtBtn_CheckShow(info, control);
  return r == -1 ? 1 : 0;
}

LRESULT uiCtBtn_GroupProc(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                          const void*) {
  if (info && control && uiCtLib_IsActivation(message, lParam)) uiCtBtn_CheckEnable(info, control);
  return 0;
}
