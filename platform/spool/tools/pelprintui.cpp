// pelprintui: the printui switches that install a printer driver, taken as
// an argument vector (no command line to split, no shell):
//   pelprintui /ia [/K] /f INF /h ENV /v 3 /m MODEL [/q]
// The package is staged in the driver store, then the model is installed
// from there. Exit status 0 when the driver is installed, 1 when it is not,
// 2 for switches it does not take.
//   pelprintui /k /n PRINTER
// prints a test page on the printer through its driver: a one-page drawing
// naming the printer, driver, port and date, played by pelprint. Exit status
// 0 when the page reached the printer, 1 when not.
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/inf_file.h"
#include "platform/winprocess.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "platform/wintime.h"

namespace {

struct Options {
  bool install = false;
  bool test_page = false;
  std::string printer;
  bool numbers = false;  // /K: /h and /v take numbers
  bool quiet = false;
  std::string inf, arch, version, model;
};

int usage(const std::string& why) {
  std::fprintf(stderr, "pelprintui: %s\nusage: pelprintui /ia [/K] /f INF /h ENV /v 3 /m MODEL [/q]\n", why.c_str());
  return 2;
}

// "Windows x64", "x64" (or 3 with /K), "Windows NT x86", "x86" (or 2 with /K).
std::string environment(const Options& o) {
  const std::u16string a = pel::setup::to_utf16(o.arch);
  for (const char16_t* x : {u"Windows x64", u"x64"})
    if (pel::setup::same_text(a, x)) return "Windows x64";
  for (const char16_t* x : {u"Windows NT x86", u"x86"})
    if (pel::setup::same_text(a, x)) return "Windows NT x86";
  if (o.numbers && o.arch == "3") return "Windows x64";
  if (o.numbers && o.arch == "2") return "Windows NT x86";
  return {};
}

bool version_3(const Options& o) {
  if (o.version == "3" || pel::setup::same_text(pel::setup::to_utf16(o.version), u"Type 3 - User Mode"))
    return true;
  return o.numbers && o.version == "2";  // 2000 and XP drivers are user-mode ones
}

// A text of the drawing script: only its two escapes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  return out + "\"";
}

int test_page(const std::string& printer) {
  HANDLE h = nullptr;
  const std::u16string name = pel::setup::to_utf16(printer);
  BYTE info[8192];
  DWORD needed = 0;
  if (!OpenPrinterW(name.c_str(), &h, nullptr) || !GetPrinterW(h, 2, info, sizeof info, &needed)) {
    if (h) ClosePrinter(h);
    std::fprintf(stderr, "pelprintui: no printer \"%s\"\n", printer.c_str());
    return 1;
  }
  ClosePrinter(h);
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info);
  auto text = [](const WCHAR* w) { return w ? pel::setup::to_utf8(std::u16string(w)) : std::string(); };
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[32];
  std::snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  std::string script =
      "paper 210 297\nstartdoc \"Test Page\"\nstartpage\npen solid 0.5 0 0 0\nbrush null\n"
      "rectangle 15 15 195 120\ntextcolor 0 0 0\nfont \"DejaVu Sans\" 8 bold\n"
      "text 25 25 \"Printer test page\"\nfont \"DejaVu Sans\" 5\n";
  script += "text 25 45 " + quoted("Printer: " + text(p->pPrinterName)) + "\n";
  script += "text 25 60 " + quoted("Driver: " + text(p->pDriverName)) + "\n";
  script += "text 25 75 " + quoted("Port: " + text(p->pPortName)) + "\n";
  script += "text 25 90 " + quoted(std::string("Date: ") + date) + "\n";
  script += "endpage\nenddoc\n";
  // The script goes to a folder of our own; the printer name only ever
  // travels as one argument.
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelprintui-XXXXXX";
  if (!::mkdtemp(base.data())) return std::fprintf(stderr, "pelprintui: no temporary folder\n"), 1;
  const std::string file = base + "/testpage.pgs";
  FILE* f = std::fopen(file.c_str(), "w");
  const bool written = f && std::fwrite(script.data(), 1, script.size(), f) == script.size();
  if (f) std::fclose(f);
  int rc = 1;
  const std::string pelprint = pel_platform_program("pelprint");
  if (written && !pelprint.empty()) {
    HANDLE process = pel_start_program(pelprint, {"pelprint", "--printer", printer, file});
    DWORD code = 1;
    if (process && WaitForSingleObject(process, INFINITE) == 0 && GetExitCodeProcess(process, &code)) rc = code == 0 ? 0 : 1;
    if (process) CloseHandle(process);
  }
  std::remove(file.c_str());
  ::rmdir(base.c_str());
  if (rc != 0) std::fprintf(stderr, "pelprintui: the test page did not reach \"%s\"\n", printer.c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelprintui /ia [/K] /f INF /h ENV /v 3 /m MODEL [/q]   install a printer driver\n"
            "       pelprintui /k /n PRINTER                                 print a test page\n", stdout);
    return 0;
  }
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) return usage("unexpected \"" + a + "\"");
    const std::string sw = a.substr(1);
    if (sw == "ia") {
      o.install = true;
      continue;
    }
    if (sw == "K") {
      o.numbers = true;
      continue;
    }
    if (sw == "k") {
      o.test_page = true;
      continue;
    }
    if (sw == "q") {
      o.quiet = true;
      continue;
    }
    // A value follows the letter at once or as the next argument.
    std::string* target = nullptr;
    switch (sw[0]) {
      case 'f': target = &o.inf; break;
      case 'h': target = &o.arch; break;
      case 'v': target = &o.version; break;
      case 'm': target = &o.model; break;
      case 'n': target = &o.printer; break;
      default: return usage("the switch " + a + " is not supported");
    }
    if (sw.size() > 1) *target = sw.substr(1);
    else if (i + 1 < argc) *target = argv[++i];
    else return usage(a + " needs a value");
  }
  if (o.test_page) {
    if (o.install || o.printer.empty()) return usage("/k needs /n PRINTER and nothing else");
    return test_page(o.printer);
  }
  if (!o.install) return usage("only /ia (install a driver) and /k (print a test page) are supported");
  if (o.inf.empty() || o.model.empty()) return usage("/ia needs /f INF and /m MODEL");
  const std::string env = o.arch.empty() ? "Windows x64" : environment(o);
  if (env.empty()) return usage("unknown architecture \"" + o.arch + "\"");
  if (!o.version.empty() && !version_3(o)) return usage("only version 3 drivers are supported");

  const std::u16string inf = pel::setup::to_utf16(o.inf), model = pel::setup::to_utf16(o.model),
                       wenv = pel::setup::to_utf16(env);
  std::vector<WCHAR> stored(4096);
  ULONG room = static_cast<ULONG>(stored.size());
  HRESULT hr = UploadPrinterDriverPackageW(nullptr, inf.c_str(), wenv.c_str(), UPDP_UPLOAD_ALWAYS, nullptr,
                                           stored.data(), &room);
  if (hr == S_OK) hr = InstallPrinterDriverFromPackageW(nullptr, stored.data(), model.c_str(), wenv.c_str(), 0);
  if (hr != S_OK) {
    if (!o.quiet)
      std::fprintf(stderr, "pelprintui: \"%s\" was not installed from %s (error %u)\n", o.model.c_str(),
                   o.inf.c_str(), static_cast<unsigned>(hr) & 0xFFFFu);
    return 1;
  }
  return 0;
}
