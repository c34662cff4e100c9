// Feeds arbitrary run-length streams to the run store and to the engines that
// read tz_rle input: inversion, crop and decoding.
#include <cstddef>
#include <cstdint>

#include "core/memory/cip_readbytearray.h"
#include "core/not/cip_not.h"
#include "core/tzrle/cip_croptzrle.h"
#include "core/tzrle/cip_decodetzrleengine.h"
#include "core/tzrle/cip_tzrlebuffer.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "fuzz_setup.h"

using namespace cip;

namespace {

class DecodeOp : public CIP_EngineCreator {
 public:
  explicit DecodeOp(CIP_Manager* m) : CIP_EngineCreator(m) {}
  CIP_Engine* engine(CIP_Engine* input) {
    CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
    if (!src) return nullptr;
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeTZRLEEngine>(input->header(), src, dst) : nullptr;
    return regist_engine(e, src, dst);
  }
};

void set_header(CIP_Header& header, uint64_t width, uint64_t height) {
  header.width = width;
  header.height = height;
  header.bits_per_sample = 1;
  header.samples_per_pixel = 1;
  header.color_type(CIP_ColorType_gray::instance());
  header.encode_type(CIP_EncodeType_tz_rle::instance());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  // A run line's positions are 32-bit: so are the width and height.
  const uint64_t width = setup.u32();
  const uint64_t height = setup.u32();
  const uint64_t block = 8 * (1 + (setup.u8() & 7));
  // The rectangle starts inside the picture (else it is refused at once);
  // its size is free.
  const uint32_t x = width ? setup.u32() % width : setup.u32();
  const uint32_t y = height ? setup.u32() % height : setup.u32();
  const uint32_t crop_width = setup.u32(), crop_height = setup.u32();
  data = setup.data();
  size = setup.size();
  // The byte-array reader needs at least one byte.
  static const uint8_t kOne[1] = {0};
  if (size == 0) {
    data = kOne;
    size = 1;
  }

  for (int pass = 0; pass < 4; ++pass) {
    CIP_ManagerImpl<> manager;
    {
      CIP_Header header(&manager);
      set_header(header, width, height);
      CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, data, size);
      switch (pass) {
        case 0: {
          // The store read in small blocks, every line walked and combined.
          CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
          if (src && src->block_bytes(block)) {
            CIP_TZRLEBuffer* store = manager.create_initiated<CIP_TZRLEBuffer>(src, &header);
            if (store) {
              CIP_TZRLERunIterator acc(&manager);
              // A consumer stops at the store's first error, as the engines do.
              for (uint64_t i = 0; i < store->line_count() && !manager.has_error(); ++i) {
                CIP_TZRLERunIterator it = store->read_runs(i), end = store->append_runs(i);
                while (it.valid() && it != end) it.advance();
                CIP_TZRLERunIterator both(&manager);
                both.intersect(acc, store->read_runs(i));
                acc.unite(acc, store->read_runs(i));
              }
              store->destroy();
            }
          }
          if (src) src->destroy();
          break;
        }
        case 1:
          fuzz_drain(CIP_Not(&manager).engine(input));
          break;
        case 2:
          fuzz_drain(CIP_CropTZRLE(&manager).engine(input, x, y, crop_width, crop_height));
          break;
        default:
          fuzz_drain(DecodeOp(&manager).engine(input));
          break;
      }
    }
    CIP_Status status(&manager);
    manager.terminate(status);
  }
  return 0;
}
