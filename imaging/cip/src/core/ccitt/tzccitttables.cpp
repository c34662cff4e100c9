/*
 * Builds the CCITT code tables at compile time from codes spelled as bit strings, so each code is
 * written down once and every other form is derived from it. The run codes feed two kinds of
 * table: look-up tables indexed by the next bits of a stream, for decoding, and tables indexed by
 * run length that hold a run's complete code, for encoding. The mode codes get a look-up table of
 * their own. The accessors at the end hand out pointers to this constant data, which nobody has to
 * free.
 */
#include "core/ccitt/tzccitttables.h"

#include <array>

namespace {

// The value alone does not identify a code, because leading zeros vanish: "0111" and "00111" both
// give 7. The length from n() tells them apart, as 4 and 5 bits.
constexpr uint16_t b(const char* bits) {
  uint16_t v = 0;
  for (; *bits; ++bits) v = static_cast<uint16_t>(v * 2 + (*bits - '0'));
  return v;
}
constexpr uint16_t n(const char* bits) {
  uint16_t len = 0;
  for (; *bits; ++bits) ++len;
  return len;
}
// Takes value and length from the same literal, so the two cannot disagree.
#define C(bits) TZCCITTCode{b(bits), n(bits)}

constexpr TZCCITTCode kWT[64] = {
    C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),     C("1110"),
    C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),    C("001000"),   C("000011"),
    C("110100"),   C("110101"),   C("101010"),   C("101011"),   C("0100111"),  C("0001100"),  C("0001000"),
    C("0010111"),  C("0000011"),  C("0000100"),  C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),
    C("0011000"),  C("00000010"), C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"),
    C("00010100"), C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
    C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"), C("00001011"),
    C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"), C("00100101"), C("01011000"),
    C("01011001"), C("01011010"), C("01011011"), C("01001010"), C("01001011"), C("00110010"), C("00110011"),
    C("00110100")};

constexpr TZCCITTCode kBT[64] = {
    C("0000110111"),   C("010"),          C("11"),           C("10"),           C("011"),
    C("0011"),         C("0010"),         C("00011"),        C("000101"),       C("000100"),
    C("0000100"),      C("0000101"),      C("0000111"),      C("00000100"),     C("00000111"),
    C("000011000"),    C("0000010111"),   C("0000011000"),   C("0000001000"),   C("00001100111"),
    C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),  C("00000010111"),
    C("00000011000"),  C("000011001010"), C("000011001011"), C("000011001100"), C("000011001101"),
    C("000001101000"), C("000001101001"), C("000001101010"), C("000001101011"), C("000011010010"),
    C("000011010011"), C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"),
    C("000001101100"), C("000001101101"), C("000011011010"), C("000011011011"), C("000001010100"),
    C("000001010101"), C("000001010110"), C("000001010111"), C("000001100100"), C("000001100101"),
    C("000001010010"), C("000001010011"), C("000000100100"), C("000000110111"), C("000000111000"),
    C("000000100111"), C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
    C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111")};

// Entry i stands for a run of 64 * (i + 1) pixels, 64 up to 1728. A terminating code for the
// remaining 0 to 63 pixels follows it.
constexpr TZCCITTCode kWM[27] = {
    C("11011"),     C("10010"),     C("010111"),    C("0110111"),   C("00110110"),  C("00110111"),
    C("01100100"),  C("01100101"),  C("01101000"),  C("01100111"),  C("011001100"), C("011001101"),
    C("011010010"), C("011010011"), C("011010100"), C("011010101"), C("011010110"), C("011010111"),
    C("011011000"), C("011011001"), C("011011010"), C("011011011"), C("010011000"), C("010011001"),
    C("010011010"), C("011000"),    C("010011011")};

constexpr TZCCITTCode kBM[27] = {
    C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),  C("000000110011"),
    C("000000110100"),  C("000000110101"),  C("0000001101100"), C("0000001101101"), C("0000001001010"),
    C("0000001001011"), C("0000001001100"), C("0000001001101"), C("0000001110010"), C("0000001110011"),
    C("0000001110100"), C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
    C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"), C("0000001011011"),
    C("0000001100100"), C("0000001100101")};

// Makeup codes for 1792 to 2560 in steps of 64. Both colours share them, so they go into both run
// look-up tables.
constexpr TZCCITTCode kXM[13] = {C("00000001000"),  C("00000001100"),  C("00000001101"),  C("000000010010"),
                                 C("000000010011"), C("000000010100"), C("000000010101"), C("000000010110"),
                                 C("000000010111"), C("000000011100"), C("000000011101"), C("000000011110"),
                                 C("000000011111")};

constexpr TZCCITTCode kEOL = C("000000000001");

// The order matters, as make_mode_lut stores index - 3: entries 0 to 6 are the vertical modes with
// offsets -3 to 3, entry 7 (value 4) is horizontal mode and entry 8 (value 5) is pass mode.
constexpr TZCCITTCode kMD[9] = {C("0000010"), C("000010"), C("010"), C("1"),   C("011"),
                                C("000011"),  C("0000011"), C("001"), C("0001")};

template <int W>
struct Lut {
  std::array<TZCCITTLookup, (1u << W)> e{};
  constexpr void put(TZCCITTCode c, int value) {
    // Every index whose leading bits are the code decodes to it.
    uint32_t shift = W - c.length;
    // With W = 12, "0111" has shift 8 and first 7 << 8 = 1792, so it fills entries 1792 to 2047.
    // No code may be longer than W. Since no code is a prefix of another, these ranges never
    // overlap and the order of the put calls is free.
    uint32_t first = static_cast<uint32_t>(c.code) << shift;
    for (uint32_t i = 0; i < (1u << shift); ++i) e[first + i] = TZCCITTLookup{static_cast<int16_t>(value), c.length};
  }
};

template <int W>
constexpr Lut<W> make_run_lut(const TZCCITTCode* term, const TZCCITTCode* makeup) {
  Lut<W> lut;
  // An index that no code reaches, such as all zeros, keeps this value with length 0. Real codes
  // have a length of at least 2, so the length also tells a miss from a match.
  for (auto& x : lut.e) x = TZCCITTLookup{TZCCITTTables::kFillValue, 0};
  for (int i = 0; i < 64; ++i) lut.put(term[i], i);
  for (int i = 0; i < 27; ++i) lut.put(makeup[i], 64 * (i + 1));
  for (int i = 0; i < 13; ++i) lut.put(kXM[i], 1792 + 64 * i);
  lut.put(kEOL, TZCCITTTables::kEolValue);
  return lut;
}

// Fills a table of pairs first, then splits it into separate byte arrays for length and value. The
// narrowing holds for the modes, whose values run from -3 to 5 and whose codes have at most 7
// bits.
constexpr TZCCITTModeLookup make_mode_lut() {
  Lut<TZCCITTTables::kModeWidth> lut;
  for (auto& x : lut.e) x = TZCCITTLookup{TZCCITTTables::kNoMode, 0};
  for (int i = 0; i < 9; ++i) lut.put(kMD[i], i - 3);
  TZCCITTModeLookup split{};
  for (size_t i = 0; i < lut.e.size(); ++i) {
    split.length[i] = static_cast<uint8_t>(lut.e[i].length);
    split.value[i] = static_cast<int8_t>(lut.e[i].value);
  }
  return split;
}

struct RunCodes {
  std::array<TZCCITTTables::RunCode, TZCCITTTables::kRunCodes> e{};
};

// Joins the makeup and terminating code of a run into one right-aligned value. White run 200 is
// 192 + 8: "010111" then "10011" gives (23 << 5) | 19 = 755 in 11 bits. A multiple of 64 still
// gets the terminating code for 0. The longest pair is 13 + 12 = 25 bits, which fits 32. The table
// can cover runs up to 2623 only, as 2624 would index past kXM.
constexpr RunCodes make_run_codes(const TZCCITTCode* term, const TZCCITTCode* makeup) {
  RunCodes t;
  for (uint32_t run = 0; run < TZCCITTTables::kRunCodes; ++run) {
    TZCCITTCode last = term[run & 63];
    if (run < 64) {
      t.e[run] = {last.code, last.length};
      continue;
    }
    uint32_t m = run & ~63u;
    TZCCITTCode first = m <= 1728 ? makeup[m / 64 - 1] : kXM[m / 64 - 28];
    t.e[run] = {(static_cast<uint32_t>(first.code) << last.length) | last.code,
                static_cast<uint32_t>(first.length + last.length)};
  }
  return t;
}

constexpr RunCodes kWhiteRuns = make_run_codes(kWT, kWM);
constexpr RunCodes kBlackRuns = make_run_codes(kBT, kBM);

// White codes have at most 12 bits, reached by the EOL and the longer shared makeup codes; black
// makeup codes reach 13, hence the wider table. A narrower W would break the shift in put.
constexpr Lut<12> kWhiteLut = make_run_lut<12>(kWT, kWM);
constexpr Lut<13> kBlackLut = make_run_lut<13>(kBT, kBM);
static_assert(sizeof(TZCCITTModeLookup::length) == (1u << TZCCITTTables::kModeWidth));
constexpr TZCCITTModeLookup kModeLut = make_mode_lut();

}  // namespace

// An array cannot be initialised from another array, so the elements are copied one by one. They
// are constant expressions, so the public tables are ready before any constructor of a global
// object runs.
const TZCCITTCode TZCCITTTables::kWhiteTerminating[64] = {
#define X(i) kWT[i]
    X(0),  X(1),  X(2),  X(3),  X(4),  X(5),  X(6),  X(7),  X(8),  X(9),  X(10), X(11), X(12),
    X(13), X(14), X(15), X(16), X(17), X(18), X(19), X(20), X(21), X(22), X(23), X(24), X(25),
    X(26), X(27), X(28), X(29), X(30), X(31), X(32), X(33), X(34), X(35), X(36), X(37), X(38),
    X(39), X(40), X(41), X(42), X(43), X(44), X(45), X(46), X(47), X(48), X(49), X(50), X(51),
    X(52), X(53), X(54), X(55), X(56), X(57), X(58), X(59), X(60), X(61), X(62), X(63)};
#undef X
const TZCCITTCode TZCCITTTables::kBlackTerminating[64] = {
#define X(i) kBT[i]
    X(0),  X(1),  X(2),  X(3),  X(4),  X(5),  X(6),  X(7),  X(8),  X(9),  X(10), X(11), X(12),
    X(13), X(14), X(15), X(16), X(17), X(18), X(19), X(20), X(21), X(22), X(23), X(24), X(25),
    X(26), X(27), X(28), X(29), X(30), X(31), X(32), X(33), X(34), X(35), X(36), X(37), X(38),
    X(39), X(40), X(41), X(42), X(43), X(44), X(45), X(46), X(47), X(48), X(49), X(50), X(51),
    X(52), X(53), X(54), X(55), X(56), X(57), X(58), X(59), X(60), X(61), X(62), X(63)};
#undef X
const TZCCITTCode TZCCITTTables::kWhiteMakeup[27] = {
    kWM[0],  kWM[1],  kWM[2],  kWM[3],  kWM[4],  kWM[5],  kWM[6],  kWM[7],  kWM[8],
    kWM[9],  kWM[10], kWM[11], kWM[12], kWM[13], kWM[14], kWM[15], kWM[16], kWM[17],
    kWM[18], kWM[19], kWM[20], kWM[21], kWM[22], kWM[23], kWM[24], kWM[25], kWM[26]};
const TZCCITTCode TZCCITTTables::kBlackMakeup[27] = {
    kBM[0],  kBM[1],  kBM[2],  kBM[3],  kBM[4],  kBM[5],  kBM[6],  kBM[7],  kBM[8],
    kBM[9],  kBM[10], kBM[11], kBM[12], kBM[13], kBM[14], kBM[15], kBM[16], kBM[17],
    kBM[18], kBM[19], kBM[20], kBM[21], kBM[22], kBM[23], kBM[24], kBM[25], kBM[26]};
const TZCCITTCode TZCCITTTables::kExtendedMakeup[13] = {kXM[0], kXM[1], kXM[2], kXM[3],  kXM[4],  kXM[5], kXM[6],
                                                       kXM[7], kXM[8], kXM[9], kXM[10], kXM[11], kXM[12]};
const TZCCITTCode TZCCITTTables::kEol = kEOL;
const TZCCITTCode TZCCITTTables::kModes[9] = {kMD[0], kMD[1], kMD[2], kMD[3], kMD[4],
                                              kMD[5], kMD[6], kMD[7], kMD[8]};

// The result is indexed by the run length itself, below kRunCodes; a longer run has to be split
// first.
const TZCCITTTables::RunCode* TZCCITTTables::run_codes(bool black) {
  return black ? kBlackRuns.e.data() : kWhiteRuns.e.data();
}

// Index with the next 12 bits of the stream, first bit on top; black_lookup needs 13. The entry's
// length says how many of them belong to the code.
const TZCCITTLookup* TZCCITTTables::white_lookup() { return kWhiteLut.e.data(); }
const TZCCITTLookup* TZCCITTTables::black_lookup() { return kBlackLut.e.data(); }
const TZCCITTModeLookup* TZCCITTTables::mode_lookup() { return &kModeLut; }

// Gives a single code, unlike run_codes: from 64 up the value is rounded down to a multiple of 64,
// so 200 yields the makeup code for 192 and the remaining 8 needs a second call. From 1792 the
// colour makes no difference. The value must stay below 2624.
TZCCITTCode TZCCITTTables::run_code(bool black, uint32_t value) {
  if (value < 64) return black ? kBT[value] : kWT[value];
  if (value <= 1728) return black ? kBM[value / 64 - 1] : kWM[value / 64 - 1];
  return kXM[value / 64 - 28];
}
