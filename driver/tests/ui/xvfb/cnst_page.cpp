// The preferences sheet of a printer on the real driver with one test page:
// a combo of item 286 whose changes pass the option constraints, and a
// text that shows the copies (item 12). Each thing the page shows is noted
// in the trace file; OK keeps the device mode as the user's own.
// Usage: cnst_page PRINTER DRIVER_FOLDER TRACE. Ends 0 after OK, 1 after
// Cancel, 2 when the sheet could not be shown.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CdmDdmChoice.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiMsg.h"
#include "uiTabDef.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

std::string g_trace;

void Note(const std::string& line) {
  std::ofstream(g_trace, std::ios::app) << line << "\n";
}

std::string Narrow(const WCHAR* text) {
  std::string s;
  pel::utf16_to_utf8(text ? text : u"", s);
  return s;
}

bool Active(UINT message, LPARAM lParam) {
  return message == UIM_REFRESH ||
         (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE);
}

// The combo shows the choice of the stored value.
void ShowStored(UIMSGINFO* info, const CONTROLDEF* c) {
  HWND combo = GetDlgItem(info->page, c->controlId);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(uiDoc_GetCurrentValue(info->page, c)), 0);
  WCHAR text[64] = {};
  GetWindowTextW(combo, text, 64);
  Note("combo " + Narrow(text));
}

LRESULT Combo(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* c, const void*) {
  const ITEMCHOICES* choices = uiDoc_FindItemChoices(info, c->bindings[0].itemId);
  HWND combo = GetDlgItem(info->page, c->controlId);
  if (message == WM_NOTIFY && Active(message, lParam)) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (INT n = 0; n < CdmDdm_GetChoiceCount(choices); ++n)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CdmDdm_GetChoiceText(choices, n)));
    ShowStored(info, c);
  } else if (message == UIM_REFRESH) {
    ShowStored(info, c);
  } else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    const LRESULT n = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const CHOICEENTRY* entry = CdmDdm_GetChoiceEntry(choices, static_cast<INT>(n));
    BINDINGVALUE* binding = uiDoc_GetBinding(info, c, 0);
    if (!entry || !binding) return 0;
    const uint64_t value = entry->value;
    WORD* ids = nullptr;
    const int r = uiDocMng_ChangeItemValue(info, c, binding, 0, &value, &ids);
    Note("change " + std::to_string(r));
    // Taken: the tab is refreshed with the changed items; else the combo
    // goes back to what is stored.
    if (r == 1) uiMsgInf_SetTarget(info, 1, ids, c);
    else ShowStored(info, c);
  }
  return 0;
}

LRESULT Copies(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* c, const void*) {
  if (!Active(message, lParam)) return 0;
  const std::string copies = std::to_string(TzDM_GetItemValue(info->settings, info->printerData, 12, 2));
  std::u16string text;
  pel::utf8_to_utf16(copies, text);
  SetDlgItemTextW(info->page, c->controlId, text.c_str());
  Note("copies " + copies);
  return 0;
}

const ITEMBINDING kMatching[] = {{286, 3}}, kCopies[] = {{12, 3}};
const CONTROLDEF kControls[] = {{3101, 1, kMatching, 2, Combo, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                {3102, 1, kCopies, 0, Copies, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
TABINFO g_tab{kControls, 2, 0, nullptr, 0};
INT_PTR PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 0); }
const PAGEDEF kPage{903, PageProc, 0, UI_NO_ID, nullptr, 0};
const TABDEF kDef{0, &g_tab, &kPage};
const TABDEF* const kTabs[] = {&kDef};

LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) { return DrvDocumentPropertySheets(info, lParam); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cnst_page PRINTER DRIVER_FOLDER TRACE\n");
    return 2;
  }
  g_trace = argv[3];
  std::u16string name, module;
  pel::utf8_to_utf16(argv[1], name);
  pel::utf8_to_utf16(std::string(argv[2]) + "/pelui.dll", module);
  // The driver's module as the sheets know it: its texts name pelres.
  HMODULE self = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  TzPD_InitModulePaths(self, module.c_str());
  HMODULE pages = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HANDLE printer = nullptr;
  if (!self || !pages || !OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "cnst_page: no driver module, test pages or printer\n");
    return 2;
  }
  uiTabDef_UseTestTabs(kTabs, 1, pages);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES, 0);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = static_cast<DWORD>(out.size());
  header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  DWORD result = 0;
  const LONG shown = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
  uiTabDef_UseTestTabs(nullptr, 0, nullptr);
  int status = 2;
  if (shown > 0 && result == static_cast<DWORD>(CPSUI_OK)) {
    PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
    status = SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&keep), 0) ? 0 : 2;
  } else if (shown > 0) {
    status = 1;
  }
  Note("result " + std::to_string(status));
  ClosePrinter(printer);
  FreeLibrary(pages);
  TzPD_ReleaseModulePaths();
  FreeLibrary(self);
  return status;
}
