// A setup medium's scan as a tool makes it before installing (SetDriverPath,
// GetModelNameList, then SelectModelName and GetCopyFiles for every model)
// over a generated medium of 20 INFs and 200 models, with the platform's
// parse cache and without it, interleaved; medians of RUNS (10), their ratio,
// the bar of 1 s with the cache and the load average.
//   lu_media_scan_bench [RUNS]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "platform/parse_cache.h"
#include "platform/programpath.h"
#include "platform/utf.h"
#include "platform/winmodule.h"

#include "median_reporter.h"

namespace {

// One scan; the models whose file lists were read.
size_t scan(CTzLuInst& e) {
  DWORD used = 0;
  if (!e.SetDriverPath(0, &used)) return 0;
  const CStringList names = *e.GetModelNameList();
  size_t read = 0;
  for (const auto& name : names) {
    if (!e.SelectModelName(name.c_str())) continue;
    CStringList sources, folders, installed;
    read += e.GetCopyFiles(e.InfPath, e.ModelName, sources, folders, installed) == 1;
  }
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* base = std::getenv("TMPDIR");
  std::string work = std::string(base && *base ? base : "/tmp") + "/lu-scan-XXXXXX";
  if (!mkdtemp(work.data())) return 1;
  setenv("PEL_ROOT", (work + "/root").c_str(), 1);
  std::filesystem::create_directories(work + "/root");
  const std::string medium = work + "/medium";
  const std::string make = "python3 '" PEL_LU_MEDIA "' '" + medium + "' --form mixed --infs 20 --models 200";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "the medium could not be made\n");
    return 1;
  }
  // The cache keeps no file changed in the last two seconds.
  ::sleep(3);
  pel_set_program_path((medium + "/tool").c_str());

  // The medium's catalogue, bound as the tools bind it.
  HMODULE sutini = LoadLibraryW(u"LuSUTINI.dll");
  auto create = sutini ? reinterpret_cast<PFN_CreateSUTINIData>(GetProcAddress(sutini, "CreateSUTINIData")) : nullptr;
  ITzLuINIData* data = nullptr;
  if (!create || !create(&data) || !data->Initialize(0)) {
    std::fprintf(stderr, "LuSUTINI.so cannot read the medium's SUT.INI\n");
    return 1;
  }
  CTzLuInst engine;
  engine.SetSilentMode(1);
  engine.SetSUTINIDataIntercace(data);
  ITzLuModelFamily* family = data->GetFamily(0);
  CStringList models;
  for (int64_t i = 0; family && i < family->GetEntryCount(); ++i) {
    ITzLuModelEntry* entry = family->GetEntry(i);
    if (!entry) continue;
    models.AddTail(entry->InfModel);
    entry->Release();
  }
  if (family) family->Release();
  engine.SetSupportModelList(0, models);

  std::vector<double> cached, uncached;
  std::printf("load before: %s\n", pel_bench::load_average().c_str());
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 2; ++k) {
      const bool on = (i + k) % 2 == 0;
      pel::setup::set_parse_cache(on);
      pel::setup::clear_parse_cache();
      const auto t0 = std::chrono::steady_clock::now();
      const size_t read = scan(engine);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (read != 200) {
        std::fprintf(stderr, "the scan read %zu of 200 models\n", read);
        return 1;
      }
      (on ? cached : uncached).push_back(s);
    }
  }
  std::printf("load after: %s\n", pel_bench::load_average().c_str());
  const double with = pel_bench::median(cached), without = pel_bench::median(uncached);
  std::printf("scan of 20 INFs, 200 models: median %.3f s with the parse cache, %.3f s without (%d runs each)\n",
              with, without, runs);
  std::printf("without / with: %.1f\n", without / with);
  std::printf("bar: within 1 s with the cache: %s\n", with <= 1.0 ? "met" : "missed");
  data->Terminate();
  FreeLibrary(sutini);
  std::filesystem::remove_all(work);
  return 0;
}
