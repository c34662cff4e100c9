#include "uiDspStp.h"

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmChoice.h"
#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "TzPD.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtBtn.h"
#include "uiCtLib.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiDspCom.h"
#include "uiLParam.h"
#include "platform/codepage.h"
#include "platform/wincommdlg.h"
#include "platform/winmsgbox.h"
#include "platform/winuser.h"

namespace {

constexpr WORD kName = 297, kNameChoices = 298, kText = 299, kColourNumber = 300, kColour = 301, kFrame = 302,
               kPosition = 303, kFont = 304, kFace = 305, kOption1287 = 1287, kOption1288 = 1288,
               kHeaderFace = 358;
constexpr INT kNameBox = 1369, kDefaultsButton = 1406, kPreview = 1551, kFirstSwatch = 1417;
constexpr INT kCaption = 265;
constexpr INT kNewTitle = 423, kEditTitle = 424, kFull = 427, kReplace = 428, kDiffers = 429, kStored = 430,
              kNotStored = 431, kStoreFailed = 432;
constexpr int kNewTab = 18, kEditTab = 19;
constexpr size_t kNameChars = 33, kTextChars = 65, kNameBytes = 32;

// The stamp record's fields: offset, width, item, the item's type.
struct FIELD {
  size_t offset;
  INT width;
  WORD item;
  WORD type;
};
// In the order the fields are written.
constexpr FIELD kFields[] = {{0, 66, kName, 6},          {66, 130, kText, 6},        {196, 4, kColour, 5},
                             {204, 4, kOption1287, 1},    {208, 2, kFrame, 8},        {210, 2, kPosition, 3},
                             {212, 4, kOption1288, 1},    {200, 2, kColourNumber, 8}, {216, 92, kFont, 9}};

const WORD kStampItems[24] = {297, 299, 301, 1287, 302, 303, 1288, 300, 304, 305, 306, 307,
                              308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319};

bool ReadInt(void* settings, void* printerData, WORD item, INT* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, settings, printerData, &type, &size, &cell) != 0) return false;
  *value = CdmDdm_ValueToInt(type, &cell);
  return true;
}

// A text item, read only up to the end of its field (chars with the end).
bool ReadText(void* settings, void* printerData, WORD item, WCHAR* out, size_t chars) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, settings, printerData, &type, &size, &cell) != 0 || type != 6) return false;
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  size_t n = 0;
  while (text && n + 1 < chars && n * sizeof(WCHAR) < static_cast<size_t>(size) && text[n]) ++n;
  if (n) std::memcpy(out, text, n * sizeof(WCHAR));
  out[n] = 0;
  return true;
}

bool WriteText(void* settings, void* printerData, WORD item, const WCHAR* text, INT bytes) {
  return TzDM_SetItem(item, settings, printerData, 6, bytes, &text) == 0;
}

HANDLE PrinterOf(HWND window) {
  const SHEETDATA* sheet = window ? uiLParam_GetPageData(window) : nullptr;
  return sheet ? sheet->printer : nullptr;
}

int Ask(HWND owner, INT textId, const WCHAR* text, UINT type) {
  return uiCom_MessageBoxById(owner, kCaption, nullptr, type, text ? UI_NO_ID : textId, text);
}

std::u16string NameOf(const TZSTAMP& stamp) {
  WCHAR name[kNameChars] = {};
  std::memcpy(name, stamp.bytes, 66);
  name[kNameChars - 1] = 0;
  return name;
}

WCHAR* Copy(const std::u16string& s) {
  auto* out = static_cast<WCHAR*>(psmem_memalloc((s.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!out) return nullptr;
  std::memcpy(out, s.data(), s.size() * sizeof(WCHAR));
  out[s.size()] = 0;
  return out;
}

// A list of texts as an item's choices (value and text the same name).
ITEMCHOICES* TextChoices(WORD item, const std::vector<std::u16string>& names) {
  auto* c = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
  if (!c) return nullptr;
  *c = ITEMCHOICES{};
  c->itemId = item;
  c->listType = UI_CHOICES_LIST;
  c->valueType = 6;
  c->caption = Copy(u"");
  bool ok = c->caption != nullptr;
  if (ok && !names.empty()) {
    c->entries =
        static_cast<CHOICEENTRY*>(psmem_memalloc(sizeof(CHOICEENTRY) * names.size(), __FILE__, __LINE__));
    ok = c->entries != nullptr;
    if (ok) std::memset(c->entries, 0, sizeof(CHOICEENTRY) * names.size());
  }
  for (size_t i = 0; ok && i < names.size(); ++i) {
    CHOICEENTRY& e = c->entries[i];
    c->count = static_cast<INT>(i + 1);
    e.text = Copy(names[i]);
    WCHAR* value = Copy(names[i]);
    std::memcpy(&e.value, &value, sizeof value);
    ok = e.text && value;
  }
  if (!ok) {
    CdmDdm_FreeItemChoices(c);
    return nullptr;
  }
  return c;
}

// The page's cache takes the list with one use. A list another holder
// already keeps stays (its holders point at it); it counts one use more.
bool CacheChoices(HWND page, WORD item, ITEMCHOICES* choices) {
  UIKEYEDLIST* cache = uiDataAc_GetChoiceCache(page);
  if (!cache || !choices) {
    CdmDdm_FreeItemChoices(choices);
    return false;
  }
  if (auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(cache, item, UI_ANY_SUBKEY))) {
    ++node->references;
    CdmDdm_FreeItemChoices(choices);
    return true;
  }
  auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
  if (!node || !uiCom_AddKeyedNode(cache, item, UI_ANY_SUBKEY, node)) {
    if (node) psmem_memfree(node, __FILE__, __LINE__);
    CdmDdm_FreeItemChoices(choices);
    return false;
  }
  *node = CHOICECACHENODE{item, choices, 1};
  return true;
}

bool IsTab(const UIMSGINFO* info, int tab) { return info && uiMsgInf_GetTabIndex(info) == tab; }

// Stores the stamp the items hold: 1, or the registry's answer.
int StoreItems(HWND window, CDDDFINFO* data, void* settings, void* printerData) {
  TZSTAMP stamp{};
  if (!uiDspStp_ReadStampItems(window, data, settings, printerData, &stamp)) return 0;
  return StampReg_SaveStamp(PrinterOf(window), &stamp, data);
}

void FocusName(HWND dialog) {
  if (HWND box = GetDlgItem(dialog, kNameBox)) SetFocus(box);
}

// The name a new stamp takes from its text: at most 32 bytes of the ANSI
// code page, a double-byte character never split.
std::u16string NameFromText(const WCHAR* text) {
  std::u16string name;
  for (size_t n = 0; text && text[n]; ++n) {
    std::string ansi;
    const std::u16string longer = name + text[n];
    if (!pel::wide_to_multibyte(CP_ACP, longer, ansi) || ansi.size() > kNameBytes) break;
    name = longer;
  }
  return name;
}

}  // namespace

// ---- the stamp page ------------------------------------------------------

INT_PTR uiDsp_Tab17Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static const UIOVERRIDE kOverrides[] = {{uiDspStp_StampPageOnInitDialog, 1},
                                          {uiDspStp_StampPageOnSetActive, 2},
                                          {uiDspStp_StampPageOnKillActive, 3},
                                          {uiDspStp_StampPageOnReset, 4},
                                          {uiDspStp_StampPageOnApply, 5}};
  return uiDsp_RunPageProc(w, m, wp, lp, 17, UI_PAGE_SHEET, kOverrides, 5);
}

LRESULT uiDspStp_StampPageOnInitDialog(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab,
                                       UIDISPATCH* d) {
  const LRESULT r = uiMsg_OnInitPage(page, message, wParam, lParam, tab, d);
  if (message == WM_INITDIALOG) uiDspStp_CheckStoredStamp(page);
  return r;
}

LRESULT uiDspStp_StampPageOnSetActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab,
                                      UIDISPATCH* d) {
  if (message == WM_NOTIFY && uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_SETACTIVE))
    uiDspStp_BuildFontChoices(page);
  return uiMsg_SetActiveHandler(page, message, wParam, lParam, tab, d);
}

LRESULT uiDspStp_StampPageOnKillActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab,
                                       UIDISPATCH* d) {
  const LRESULT r = uiMsg_KillActiveHandler(page, message, wParam, lParam, tab, d);
  if (r == 0) uiDspStp_FreeFontChoices(page);
  return r;
}

LRESULT uiDspStp_StampPageOnReset(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  const LRESULT r = uiMsg_ResetHandler(page, message, wParam, lParam, tab, d);
  uiDspStp_FreeFontChoices(page);
  return r;
}

LRESULT uiDspStp_StampPageOnApply(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  const LRESULT r = uiMsg_ApplyHandler(page, message, wParam, lParam, tab, d);
  if (r == 0) uiDspStp_FreeFontChoices(page);
  return r;
}

LRESULT uiDspStp_LabelPreviewHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (uiCtLib_IsActivation(message, lParam)) uiDspStp_UpdateLabelPreview(info);
  return r;
}

int uiDspStp_GetLabelUserName(void* settings, void* printerData, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  INT source = 0;
  if (!ReadInt(settings, printerData, 4615, &source)) return 0;
  if (source == 0) return tzLib_GetPrintableUserName(256, out) == 0 ? 1 : 0;
  return ReadText(settings, printerData, source == 1 ? 4609 : 4638, out, 257) ? 1 : 0;
}

int uiDspStp_UpdateLabelPreview(UIMSGINFO* info) {
  if (!info) return 0;
  HWND box = GetDlgItem(uiMsgInf_GetWindow(info), kPreview);
  void* s = info->settings;
  void* pd = info->printerData;
  INT labelOn = 0, userOn = 0, dateOn = 0, timeOn = 0;
  WCHAR label[kTextChars] = {}, user[257] = {};
  if (!box || !ReadInt(s, pd, 1299, &labelOn) || (labelOn && !ReadText(s, pd, kText, label, kTextChars)) ||
      !ReadInt(s, pd, 1304, &userOn) || (userOn && !uiDspStp_GetLabelUserName(s, pd, user)) ||
      !ReadInt(s, pd, 1300, &dateOn) || !ReadInt(s, pd, 1301, &timeOn))
    return 0;
  const int flags = (labelOn ? 1 : 0) | (userOn ? 8 : 0) | (dateOn ? 2 : 0) | (timeOn ? 4 : 0);
  WCHAR text[65] = {};
  tzLib_BuildLabelText(flags, label, user, text);
  SetWindowTextW(box, text);
  return 1;
}

int uiDspStp_CheckStoredStamp(HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!sheet || !uiLParam_GetSettings(page, &settings, &printerData)) return 0;
  CDDDFINFO* data = sheet->dataFile;
  TZSTAMP stamp{};
  if (!uiDspStp_ReadStampItems(page, data, settings, printerData, &stamp)) return 0;
  const std::u16string name = NameOf(stamp);
  if (name.empty()) return 0;
  switch (StampReg_CompareStamp(sheet->printer, &stamp, data)) {
    case 1:
      return 1;
    case 7:
      if (Ask(page, kDiffers, nullptr, MB_OKCANCEL | MB_ICONWARNING) == IDOK)
        StampReg_SaveStamp(sheet->printer, &stamp, data);
      else
        uiDspStp_LoadStamp(name.c_str(), page, UI_STAMP_STORED, data, settings, printerData);
      return 1;
    case 6:
      if (StampReg_CheckNewStampName(sheet->printer, name.c_str(), data) == 1) {
        Ask(page, kStored, nullptr, MB_OK | MB_ICONWARNING);
        StampReg_SaveStamp(sheet->printer, &stamp, data);
        uiDoc_ReloadItemChoices(page, TzPD_GetResourceModule(), data, kNameChoices);
      } else {
        Ask(page, kNotStored, nullptr, MB_OK | MB_ICONWARNING);
        uiDspStp_LoadStamp(nullptr, page, UI_STAMP_BUILTIN, data, settings, printerData);
      }
      return 1;
    default:
      return 0;
  }
}

// ---- the stamp editor ----------------------------------------------------

LRESULT uiDspStp_PositionHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (info && uiCtLib_IsActivation(message, lParam) && uiMsgInf_GetPageMode(info) == 1) {
    HWND dialog = uiMsgInf_GetWindow(info);
    WORD state = 0;
    if (uiCtLib_ApplyControlState(dialog, control, &state))
      for (INT id : {1385, 1367, 1386, 1387, 1365}) uiCtLib_SetShowState(GetDlgItem(dialog, id), state);
  }
  return r;
}

int uiDspStp_AppendStampItemIds(UIMSGINFO* info) { return uiCtLib_AppendItemIds(info, kStampItems, 24); }

LRESULT uiDspStp_DefaultStampButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                           const CONTROLDEF* control, const void* extra) {
  if (message != WM_COMMAND || !info) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND dialog = uiMsgInf_GetWindow(info);
  if (HWND button = GetDlgItem(dialog, kDefaultsButton)) SetFocus(button);
  WCHAR name[kNameChars] = {};
  if (!ReadText(info->settings, info->printerData, kName, name, kNameChars)) return 0;
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  const WCHAR* which = IsTab(info, kEditTab) ? name : nullptr;
  if (uiDspStp_LoadStamp(which, dialog, UI_STAMP_BUILTIN, data, info->settings, info->printerData) != 0) return 0;
  if (!WriteText(info->settings, info->printerData, kName, name, 66) || !uiDspStp_AppendStampItemIds(info)) return 0;
  uiMsgInf_SetTargetKind(info, 1);
  return 0;
}

LRESULT uiDspStp_PageHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra) {
  (void)wParam;
  (void)control;
  (void)extra;
  HWND dialog = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (!sheet) return 0;
  if (message == WM_INITDIALOG) {
    uiDspStp_OnInitDialog(info, dialog);
  } else if (message == WM_PAINT) {
    for (INT n = 0; n < 7; ++n) {
      COLORREF colour = 0;
      HWND swatch = GetDlgItem(dialog, kFirstSwatch + n);
      if (!swatch || !CdmDdm_GetStampColor(0, &colour, n)) break;
      HDC dc = GetDC(swatch);
      HBRUSH brush = dc ? CreateSolidBrush(colour) : nullptr;
      if (!brush) {
        if (dc) ReleaseDC(swatch, dc);
        break;
      }
      RECT r{};
      GetClientRect(swatch, &r);
      r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      ReleaseDC(swatch, dc);
    }
  } else if (message == WM_NOTIFY) {
    const UINT code = uiCtLib_NotifyCode(message, lParam);
    if (code == static_cast<UINT>(PSN_SETACTIVE)) {
      static const INT kChecks[] = {1435, 1436, UI_NO_ID};
      uiDspCom_CreateCheckFonts(dialog, sheet, kChecks);
    } else if (code == static_cast<UINT>(PSN_KILLACTIVE) || code == static_cast<UINT>(PSN_APPLY) ||
               code == static_cast<UINT>(PSN_RESET)) {
      uiDspCom_DeleteCheckFonts(sheet);
    }
  }
  return 0;
}

int uiDspStp_OnInitDialog(UIMSGINFO* info, HWND dialog) {
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (!info || !sheet) return 0;
  sheet->stampStartSet = 0;
  WCHAR title[128] = {};
  const bool isNew = IsTab(info, kNewTab);
  if (LoadStringW(uiMsg_GetResourceModule(), static_cast<UINT>(isNew ? kNewTitle : kEditTitle), title, 128) > 0)
    SetWindowTextW(dialog, title);
  if (isNew) {
    if (uiDspStp_LoadStamp(nullptr, dialog, UI_STAMP_BUILTIN, static_cast<CDDDFINFO*>(info->dataFile),
                           info->settings, info->printerData) != 0)
      return 0;
    if (!ReadText(info->settings, info->printerData, kName, sheet->stampStartName, kNameChars)) return 0;
    sheet->stampStartSet = 1;
    return 1;
  }
  WCHAR face[33] = {};
  const ITEMCHOICES* faces = uiDoc_FindItemChoices(info, kFace);
  if (!ReadText(info->settings, info->printerData, kFace, face, 33)) return 0;
  const WCHAR* value = face;
  if (faces && uiDoc_FindChoiceIndex(faces, &value, 6) >= 0) return 1;
  WORD* ids = nullptr;
  INT count = 0;
  const int ok = uiDspCom_ApplyFontItems(info, &ids, &count, info->settings, info->printerData, 1);
  psmem_memfree(ids, __FILE__, __LINE__);
  return ok;
}

LRESULT uiDspStp_OnTextEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                            const void* extra) {
  if (message == UIM_REFRESH && !uiMsgInf_HasItemId(info, kText)) return 0;
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!info || message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS || uiMsgInf_GetTargetKind(info) != 1)
    return r;
  HWND dialog = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  if (!sheet || !sheet->stampStartSet) return r;
  HWND focus = GetFocus();
  if (focus && focus == GetDlgItem(dialog, kDefaultsButton)) return r;
  WCHAR name[kNameChars] = {}, text[kTextChars] = {};
  if (!ReadText(info->settings, info->printerData, kName, name, kNameChars) ||
      std::u16string(name) != std::u16string(sheet->stampStartName) ||
      !ReadText(info->settings, info->printerData, kText, text, kTextChars))
    return r;
  WCHAR taken[kNameChars] = {};
  const std::u16string cut = NameFromText(text);
  std::memcpy(taken, cut.data(), cut.size() * sizeof(WCHAR));
  if (!WriteText(info->settings, info->printerData, kName, taken, 66)) return r;
  static const WORD kNameId[] = {kName};
  uiCtLib_AppendItemIds(info, kNameId, 1);
  return r;
}

LRESULT uiDspStp_OnFontCombo(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                             const void* extra) {
  if (message == UIM_REFRESH && !uiMsgInf_HasItemId(info, kFace)) return 0;
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!info || message != WM_COMMAND || uiMsgInf_GetTargetKind(info) != 1) return r;
  WORD* ids = nullptr;
  INT count = 0;
  if (uiDspCom_ApplyFontItems(info, &ids, &count, info->settings, info->printerData, 1) && count > 0)
    uiCtLib_AppendItemIds(info, ids, count);
  psmem_memfree(ids, __FILE__, __LINE__);
  return r;
}

LRESULT uiDspStp_OnColorRadio(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                              const CONTROLDEF* control, const void* extra) {
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!info || message != WM_COMMAND || uiMsgInf_GetTargetKind(info) != 1) return r;
  INT number = 0;
  COLORREF colour = 0;
  if (!ReadInt(info->settings, info->printerData, kColourNumber, &number) ||
      !CdmDdm_GetStampColor(number, &colour, -1))
    return r;
  const DWORD value = colour;
  if (TzDM_SetItem(kColour, info->settings, info->printerData, 5, 4, &value) != 0) return r;
  static const WORD kColourId[] = {kColour};
  uiCtLib_AppendItemIds(info, kColourId, 1);
  return r;
}

LRESULT uiDspStp_OnColorButton(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                               const CONTROLDEF* control, const void* extra) {
  if (message != WM_COMMAND || !info) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND dialog = uiMsgInf_GetWindow(info);
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  if (!uiDoc_GetTabControls(dialog, uiMsgInf_GetTabIndex(info), &controls, &count)) return 0;
  if (uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, controls, count, 0) != 0) return 0;
  if (uiMsgInf_GetTargetKind(info) == 1) {
    uiMsgInf_SetTargetKind(info, 0);
    if (WORD* ids = uiMsgInf_GetItemIds(info)) {
      uiDocMng_RefreshTab(info, ids);
      uiMsgInf_SetTarget(info, 0, nullptr, nullptr);
    }
  }
  INT current = 0;
  if (!ReadInt(info->settings, info->printerData, kColour, &current)) return 0;
  COLORREF custom[16];
  for (COLORREF& c : custom) c = 0xFFFFFF;
  custom[0] = static_cast<COLORREF>(current);
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = static_cast<COLORREF>(current);
  choose.lpCustColors = custom;
  choose.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&choose)) return 0;
  const DWORD value = choose.rgbResult;
  if (TzDM_SetItem(kColour, info->settings, info->printerData, 5, 4, &value) != 0) return 0;
  static const WORD kColourId[] = {kColour};
  if (!uiCtLib_AppendItemIds(info, kColourId, 1)) return 0;
  if (WORD* ids = uiMsgInf_GetItemIds(info)) uiMsgInf_SetTarget(info, 1, ids, control);
  return 0;
}

LRESULT uiDspStp_OnSave(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                        const void* extra) {
  if (message != UIM_COMMIT || !info || uiMsgInf_GetExtra(info) != UI_BTN_OK ||
      (!IsTab(info, kNewTab) && !IsTab(info, kEditTab)))
    return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  HWND dialog = uiMsgInf_GetWindow(info);
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  WCHAR name[kNameChars] = {};
  if (!ReadText(info->settings, info->printerData, kName, name, kNameChars)) return 0;
  bool store = false;
  switch (StampReg_CheckNewStampName(PrinterOf(dialog), name, data)) {
    case 1:
      store = true;
      break;
    case 2: {
      void* startSettings = nullptr;
      void* startPrinterData = nullptr;
      WCHAR start[kNameChars] = {};
      const bool editing = IsTab(info, kEditTab) && uiLParam_GetSavedSettings(dialog, &startSettings, &startPrinterData) &&
                           ReadText(startSettings, startPrinterData, kName, start, kNameChars) &&
                           std::u16string(start) == std::u16string(name);
      if (!editing) {
        WCHAR* text = nullptr;
        uiCom_LoadFormattedString(&text, 512, kReplace, static_cast<const WCHAR*>(name));
        const int answer = Ask(dialog, kReplace, text, MB_OKCANCEL | MB_ICONWARNING);
        psmem_memfree(text, __FILE__, __LINE__);
        if (answer != IDOK) {
          FocusName(dialog);
          return 1;
        }
      }
      store = true;
      break;
    }
    case 4:
      Ask(dialog, kFull, nullptr, MB_OK | MB_ICONWARNING);
      FocusName(dialog);
      return 1;
    default:
      return 0;
  }
  if (!store) return 0;
  // A stamp that was not stored must not look stored: the user is told and
  // the editor stays open with its settings.
  const int stored = StoreItems(dialog, data, info->settings, info->printerData);
  if (stored != 1) {
    WCHAR* text = nullptr;
    uiCom_LoadFormattedString(&text, 512, kStoreFailed, static_cast<const WCHAR*>(name), stored);
    Ask(dialog, kStoreFailed, text, MB_OK | MB_ICONWARNING);
    psmem_memfree(text, __FILE__, __LINE__);
    FocusName(dialog);
    return 1;
  }
  return 0;
}

int uiDspStp_ReadStampItems(HWND window, CDDDFINFO* data, void* settings, void* printerData, TZSTAMP* record) {
  (void)window;
  (void)data;
  if (!record) return 0;
  TZSTAMP out{};
  for (const FIELD& f : kFields) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(f.item, settings, printerData, &type, &size, &cell) != 0) return 0;
    BYTE* at = out.bytes + f.offset;
    if (f.type == 6 || f.type == 9) {
      const BYTE* from = nullptr;
      std::memcpy(&from, &cell, sizeof from);
      if (!from) return 0;
      std::memcpy(at, from, static_cast<size_t>(f.width));
      if (f.type == 6) std::memset(at + f.width - 2, 0, 2);
    } else {
      const uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(CdmDdm_ValueToInt(type, &cell)));
      std::memcpy(at, &v, static_cast<size_t>(f.width));
    }
  }
  *record = out;
  return 1;
}

int uiDspStp_LoadStamp(const WCHAR* name, HWND window, int mode, CDDDFINFO* data, void* settings,
                       void* printerData) {
  TZSTAMP stamp{};
  const bool none = !name || !name[0];
  const int read = StampReg_ReadStamp(PrinterOf(window), none ? nullptr : name, &stamp,
                                      mode == UI_STAMP_BUILTIN ? 1 : 0, data);
  if (read != 1) return -3;
  if (mode == UI_STAMP_EMPTIED) std::memset(stamp.bytes, 0, 196);
  for (const FIELD& f : kFields) {
    const BYTE* at = stamp.bytes + f.offset;
    WORD rc = 0;
    if (f.type == 6 || f.type == 9) {
      rc = TzDM_SetItem(f.item, settings, printerData, f.type, f.width, &at);
    } else {
      // The record's field may be wider than the item: the item takes its own width.
      uint64_t v = 0;
      std::memcpy(&v, at, static_cast<size_t>(f.width));
      const INT own = f.type == 8 ? 1 : f.type == 3 ? 2 : 4;
      rc = TzDM_SetItem(f.item, settings, printerData, f.type, own, &v);
    }
    if (rc != 0) return -1;
  }
  return 0;
}

int uiDspStp_BuildFontChoices(HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet) return 0;
  if (sheet->stampFonts.fonts) uiDspStp_FreeFontChoices(page);
  FONTLIST* list = uiCom_BuildFontList(sheet->dataFile);
  if (!list) return 0;
  std::vector<LOGFONTW> fonts;
  std::vector<std::u16string> names;
  for (const UIFONTNODE* n = list->trueType; n; n = n->next) {
    if (n->faceName[0] == u'@') continue;
    fonts.push_back(n->font);
    names.emplace_back(n->faceName);
  }
  for (INT i = 0; list->deviceNames && i < list->deviceCount; ++i) {
    WCHAR name[33] = {};
    std::memcpy(name, list->deviceNames[i], sizeof list->deviceNames[i]);
    if (name[0] == u'@') continue;
    bool listed = false;
    for (const std::u16string& s : names) listed = listed || s == name;
    if (!listed) names.emplace_back(name);
  }
  uiCom_FreeFontList(list);
  auto* array = static_cast<LOGFONTW*>(
      psmem_memalloc(sizeof(LOGFONTW) * (fonts.empty() ? 1 : fonts.size()), __FILE__, __LINE__));
  if (!array) return 0;
  if (!fonts.empty()) std::memcpy(array, fonts.data(), sizeof(LOGFONTW) * fonts.size());
  if (!CacheChoices(page, kFace, TextChoices(kFace, names))) {
    psmem_memfree(array, __FILE__, __LINE__);
    return 0;
  }
  if (!CacheChoices(page, kHeaderFace, TextChoices(kHeaderFace, names))) {
    uiDoc_ReleaseItemChoices(page, kFace);
    psmem_memfree(array, __FILE__, __LINE__);
    return 0;
  }
  sheet->stampFonts = FONTTABLE{static_cast<INT>(fonts.size()), array};
  sheet->fontTable = &sheet->stampFonts;
  // A stored face that is not installed falls back to the first usable one.
  if (!fonts.empty()) sheet->defaultFont = array;
  return 1;
}

int uiDspStp_FreeFontChoices(HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet || !sheet->stampFonts.fonts) return 1;
  const int a = uiDoc_ReleaseItemChoices(page, kFace);
  const int b = uiDoc_ReleaseItemChoices(page, kHeaderFace);
  if (sheet->defaultFont == sheet->stampFonts.fonts) sheet->defaultFont = nullptr;
  psmem_memfree(const_cast<LOGFONTW*>(sheet->stampFonts.fonts), __FILE__, __LINE__);
  sheet->stampFonts = FONTTABLE{0, nullptr};
  if (sheet->fontTable == &sheet->stampFonts) sheet->fontTable = nullptr;
  return a && b ? 1 : 0;
}
