// Band spans and 1-bit rows against pixman on an a1 image: an A0 band at
// 600 dpi (19866 pixels wide), spans of 8, 256 and 19866 pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <vector>

#include "Cmd_Bnd.h"
#include "JOBDATA.h"

namespace {

constexpr LONG kWidth = 19866;
constexpr LONG kRows = 64;
// For 19866 pixels this is 621 words, or 2484 bytes, with 6 spare bits at the end of each row.
constexpr LONG kStride = (kWidth + 31) / 32 * 4;  // pixman wants 32-bit rows

// The job data holds raw pointers to this object's plane and scratch, so a band must stay where it
// was built.
struct OurBand {
  std::unique_ptr<JOBDATA> jd{new JOBDATA{}};
  std::vector<BYTE> plane = std::vector<BYTE>(static_cast<size_t>(kStride) * kRows);
  BANDSCRATCH scratch{};
  OurBand() {
    TIFFPAGEINFO& p = jd->pageInfo;
    // The index of the last row, 63, not the number of rows.
    p.bandBottom = kRows - 1;
    p.bandRight = kWidth;
    p.bandWidth = kWidth;
    p.bytesPerLine = kStride;
    p.planeBits[0] = plane.data();
    p.halftoneGrays = 1;
    CmdBnd_State(&p, CMDBND_BACKGROUND) = -1;
    jd->band = &scratch;
  }
};

struct PixmanBand {
  // Must be declared before the image: members are initialised in this order, and the image draws
  // straight into this memory without owning it. The size is in 32-bit words, whereas pixman takes
  // the stride in bytes.
  std::vector<uint32_t> bits = std::vector<uint32_t>(static_cast<size_t>(kStride) / 4 * kRows);
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a1, kWidth, kRows, bits.data(), kStride);
  ~PixmanBand() { pixman_image_unref(image); }
};

// Spans start 3 pixels into a byte so that both edges are partial.
LONG span_x(LONG width) { return width >= kWidth ? 0 : 3; }
// A full-width request starts at pixel 0, since a start at 3 would run past the row. A span of 8
// covers pixels 3 to 10: five in the first byte and three in the second.
LONG span_w(LONG width) { return width >= kWidth ? kWidth : width; }

void CmdBnd_FillSpan_Solid(benchmark::State& state) {
  OurBand band;
  CmdBnd_SetRasterMode(band.jd.get(), 'n', 'o');
  // The halftone benchmark differs in this level alone, so the two timings show what the gray
  // level costs.
  CmdBnd_SetGrayLevel(band.jd.get(), 0);
  const LONG w = span_w(state.range(0)), x = span_x(state.range(0));
  LONG y = 0;
  for (auto _ : state) {
    CmdBnd_FillSpan(band.jd.get(), x, y, w);
    // Stays within the 64 rows of the band; from the 65th pass on, spans land on rows already
    // drawn.
    y = (y + 1) % kRows;
  }
  benchmark::DoNotOptimize(band.plane.data());
  // Items are pixels, so the rates can be compared across widths and between the two libraries.
  state.SetItemsProcessed(state.iterations() * w);
}

void Pixman_FillRectangle(benchmark::State& state) {
  PixmanBand band;
  // An a1 image keeps only alpha, so the full alpha sets the bits and the black colour has no
  // effect.
  const pixman_color_t ink = {0, 0, 0, 0xFFFF};
  const LONG w = span_w(state.range(0)), x = span_x(state.range(0));
  LONG y = 0;
  for (auto _ : state) {
    // The casts lose nothing: 19866 fits both the signed and the unsigned 16-bit fields.
    const pixman_rectangle16_t rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w), 1};
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, band.image, &ink, 1, &rect);
    y = (y + 1) % kRows;
  }
  benchmark::DoNotOptimize(band.bits.data());
  state.SetItemsProcessed(state.iterations() * w);
}

void CmdBnd_FillSpan_Halftone(benchmark::State& state) {
  OurBand band;
  CmdBnd_SetRasterMode(band.jd.get(), 'n', 'o');
  CmdBnd_SetGrayLevel(band.jd.get(), 128);
  const LONG w = span_w(state.range(0)), x = span_x(state.range(0));
  LONG y = 0;
  for (auto _ : state) {
    CmdBnd_FillSpan(band.jd.get(), x, y, w);
    y = (y + 1) % kRows;
  }
  state.SetItemsProcessed(state.iterations() * w);
}

// A source row of alternating bytes, drawn by OR.
std::vector<BYTE> source_row() {
  std::vector<BYTE> row(static_cast<size_t>(kStride));
  // Both values have four bits set, so half of the source pixels are ink.
  for (size_t i = 0; i < row.size(); ++i) row[i] = (i % 2) ? 0xA5 : 0x3C;
  return row;
}

void CmdBnd_PutRow_Or(benchmark::State& state) {
  OurBand band;
  CmdBnd_SetRasterMode(band.jd.get(), 'n', 'o');
  const std::vector<BYTE> row = source_row();
  const LONG w = span_w(state.range(0)), x = span_x(state.range(0));
  LONG y = 0;
  for (auto _ : state) {
    CmdBnd_PutRow(band.jd.get(), x, y, w, 1, row.data(), kStride, 1);
    y = (y + 1) % kRows;
  }
  benchmark::DoNotOptimize(band.plane.data());
  state.SetItemsProcessed(state.iterations() * w);
}

void Pixman_CompositeRow(benchmark::State& state) {
  PixmanBand band;
  std::vector<BYTE> row = source_row();
  // The image reads the row in place, so the vector must live until the image is released.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a1, kWidth, 1, reinterpret_cast<uint32_t*>(row.data()), kStride);
  const LONG w = span_w(state.range(0)), x = span_x(state.range(0));
  LONG y = 0;
  for (auto _ : state) {
    // With 1-bit alpha on both sides, OVER sets a pixel when either source or target has it set,
    // which matches the OR of CmdBnd_PutRow_Or.
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, band.image, 0, 0, 0, 0, x, y, w, 1);
    y = (y + 1) % kRows;
  }
  pixman_image_unref(src);
  benchmark::DoNotOptimize(band.bits.data());
  state.SetItemsProcessed(state.iterations() * w);
}

BENCHMARK(CmdBnd_FillSpan_Solid)->Arg(8)->Arg(256)->Arg(kWidth);
BENCHMARK(Pixman_FillRectangle)->Arg(8)->Arg(256)->Arg(kWidth);
BENCHMARK(CmdBnd_FillSpan_Halftone)->Arg(8)->Arg(256)->Arg(kWidth);
BENCHMARK(CmdBnd_PutRow_Or)->Arg(8)->Arg(256)->Arg(kWidth);
BENCHMARK(Pixman_CompositeRow)->Arg(8)->Arg(256)->Arg(kWidth);

}  // namespace

BENCHMARK_MAIN();
