// Opening any file as the viewer does (a page the image library reads, or a
// job file that converts) and rendering it at the fit zoom, the next page,
// one step in and a quarter turn. No temporary file may be left.
#include <cstdint>
#include <filesystem>
#include <string>

#include "PlotpeekDoc.h"
#include "pel_fuzz_folder.h"

namespace {

struct Folder {
  std::string path = pel_fuzz::folder();
  Folder() { std::filesystem::create_directory(path + "/work"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::string job = folder.path + "/job", work = folder.path + "/work";
  pel_fuzz::put(job, data, size);
  {
    // No INI file: every SCALEINFO key takes its default.
    CPlotpeekDoc doc(work + "/none/Vellgdi.ini", work);
    if (doc.OnOpenDocument(job.c_str())) {
      doc.GoToPage(1, 0);
      doc.StepZoom(1, 0, 0);
      doc.RotatePage(90, true);
    }
  }
  if (!std::filesystem::is_empty(work)) __builtin_trap();
  return 0;
}
