// Brushes and pattern fills: density cells, composed cells, colour pattern
// bits and the band state a brush sets.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Cmd_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PATFILL.h"
#include "TzDmItem.h"
#include "VPRINT.h"
#include "band_recorder.h"

namespace {

using Calls = std::vector<std::string>;

bool Bit(const BYTE* cell, int row, int column) { return cell[row * 3 + column / 8] & (0x80 >> (column % 8)); }

std::vector<BYTE> Cell(LONG index) {
  std::vector<BYTE> cell(DENSITY_CELL_BYTES);
  Pattern_DensityCell(index, cell.data());
  return cell;
}

// Dots in one 6 x 6 tile (the top-left one).
int TileDots(const std::vector<BYTE>& cell) {
  int dots = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) dots += Bit(cell.data(), r, c);
  return dots;
}

TEST(DensityCells, CountsGrowthAndTiles) {
  EXPECT_EQ(Cell(0), std::vector<BYTE>(72, 0x00));
  EXPECT_EQ(Cell(1), Cell(0));  // 1 is taken as 0
  EXPECT_EQ(Cell(20), std::vector<BYTE>(72, 0xFF));
  for (LONG k = 2; k <= 18; ++k) {
    const std::vector<BYTE> cell = Cell(k);
    EXPECT_EQ(TileDots(cell), 2 * (k - 1)) << k;
    // The tile repeats four times across and down.
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) ASSERT_EQ(Bit(cell.data(), r, c), Bit(cell.data(), r % 6, c % 6)) << k;
  }
  // Cell 2's tile and cell 19's two holes a 12 x 12 tile.
  const std::vector<BYTE> two = Cell(2);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Bit(two.data(), r, c), (r == 0 && c == 2) || (r == 3 && c == 5));
  const std::vector<BYTE> nineteen = Cell(19);
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 24; ++c)
      EXPECT_EQ(Bit(nineteen.data(), r, c), !((r % 12 == 3 && c % 12 == 8) || (r % 12 == 9 && c % 12 == 2)))
          << r << "," << c;
  // Each cell keeps every dot of the one before (cell 1 left out).
  std::vector<BYTE> before = Cell(0);
  for (LONG k = 2; k <= 20; ++k) {
    const std::vector<BYTE> cell = Cell(k);
    for (int i = 0; i < 72; ++i) ASSERT_EQ(cell[i] & before[i], before[i]) << "cell " << k;
    before = cell;
  }
}

// A gray colour (red low) of level v.
DWORD Gray(BYTE v) { return DWORD(v) | DWORD(v) << 8 | DWORD(v) << 16; }

TEST(DensityCells, GraysFiftyToNinetyNineUseCellZero) {
  for (BYTE v = 0; v < 255; ++v) {
    const LONG gray = Pattern_GrayValue(Gray(v));
    if (gray >= 50 && gray <= 99) {
      EXPECT_EQ(Pattern_CellIndex(Gray(v)), 0) << int(v);
    }
  }
  EXPECT_EQ(Pattern_GrayValue(Gray(255)), 1000);
  EXPECT_EQ(Pattern_GrayValue(0x0000FF), 300);  // red
  EXPECT_EQ(Pattern_CellIndex(Gray(255)), 20);
  // Both colours in 50..99: the composed cell is cell 0 whatever the mask.
  BYTE area[192];
  const BYTE mask[8] = {0xAA, 0x55, 0xF0, 0x0F, 0xFF, 0x00, 0x81, 0x7E};
  std::memcpy(area, mask, 8);
  ASSERT_TRUE(Pattern_Compose(nullptr, area, Gray(13), Gray(25)));
  EXPECT_EQ(std::vector<BYTE>(area, area + 72), Cell(0));
  // Black foreground, white background: the mask itself, tripled and repeated.
  std::memcpy(area, mask, 8);
  ASSERT_TRUE(Pattern_Compose(nullptr, area, 0, Gray(255)));
  for (int r = 0; r < 24; ++r)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(area[r * 3 + b], mask[r % 8]);
  // Two planes, a colour on white: the inverse of that same cell.
  std::memcpy(area, mask, 8);
  ASSERT_TRUE(Pattern_ComposeTwoPlane(nullptr, area, 0, 0x00FF00));
  for (int r = 0; r < 24; ++r) EXPECT_EQ(area[r * 3], BYTE(~mask[r % 8]));
}

// Three-byte pixels (blue, green, red) of one row.
std::vector<BYTE> Row(const std::vector<DWORD>& colors) {
  std::vector<BYTE> row;
  for (DWORD c : colors) row.insert(row.end(), {BYTE(c >> 16), BYTE(c >> 8), BYTE(c)});
  return row;
}

// A colour (red low) whose gray value is exactly `gray`.
DWORD ColorOfGray(LONG gray) {
  for (DWORD r = 0; r < 256; ++r)
    for (DWORD g = 0; g < 256; ++g)
      for (DWORD b = 0; b < 256; b += 5)
        if (Pattern_GrayValue(r | g << 8 | b << 16) == gray) return r | g << 8 | b << 16;
  return 0xFFFFFFFF;
}

TEST(ColorPatterns, InkThresholdAndRepeatedLeadingPixels) {
  const DWORD ink = ColorOfGray(549), paper = ColorOfGray(550);
  ASSERT_NE(ink, 0xFFFFFFFFu);
  ASSERT_NE(paper, 0xFFFFFFFFu);
  BYTE bits[2] = {};
  Pattern_BitsFromBgr(Row({ink, paper}).data(), 2, 1, bits);
  EXPECT_EQ(bits[0], 0x80);
  // 12 pixels: 1011 0110 0111, the spare bits repeat 1011.
  const DWORD k = 0, w = 0xFFFFFF;
  const std::vector<BYTE> twelve = Row({k, w, k, k, w, k, k, w, w, k, k, k});
  Pattern_BitsFromBgr(twelve.data(), 12, 1, bits);
  EXPECT_EQ(bits[0], 0xB6);
  EXPECT_EQ(bits[1], 0x7B);
  // 5 pixels: one byte, the spare bits stay 0.
  bits[0] = 0xFF;
  Pattern_BitsFromBgr(Row({k, k, k, k, k}).data(), 5, 1, bits);
  EXPECT_EQ(bits[0], 0xF8);
}

// A realized brush with its pattern rows (32-bit padded) and colour table.
struct Realized {
  std::vector<BYTE> bytes;
  REALIZEDBRUSH* rb() { return reinterpret_cast<REALIZEDBRUSH*>(bytes.data()); }
  Realized(LONG width, LONG height, DWORD format, DWORD hatch, const std::vector<BYTE>& rows,
           const std::vector<DWORD>& table) {
    bytes.assign(sizeof(REALIZEDBRUSH) + rows.size() + table.size() * 4, 0);
    REALIZEDBRUSH* r = rb();
    r->width = width;
    r->height = height;
    r->format = format;
    r->flags = 1;  // top-down
    r->colorCount = DWORD(table.size());
    r->colorTableOffset = DWORD(sizeof(REALIZEDBRUSH) + rows.size());
    r->hatch = hatch;
    std::memcpy(RealizedBrush_Bits(r), rows.data(), rows.size());
    std::memcpy(bytes.data() + r->colorTableOffset, table.data(), table.size() * 4);
  }
};

struct Device {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  VPRINTCTX* vp = nullptr;
  Device() {
    pdev->printerData = &pd;
    pdev->jobData = JobData_Create(nullptr);
    vp = Vprint_Create(pdev.get(), 0);
    pdev->vprint = vp;
  }
  ~Device() {
    band_recorder::Stop();
    Vprint_Destroy(vp);
    JobData_Free(pdev->jobData);
  }
  void twoPlanes() {
    uint64_t on = 1;
    ASSERT_EQ(TzDM_SetItem(1326, &pdev->settings, &pd, 1, 4, &on), 0);
  }
};

TEST(Brushes, HatchWithTransparentBackgroundIsWhiteWithOr) {
  Device d;
  // Entry 0 the background (blue, green, red, spare), entry 1 the hatch.
  Realized hatch(8, 8, BMF_1BPP, 3, std::vector<BYTE>(32), {0x00112233, 0x00445566});
  BRUSHOBJ brush{0xFFFFFFFF, hatch.rb(), 0};
  const ULONG transparent = 0xAAF0, opaque = 0xF0F0;
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &brush, &transparent));
  EXPECT_EQ(band_recorder::Calls(),
            (Calls{"pattern 0 0 0", "mode n c", "mode n o", "back 255 255 255", "kind 5"}));
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &brush, &opaque));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "mode n c", "back 17 34 51", "kind 5"}));
  // Two planes: the hatch colour becomes the pattern colour.
  d.twoPlanes();
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &brush, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "pattern 68 85 102", "back 17 34 51", "kind 5"}));
}

TEST(Brushes, SolidMonoAndColourBrushes) {
  Device d;
  BRUSHOBJ solid{0x00102030, nullptr, 0};  // blue low
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_PEN, nullptr, &solid, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "solid 16 32 48"}));
  EXPECT_FALSE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, nullptr, nullptr));

  // A monochrome 8 x 8 pattern with both grays in 50..99: cell 0, inverted.
  std::vector<BYTE> rows(32);
  for (int r = 0; r < 8; ++r) rows[r * 4] = BYTE(0x81 << (r % 2));
  Realized mono(8, 8, BMF_1BPP, 6, rows, {0x000D0D0D, 0x00191919});
  BRUSHOBJ monoBrush{0xFFFFFFFF, mono.rb(), 0};
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &monoBrush, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "kind 1"}));
  EXPECT_EQ(std::vector<BYTE>(d.vp->brush.patternArea, d.vp->brush.patternArea + 72), std::vector<BYTE>(72, 0xFF));
  EXPECT_EQ(d.vp->brush.patternWidth, 8);
  // Black on white: the pattern rows come back through the inversion.
  Realized blackWhite(8, 8, BMF_1BPP, 6, rows, {0x00000000, 0x00FFFFFF});
  monoBrush.pvRbrush = blackWhite.rb();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &monoBrush, nullptr));
  for (int r = 0; r < 24; ++r) EXPECT_EQ(d.vp->brush.patternArea[r * 3 + 1], BYTE(~rows[(r % 8) * 4]));
  // In density mode the two colours also go to the band.
  d.pdev->jobData->pageInfo.densityMode = 1;
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &monoBrush, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "pattern 0 0 0", "back 255 255 255", "kind 1"}));
  d.pdev->jobData->pageInfo.densityMode = 0;

  // A 12 x 2 colour pattern of 8 bits a pixel through its colour table.
  std::vector<BYTE> indexes(24);  // rows of 12 bytes
  const BYTE first[12] = {0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0};
  for (int r = 0; r < 2; ++r) std::memcpy(indexes.data() + r * 12, first, 12);
  Realized colour(12, 2, BMF_8BPP, 7, indexes, {0x000000FF, 0x00FFFFFF});  // blue, white
  BRUSHOBJ colourBrush{0xFFFFFFFF, colour.rb(), 0};
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &colourBrush, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "kind 12"}));
  ASSERT_NE(d.vp->brush.bitmap, nullptr);
  EXPECT_EQ(d.vp->brush.bitmapWidth, 12);
  EXPECT_EQ(d.vp->brush.bitmapHeight, 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(d.vp->brush.bitmap[r * 2], 0xB6);
    EXPECT_EQ(d.vp->brush.bitmap[r * 2 + 1], 0x7B);
  }
  // Two planes: the darkest colour that is not white becomes the pattern colour.
  d.twoPlanes();
  band_recorder::Start();
  EXPECT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &colourBrush, nullptr));
  EXPECT_EQ(band_recorder::Calls(), (Calls{"pattern 0 0 0", "pattern 0 0 255", "kind 12"}));
  // An index past the colour table fails the brush.
  colour.rb()->colorCount = 1;
  EXPECT_FALSE(Brush_Apply(d.pdev.get(), BRUSH_FILL, nullptr, &colourBrush, nullptr));
}

// A pen stroked in colour on two planes: one the judgement keeps off the
// colour plane is drawn full black, a colour-plane pen keeps its level; pure
// white stays white unless item 463 is set. Without the stroke mark, colour
// output or two planes the level is the pen's own.
TEST(Brushes, TwoPlaneStrokePenOffTheColourPlaneIsFullBlack) {
  struct Case {
    const char* name;
    DWORD pen;  // blue low, as the engine hands it
    bool stroke, colourOutput, twoPlanes, item463, black;
  } cases[] = {
      {"gray pen", 0x808080, true, true, true, false, true},
      {"dark blue-gray pen", 0x304050, true, true, true, false, true},
      {"red pen", 0xFF0000, true, true, true, false, false},
      {"white pen", 0xFFFFFF, true, true, true, false, false},
      {"white pen with 463", 0xFFFFFF, true, true, true, true, true},
      {"gray fill, no stroke", 0x808080, false, true, true, false, false},
      {"gray pen, mono output", 0x808080, true, false, true, false, false},
      {"gray pen, one plane", 0x808080, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    Device d;
    auto set = [&](WORD id, bool on) {
      const DMITEMDESC* row = nullptr;
      WORD kind = 0;
      ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
      ASSERT_EQ(CdmDdm_SetItemTyped(&d.pdev->settings, &d.pd, id, row->presented ? row->presented : row->type, on), 0)
          << id;
    };
    set(1311, c.colourOutput);
    set(1345, c.colourOutput);
    set(1326, c.twoPlanes);
    set(463, c.item463);
    TIFFPAGEINFO& page = d.vp->jobData->pageInfo;
    page.planeMode = c.twoPlanes ? 1 : 0;
    page.judgeEnabled = 1;  // by saturation
    page.saturationThreshold = 128;
    page.work3488 = c.stroke ? 1 : 0;
    BRUSHOBJ pen{c.pen, nullptr, 0};
    ASSERT_TRUE(Brush_Apply(d.pdev.get(), BRUSH_PEN, nullptr, &pen, nullptr)) << c.name;
    const BYTE r = BYTE(c.pen >> 16), g = BYTE(c.pen >> 8), b = BYTE(c.pen);
    EXPECT_EQ(CmdBnd_State(&page, CMDBND_GRAY_LEVEL), c.black ? 0 : CmdBnd_Luminance(r, g, b)) << c.name;
  }
}

TEST(ColorPatterns, FourBitPatternsTakeTheHighNibbleFirst) {
  std::vector<BYTE> rows(8);
  rows[0] = 0x10;  // pixel 0 index 1, pixel 1 index 0
  rows[4] = 0x01;
  Realized r(2, 2, BMF_4BPP, 7, rows, {0x00000000, 0x00FFFFFF});
  r.rb()->flags = 0;  // bottom-up: the last row comes first
  DWORD size = 0;
  ASSERT_TRUE(Brush_PatternToBgr(r.rb(), &size, nullptr));
  ASSERT_EQ(size, 12u);
  std::vector<BYTE> out(size);
  ASSERT_TRUE(Brush_PatternToBgr(r.rb(), &size, out.data()));
  EXPECT_EQ(out, (std::vector<BYTE>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
  r.rb()->format = BMF_1BPP;
  EXPECT_FALSE(Brush_PatternToBgr(r.rb(), &size, nullptr));
}

}  // namespace
