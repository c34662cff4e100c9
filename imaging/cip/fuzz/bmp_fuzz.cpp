// Feeds arbitrary bytes to the BMP reader: detection, headers, colour table and every line.
#include "core/bmp/source/cip_bmpinfo.h"
#include "core/bmp/source/cip_readbmp.h"
#include "fuzz_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_format::run<cip::CIP_BMPInfo, cip::CIP_ReadBMP>(data, size);
}
