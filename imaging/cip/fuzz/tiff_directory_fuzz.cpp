// Feeds arbitrary bytes to the TIFF page walk, directory loader and page
// validation, then writes the loaded directory back out.
#include <cstddef>
#include <cstdint>

#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/manager/cip_managerimpl.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CIP_ManagerImpl<> manager;
  CIP_ByteArrayInputStorage* in = manager.create_initiated<CIP_ByteArrayInputStorage>(data, static_cast<int64_t>(size));
  if (!in) return 0;
  {
    CIP_TIFFInfo info(&manager);
    for (uint32_t page = 0; page < 4; ++page) {
      in->seek(0);
      manager.clear();
      if (!info.load(in, page)) continue;
      CIP_TIFFImageFileDirectory directory(&manager);
      if (!info.put_tags(directory)) continue;
      CIP_MemoryOutputStorage* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
      if (!out) continue;
      directory.save(out, info.endian_type());
      out->destroy();
    }
    // The raw directory loader, at an offset taken from the input itself.
    if (size >= 4) {
      uint32_t offset = static_cast<uint32_t>(data[size - 1]) | static_cast<uint32_t>(data[size - 2]) << 8;
      CIP_TIFFImageFileDirectory directory(&manager);
      for (int endian = 0; endian < 2; ++endian) {
        auto e = static_cast<CIP_TIFFImageFileHeader::EndianType>(endian);
        if (directory.load(in, offset, e, data[size - 3] & 7)) directory.skip(in, offset, e);
      }
    }
  }
  in->destroy();
  return 0;
}
