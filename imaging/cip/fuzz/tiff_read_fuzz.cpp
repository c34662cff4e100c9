// Feeds arbitrary bytes to the whole TIFF reader: page walk, acceptance, strip
// splitting, decoders and joins, to raw or tz_rle lines, extra samples split
// off; every engine is read to its end; the pages after the loaded one are counted. No size filter: the reader itself
// refuses pages beyond its limits, as it must for users' files.
#include <cstddef>
#include <cstdint>

#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // The last byte picks the page and the output form; the file is the rest.
  const uint8_t mode = data[size - 1];
  const uint32_t page = mode & 3;
  const bool to_tzrle = (mode & 4) != 0;
  const bool split_extra = (mode & 8) != 0;
  CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<CIP_ByteArrayInputStorage>(data, static_cast<int64_t>(size - 1));
  if (!in) return 0;
  {
    CIP_TIFFInfo info(&manager);
    if (info.load(in, page)) {
      // The page count walks the rest of the directory chain and comes back.
      info.total_pages();
      CIP_Vector<CIP_Engine*> extra(&manager);
      // Every extra sample gets an engine that reads the whole page.
      CIP_Engine* e = CIP_ReadTIFF(&manager).engine(in, info, split_extra ? &extra : nullptr, to_tzrle);
      for (size_t i = 0; i < extra.size(); ++i) fuzz_drain(extra[i]);
      fuzz_drain(e);
    }
  }
  in->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
