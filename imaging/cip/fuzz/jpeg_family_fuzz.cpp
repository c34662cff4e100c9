// Feeds arbitrary bytes to the JFIF and Adobe JPEG readers (YCCK and CMYK
// conversions included); each engine is read to its end.
#include "core/jfif/source/cip_readjfif.h"
#include "core/jpegadobe/source/cip_readjpegadobe.h"
#include "jpeg_family_reader.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpeg_family_run(data, size, [&](CIP_ManagerImpl<>& m, CIP_ByteArrayInputStorage* in) {
    jpeg_family_drain(CIP_ReadJFIF(&m).engine(in, 256));
  });
  jpeg_family_run(data, size, [&](CIP_ManagerImpl<>& m, CIP_ByteArrayInputStorage* in) {
    jpeg_family_drain(CIP_ReadJPEGAdobe(&m).engine(in, 256));
  });
  return 0;
}
