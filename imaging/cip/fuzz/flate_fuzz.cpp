// Feeds arbitrary bytes to the Flate decode operation; every other input is
// first made a valid zlib stream so that inflate gets past the header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/decode/cip_decodeflate.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "fuzz_setup.h"

using namespace cip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  const uint8_t flags = setup.u8();
  // The depths the engine takes, and one it refuses.
  static const uint16_t kBits[] = {1, 8, 1, 8, 1, 8, 4, 16};
  const uint16_t bits = kBits[flags & 7];
  const bool raw_deflate = flags & 8;
  const uint16_t samples = setup.u16();
  const uint32_t width = setup.u32();
  const uint32_t height = setup.u32();
  std::vector<uint8_t> coded;
  if (raw_deflate) coded = {0x78, 0x9C};  // a zlib header before the fuzzed deflate data
  coded.insert(coded.end(), setup.data(), setup.data() + setup.size());
  // The byte-array reader needs at least one byte.
  if (coded.empty()) coded.push_back(0);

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
