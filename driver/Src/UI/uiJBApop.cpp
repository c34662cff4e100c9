#include "uiJBApop.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "CdddFInf.h"
#include "CdmDdmChoice.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "TzSecret.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtrTbl.h"
#include "uiDspVer.h"
#include "uiPrpDat.h"
#include "platform/htmlhelp.h"
#include "platform/winmsgbox.h"

namespace {

constexpr INT kOk = 1092, kCancel = 1091, kHelp = 1341;
constexpr size_t kTextChars = 64;

const BYTE kVisible[] = {0x21, 0x7E, 0}, kPrintable[] = {0x20, 0x7E, 0}, kNoDoubleFC[] = {0xFC, 0xFC, 0x00, 0x00, 0};

// In the order the dialog fills them.
const USERDETAILSFIELD kFields[] = {
    {UI_DETAILS_PASSWORD, 4665, 12, 0x2202, kPrintable, kNoDoubleFC, 4732},
    {UI_DETAILS_USER, 4664, 32, 0x0202, kVisible, kNoDoubleFC, 4731},
    {UI_DETAILS_ACCOUNT, 4666, 32, 0x0202, kPrintable, kNoDoubleFC, 4732},
};

UIJBAPOPRECORD* RecordOf(HWND dialog) {
  return reinterpret_cast<UIJBAPOPRECORD*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::u16string ControlText(HWND dialog, INT id, INT chars) {
  std::u16string text(static_cast<size_t>(chars) + 1, u'\0');
  const UINT n = GetDlgItemTextW(dialog, id, text.data(), chars + 1);
  text.resize(n);
  return text;
}

// The item as the control shows it: a secret decoded, or empty when it
// does not decode (its stored form is never shown nor taken back).
std::u16string StoredText(UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  WCHAR stored[256] = {};
  TzUD_GetText(record->devmode, record->printerData, field->item, stored, 256);
  if (!(field->flags & UI_DETAILS_SECRET)) return stored;
  WCHAR* plain = nullptr;
  if (!stored[0] || !tzLib_ConvertSecretText(2, stored, &plain) || !plain) return {};
  std::u16string text = plain;
  std::memset(plain, 0, text.size() * sizeof(WCHAR));
  psmem_memfree(plain, __FILE__, __LINE__);
  return text;
}

void RestoreControl(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  std::u16string text = StoredText(record, field);
  SetDlgItemTextW(dialog, field->controlId, text.c_str());
  std::fill(text.begin(), text.end(), u'\0');
}

// Bytes of the text in the system code page; -1 when a character has none.
INT AnsiBytes(const std::u16string& text) {
  char* ansi = nullptr;
  INT length = 0;
  if (!uiCom_WideToAnsi(text.c_str(), &ansi, &length)) return -1;
  const INT bytes = ansi ? static_cast<INT>(std::strlen(ansi)) : 0;
  if (ansi) {
    std::memset(ansi, 0, static_cast<size_t>(bytes));
    psmem_memfree(ansi, __FILE__, __LINE__);
  }
  return bytes;
}

}  // namespace

const USERDETAILSFIELD* uiJBApop_FindField(INT controlId) {
  for (const USERDETAILSFIELD& f : kFields)
    if (f.controlId == controlId) return &f;
  return nullptr;
}

int uiJBApop_GetLengthBounds(CDDDFINFO* data, WORD item, INT* minimum, INT* maximum, WCHAR* name, size_t nameChars) {
  if (!data || !minimum || !maximum) return 0;
  if (name && nameChars) name[0] = 0;
  BYTE kind = 0;
  WORD count = 0, status = 0;
  const WCHAR* itemName = nullptr;
  DREC_ITEM* found = nullptr;
  if (!CdddFInf_FindRecord(data, item, &kind, &count, &itemName, &found, &status) || count < 2) {
    if (found) DFree_Item(found);
    return 0;
  }
  if (name && nameChars && itemName) {
    size_t n = 0;
    for (; itemName[n] && n + 1 < nameChars; ++n) name[n] = itemName[n];
    name[n] = 0;
  }
  DFree_Item(found);
  INT bounds[2] = {};
  for (WORD n = 1; n <= 2; ++n) {
    DREC_CHOICEINFO* info = nullptr;
    const void* value = nullptr;
    WORD type = 0;
    const bool ok = CdddFInf_ReadRecord(data, item, n, &info, &status) &&
                    CdddFInf_GetRecordParts(info, &value, nullptr, &type, nullptr) && value && type != 6;
    uint64_t cell = 0;
    if (ok) CdmDdm_LoadValue(type, &cell, value);
    if (info) DFree_ChoiceInfo(info);
    if (!ok) return 0;
    bounds[n - 1] = CdmDdm_ValueToInt(type, &cell);
  }
  *minimum = bounds[0];
  *maximum = bounds[1];
  return 1;
}

int uiJBApop_SetMasking(HWND dialog, UIJBAPOPRECORD* record) {
  if (!dialog || !record) return 0;
  const bool first = record->mode == 1;
  const auto on = [&](WORD id) { return CdmDdm_GetItemInt(record->devmode, record->printerData, id) != 0; };
  const WPARAM user = on(first ? 4660 : 4661) ? u'*' : 0;
  const WPARAM account = on(first ? 4662 : 4663) ? u'*' : 0;
  SendDlgItemMessageW(dialog, UI_DETAILS_ACCOUNT, EM_SETPASSWORDCHAR, account, 0);
  SendDlgItemMessageW(dialog, UI_DETAILS_USER, EM_SETPASSWORDCHAR, user, 0);
  // The job password is never shown, whatever the switches say.
  SendDlgItemMessageW(dialog, UI_DETAILS_PASSWORD, EM_SETPASSWORDCHAR, u'*', 0);
  return 1;
}

int uiJBApop_FillField(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  if (!dialog || !record || !field) return 0;
  SendDlgItemMessageW(dialog, field->controlId, EM_LIMITTEXT, static_cast<WPARAM>(field->maxChars), 0);
  RestoreControl(dialog, record, field);
  return 1;
}

int uiJBApop_ShowFieldError(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  if (!record || !field || record->busy || field->messageId == UI_NO_ID) return 0;
  INT low = 0, high = 0;
  WCHAR name[kTextChars] = {};
  uiJBApop_GetLengthBounds(record->dataFile, field->item, &low, &high, name, kTextChars);
  const INT id = field->messageId;
  WCHAR* text = nullptr;
  switch (id) {
    case 425: uiCom_LoadFormattedString(&text, 0, id, name, low, high, high, high / 2); break;
    case 445: case 447: case 736: case 743: case 4731: case 4732:
      uiCom_LoadFormattedString(&text, 0, id, name, low, high);
      break;
    case 735: uiCom_LoadFormattedString(&text, 0, id, name, high); break;
    default: break;
  }
  record->busy = 1;
  const int shown = text ? uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text)
                         : uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, id, nullptr);
  record->busy = 0;
  if (text) psmem_memfree(text, __FILE__, __LINE__);
  return shown == -1 ? 0 : 1;
}

int uiJBApop_StoreField(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  if (!dialog || !record || !field) return 0;
  INT low = 0, high = 0;
  if (!uiJBApop_GetLengthBounds(record->dataFile, field->item, &low, &high, nullptr, 0)) return 0;
  std::u16string typed = ControlText(dialog, field->controlId, field->maxChars + 1);
  bool taken = false;
  if (typed.size() <= static_cast<size_t>(field->maxChars)) {
    const INT bytes = AnsiBytes(typed);
    const bool characters =
        bytes >= 0 && uiCom_ValidateText(typed.c_str(), field->singleRanges, field->doubleRanges, nullptr, nullptr,
                                         field->flags, 0);
    if (characters && ((bytes >= low && bytes <= high) || ((field->flags & UI_TEXT_EMPTY_OK) && bytes == 0))) {
      WCHAR* encoded = nullptr;
      const WCHAR* stored = typed.c_str();
      // An empty secret has no encoded form: it is stored empty.
      if ((field->flags & UI_DETAILS_SECRET) && !typed.empty()) {
        if (!tzLib_ConvertSecretText(1, typed.c_str(), &encoded) || !encoded) stored = nullptr;
        else stored = encoded;
      }
      taken = stored && TzUD_SetText(record->devmode, record->printerData, field->item, stored) == 1;
      if (encoded) psmem_memfree(encoded, __FILE__, __LINE__);
      std::fill(typed.begin(), typed.end(), u'\0');
      return taken ? 1 : 0;
    }
  }
  std::fill(typed.begin(), typed.end(), u'\0');
  if (uiJBApop_ShowFieldError(dialog, record, field)) {
    SetFocus(GetDlgItem(dialog, field->controlId));
    RestoreControl(dialog, record, field);
  }
  return 0;
}

int uiJBApop_CheckLength(HWND dialog, UIJBAPOPRECORD* record, const USERDETAILSFIELD* field) {
  if (!dialog || !record || !field) return 0;
  INT low = 0, high = 0;
  if (!uiJBApop_GetLengthBounds(record->dataFile, field->item, &low, &high, nullptr, 0)) return 0;
  std::u16string typed = ControlText(dialog, field->controlId, field->maxChars + 1);
  const INT bytes = AnsiBytes(typed);
  std::fill(typed.begin(), typed.end(), u'\0');
  if (bytes <= high && bytes <= field->maxChars) return 1;
  // A text set or pasted past the bounds: said, and the stored one is back.
  if (record->busy) return 0;
  uiJBApop_ShowFieldError(dialog, record, field);
  // The restored text is checked again as it arrives: not a second time.
  record->busy = 1;
  RestoreControl(dialog, record, field);
  record->busy = 0;
  return 0;
}

void uiJBApop_UpdateOkButton(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, kOk), GetWindowTextLengthW(GetDlgItem(dialog, UI_DETAILS_USER)) > 0);
}

int uiJBApop_ShowHelp(HWND dialog, UIJBAPOPRECORD* record, UINT command) {
  (void)dialog;
  if (!record) return 0;
  WCHAR* path = uiPrpDat_GetHelpFilePath(record->printer);
  if (!path) return 0;
  // The help file is a folder of pages: the topic is a page inside it.
  static const WCHAR kTopic[] = u"html/IDH_D_ENTERUSERDETAILS.htm";
  if (command == HH_DISPLAY_TOPIC) {
    HtmlHelpW(nullptr, path, HH_DISPLAY_TOPIC, reinterpret_cast<uintptr_t>(kTopic));
  } else if (HtmlHelpW(nullptr, path, HH_GET_WIN_HANDLE, reinterpret_cast<uintptr_t>(u"pelhelp"))) {
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  }
  psmem_memfree(path, __FILE__, __LINE__);
  return 1;
}

INT_PTR uiJBApop_DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<UIJBAPOPRECORD*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (!record) return 1;
    // The password is stored in the form the model's job header reads,
    // as a sheet of the printer would store it.
    const INT model = CdmDdm_GetItemInt(record->devmode, record->printerData, 4625);
    tzLib_SetBlobCodec(model == 7905 || model == 7906);
    // Unless the printer keeps the entries they start from the defaults.
    USERDETAILSRECORD reset{record->devmode, record->printerData, record->dataFile, record->mode};
    uiDspVer_ResetUserDetailsDefaults(&reset);
    uiJBApop_SetMasking(dialog, record);
    for (const USERDETAILSFIELD& f : kFields) uiJBApop_FillField(dialog, record, &f);
    uiJBApop_UpdateOkButton(dialog);
    return 1;
  }
  UIJBAPOPRECORD* record = RecordOf(dialog);
  switch (message) {
    case WM_HELP: return 1;
    case WM_DESTROY:
      uiJBApop_ShowHelp(dialog, record, HH_CLOSE_ALL);
      return 0;
    case WM_COMMAND: break;
    default: return 0;
  }
  if (!record) return 0;
  const INT id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDOK:
    case kOk: {
      // Return reaches the default button even while it is disabled.
      if (!IsWindowEnabled(GetDlgItem(dialog, kOk))) return 1;
      for (INT control : {UI_DETAILS_USER, UI_DETAILS_PASSWORD, UI_DETAILS_ACCOUNT})
        if (!uiJBApop_StoreField(dialog, record, uiJBApop_FindField(control))) return 1;
      // Nothing more is said while the dialog goes.
      record->busy = 1;
      EndDialog(dialog, IDOK);
      return 1;
    }
    case IDCANCEL:
    case kCancel:
      record->busy = 1;
      uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, 4734, nullptr);
      EndDialog(dialog, 0);
      return 1;
    case kHelp: uiJBApop_ShowHelp(dialog, record, HH_DISPLAY_TOPIC); return 1;
    default: break;
  }
  const USERDETAILSFIELD* field = uiJBApop_FindField(id);
  if (!field) return 0;
  if (code == EN_KILLFOCUS) uiJBApop_StoreField(dialog, record, field);
  else if (code == EN_CHANGE) uiJBApop_CheckLength(dialog, record, field);
  if (id == UI_DETAILS_USER) uiJBApop_UpdateOkButton(dialog);
  return 1;
}
