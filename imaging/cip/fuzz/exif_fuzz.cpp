// Feeds arbitrary bytes to the Exif loader as the TIFF structure of an Exif
// block, and, for data that starts a JPEG stream, to the Exif JPEG info.
#include "core/exif/source/cip_exifinfobase.h"
#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/exifjpeg/source/cip_readexifjpeg.h"
#include "jpeg_family_reader.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpeg_family_run(data, size, [&](CIP_ManagerImpl<>& m, CIP_ByteArrayInputStorage* in) {
    CIP_ExifInfoBase loader(&m);
    loader.load_attributes(in);
    CIP_ExifAttributes copy(&m);
    copy = loader;
    in->to_begin();
    if (size > 2 && data[0] == 0xFF && data[1] == 0xD8) jpeg_family_drain(CIP_ReadExifJPEG(&m).engine(in, 256));
  });
  return 0;
}
