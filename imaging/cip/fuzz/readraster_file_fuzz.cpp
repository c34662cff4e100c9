// Feeds arbitrary bytes, as a file, to the raster front end: the file input
// storage, format detection over every accepted format, and the reader that
// takes the data; the engine is read to its end. The last byte picks the page.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/readraster/cip_readraster.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/base/cip_status.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

using namespace cip;

namespace {

// One file of this process's own, rewritten for every input, removed at exit.
class InputFile {
 public:
  InputFile() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base && *base ? base : "/tmp") + "/readraster-fuzz-XXXXXX";
    int fd = mkstemp(path_.data());
    if (fd < 0) std::abort();
    close(fd);
  }
  ~InputFile() { std::remove(path_.c_str()); }
  bool write(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static InputFile file;
  if (!file.write(data, size - 1)) return 0;
  const uint32_t page = data[size - 1] & 3;
  // The accepted formats in the order the TIFF libraries try them.
  static const uint32_t formats[] = {
      CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF,      CIP_FORMAT_MPF,  CIP_FORMAT_EXIF_JPEG,
      CIP_FORMAT_JPEG,   CIP_FORMAT_INTERNAL, CIP_FORMAT_PNG,   CIP_FORMAT_PNM, CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF,
  };
  CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<CIP_FileInputStorage>(file.path());
  if (!in) return 0;
  CIP_ReadRaster reader(&manager, formats, sizeof formats / sizeof formats[0]);
  // The description first, as the viewer asks for it, then the reader.
  if (CIP_FormatInfo* info = reader.format_info(in, page)) info->destroy();
  in->to_begin();
  CIP_Engine* e = reader.engine(in, page);
  fuzz_drain(e);
  in->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
