// Feeds arbitrary bytes, as a file, to the raster front end: the file input
// storage, format detection over every accepted format, and the reader that
// takes the data; the engine is read to its end. The last byte picks the page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/readraster/cip_readraster.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/base/cip_status.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "pel_fuzz_folder.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // One file of the run's own, rewritten for every input.
  static const std::string path = pel_fuzz::folder() + "/input";
  pel_fuzz::put(path, data, size - 1);
  const uint32_t page = data[size - 1] & 3;
  // The accepted formats in the order the TIFF libraries try them.
  static const uint32_t formats[] = {
      CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF,      CIP_FORMAT_MPF,  CIP_FORMAT_EXIF_JPEG,
      CIP_FORMAT_JPEG,   CIP_FORMAT_INTERNAL, CIP_FORMAT_PNG,   CIP_FORMAT_PNM, CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF,
  };
  CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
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
