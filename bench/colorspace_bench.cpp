// 8-bit RGB to CMYK through the 33-point grid over a 100-megapixel image fed
// line by line from memory and written into a reused memory buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/colorspace/cip_colorspace.h"
#include "core/memory/cip_readmemory.h"
#include "core/memory/cip_writememory.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 10000;
constexpr uint64_t kHeight = 10000;
constexpr uint64_t kChunkLines = 1000;  // the chunk is handed over again until the image is complete

// Gradients with some texture, so every grid cell and all tetrahedra are visited.
const std::vector<uint8_t>& chunk() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kWidth * kChunkLines * 3);
    uint8_t* p = b.data();
    for (uint64_t y = 0; y < kChunkLines; ++y)
      for (uint64_t x = 0; x < kWidth; ++x) {
        *p++ = static_cast<uint8_t>(x * 255 / kWidth);
        *p++ = static_cast<uint8_t>(y * 255 / kChunkLines + (x * 13 % 17));
        *p++ = static_cast<uint8_t>((x + y) * 7 + (x * y % 29));
      }
    return b;
  }();
  return bytes;
}

struct Chunks {
  uint64_t left = 0;
};

bool next_chunk(CIP_ReadMemoryCallbackInfo* info) {
  auto* chunks = reinterpret_cast<Chunks*>(info->user);
  if (chunks->left == 0) return false;
  --chunks->left;
  info->data = chunk().data();
  info->size = chunk().size();
  return true;
}

// The same output buffer again: the bench measures the conversion, not memory.
bool same_buffer(CIP_WriteMemoryCallbackInfo* info) {
  auto* buffer = reinterpret_cast<std::vector<uint8_t>*>(info->user);
  info->data = buffer->data();
  info->size = buffer->size();
  return true;
}

void BM_RgbToCmykGrid(benchmark::State& state) {
  const std::vector<uint8_t>& first = chunk();
  std::vector<uint8_t> output(4u << 20);
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 8, 3);
    header.color_type(CIP_ColorType_s_rgb::instance());
    Chunks chunks{kHeight / kChunkLines - 1};
    uint64_t position = 0;
    CIP_Engine* e = CIP_ReadMemory(&manager).engine(&header, first.data(), first.size(), &position,
                                                    {next_chunk, reinterpret_cast<uintptr_t>(&chunks)});
    e = CIP_ColorSpace(&manager).engine(e, CIP_ColorType_cmyk::instance());
    uint64_t written = 0;
    CIP_Engine* writer = CIP_WriteMemory(&manager).engine(e, output.data(), output.size(), &written, same_buffer,
                                                          reinterpret_cast<uintptr_t>(&output));
    if (!writer) {
      state.SkipWithError("no pipeline");
      break;
    }
    while (writer->execute()) {
    }
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    if (written != kWidth * kHeight * 4) state.SkipWithError("short output");
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight * 3));
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kWidth * kHeight) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RgbToCmykGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
