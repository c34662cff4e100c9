// Feeds arbitrary bytes to the LZW engine in its TIFF and GIF forms, as one
// stream or as joined strips, with the predictor behind it for 8-bit rows.
#include <cstddef>
#include <cstdint>

#include "core/decode/cip_decodelzwoption.h"
#include "core/lzw/cip_decodelzwengine.h"
#include "core/lzw/cip_reconstructdiff.h"
#include "core/lzw/cip_recoverhorizontaldifference8.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "fuzz_setup.h"

using namespace cip;

namespace {

// Deriving from the creator gives access to the manager and to engine registration. A failed
// buffer or engine goes on to regist_engine as null.
class Op : public CIP_EngineCreator {
 public:
  explicit Op(CIP_Manager* m) : CIP_EngineCreator(m) {}
  CIP_Engine* engine(CIP_InputStorage* storage, const CIP_Header* header, const CIP_DecodeLZWOption* option) {
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeLZWEngine>(storage, header, dst, option) : nullptr;
    return regist_engine(e, nullptr, dst);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  // Bit 0 picks GIF over TIFF, bit 1 the bit order and bits 2 to 4 the depth. Flags of 0x0E mean
  // TIFF, bit order 1 and 8 bits.
  const uint8_t flags = setup.u8();
  const bool tiff = !(flags & 1);
  const int32_t bit_order = (flags >> 1) & 1;
  // Every depth the engine takes; the predictor follows 8-bit rows.
  static const uint16_t kBits[] = {1, 2, 4, 8, 16, 32, 8, 8};
  const uint16_t bits = kBits[(flags >> 2) & 7];
  const uint16_t samples = setup.u16();
  const uint32_t width = setup.u32();
  const uint32_t height = setup.u32();
  const uint32_t strips = setup.u8() & 3;  // 0: one coded stream
  const uint8_t code_size = setup.u8();
  // Only the low four bits count here, so 7 gives a GIF code size of 8. Bits 5 and 6 of the same
  // byte steer the predictor further down.
  const uint64_t min_code_size = tiff ? 8 : 1 + (code_size & 15);  // 1..16, above 11 refused

  CIP_ManagerImpl<> manager;
  CIP_Vector<unsigned int> counts(&manager);
  // The strip sizes come out of the setup before the remaining bytes are taken as coded data. They
  // are not matched to the real data length.
  for (uint32_t i = 0; i < strips; ++i) counts.push_back(setup.u16());
  data = setup.data();
  size = setup.size();
  // With 3 strips and a height of 100 this is 26 rows. The sum is 64-bit because one strip at the
  // largest height gives 2147483648, which is then capped to INT32_MAX.
  const uint64_t strip_rows = 1 + uint64_t{height} / (strips + 1);
  const int32_t rows_per_strip = strips ? static_cast<int32_t>(strip_rows < INT32_MAX ? strip_rows : INT32_MAX) : 0;

  CIP_Header header(&manager);
  header.width = width;
  header.height = height;
  header.bits_per_sample = bits;
  header.samples_per_pixel = samples;
  header.color_type(samples == 1 ? CIP_ColorType_gray::instance() : CIP_ColorType_unknown::instance());
  CIP_DecodeLZWOption option(&manager, min_code_size, tiff, bit_order, bits == 8, rows_per_strip, &counts);
  auto* storage = manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data),
                                                                      static_cast<int64_t>(size));
  CIP_Engine* e = storage ? Op(&manager).engine(storage, &header, &option) : nullptr;
  if (storage) storage->destroy();
  // The option asks for a predictor only at 8 bits. Bit 5 of code_size selects the
  // horizontal-difference engine; otherwise bit 6 becomes the flag of CIP_ReconstructDiff.
  if (e && option.predictor()) {
    e = (code_size & 32) ? CIP_RecoverHorizontalDifference8(&manager).engine(e)
                     : CIP_ReconstructDiff(&manager).engine(e, (code_size & 64) != 0);
  }
  // The engine is read before the manager that created it is terminated.
  fuzz_drain(e);
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
