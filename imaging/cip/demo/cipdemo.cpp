// Runs a generated page through a chain of engines into a sink that writes a
// PGM file, and tells what it wrote. The furthest end-to-end path of the image
// library until the print path exists.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/operation/cip_nop.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_generateengine.h"
#include "framework/engine/cip_nooutputengine.h"
#include "framework/manager/cip_managerimpl.h"

using namespace cip;

namespace {

// A gray page: a horizontal ramp with a dark frame and a bright disc.
class PageEngine : public CIP_GenerateEngine {
 public:
  explicit PageEngine(CIP_Manager* manager) : CIP_GenerateEngine(manager) {}
  using CIP_GenerateEngine::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst) override {
    // The base runs first because the block size comes from header_. One block is one line, so at
    // 640 pixels of 8 bits each get() in execute() must offer 640 writable bytes.
    return CIP_GenerateEngine::initiate(header, dst) && dst->block_bytes(header_.line_bytes());
  }
  // Makes one line per call and returns false once height lines are out, which ends the page.
  bool execute() override {
    if (line_ >= header_.height) return false;
    uint8_t* out = dst_->get();
    if (!out) return false;
    const int64_t w = static_cast<int64_t>(header_.width), h = static_cast<int64_t>(header_.height);
    const int64_t y = static_cast<int64_t>(line_);
    for (int64_t x = 0; x < w; ++x) {
      int64_t dx = x - w / 2, dy = y - h / 2, r = h / 3;
      // Dividing by w - 1 makes the ramp reach both ends: at width 640, x = 0 gives 0 and x = 639
      // gives 255. A width of 1 would divide by zero.
      uint8_t v = static_cast<uint8_t>(x * 255 / (w - 1));
      // The disc inverts and flattens the ramp: at x = 320 the ramp value 127 becomes 255 - 31 =
      // 224. The frame test comes last so that it wins over both.
      if (dx * dx + dy * dy < r * r) v = static_cast<uint8_t>(255 - v / 4);
      if (x < 8 || y < 8 || x >= w - 8 || y >= h - 8) v = 0;
      out[x] = v;
    }
    ++line_;
    return dst_->release(header_.line_bytes());
  }

 private:
  uint64_t line_ = 0;
};

// Writes each line it reads to a PGM file.
class PgmSinkEngine : public CIP_NoOutputEngine, public CIP_BufferInputEngine {
 public:
  explicit PgmSinkEngine(CIP_Manager* manager) : CIP_NoOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  using CIP_BufferInputEngine::initiate;
  using CIP_BufferInputEngine::terminate;
  // The file is borrowed: the sink writes to it but leaves closing to the caller, so it must stay
  // open while execute() is called.
  bool initiate(const CIP_Header* header, CIP_SrcBuffer* src, FILE* file) {
    if (!CIP_BufferInputEngine::initiate(header, src)) return false;
    file_ = file;
    return src->block_bytes(header->line_bytes());
  }
  bool terminate() override { return CIP_BufferInputEngine::terminate(initiated_); }
  bool execute() override {
    uint64_t len = 0;
    const uint8_t* line = src_->get(&len);
    if (!line) return false;
    bool written = fwrite(line, 1, len, file_) == len;
    bytes_ += len;
    // release() stands before written so that the block is given back even when the write fell
    // short.
    return src_->release() && written;
  }
  uint64_t bytes() const { return bytes_; }

 private:
  using CIP_NoOutputEngine::manager_;
  FILE* file_ = nullptr;
  uint64_t bytes_ = 0;
};

class Build : public CIP_EngineCreator {
 public:
  explicit Build(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* page(const CIP_Header* header) {
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    return regist_engine(dst ? manager_->create_initiated<PageEngine>(header, dst) : nullptr, nullptr, dst);
  }
  PgmSinkEngine* sink(CIP_Engine* input, FILE* file) {
    // A missing input engine yields a null sink, so the caller can test the sink alone.
    CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
    if (!src) return nullptr;
    return static_cast<PgmSinkEngine*>(
        regist_engine(manager_->create_initiated<PgmSinkEngine>(input->header(), src, file), src, nullptr));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: cipdemo [OUT.pgm]\n"
            "runs a generated gray page through the image library into OUT.pgm (default out.pgm)\n", stdout);
    return 0;
  }
  const char* path = argc > 1 ? argv[1] : "out.pgm";
  const uint64_t width = 640, height = 480;
  FILE* file = fopen(path, "wb");
  if (!file) {
    fprintf(stderr, "cipdemo: cannot open %s: %s\n", path, strerror(errno));
    return 1;
  }
  // The byte count is kept for the closing message: "P5", "640 480" and "255" with their newlines
  // take 15 bytes, so a full file has 307215.
  int header_bytes = fprintf(file, "P5\n%llu %llu\n255\n", static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height));

  bool ok;
  uint64_t image_bytes = 0;
  // Declared outside the manager's scope because its code and text are still read after the
  // manager is gone.
  CIP_Status status(nullptr);
  {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    header.width = width;
    header.height = height;
    header.bits_per_sample = 8;
    header.samples_per_pixel = 1;
    header.color_type(CIP_ColorType_gray::instance());

    CIP_Engine* engine = Build(&manager).page(&header);
    for (int i = 0; i < 3; ++i) engine = CIP_Nop(&manager).engine(engine);
    PgmSinkEngine* sink = Build(&manager).sink(engine, file);
    // The sink drives the chain: each call asks for one line, and the loop ends when no more come
    // or a write fails.
    while (sink && sink->execute()) {
    }
    if (sink) image_bytes = sink->bytes();
    ok = manager.terminate(status);
  }
  if (fclose(file) != 0) ok = false;
  // The count also catches a chain that was never built or stopped early: a whole page is 640 *
  // 480 = 307200 bytes, and a null sink leaves 0.
  if (!ok || image_bytes != width * height) {
    fprintf(stderr, "cipdemo: failed: 0x%08X %s\n", static_cast<unsigned>(status.code()), status.text());
    return 1;
  }
  printf("cipdemo: wrote %s: %llu x %llu 8-bit gray PGM, %llu bytes (generator -> 3 copying engines -> sink)\n", path,
         static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
         static_cast<unsigned long long>(image_bytes + header_bytes));
  return 0;
}
