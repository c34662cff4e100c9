/*
 * Produces a predictable byte pattern one line at a time and collects a stream into a vector, so
 * tests can compare what went in with what came out. The generator's creator makes the buffer the
 * generator writes to, the sink's creator takes the source buffer of the engine before it, and
 * pull steps the sink until it answers false. The generator and pattern_image share pattern_byte,
 * so the image is the expected output for the same seed and line length.
 */
#include "support/cip_test_engines.h"

#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip_test {

using namespace cip;

std::vector<uint8_t> pattern_image(uint64_t line_bytes, uint64_t height, uint32_t seed) {
  std::vector<uint8_t> image(line_bytes * height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < line_bytes; ++x) image[y * line_bytes + x] = pattern_byte(x, y, seed);
  return image;
}

bool GeneratorEngine::initiate(const CIP_Header* header, CIP_DstBuffer* dst, uint32_t seed) {
  if (!CIP_GenerateEngine::initiate(header, dst)) return false;
  seed_ = seed;
  // A block holds exactly one line, which is what execute fills each time.
  return dst->block_bytes(header_.line_bytes());
}

bool GeneratorEngine::execute() {
  // The normal end answers false just as a failure does; the two differ only in the manager's
  // status.
  if (lines_ >= header_.height) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  uint64_t n = header_.line_bytes();
  for (uint64_t x = 0; x < n; ++x) out[x] = pattern_byte(x, lines_, seed_);
  ++lines_;
  return dst_->release(n);
}

bool SinkEngine::initiate(const CIP_Header* header, CIP_SrcBuffer* src, std::vector<uint8_t>* out) {
  if (!no_error()) return false;
  if (!CIP_BufferInputEngine::initiate(header, src)) return false;
  out_ = out;
  return true;
}

bool SinkEngine::execute() {
  uint64_t len = 0;
  const uint8_t* p = src_->get(&len);
  if (!p) return false;
  // A null out drops the data but still drains the input. The copy must come before release gives
  // the block back.
  if (out_) out_->insert(out_->end(), p, p + len);
  return src_->release();
}

CIP_Engine* TestGenerate::engine(const CIP_Header* header, uint32_t seed) {
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<GeneratorEngine>(header, dst, seed) : nullptr;
  return regist_engine(e, nullptr, dst);
}

CIP_Engine* TestSink::engine(CIP_Engine* input, std::vector<uint8_t>* out) {
  // Null is passed on, so a failed engine can be handed straight in.
  if (!input) return nullptr;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_Engine* e = manager_->create_initiated<SinkEngine>(input->header(), src, out);
  return regist_engine(e, src, nullptr);
}

void make_header(CIP_Header& header, uint64_t width, uint64_t height, uint16_t bits, uint16_t samples) {
  header.width = width;
  header.height = height;
  header.bits_per_sample = bits;
  header.samples_per_pixel = samples;
  header.data_type(CIP_DataType_u_integer::instance());
  header.color_type(samples == 1 ? CIP_ColorType_gray::instance()
                                 : samples == 3 ? CIP_ColorType_s_rgb::instance() : CIP_ColorType_cmyk::instance());
}

uint64_t pull(CIP_Engine* sink) {
  uint64_t steps = 0;
  while (sink && sink->execute()) ++steps;
  return steps;
}

}  // namespace cip_test
