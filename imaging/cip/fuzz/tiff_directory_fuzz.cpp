// Feeds arbitrary bytes to the TIFF page walk, directory loader and page
// validation. Every directory that loads is written out, loaded back from
// what was written and written again: the two writes must match byte for
// byte, or the loader and the writer disagree about a tag.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/manager/cip_managerimpl.h"

using namespace cip;

namespace {

constexpr uint32_t kAt = 8;  // after where a file header would be

// The directory written at kAt; empty when the writer refuses it.
std::vector<uint8_t> written(CIP_ManagerImpl<>& manager, CIP_TIFFImageFileDirectory& directory,
                             CIP_TIFFImageFileHeader::EndianType endian) {
  std::vector<uint8_t> bytes;
  CIP_MemoryOutputStorage* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
  if (!out) return bytes;
  const uint8_t header[kAt] = {};
  if (out->write(header, kAt) == kAt && directory.save(out, endian)) {
    CIP_InputStorage* back = out->create_input();
    if (back) {
      bytes.resize(static_cast<size_t>(back->size()));
      if (!back->seek(0) || back->read(bytes.data(), back->size()) != back->size()) __builtin_trap();
      back->destroy();
    }
  }
  out->destroy();
  return bytes;
}

void round_trip(CIP_ManagerImpl<>& manager, CIP_TIFFImageFileDirectory& directory,
                CIP_TIFFImageFileHeader::EndianType endian) {
  const std::vector<uint8_t> once = written(manager, directory, endian);
  if (once.empty()) return;
  CIP_ByteArrayInputStorage* in =
      manager.create_initiated<CIP_ByteArrayInputStorage>(once.data(), static_cast<int64_t>(once.size()));
  if (!in) return;
  CIP_TIFFImageFileDirectory again(&manager);
  if (!again.load(in, kAt, endian, 0)) __builtin_trap();
  if (written(manager, again, endian) != once) __builtin_trap();
  in->destroy();
}

}  // namespace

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
      round_trip(manager, directory, info.endian_type());
    }
    // The raw directory loader, at an offset taken from the input itself.
    if (size >= 4) {
      uint32_t offset = static_cast<uint32_t>(data[size - 1]) | static_cast<uint32_t>(data[size - 2]) << 8;
      CIP_TIFFImageFileDirectory directory(&manager);
      for (int endian = 0; endian < 2; ++endian) {
        auto e = static_cast<CIP_TIFFImageFileHeader::EndianType>(endian);
        if (directory.load(in, offset, e, data[size - 3] & 7)) {
          round_trip(manager, directory, e);
          directory.skip(in, offset, e);
        }
      }
    }
  }
  in->destroy();
  return 0;
}
