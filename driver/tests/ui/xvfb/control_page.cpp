// The preferences sheet of a printer on the real driver with the test page
// of the edit, stepped and list families (control_page.h). Its trace file
// gets what the controls hear and answer, and first where each control
// lies in the sheet's window ("at ID X Y WIDTH HEIGHT") and the heights of
// a list row and a drop-down row, for the clicks of control_page_xvfb.sh. OK keeps the device
// mode as the user's own.
// Usage: control_page PRINTER DRIVER_FOLDER TRACE. Ends 0 after OK, 1 after
// Cancel, 2 when the sheet could not be shown.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzPD.h"
#include "control_page.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

std::string g_trace;
bool g_placed = false;

void Line(const std::string& line) { std::ofstream(g_trace, std::ios::app) << line << "\n"; }

// The controls' places in the sheet's window, once it is shown.
LRESULT Place(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* c, const void* extra) {
  if (!g_placed && message == WM_NOTIFY && lParam &&
      reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
    g_placed = true;
    HWND sheet = GetParent(info->page);
    RECT top{};
    GetWindowRect(sheet, &top);
    for (int id : {3002, 3004, 3006, 3012, 5350, 3008, 3010}) {
      RECT r{};
      GetWindowRect(GetDlgItem(info->page, id), &r);
      Line("at " + std::to_string(id) + " " + std::to_string(r.left - top.left) + " " +
           std::to_string(r.top - top.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top));
    }
    Line("row height " + std::to_string(SendMessageW(GetDlgItem(info->page, 3008), LB_GETITEMHEIGHT, 0, 0)));
    Line("combo row height " + std::to_string(SendMessageW(GetDlgItem(info->page, 3010), CB_GETITEMHEIGHT, 0, 0)));
  }
  return control_page::Watch(info, message, wParam, lParam, c, extra);
}

LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) { return DrvDocumentPropertySheets(info, lParam); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: control_page PRINTER DRIVER_FOLDER TRACE\n");
    return 2;
  }
  g_trace = argv[3];
  control_page::Sink() = Line;
  // The page's table with the placing watcher in the last record.
  std::vector<CONTROLDEF> controls(std::begin(control_page::kControls), std::end(control_page::kControls));
  controls.back().handler = Place;
  control_page::g_tab.controls = controls.data();
  std::u16string name, module;
  pel::utf8_to_utf16(argv[1], name);
  pel::utf8_to_utf16(std::string(argv[2]) + "/pelui.dll", module);
  // The driver's module as the sheets know it: its texts name pelres.
  HMODULE self = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  TzPD_InitModulePaths(self, module.c_str());
  HMODULE pages = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HANDLE printer = nullptr;
  if (!self || !pages || !OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "control_page: no driver module, test pages or printer\n");
    return 2;
  }
  uiTabDef_UseTestTabs(control_page::kTabs, 1, pages);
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
  Line("result " + std::to_string(status));
  ClosePrinter(printer);
  FreeLibrary(pages);
  TzPD_ReleaseModulePaths();
  FreeLibrary(self);
  return status;
}
