// Feeds arbitrary bytes to the BMP RLE8 and RLE4 row decoders, directly and
// through the decode engine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/winrle/cip_decodewinrleengine.h"
#include "core/winrle/winrle4decoder.h"
#include "core/winrle/winrle8decoder.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"
#include "fuzz_setup.h"

using namespace cip;

namespace {

// Hands the decoder one byte per call from memory it does not own, so data must outlive it. Once
// pos_ reaches size_, next() answers false and leaves *byte untouched.
class Bytes : public SourceDataProvider {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool next(uint8_t* byte) override {
    if (pos_ >= size_) return false;
    *byte = data_[pos_++];
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class Op : public CIP_EngineCreator {
 public:
  explicit Op(CIP_Manager* m) : CIP_EngineCreator(m) {}
  CIP_Engine* engine(CIP_Engine* input) {
    CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
    if (!src) return nullptr;
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeWinRLEEngine>(input->header(), src, dst) : nullptr;
    // Also reached with a null e, so the reader and proxy already taken are still passed on.
    return regist_engine(e, src, dst);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetup setup(data, size);
  // Only the lowest bit counts: 6 picks RLE8 and 7 picks RLE4. The header below uses the same
  // choice, so both runs decode one format.
  const bool rle4 = setup.u8() & 1;
  const uint32_t width = setup.u32();
  const uint32_t height = setup.u32();
  data = setup.data();
  size = setup.size();

  {
    Bytes in(data, size);
    WinRLE8Decoder d8(&in, width);
    WinRLE4Decoder d4(&in, width);
    // Both decoders are built on one source, but rows are asked of the chosen one alone.
    WinRLEDecoder& d = rle4 ? static_cast<WinRLEDecoder&>(d4) : d8;
    // A row the decoder refused is never allocated.
    std::vector<uint8_t> row(d.valid() ? width : 0);
    // height can be far more than the data fills; the loop ends early once valid() turns false or
    // a row fails.
    for (uint32_t y = 0; y < height && d.valid(); ++y) {
      uint32_t r = d.decode_row(row.data());
      // kExtraData does not end the walk: like 0, it lets the next row be decoded.
      if (r != 0 && r != WinRLEDecoder::kExtraData) break;
    }
  }

  // The byte-array reader needs at least one byte.
  static const uint8_t kEnd[2] = {0, 1};
  if (size == 0) {
    data = kEnd;
    size = 1;
  }
  CIP_ManagerImpl<> manager;
  {
    CIP_Header header(&manager);
    header.width = width;
    header.height = height;
    header.bits_per_sample = rle4 ? 4 : 8;
    header.samples_per_pixel = 1;
    header.color_type(CIP_ColorType_s_rgb::instance());
    header.encode_type(rle4 ? CIP_EncodeType_win_rle4::instance() : CIP_EncodeType_win_rle8::instance());
    // Two entries of three 8-bit channels take 2 * 3 = 6 bytes: black, then white.
    const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
    header.palette().bits = 8;
    header.palette().channels = 3;
    header.palette().entries = 2;
    header.palette().value(table, sizeof table);
    CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, data, size);
    fuzz_drain(Op(&manager).engine(input));
  }
  // The inner block has closed, so the header built on the manager is gone before terminate()
  // runs.
  CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}
