/*
 * Runs the dialog of the output mode (item 334): the mode and the sheet's capability bits decide
 * the heading, the group title, which fields are visible and which edit definition a box uses.
 * Handlers adjust their control and hand the message to the control family's handler, some with a
 * definition chosen here in place of the one passed in. Checked boxes are validated when they lose
 * focus, at a commit and when a change makes them too long. A refused text brings a warning, the
 * cancel message to the family and the focus back to the box. Cancelling the sheet with the
 * required box empty sets the mode to 0.
 */
#include "uiDspSec.h"

#include <string>

#include "CdmDdmChoice.h"
#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiLParam.h"
#include "platform/winuser.h"

namespace {

constexpr WORD kModeItem = 334, kModelCode = 4625;
constexpr INT kHeading = 1555, kUserBox = 1549, kUserLabel = 1545, kCodeBox = 1550, kCodeLabel = 1546,
              kNumberBox = 1557, kTextBox = 1791;
constexpr INT kNumberModel = 2823;
// The two text limits only fill in the warning; the check itself goes by the maxLength of the
// box's definition.
constexpr INT kNumberMost = 9999999, kTextLeast = 1, kTextMost = 24;
constexpr DWORD kLongSecret = 0x2, kLongKey = 0x200000;

// Group titles by mode: the feature bit that gives the row and its string.
struct TITLEROW {
  INT mode;
  DWORD feature;
  INT stringId;
};
// The bit must be set as well as the mode matching. Otherwise the group keeps the title it already
// has.
constexpr TITLEROW kTitles[] = {{1, 0x80, 479}, {2, 0x100, 480}, {3, 0x8000, 4724}};

const BYTE kDigitsOnly[] = {0x30, 0x39, 0}, kNoDoubles[] = {0xFF, 0xFF, 0x00, 0x00, 0}, kVisibleOnly[] = {0x21, 0x7E, 0},
           kQuoteByte[] = {0x22, 0};
const TEXTRULES kKeyRules{kDigitsOnly, kNoDoubles, nullptr, nullptr, 4726};
EDITDEF g_keyEdit{0x0102, 12, &kKeyRules, nullptr, 0x35}, g_longKeyEdit{0x2102, 12, &kKeyRules, nullptr, 0x35};
// Family handlers get the address of such a pointer as their extra data, not the definition
// itself, so the pointers need storage that outlasts the call.
EDITDEF* g_keyCell = &g_keyEdit;
EDITDEF* g_longKeyCell = &g_longKeyEdit;
// The secret's box by mode and model: the longer forms take 24 characters.
EDITDEF g_secretShort{0x0202, 12, nullptr, nullptr, 0x35}, g_secretLong{0x0202, 24, nullptr, nullptr, 0x35},
    g_secretStore{0x0102, 24, nullptr, nullptr, 0x35};
EDITDEF* g_secretShortCell = &g_secretShort;
EDITDEF* g_secretLongCell = &g_secretLong;
EDITDEF* g_secretStoreCell = &g_secretStore;

// Without a dialog or page data the result is 0, so every feature tests as absent.
DWORD Features(HWND dialog) {
  const SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  return sheet ? sheet->capabilities : 0;
}

// An unreadable item gives 0, which callers can't tell from a stored 0.
INT ReadItem(const UIMSGINFO* info, WORD item) {
  INT value = 0;
  return uiCom_ReadJobItem(info, item, &value) ? value : 0;
}

// The code boxes show their text masked, each character a '*'.
void Mask(HWND box) {
  if (!box) return;
  SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | ES_PASSWORD);
  SendMessageW(box, EM_SETPASSWORDCHAR, u'*', 0);
}

// The choice text after its last line break.
std::u16string LastLine(const WCHAR* text) {
  // "A\nB" gives "B", a text without a break comes back whole, and null gives an empty string.
  std::u16string s = text ? text : u"";
  const size_t cut = s.find_last_of(u'\n');
  return cut == std::u16string::npos ? s : s.substr(cut + 1);
}

// The result points into the choice entry, so the caller must not free it. It is null when no
// entry has the value.
const WCHAR* ChoiceTextOf(const ITEMCHOICES* choices, INT value) {
  for (INT n = 0, count = CdmDdm_GetChoiceCount(choices); n < count; ++n) {
    const CHOICEENTRY* entry = CdmDdm_GetChoiceEntry(choices, n);
    if (entry && CdmDdm_ItemValueToInt(static_cast<WORD>(choices->valueType), &entry->value) == value)
      return entry->text;
  }
  return nullptr;
}

// The whole text: a longer one than the box takes is refused, never cut
// to a shorter value that would pass.
bool BoxText(HWND box, std::u16string* text) {
  if (!box) return false;
  const int length = GetWindowTextLengthW(box);
  // GetWindowTextW also writes a terminating null: a text of 5 characters needs a buffer of 6, and
  // the resize below takes the string back to 5.
  std::u16string s(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(box, s.data(), length + 1);
  s.resize(static_cast<size_t>(length));
  *text = s;
  return true;
}

bool AcceptsNumber(const std::u16string& text) {
  char* ansi = nullptr;
  INT value = 0;
  const bool ok = uiCom_WideToAnsi(text.c_str(), &ansi, nullptr) == 1 && uiCom_ParseInt(ansi, &value) == 1;
  // Reached whether or not the conversion or the parsing succeeded, so the buffer is released on
  // both paths.
  psmem_memfree(ansi, __FILE__, __LINE__);
  // Both ends are included: 0 and 9999999 pass, 10000000 is refused.
  return ok && value >= 0 && value <= kNumberMost;
}

}  // namespace

LRESULT uiDspSec_OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  // The common initialisation runs first, and its result is returned whatever becomes of the
  // heading.
  const LRESULT result = uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
  if (message != WM_INITDIALOG || !d || !d->info) return result;
  const WCHAR* text = ChoiceTextOf(uiDoc_FindItemChoices(d->info, kModeItem), ReadItem(d->info, kModeItem));
  if (text)
    if (HWND heading = GetDlgItem(dialog, kHeading)) SetWindowTextW(heading, LastLine(text).c_str());
  return result;
}

INT_PTR uiDsp_Tab22Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The override calls uiMsg_OnInitDialog itself, so the common step still takes place.
  const UIOVERRIDE overrides[] = {{uiDspSec_OnInitDialog, 1}};
  return uiDsp_RunPageProc(window, message, wParam, lParam, 22, UI_PAGE_DIALOG, overrides, 1);
}

LRESULT uiDspSec_GroupTitleHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (dialog && control && uiCtLib_IsActivation(message, lParam)) {
    const INT mode = ReadItem(info, kModeItem);
    for (const TITLEROW& row : kTitles)
      if (row.mode == mode && (Features(dialog) & row.feature)) {
        WCHAR title[UI_CAPTION_CHARS] = {};
        if (uiDocMng_JoinStrings(uiMsg_GetResourceModule(), title, row.stringId, UI_NO_ID, UI_NO_ID))
          if (HWND group = GetDlgItem(dialog, control->controlId)) SetWindowTextW(group, title);
      }
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspSec_ModeFieldHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  // The mask is set before the family handler sees the message, so text it puts in the box already
  // shows as stars.
  if (dialog && control && control->controlId == kCodeBox && message == WM_INITDIALOG)
    Mask(GetDlgItem(dialog, kCodeBox));
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (!dialog || !control || !uiCtLib_IsActivation(message, lParam)) return result;
  const INT mode = ReadItem(info, kModeItem);
  const bool user = control->controlId == kUserBox;
  // In mode 2 the user box stays visible while the code box is hidden; in mode 3 both are hidden.
  const bool shown = user ? mode == 1 || mode == 2 : mode == 1;
  // The label follows the item's state once the controls have been told.
  if (!shown) uiDoc_SetItemStatus(dialog, uiDoc_GetCurrentItemId(dialog, control), 6);
  // Box and label change together, so no label is left beside a hidden box.
  for (INT id : {control->controlId, user ? kUserLabel : kCodeLabel})
    if (HWND w = GetDlgItem(dialog, id)) {
      EnableWindow(w, shown ? TRUE : FALSE);
      ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
    }
  return result;
}

LRESULT uiDspSec_LengthEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  const INT mode = ReadItem(info, kModeItem);
  // Mode 3 is tested first and takes 24 characters whatever the capability bits say. In other
  // modes the bit decides: 24 with it, 12 without.
  EDITDEF* const* cell = mode == 3                                 ? &g_secretStoreCell
                         : (Features(dialog) & kLongSecret) != 0 ? &g_secretLongCell
                                                                  : &g_secretShortCell;
  // The limit is sent again at each activation because the mode, and with it the definition, may
  // have changed since the last one.
  if (dialog && control && uiCtLib_IsActivation(message, lParam))
    if (HWND box = GetDlgItem(dialog, control->controlId))
      SendMessageW(box, EM_PEL_SETBYTELIMIT, static_cast<WPARAM>((*cell)->maxLength), 0);
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, cell);
}

LRESULT uiDspSec_DigitsEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                   const CONTROLDEF* control, const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  const bool longer = (Features(dialog) & kLongKey) != 0;
  EDITDEF* const* cell = longer ? &g_longKeyCell : &g_keyCell;
  HWND box = dialog && control ? GetDlgItem(dialog, control->controlId) : nullptr;
  if (message == WM_INITDIALOG) Mask(box);
  if (box && uiCtLib_IsActivation(message, lParam)) {
    // The long key has a binding of its own at index 1. It must be current before the family
    // handler is called below.
    uiDoc_SetCurrentBindingIndex(dialog, control, longer ? 1 : 0);
    // Both key definitions allow 12, so the limit doesn't depend on the choice above. EM_LIMITTEXT
    // restricts what the user enters, not text set by the program.
    SendMessageW(box, EM_LIMITTEXT, 12, 0);
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, cell);
}

// Returns 1 when the text may stay and 0 when it was refused. A missing, disabled or empty box
// passes; the empty required box is dealt with at PSN_RESET instead. Here editData is the
// definition itself, not the pointer cell the handlers pass around.
int uiDspSec_ValidateBox(UIMSGINFO* info, const CONTROLDEF* control, const void* editData) {
  HWND dialog = uiMsgInf_GetWindow(info);
  const auto* def = static_cast<const EDITDEF*>(editData);
  HWND box = dialog && control ? GetDlgItem(dialog, control->controlId) : nullptr;
  if (!box || !IsWindowEnabled(box)) return 1;
  std::u16string text;
  if (!BoxText(box, &text) || text.empty()) return 1;
  const bool numberModel = ReadItem(info, kModelCode) == kNumberModel;
  bool ok = true;
  if (control->controlId == kNumberBox) {
    ok = AcceptsNumber(text);
  } else if (control->controlId == kTextBox) {
    // The length is tested first: with a maxLength of 24, a length of 24 goes on to the character
    // rules and 25 is refused at once. Without a definition, or with a limit of 0 or less, only
    // the character rules apply.
    ok = (!def || def->maxLength <= 0 || uiCom_AnsiLength(text.c_str()) <= def->maxLength) &&
         uiCom_ValidateText(text.c_str(), numberModel ? nullptr : kVisibleOnly, kNoDoubles, kQuoteByte, nullptr,
                            UI_TEXT_EMPTY_OK, 0) == 1;
  }
  if (ok) return 1;
  EDITKEPT* kept = uiCtEdit_GetKept(dialog, control);
  // A message box is already open for this control. The nested check still refuses the text but
  // shows no second warning.
  if (kept && kept->reporting) return 0;
  WORD item = uiDoc_GetCurrentItemId(dialog, control);
  const WCHAR* name = CdmDdm_GetChoiceCaption(uiDoc_FindItemChoices(info, item));
  WCHAR* message = nullptr;
  if (numberModel) uiCom_LoadFormattedString(&message, 0, 446, name ? name : u"", 0, kNumberMost);
  else uiCom_LoadFormattedString(&message, 0, 4727, name ? name : u"", kTextLeast, kTextMost);
  // Opening the message box takes the focus from the edit, which sends EN_KILLFOCUS and leads back
  // into this check. The flag must therefore be set before the box opens and cleared after it
  // closes.
  if (kept) kept->reporting = 1;
  if (message) uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, message);
  if (kept) kept->reporting = 0;
  psmem_memfree(message, __FILE__, __LINE__);
  // The stored text comes back: a refused one is never taken.
  uiCtLib_CallFamily(info, UIM_CANCEL, 0, 0, control, &def);
  SetFocus(box);
  return 0;
}

// Warns the user, then stores mode 0. The warning is built in two steps: string 706 joins the
// item's caption and the text of choice 0, and string 711 takes that line. If either step fails,
// the mode is reset without a message. The result is 1 only when the item was written.
int uiDspSec_ResetModeWithWarning(UIMSGINFO* info) {
  HWND dialog = uiMsgInf_GetWindow(info);
  const ITEMCHOICES* choices = uiDoc_FindItemChoices(info, kModeItem);
  const WCHAR* name = CdmDdm_GetChoiceCaption(choices);
  const std::u16string off = LastLine(ChoiceTextOf(choices, 0));
  WCHAR* line = nullptr;
  WCHAR* message = nullptr;
  if (uiCom_LoadFormattedString(&line, 0, 706, name ? name : u"", off.c_str()) && line &&
      uiCom_LoadFormattedString(&message, 256, 711, static_cast<const WCHAR*>(line)) && message)
    uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, message);
  psmem_memfree(line, __FILE__, __LINE__);
  psmem_memfree(message, __FILE__, __LINE__);
  const WORD zero = 0;
  // The mode is written as type 3 in two bytes, so the source has to be a WORD.
  return TzDM_SetItem(kModeItem, info->settings, info->printerData, 3, 2, &zero) == 0 ? 1 : 0;
}

LRESULT uiDspSec_CheckedEditHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const CONTROLDEF* control, const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (!dialog || !control) return 0;
  if (uiCtLib_NotifyCode(message, lParam) == static_cast<UINT>(PSN_RESET)) {
    // The model code picks which of the two boxes is required. The other box's handler gets the
    // same notification but fails the ID test, so the mode isn't reset twice.
    const INT required = ReadItem(info, kModelCode) == kNumberModel ? kNumberBox : kTextBox;
    if (control->controlId == required && GetWindowTextLengthW(GetDlgItem(dialog, required)) == 0)
      uiDspSec_ResetModeWithWarning(info);
    return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  }
  // Notifications from other controls must not start a check of this one.
  const bool own = message == WM_COMMAND && LOWORD(wParam) == control->controlId;
  // More than the box takes (a paste): refused with the box's message
  // rather than dropped without a word.
  if (own && HIWORD(wParam) == EN_CHANGE) {
    const EDITDEF* def = uiCtEdit_GetDef(extra);
    std::u16string text;
    // The full check runs only once the text is over the limit, so a value still being typed isn't
    // judged before the user leaves the box.
    if (def && def->maxLength > 0 && BoxText(GetDlgItem(dialog, control->controlId), &text) &&
        uiCom_AnsiLength(text.c_str()) > def->maxLength && !uiDspSec_ValidateBox(info, control, def))
      return 0;
  }
  const bool leaving = own && HIWORD(wParam) == EN_KILLFOCUS;
  // The family handler must not see a refused text, as it could store it. For UIM_COMMIT the
  // nonzero result stands for a refusal, which is how uiDspPbo_ColourButtonHandler reads it.
  if ((leaving || message == UIM_COMMIT) && !uiDspSec_ValidateBox(info, control, uiCtEdit_GetDef(extra))) return 1;
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}
