// pelprint: prints a .pgs drawing script to a spooler printer through the
// device-context calls, as an application would; or writes its PostScript twin.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pgs_player.h"
#include "platform/pgs_postscript.h"
#include "platform/pgs_script.h"
#include "platform/utf.h"
#include "platform/wincommdlg.h"
#include "platform/printadmin.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

const char kHelp[] =
    "usage: pelprint --printer NAME [--output PATH] [--set N=V]... [--no-wait] FILE\n"
    "       pelprint --dialog [--printer NAME] [--output PATH] [--set N=V]... [--no-wait] FILE\n"
    "       pelprint --to-ps OUT FILE\n"
    "Prints the .pgs script FILE to the spooler's printer NAME; PATH is each\n"
    "document's output path (for the port FILE:). --set N=V sets the device-mode\n"
    "item of library number N to V. --to-ps writes the script as PostScript to OUT.\n"
    "The whole script is checked first: a bad line is named and nothing prints.\n"
    "pelprint waits while each job goes to the printer and says in one line how\n"
    "it went; a job that failed stays in the queue for `pelspool resend ID`.\n"
    "--no-wait returns once the jobs are spooled and sends them in the background.\n"
    "--dialog shows the print dialog first (NAME chosen in it) and prints to the\n"
    "printer and with the settings it answers; Cancel prints nothing (status 0).\n"
    "Exit status 0, 1 when the script, printing or a delivery fails, 2 for usage.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "pelprint: %s\n%s", why.c_str(), kHelp);
  return 2;
}

bool number(const std::string& s) {
  if (s.empty() || s.size() > 10) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The context record of the settings access library: the caller's own
// bytes, a user-setting name, then the job settings and printer data.
struct AccessContext {
  unsigned char caller[264];
  char userSetting[264];
  void* jobSettings;
  void* printerData;
};
static_assert(sizeof(AccessContext) == 528 + 2 * sizeof(void*), "the library's context record");
using SetValueFn = int32_t (*)(AccessContext*, uint32_t, uint32_t);
constexpr size_t kJobSettingsBytes = 5004;

const char* refusal(int32_t rc) {
  switch (rc) {
    case -1: case -3: return "no such library number";
    case -2: return "a text item";
    case -7: return "a record item";
    default: return "the printer does not take this value (outside the setting's range or choices, or not offered by its model)";
  }
}

// The printer's own settings access library, in its driver's folder: that
// one knows the model and refuses what the model does not take.
HMODULE driver_access_library(const std::string& printer) {
  std::u16string name;
  HANDLE h = nullptr;
  if (printer.empty() || !pel::utf8_to_utf16(printer, name) || !OpenPrinterW(name.c_str(), &h, nullptr))
    return nullptr;
  DWORD needed = 0;
  std::vector<unsigned long long> buf;  // aligned for the record's pointers
  bool got = false;
  if (!GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buf.resize(needed / sizeof(unsigned long long) + 1);
    got = GetPrinterDriverW(h, nullptr, 2, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed);
  }
  ClosePrinter(h);
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  if (!got || !info->pDriverPath) return nullptr;
  std::string path;
  if (!pel::utf16_to_utf8(std::u16string(info->pDriverPath), path)) return nullptr;
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return nullptr;
  return LoadLibraryA((path.substr(0, slash + 1) + "peldma64.dll").c_str());
}

// Sets the device-mode items through the settings access library, loaded
// only now: the platform does not link the driver's libraries.
bool apply_settings(const std::string& printer,
                    const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& sets,
                    std::vector<unsigned char>& devmode, std::string* error) {
  HMODULE library = driver_access_library(printer);
  if (!library) library = LoadLibraryA("peldma64.dll");
  SetValueFn set = library ? reinterpret_cast<SetValueFn>(GetProcAddress(library, "DMA_SetValue")) : nullptr;
  if (!set) {
    if (library) FreeLibrary(library);
    *error = "--set " + sets[0].first + ": settings access library not installed";
    return false;
  }
  // Room for the whole job settings: a byte written past the printer's own
  // device mode means the item is not one of its fields.
  std::vector<unsigned char> block(std::max(devmode.size(), kJobSettingsBytes), 0);
  std::memcpy(block.data(), devmode.data(), devmode.size());
  AccessContext context{};
  context.jobSettings = block.data();
  bool ok = true;
  for (const auto& s : sets) {
    const int32_t rc = set(&context, s.second.first, s.second.second);
    if (rc != 1) {
      *error = "--set " + s.first + ": " + refusal(rc);
      ok = false;
      break;
    }
    if (std::any_of(block.begin() + static_cast<std::ptrdiff_t>(devmode.size()), block.end(),
                    [](unsigned char b) { return b != 0; })) {
      *error = "--set " + s.first + ": not a field of this printer's device mode";
      ok = false;
      break;
    }
  }
  if (ok) std::memcpy(devmode.data(), block.data(), devmode.size());
  FreeLibrary(library);
  return ok;
}

// Whether the printer has a form of the page's size (tenths of a
// millimetre, as its driver compares them): the spooler's form list, so
// the driver's modules are not loaded for it. A list that cannot be read
// counts as having it: the driver then decides by the size alone.
bool form_of_size(const std::string& printer, long width, long length) {
  std::u16string name;
  HANDLE h = nullptr;
  if (!pel::utf8_to_utf16(printer, name) || !OpenPrinterW(name.c_str(), &h, nullptr)) return true;
  DWORD needed = 0, count = 0;
  std::vector<unsigned long long> buf;  // aligned for the records' pointers
  bool got = false;
  if (!EnumFormsW(h, 1, nullptr, 0, &needed, &count) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buf.resize(needed / sizeof(unsigned long long) + 1);
    got = EnumFormsW(h, 1, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed, &count);
  }
  ClosePrinter(h);
  if (!got) return true;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].Size.cx / 100 == width && forms[i].Size.cy / 100 == length) return true;
  return false;
}

// The script's page size asks for the printer's paper as an application
// does: by size where the printer has a form of that size (its driver then
// takes that form, or its default one if the model has no such paper),
// else as a custom size of its own. Left as it was, the printer's default
// form would carry the page.
void ask_page_size(bool listed, std::vector<unsigned char>& devmode) {
  constexpr short kCustomPaper = 256;  // DMPAPER_USER
  if (devmode.size() < sizeof(DEVMODEW)) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
  dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  std::fill(std::begin(dm->dmFormName), std::end(dm->dmFormName), 0);
  dm->dmPaperSize = listed ? 0 : kCustomPaper;
  if (!listed) dm->dmFields |= DM_PAPERSIZE;
}

// A paper item set by number is asked for as the user set it: its field
// is marked, so that it wins over the script's page size.
void mark_paper_fields(const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& sets,
                       std::vector<unsigned char>& devmode) {
  if (devmode.size() < sizeof(DEVMODEW)) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  for (const auto& s : sets) {
    if (s.second.first == 8) dm->dmFields |= DM_PAPERSIZE;
    if (s.second.first == 19) dm->dmFields |= DM_FORMNAME;
  }
}

// One line on how the job went; false when it failed.
bool report(unsigned id, const std::string& printer, bool waited) {
  const std::string job = "job " + std::to_string(id);
  if (!waited) {
    std::printf("pelprint: %s spooled for \"%s\", sent in the background (pelspool list jobs)\n", job.c_str(),
                printer.c_str());
    return true;
  }
  std::u16string name;
  HANDLE h = nullptr;
  if (!pel::utf8_to_utf16(printer, name) || !OpenPrinterW(name.c_str(), &h, nullptr)) {
    // The job was written whole: a spooler stopped since then hides how it
    // went, but the job did not fail.
    if (GetLastError() == RPC_S_SERVER_UNAVAILABLE) {
      std::printf("pelprint: %s written whole for \"%s\"; the print spooler stopped before its delivery could be "
                  "seen (error 1722, RPC_S_SERVER_UNAVAILABLE): pelspool list jobs once it runs\n",
                  job.c_str(), printer.c_str());
      return true;
    }
    std::fprintf(stderr, "pelprint: %s: cannot open the printer \"%s\" to see how it went\n", job.c_str(),
                 printer.c_str());
    return false;
  }
  DWORD needed = 0;
  std::vector<unsigned long long> buf;  // aligned for the record's pointers
  bool found = false;
  if (!GetJobW(h, id, 1, nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buf.resize(needed / sizeof(unsigned long long) + 1);
    found = GetJobW(h, id, 1, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed);
  }
  ClosePrinter(h);
  // A delivered job leaves the queue.
  if (!found) {
    std::printf("pelprint: %s delivered to \"%s\"\n", job.c_str(), printer.c_str());
    return true;
  }
  const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buf.data());
  std::string status;
  if (info->pStatus) pel::utf16_to_utf8(std::u16string(info->pStatus), status);
  if (info->Status & JOB_STATUS_ERROR) {
    std::fprintf(stderr, "pelprint: %s not printed on \"%s\": %s; kept for pelspool resend %u\n", job.c_str(),
                 printer.c_str(), status.c_str(), id);
    return false;
  }
  // Held (FILE: without an output path) or taken by another sender.
  std::printf("pelprint: %s on \"%s\": %s (pelspool list jobs)\n", job.c_str(), printer.c_str(), status.c_str());
  return true;
}

// A page larger than the printer's largest paper (its driver's
// DC_MAXEXTENT, tenths of a millimetre) is refused before any device
// context, naming both sizes; a driver that does not tell decides itself.
bool page_fits(const std::string& printer, const pel::pgs::Script& script, std::string* why) {
  constexpr WORD kMaxExtent = 5;  // DC_MAXEXTENT
  std::u16string name;
  if (!pel::utf8_to_utf16(printer, name)) return true;
  const int extent = DeviceCapabilitiesW(name.c_str(), nullptr, kMaxExtent, nullptr, nullptr);
  if (extent <= 0) return true;
  const long width = extent & 0xFFFF, length = static_cast<long>(static_cast<unsigned>(extent) >> 16);
  // An answer without both sizes is no extent.
  if (width <= 0 || length <= 0) return true;
  auto mm = [](double tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f mm", tenths / 10);
    return std::string(text);
  };
  const long pageLength = std::lround(script.paper_height * 10), pageWidth = std::lround(script.paper_width * 10);
  if (pageLength > length) {
    *why = "the page is " + mm(pageLength) + " long; the longest paper the printer \"" + printer + "\" takes is " +
           mm(length);
    return false;
  }
  if (pageWidth > width) {
    *why = "the page is " + mm(pageWidth) + " wide; the widest paper the printer \"" + printer + "\" takes is " +
           mm(width);
    return false;
  }
  return true;
}

// The print dialog's choice: the printer and its device mode for this job.
// False when cancelled or failed (*failed says which).
bool print_dialog(std::string* printer, std::vector<unsigned char>* devmode, bool* failed) {
  // The window layer is loaded only for the dialog, as a program loads comdlg32.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  HMODULE user = LoadLibraryA((folder + "libpeluser.so").c_str());
  auto print_dlg = user ? reinterpret_cast<BOOL (*)(PRINTDLGW*)>(GetProcAddress(user, "PrintDlgW")) : nullptr;
  auto dlg_error = user ? reinterpret_cast<DWORD (*)()>(GetProcAddress(user, "CommDlgExtendedError")) : nullptr;
  if (!print_dlg || !dlg_error) {
    std::fprintf(stderr, "pelprint: the window layer (libpeluser.so) is not beside pelprint\n");
    *failed = true;
    return false;
  }
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  std::vector<WCHAR> names;
  if (!printer->empty()) {
    // The named printer is the dialog's first choice.
    std::u16string name;
    pel::utf8_to_utf16(*printer, name);
    names.assign(4, 0);
    const WORD device = 4 + 1;
    names.push_back(0);  // no driver name
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    names.push_back(0);
    DEVNAMES dn{4, device, static_cast<WORD>(device + name.size() + 1), 0};
    std::memcpy(names.data(), &dn, sizeof dn);
    pd.hDevNames = GlobalAlloc(GMEM_MOVEABLE, names.size() * sizeof(WCHAR));
    if (pd.hDevNames) {
      std::memcpy(GlobalLock(pd.hDevNames), names.data(), names.size() * sizeof(WCHAR));
      GlobalUnlock(pd.hDevNames);
    }
  }
  const BOOL chosen = print_dlg(&pd);
  const DWORD error = chosen ? 0 : dlg_error();
  if (error) std::fprintf(stderr, "pelprint: the print dialog failed (error %u)\n", error);
  *failed = error != 0;
  if (chosen) {
    const auto* dn = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    pel::utf16_to_utf8(std::u16string(reinterpret_cast<const WCHAR*>(dn) + dn->wDeviceOffset), *printer);
    GlobalUnlock(pd.hDevNames);
    const auto* dm = static_cast<const unsigned char*>(GlobalLock(pd.hDevMode));
    devmode->assign(dm, dm + GlobalSize(pd.hDevMode));
    GlobalUnlock(pd.hDevMode);
  }
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  std::string printer, output, to_ps, file;
  bool has_output = false, wait = true, dialog = false;
  std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--printer") {
      if (!value(&printer)) return usage("--printer needs a name");
    } else if (a == "--output") {
      if (!value(&output)) return usage("--output needs a path");
      has_output = true;
    } else if (a == "--no-wait") {
      wait = false;
    } else if (a == "--dialog") {
      dialog = true;
    } else if (a == "--to-ps") {
      if (!value(&to_ps)) return usage("--to-ps needs a file");
    } else if (a == "--set") {
      std::string s;
      if (!value(&s)) return usage("--set needs N=V");
      const size_t eq = s.find('=');
      if (eq == std::string::npos || !number(s.substr(0, eq)) || !number(s.substr(eq + 1)) || s[0] == '-')
        return usage("--set takes N=V with numbers N and V");
      const long long n = std::stoll(s.substr(0, eq)), v = std::stoll(s.substr(eq + 1));
      if (n > 0xFFFFFFFFLL || v > 0xFFFFFFFFLL || v < -0x80000000LL)
        return usage("--set " + s + ": out of range");
      sets.push_back({s, {static_cast<uint32_t>(n), static_cast<uint32_t>(v)}});
    } else if (a.rfind("--", 0) == 0) {
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("one script at a time");
    }
  }
  if (file.empty()) return usage("no script named");
  if (dialog && !to_ps.empty()) return usage("--dialog prints; it does not go with --to-ps");
  if (!dialog && !to_ps.empty() && !printer.empty()) return usage("give either --printer or --to-ps");
  if (!dialog && to_ps.empty() && printer.empty()) {
    // No printer named: the default printer, as an application prints.
    WCHAR name[260] = {};
    DWORD size = 260;
    if (!GetDefaultPrinterW(name, &size) || !pel::utf16_to_utf8(reinterpret_cast<const char16_t*>(name), printer) ||
        printer.empty()) {
      std::fprintf(stderr, "pelprint: no --printer given and there is no default printer\n");
      return 1;
    }
  }
  if (!to_ps.empty() && (has_output || !sets.empty() || !wait))
    return usage("--output, --set and --no-wait belong to --printer");

  pel::pgs::Script script;
  std::string error;
  if (!pel::pgs::parse_script_file(file, &script, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  if (!to_ps.empty()) {
    std::ofstream out(to_ps, std::ios::binary | std::ios::trunc);
    out << pel::pgs::to_postscript(script);
    out.close();
    if (!out) {
      std::fprintf(stderr, "pelprint: cannot write %s\n", to_ps.c_str());
      return 1;
    }
    return 0;
  }
  std::vector<unsigned char> chosen;
  if (dialog) {
    bool failed = false;
    if (!print_dialog(&printer, &chosen, &failed)) {
      return failed ? 1 : 0;
    }
  }
  pel::pgs::PlayOptions options;
  const bool listed =
      form_of_size(printer, std::lround(script.paper_width * 10), std::lround(script.paper_height * 10));
  // Nothing prints half-configured: a refused item stops before the DC.
  options.adjust_devmode = [&sets, &chosen, &printer, listed](std::vector<unsigned char>& devmode,
                                                             std::string* why) {
    ask_page_size(listed, devmode);
    if (chosen.size() >= sizeof(DEVMODEW)) {
      // The dialog's settings, with the script's own paper size.
      const auto* script = reinterpret_cast<const DEVMODEW*>(devmode.data());
      const short width = script->dmPaperWidth, length = script->dmPaperLength;
      devmode = chosen;
      auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
      dm->dmPaperWidth = width;
      dm->dmPaperLength = length;
      dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    if (sets.empty()) return true;
    if (!apply_settings(printer, sets, devmode, why)) return false;
    mark_paper_fields(sets, devmode);
    return true;
  };
  if (!pel::utf8_to_utf16(printer, options.printer) || !pel::utf8_to_utf16(output, options.output))
    return usage("names must be UTF-8");
  if (!page_fits(printer, script, &error)) {
    std::fprintf(stderr, "%s: %s; the document was not printed\n", file.c_str(), error.c_str());
    return 1;
  }
  PelSpoolWaitForDelivery(wait ? TRUE : FALSE);
  std::vector<unsigned> jobs;
  if (!pel::pgs::play_script(script, options, &error, &jobs)) {
    std::fprintf(stderr, "%s: %s; the document was not printed\n", file.c_str(), error.c_str());
    return 1;
  }
  bool ok = true;
  for (unsigned id : jobs) ok = report(id, printer, wait) && ok;
  return ok ? 0 : 1;
}
