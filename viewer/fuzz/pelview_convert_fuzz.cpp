// The job-file reader and conversion on any bytes: a container that reads as
// pages is converted, anything else fails, and no temporary file is left.
// The harness converts at 8 dpi: what the reader accepts is not narrowed,
// only the pages written for it are small.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "PrinterStream.h"
#include "RstInterface.h"

namespace {

struct Folder {
  std::string path;
  Folder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelview-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
    const std::string ini = path + "/Vellgdi.ini";
    if (FILE* f = std::fopen(ini.c_str(), "w")) {
      std::fputs("[SCALEINFO]\nRESOLUTION=8\nSCALE=0\n", f);
      std::fclose(f);
    }
    std::filesystem::create_directory(path + "/work");
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::string job = folder.path + "/job", out = folder.path + "/MLT", work = folder.path + "/work";
  if (FILE* f = std::fopen(job.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (FILE* f = std::fopen(out.c_str(), "wb")) std::fclose(f);
  CRstInterface rst;
  rst.ReadScaleInfo((folder.path + "/Vellgdi.ini").c_str());
  std::string why;
  const bool ok = ConvertPrinterStream(rst, job.c_str(), out.c_str(), work.c_str(), &why);
  if (!ok && why.empty()) __builtin_trap();
  if (!std::filesystem::is_empty(work)) __builtin_trap();
  return 0;
}
