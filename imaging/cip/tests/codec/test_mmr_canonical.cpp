// The canonical-coding check of MMR data: it must say yes exactly when our
// encoder, given the image the data decodes to, writes the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "codec/test_ccitt_support.h"
#include "core/ccitt/tzccitttables.h"
#include "core/ccitt/tzmmrcanonicalcheck.h"
#include "core/ccitt/tzmmrdecoder.h"

namespace {

using ccitt_test::Bitmap;
using ccitt_test::MemoryIn;
using ccitt_test::MemoryOut;
using ccitt_test::Pattern;

// Change positions of a row (run starts and run ends), then width padding.
std::vector<int32_t> changes(const Bitmap& b, uint32_t y) {
  std::vector<int32_t> c;
  bool black = false;
  for (uint32_t x = 0; x < b.width; ++x) {
    bool bit = (b.row(y)[x / 8] >> (7 - x % 8)) & 1;
    if (bit != black) c.push_back(static_cast<int32_t>(x)), black = bit;
  }
  if (black) c.push_back(static_cast<int32_t>(b.width));
  for (int k = 0; k < 4; ++k) c.push_back(static_cast<int32_t>(b.width));
  return c;
}

// Which liberties a hand-made coding may take; each still decodes to the image.
struct Liberties {
  bool horizontal_only = false;   // every change by horizontal mode, no pass
  int other_mode_percent = 0;     // vertical or horizontal where the encoder passes, horizontal for vertical
  int split_makeup_percent = 0;   // long runs as 64-makeups instead of the one makeup
  bool partner_at_end = false;    // a white run to the line end gets a non-empty black partner
  bool eofb = true;
  std::vector<uint8_t> tail;      // bytes after the padded EOFB
};

void put(TZCCITTBitWriter& w, TZCCITTCode c) { w.write_bits(c.code, c.length); }

void put_run(TZCCITTBitWriter& w, bool black, uint32_t run, bool split) {
  while (run >= 2624) put(w, TZCCITTTables::kExtendedMakeup[12]), run -= 2560;
  if (split) {
    while (run >= 64) put(w, TZCCITTTables::run_code(black, 64)), run -= 64;
  } else if (run >= 64) {
    put(w, TZCCITTTables::run_code(black, run & ~63u));
    run &= 63;
  }
  put(w, black ? TZCCITTTables::kBlackTerminating[run] : TZCCITTTables::kWhiteTerminating[run]);
}

// Codes the image as T.6 with the given liberties taken at random (seeded).
std::vector<uint8_t> hand_code(const Bitmap& image, const Liberties& lib, uint32_t seed) {
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  MemoryOut out;
  TZCCITTBitWriter w(&out);
  const TZCCITTCode* modes = TZCCITTTables::kModes;
  const int32_t width = static_cast<int32_t>(image.width);
  std::vector<int32_t> ref(image.width + 8, width);
  for (uint32_t y = 0; y < image.height; ++y) {
    std::vector<int32_t> c = changes(image, y);
    int32_t a0 = -1;
    bool black = false;
    size_t j = 0;
    while (a0 < width) {
      size_t i = 0;
      while (ref[i] <= a0 || (i & 1u) != (black ? 1u : 0u)) ++i;
      const int32_t a1 = c[j], b1 = ref[i], b2 = ref[i + 1];
      const bool pass = b2 < a1;
      const bool vertical = a1 - b1 <= 3 && b1 - a1 <= 3;
      if (!lib.horizontal_only && pass && !chance(lib.other_mode_percent)) {
        put(w, modes[3 + TZCCITTTables::kPass]);
        a0 = b2;
      } else if (!lib.horizontal_only && vertical && !(chance(lib.other_mode_percent) && a1 < width)) {
        put(w, modes[3 + a1 - b1]);
        a0 = a1;
        black = !black;
        ++j;
      } else {
        const int32_t a2 = c[j + 1];
        put(w, modes[3 + TZCCITTTables::kHorizontal]);
        put_run(w, black, static_cast<uint32_t>(a1 - (a0 < 0 ? 0 : a0)), chance(lib.split_makeup_percent));
        uint32_t second = static_cast<uint32_t>(a2 - a1);
        if (lib.partner_at_end && !black && a1 == width) second = 5;
        put_run(w, !black, second, chance(lib.split_makeup_percent));
        a0 = a2;
        j += 2;
      }
    }
    ref.assign(c.begin(), c.end());
    ref.resize(image.width + 8, width);
  }
  if (lib.eofb) put(w, TZCCITTTables::kEol), put(w, TZCCITTTables::kEol);
  w.flush_bits();
  w.flush_buffer();
  out.bytes.insert(out.bytes.end(), lib.tail.begin(), lib.tail.end());
  return out.bytes;
}

// Our decoder's image of the data; empty bits when a line fails.
Bitmap decode(const std::vector<uint8_t>& data, uint32_t width, uint32_t height) {
  Bitmap b;
  b.width = width;
  b.height = height;
  b.bits.assign(b.row_bytes() * height, 0);
  MemoryIn in(data);
  TZMMRDecoder decoder(&in, width, height, nullptr, nullptr, nullptr);
  for (uint32_t y = 0; y < height; ++y)
    if (!decoder.decode(b.bits.data() + b.row_bytes() * y) || decoder.status_code() != TZCCITTBase::kOk)
      return Bitmap{};
  return b;
}

bool has_ink(const Bitmap& b) {
  for (uint8_t v : b.bits)
    if (v) return true;
  return false;
}

bool check(const std::vector<uint8_t>& data, uint32_t width, uint32_t height, bool* ink = nullptr) {
  return TZMMRCanonicalCheck::check(data.data(), data.size(), width, height, ink);
}

const Pattern kPatterns[] = {Pattern::white, Pattern::black, Pattern::checker, Pattern::drawing, Pattern::noise};

TEST(MMRCanonicalCheck, OurCodingIsCanonicalAndTellsInk) {
  for (uint32_t width : {1u, 7u, 64u, 203u, 3000u, 6000u})
    for (Pattern p : kPatterns) {
      Bitmap image = ccitt_test::make_bitmap(width, 23, p, width);
      std::vector<uint8_t> coded = ccitt_test::mmr_encode(image);
      bool ink = !has_ink(image);
      EXPECT_TRUE(check(coded, width, 23, &ink)) << width << " " << ccitt_test::pattern_name(p);
      EXPECT_EQ(ink, has_ink(image)) << width << " " << ccitt_test::pattern_name(p);
    }
}

// The defining property over codings that take liberties: the check says yes
// exactly when re-encoding the decoded image gives the data back.
TEST(MMRCanonicalCheck, YesExactlyWhenReEncodingGivesTheSameBytes) {
  const Liberties liberties[] = {
      {true, 0, 0, false, true, {}},  {false, 10, 0, false, true, {}}, {false, 1, 0, false, true, {}},
      {false, 0, 30, false, true, {}}, {false, 0, 0, true, true, {}},  {false, 0, 0, false, true, {0}},
      {false, 0, 0, false, false, {}},
  };
  int canonical = 0, other = 0;
  for (size_t k = 0; k < std::size(liberties); ++k)
    for (uint32_t width : {5u, 200u, 2700u, 5300u})
      for (Pattern p : kPatterns) {
        const uint32_t seed = static_cast<uint32_t>(k * 100 + width);
        Bitmap image = ccitt_test::make_bitmap(width, 17, p, seed);
        std::vector<uint8_t> data = hand_code(image, liberties[k], seed);
        Bitmap decoded = decode(data, width, 17);
        const bool same = !decoded.bits.empty() && ccitt_test::mmr_encode(decoded) == data;
        if (liberties[k].eofb) {
          EXPECT_EQ(decoded.bits, image.bits) << k << " " << width;
        }
        EXPECT_EQ(check(data, width, 17), same) << k << " " << width << " " << ccitt_test::pattern_name(p);
        (same ? canonical : other)++;
      }
  // Both answers are exercised.
  EXPECT_GT(canonical, 10);
  EXPECT_GT(other, 50);
}

TEST(MMRCanonicalCheck, LibtiffCodingIsJudgedByItsBytes) {
  for (Pattern p : kPatterns) {
    Bitmap image = ccitt_test::make_bitmap(1003, 31, p, 7);
    ccitt_test::Coded coded = ccitt_test::tiff_encode(image, ccitt_test::Scheme::g4, 31);
    EXPECT_EQ(check(coded.data, 1003, 31), coded.data == ccitt_test::mmr_encode(image))
        << ccitt_test::pattern_name(p);
  }
}

TEST(MMRCanonicalCheck, DamagedOrForeignDataIsRefused) {
  Bitmap image = ccitt_test::make_bitmap(301, 40, Pattern::drawing, 3);
  const std::vector<uint8_t> good = ccitt_test::mmr_encode(image);
  ASSERT_TRUE(check(good, 301, 40));
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t width, height;
  };
  // A coding whose EOFB ends inside its last byte, with that byte's last pad bit set.
  std::vector<uint8_t> pad;
  uint32_t pad_height = 1;
  for (; pad.empty() || (pad.back() & 1) != 0; ++pad_height)
    pad = ccitt_test::mmr_encode(ccitt_test::make_bitmap(301, pad_height, Pattern::drawing, 3));
  --pad_height;
  ASSERT_TRUE(check(pad, 301, pad_height));
  pad.back() |= 1;
  const std::vector<Case> cases = {
      {"one byte short", {good.begin(), good.end() - 1}, 301, 40},
      {"half the data", {good.begin(), good.begin() + good.size() / 2}, 301, 40},
      {"a byte after the end", [&] { auto d = good; d.push_back(0); return d; }(), 301, 40},
      {"a set pad bit", pad, 301, pad_height},
      {"one line fewer", good, 301, 41},
      {"one line more", good, 301, 39},
      {"other width", good, 300, 40},
      {"nothing", {}, 301, 40},
      {"zero width", good, 0, 40},
  };
  for (const Case& c : cases) EXPECT_FALSE(check(c.data, c.width, c.height)) << c.what;
  EXPECT_FALSE(TZMMRCanonicalCheck::check(nullptr, 4, 301, 40));
}

}  // namespace
