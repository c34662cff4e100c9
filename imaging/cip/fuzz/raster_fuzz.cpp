// Feeds arbitrary bytes to the whole raster front end with every format id,
// DIB and GIF included: the description first, then the engine, read to the
// end. The last byte picks the page (0-2).
#include <cstddef>
#include <cstdint>

#include "core/readraster/cip_readraster.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/base/cip_status.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t page = data[size - 1] % 3;
  --size;
  static const uint32_t formats[] = {
      CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP,      CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF, CIP_FORMAT_MPF,
      CIP_FORMAT_EXIF_JPEG, CIP_FORMAT_JPEG,  CIP_FORMAT_INTERNAL,   CIP_FORMAT_PNG,  CIP_FORMAT_PNM,
      CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF,  CIP_FORMAT_GIF,        CIP_FORMAT_DIB,
  };
  CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data),
                                                                 static_cast<int64_t>(size));
  if (!in) return 0;
  CIP_ReadRaster reader(&manager, formats, sizeof formats / sizeof formats[0]);
  if (CIP_FormatInfo* info = reader.format_info(in, page)) info->destroy();
  in->to_begin();
  // Every line, whatever the stated size: the readers end a page their data
  // cannot fill.
  fuzz_drain(reader.engine(in, page));
  in->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
