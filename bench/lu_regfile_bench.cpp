// Registry text files against the platform's own export: a generated
// subtree of 5,000 values (scripts/regfile_subtree.py) saved by CRegFile,
// loaded by it under another key, and exported as `pelplat reg export` does
// it (the hive's text of the key, written to a file); interleaved runs,
// medians of RUNS (10), the ratios of save, load and both to the export,
// the bar of 2 and the load average.
//   lu_regfile_bench [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lu/regfile.h"
#include "lu/registry.h"
#include "platform/utf.h"
#include "platform/winreg.h"

#include "median_reporter.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* base = std::getenv("TMPDIR");
  std::string work = std::string(base && *base ? base : "/tmp") + "/lu-regfile-XXXXXX";
  if (!mkdtemp(work.data())) return 1;
  setenv("PEL_ROOT", (work + "/root").c_str(), 1);
  std::filesystem::create_directories(work + "/root/registry/HKCU");
  const std::string hive = work + "/root/registry/HKCU/" + std::to_string(geteuid()) + ".reg";
  const std::string make = "/usr/bin/python3 '" PEL_REGFILE_SUBTREE "' '" + hive +
                           "' 'HKEY_CURRENT_USER\\Software\\Gen' 5000";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "the subtree could not be made\n");
    return 1;
  }
  std::u16string file, exported;
  pel::utf8_to_utf16(work + "/gen.txt", file);
  const std::string exportFile = work + "/export.txt";
  HKEY gen = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Gen", 0, KEY_READ, &gen) != ERROR_SUCCESS) return 1;
  std::vector<double> save, load, exports;
  std::printf("load before: %s\n", pel_bench::load_average().c_str());
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int which = (i + k) % 3;
      TzLu_DelRegKey(HKEY_CURRENT_USER, u"Software\\Copy");
      const auto t0 = std::chrono::steady_clock::now();
      bool ok = true;
      if (which == 0) {
        CRegFile f;
        ok = f.SaveKey(HKEY_CURRENT_USER, u"Software\\Gen", file.c_str()) == 1;
      } else if (which == 1) {
        CRegFile f;
        ok = std::filesystem::exists(work + "/gen.txt") &&
             f.LoadKey(HKEY_CURRENT_USER, u"Software\\Copy", file.c_str()) == 1;
      } else {
        std::string text;
        FILE* out = nullptr;
        ok = pel::registry_export(gen, text) == ERROR_SUCCESS && (out = std::fopen(exportFile.c_str(), "wb")) &&
             std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out) ok = std::fclose(out) == 0 && ok;
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!ok && which == 1 && i == 0 && k == 1) continue;  // no file saved yet
      if (!ok) {
        std::fprintf(stderr, "step %d failed\n", which);
        return 1;
      }
      (which == 0 ? save : which == 1 ? load : exports).push_back(s);
    }
  }
  std::printf("load after: %s\n", pel_bench::load_average().c_str());
  RegCloseKey(gen);
  const double a = pel_bench::median(save), b = pel_bench::median(load), c = pel_bench::median(exports);
  std::printf("5000 values: save median %.4f s, load median %.4f s, export median %.4f s (%d runs)\n", a, b, c, runs);
  std::printf("save / export %.2f, load / export %.2f, save and load / export %.2f; bar 2 (save and load): %s\n",
              a / c, b / c, (a + b) / c, (a + b) / c <= 2 ? "met" : "missed");
  std::filesystem::remove_all(work);
  return 0;
}
