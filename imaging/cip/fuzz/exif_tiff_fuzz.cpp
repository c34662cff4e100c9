// Feeds arbitrary bytes to the Exif TIFF info and reader; the engine is read
// to its end.
#include "core/exiftiff/source/cip_readexiftiff.h"
#include "jpeg_family_reader.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpeg_family_run(data, size, [&](CIP_ManagerImpl<>& m, CIP_ByteArrayInputStorage* in) {
    jpeg_family_drain(CIP_ReadExifTIFF(&m).engine(in));
  });
  return 0;
}
