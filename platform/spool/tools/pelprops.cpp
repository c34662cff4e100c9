// pelprops: shows a printer's printing preferences, its printing defaults or
// its properties, the sheets of its driver's configuration module, and keeps
// what the user chose.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "platform/winddiui.h"
#include "platform/winerror.h"
#include "platform/winmessage.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace {

const char kHelp[] =
    "usage: pelprops PRINTER\n"
    "       pelprops --defaults PRINTER\n"
    "       pelprops --properties PRINTER\n"
    "Shows PRINTER's printing preferences and keeps them as this user's own\n"
    "device mode; --defaults shows the printer's printing defaults, which only\n"
    "its administrators change (others see them read-only), and keeps them for\n"
    "every user; --properties"
    " shows the printer's properties. Windows appear with PEL_UI=gtk.\n"
    "Exit status 0 when kept or cancelled, 1 on failure, 2 for usage.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "pelprops: %s\n%s", why.c_str(), kHelp);
  return 2;
}

std::string error_text(DWORD code) {
  WCHAR buf[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf, 512, nullptr);
  std::string out;
  pel::utf16_to_utf8(std::u16string_view(buf, n), out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out.empty() ? "error " + std::to_string(code) : out;
}

int failed(const std::string& why, DWORD code) {
  std::fprintf(stderr, "pelprops: %s: %s\n", why.c_str(), error_text(code).c_str());
  return 1;
}

// The device mode a level answers (8 or 9), empty when none is set.
std::vector<BYTE> devmode_at(HANDLE h, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(h, level, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed + 8);
  if (!GetPrinterW(h, level, buf.data(), needed, &needed)) return {};
  DEVMODEW* dm = nullptr;
  std::memcpy(&dm, buf.data(), sizeof dm);
  if (!dm) return {};
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
}

// The module's sheet over `level`'s device mode; what it answers is kept
// at that level.
int preferences(HANDLE h, std::u16string& name, DWORD level, HWND owner, bool readOnly = false) {
  LONG size = DocumentPropertiesW(owner, h, name.data(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEW))) return failed("the driver gives no device mode", GetLastError());
  std::vector<BYTE> in = devmode_at(h, level);
  if (in.empty()) in = devmode_at(h, 8);
  std::vector<BYTE> out(static_cast<size_t>(size));
  // Both are the printers folder's sheets; the owner's title tells them apart.
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT | (in.empty() ? 0 : DM_IN_BUFFER) |
               (readOnly ? DM_NOPERMISSION : 0);
  LONG r = DocumentPropertiesW(owner, h, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                               in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()), mode);
  if (r == 2) return 0;  // IDCANCEL: nothing changes
  if (r != 1) return failed("the sheet could not be shown", GetLastError());
  if (readOnly) return 0;  // shown only: nothing of it is kept
  PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
  if (!SetPrinterW(h, level, reinterpret_cast<LPBYTE>(&keep), 0)) return failed("cannot keep the settings", GetLastError());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind, printer;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--defaults" || a == "--properties") {
      if (!kind.empty()) return usage("one of --defaults and --properties");
      kind = a;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (printer.empty()) {
      printer = a;
    } else {
      return usage("one printer only");
    }
  }
  if (printer.empty()) return usage("no printer named");
  std::u16string name;
  if (!pel::utf8_to_utf16(printer, name)) return usage("the printer's name is not UTF-8");
  // The printing defaults change the printer: open it to administer.
  PRINTER_DEFAULTSW access{nullptr, nullptr, kind == "--defaults" ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE};
  HANDLE h = nullptr;
  // Another user sees the printing defaults read-only.
  bool readOnly = false;
  if (!OpenPrinterW(name.c_str(), &h, &access) && kind == "--defaults" && GetLastError() == ERROR_ACCESS_DENIED) {
    access.DesiredAccess = PRINTER_ACCESS_USE;
    readOnly = true;
    if (!OpenPrinterW(name.c_str(), &h, &access)) h = nullptr;
  }
  if (!h) return failed("cannot open \"" + printer + "\"", GetLastError());
  int rc = 0;
  if (kind == "--properties") {
    if (!PrinterPropertiesW(nullptr, h)) rc = failed("the properties could not be shown", GetLastError());
  } else if (kind == "--defaults") {
    // The sheet's owner names what it changes, as the printers folder's does.
    std::u16string title = name + u" Printing Defaults";
    HWND owner = CreateWindowExW(0, u"Static", title.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    rc = preferences(h, name, 8, owner, readOnly);
    if (owner) DestroyWindow(owner);
  } else {
    rc = preferences(h, name, 9, nullptr);
  }
  ClosePrinter(h);
  return rc;
}
