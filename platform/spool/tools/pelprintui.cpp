// pelprintui: the printui switches that install a printer driver, taken as
// an argument vector (no command line to split, no shell):
//   pelprintui /ia [/K] /f INF /h ENV /v 3 /m MODEL [/q]
// The package is staged in the driver store, then the model is installed
// from there. Exit status 0 when the driver is installed, 1 when it is not,
// 2 for switches it does not take.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/inf_file.h"
#include "platform/winspool.h"

namespace {

struct Options {
  bool install = false;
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

}  // namespace

int main(int argc, char** argv) {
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
      default: return usage("the switch " + a + " is not supported");
    }
    if (sw.size() > 1) *target = sw.substr(1);
    else if (i + 1 < argc) *target = argv[++i];
    else return usage(a + " needs a value");
  }
  if (!o.install) return usage("only /ia (install a driver from an INF file) is supported");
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
