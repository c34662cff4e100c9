// Feeds arbitrary bytes to the Flate decode operation; every other input is
// first made a valid zlib stream so that inflate gets past the header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/decode/cip_decodeflate.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint16_t bits = (data[0] & 1) ? 8 : 1;
  const uint16_t samples = 1 + ((data[0] >> 1) & 3);
  const bool raw_deflate = data[0] & 8;
  const uint32_t width = 1 + (data[1] | (data[2] & 15) << 8);  // 1..4096
  const uint32_t height = 1 + (data[3] & 63);
  std::vector<uint8_t> coded;
  if (raw_deflate) coded = {0x78, 0x9C};  // a zlib header before the fuzzed deflate data
  coded.insert(coded.end(), data + 4, data + size);
  if (coded.empty()) return 0;

  CIP_ManagerImpl<> manager;
  CIP_Header header(&manager);
  header.width = width;
  header.height = height;
  header.bits_per_sample = bits;
  header.samples_per_pixel = samples;
  header.color_type(samples == 1 ? CIP_ColorType_gray::instance() : CIP_ColorType_unknown::instance());
  header.encode_type(CIP_EncodeType_flate::instance());
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, coded.data(), coded.size());
  fuzz_drain(in ? CIP_DecodeFlate(&manager).engine(in) : nullptr);
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
