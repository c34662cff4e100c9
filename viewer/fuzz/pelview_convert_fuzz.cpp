// The job-file reader and conversion on any bytes: a container that reads as
// pages is converted, anything else fails, and no temporary file is left.
// The harness converts at 8 dpi: what the reader accepts is not narrowed,
// only the pages written for it are small.
#include <cstdint>
#include <filesystem>
#include <string>

#include "PrinterStream.h"
#include "RstInterface.h"
#include "pel_fuzz_folder.h"

namespace {

struct Folder {
  std::string path = pel_fuzz::folder();
  Folder() {
    pel_fuzz::put(path + "/Vellgdi.ini", "[SCALEINFO]\nRESOLUTION=8\nSCALE=0\n");
    std::filesystem::create_directory(path + "/work");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::string job = folder.path + "/job", out = folder.path + "/MLT", work = folder.path + "/work";
  pel_fuzz::put(job, data, size);
  pel_fuzz::put(out, "");
  CRstInterface rst;
  rst.ReadScaleInfo((folder.path + "/Vellgdi.ini").c_str());
  std::string why;
  const bool ok = ConvertPrinterStream(rst, job.c_str(), out.c_str(), work.c_str(), &why);
  if (!ok && why.empty()) __builtin_trap();
  if (!std::filesystem::is_empty(work)) __builtin_trap();
  return 0;
}
