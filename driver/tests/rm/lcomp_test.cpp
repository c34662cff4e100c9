/*
 * Checks the Lcomp encoder in two ways: small images against exact bit strings, and pseudo-random
 * images by a round trip through a decoder written here. Encode feeds an image to the codec line
 * by line and joins the returned bytes with those of the finish call, since a run can carry on
 * over line ends. Pack brings the readable bit strings to the same byte form, and Decoder rebuilds
 * the pixels while tracking the state that the stream implies. The last test covers refused sizes,
 * the line limit and output buffers that are too small.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Lcomp.h"

namespace {

using Bytes = std::vector<BYTE>;

// A decoder of the printer's side, read off the bit-stream description:
// symbols by table mode, run classes, literal differences, escapes.
class Decoder {
 public:
  Decoder(const Bytes& stream, LONG width, LONG height, LONG bits)
      : in_(stream), width_(width), height_(height), bits_(bits),
        fill_(bits == 8 ? 0u : 0xFFFFFFFFu), pixels_(size_t(width) * size_t(height), 0) {}

  // The image as the encoder took it in, or nothing when the stream is bad.
  std::optional<Bytes> Run() {
    const size_t total = pixels_.size();
    size_t at = 0;
    // The kinds stand in order of last use and a symbol codes the position, not the kind. If
    // up-left is used first, the table goes from 0 1 2 3 4 to 2 0 1 3 4.
    int kinds[5] = {0, 1, 2, 3, 4};  // left, up, up-left, up-right, far
    int flag = 0, mode = 0;
    for (;;) {
      // Bit gives 0 past the end and just sets bad_, so a cut stream has to be caught here.
      if (bad_) return std::nullopt;
      const int symbol = Symbol(mode);
      // After the escape, 0 switches the symbol codes and 111 ends the stream.
      if (symbol == 6) {
        if (Bit() == 0) {
          mode ^= 1;
          continue;
        }
        if (Bit() != 1 || Bit() != 1) return std::nullopt;
        break;
      }
      if (symbol == 0) {
        if (at >= total) return std::nullopt;
        const LONG x = LONG(at % size_t(width_)), y = LONG(at / size_t(width_));
        const uint32_t left = Get(x - 1, y);
        uint32_t value = bits_ == 24 ? 0xFF000000u : 0;
        const int bytes = bits_ / 8;
        for (int b = 0; b < bytes; ++b) {
          const int d = Difference();
          // Each byte wraps by itself with no carry into the next: 0 with a difference of -56
          // gives 200.
          const uint32_t byte = (((left >> (8 * b)) & 0xFF) + uint32_t(d)) & 0xFF;
          value |= byte << (8 * b);
        }
        pixels_[at++] = value;
        flag = 0;
        continue;
      }
      // A run below the maximum length ended because its kind no longer matched, so positions then
      // count from the second entry and symbol 1 means kinds[1]. Symbol 5 would point past the
      // table and is refused.
      const int position = symbol + flag;
      if (position > 5) return std::nullopt;
      const LONG count = Length();
      if (bad_ || at + size_t(count) > total) return std::nullopt;
      const int kind = kinds[position - 1];
      // Copied pixel by pixel, as a run may read what it has just written: a left run of 12
      // spreads one pixel over all 12.
      for (LONG i = 0; i < count; ++i, ++at) {
        const LONG x = LONG(at % size_t(width_)), y = LONG(at / size_t(width_));
        pixels_[at] = Reference(kind, x, y);
      }
      for (int p = position - 1; p > 0; --p) kinds[p] = kinds[p - 1];
      kinds[0] = kind;
      // 17057 is the longest run one code holds, 674 + 16383, so only after such a run can the
      // same kind follow at once.
      flag = count < 17057 ? 1 : 0;
    }
    // Everything decoded, the last byte padded with ones, nothing after it.
    if (at != total) return std::nullopt;
    while (bit_ % 8 != 0)
      if (Bit() != 1) return std::nullopt;
    if (bit_ / 8 != in_.size()) return std::nullopt;
    Bytes out;
    // Low byte first, as the literals were read; the 0xFF on top of a 24-bit value is dropped.
    for (uint32_t p : pixels_)
      for (int b = 0; b < bits_ / 8; ++b) out.push_back(BYTE(p >> (8 * b)));
    return out;
  }

 private:
  int Bit() {
    if (bit_ / 8 >= in_.size()) {
      bad_ = true;
      return 0;
    }
    const int b = (in_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
    ++bit_;
    return b;
  }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    while (n-- > 0) v = (v << 1) | uint32_t(Bit());
    return v;
  }
  // The codes 0 and 10 swap their meaning with the mode. 110 and the 111 group do not, so the
  // escape 11111 reads the same in both modes.
  int Symbol(int mode) {
    if (Bit() == 0) return mode == 0 ? 1 : 0;
    if (Bit() == 0) return mode == 0 ? 0 : 1;
    if (Bit() == 0) return 2;
    return 3 + int(Bits(2));
  }
  // The leading bits pick a class, which gives a base and a number of extra bits: 110 0010 is
  // class 6, so 10 + 2 = 12 pixels.
  LONG Length() {
    static const LONG base[15] = {0, 0, 2, 3, 4, 6, 10, 26, 34, 42, 50, 66, 98, 162, 674};
    static const int extra[15] = {0, 0, 0, 0, 1, 2, 4, 3, 3, 3, 4, 5, 6, 9, 14};
    const uint32_t two = Bits(2);
    if (two == 0) return 1;
    int k = int((two << 1) | uint32_t(Bit()));
    // 111 and three more bits make 56 to 63, and less 49 that is class 7 to 14.
    if (k == 7) k = int((7u << 3) | Bits(3)) - 49;
    return base[k] + LONG(Bits(extra[k]));
  }
  // The sign stands before the magnitude bits: 1110 1 01000 is 48 + 8, negative, so -56.
  int Difference() {
    const uint32_t head = Bits(3);
    if (head == 0) return 0;
    if (head == 1) return 1;
    if (head == 2) return -1;
    int magnitude = 0;
    int sign = 0;
    switch (head) {
      case 3: sign = Bit(); magnitude = 2 + int(Bits(1)); break;
      case 4: sign = Bit(); magnitude = 4 + int(Bits(2)); break;
      case 5: sign = Bit(); magnitude = 8 + int(Bits(3)); break;
      case 6: sign = Bit(); magnitude = 16 + int(Bits(5)); break;
      default:
        if (Bit() == 0) {
          sign = Bit();
          magnitude = 48 + int(Bits(5));
        } else {
          sign = Bit();
          magnitude = 80 + int(Bits(6));
        }
    }
    // Six bits reach 80 + 63 = 143, but modulo 256 no byte difference needs more than 128.
    if (magnitude > 128) bad_ = true;
    return sign ? -magnitude : magnitude;
  }
  uint32_t Get(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= width_) return fill_;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
  }
  // Each kind points to a pixel before the current one in reading order, so its value is already
  // decoded or is the fill.
  uint32_t Reference(int kind, LONG x, LONG y) const {
    switch (kind) {
      case 0: return Get(x - 1, y);
      case 1: return Get(x, y - 1);
      case 2: return Get(x - 1, y - 1);
      case 3: return Get(x + 1, y - 1);
      default: return bits_ == 8 ? Get(x - 8, y) : Get(x + 2, y - 1);
    }
  }

  // Held by reference: the stream must outlive the decoder.
  const Bytes& in_;
  size_t bit_ = 0;
  bool bad_ = false;
  LONG width_, height_, bits_;
  // Stands for pixels beyond the left, right and top edges. With 0 at 8 bits, an all-zero image is
  // one left run from its very first pixel.
  uint32_t fill_;
  std::vector<uint32_t> pixels_;
};

// Encodes an image line by line into one stream.
Bytes Encode(const Bytes& image, LONG width, LONG height, LONG bits) {
  LCOMPCODEC* codec = Lcomp_Create(width, height, bits);
  EXPECT_NE(codec, nullptr);
  if (!codec) return {};
  const size_t lineBytes = size_t(width) * size_t(bits / 8);
  Bytes out;
  // A literal byte takes at most 13 bits, two for the symbol and eleven for the difference, so two
  // bytes for each cover a line of literals.
  Bytes chunk(lineBytes * 2 + 64);
  for (LONG y = 0; y < height; ++y) {
    const LONG n = Lcomp_EncodeLine(codec, image.data() + size_t(y) * lineBytes, chunk.data(), LONG(chunk.size()));
    EXPECT_GE(n, 0) << "line " << y;
    if (n < 0) {
      // Finish also frees the codec, so it is called on the failure path too, without a buffer.
      Lcomp_Finish(codec, nullptr, 0);
      return {};
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + n);
  }
  const LONG n = Lcomp_Finish(codec, chunk.data(), LONG(chunk.size()));
  EXPECT_GE(n, 0);
  if (n > 0) out.insert(out.end(), chunk.begin(), chunk.begin() + n);
  return out;
}

// "0 110 0010 ..." to bytes; the last byte is padded with ones.
Bytes Pack(const std::string& bits) {
  Bytes out;
  int used = 0;
  BYTE partial = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    partial = BYTE((partial << 1) | (c == '1'));
    if (++used == 8) {
      out.push_back(partial);
      partial = 0;
      used = 0;
    }
  }
  if (used) out.push_back(BYTE((partial << (8 - used)) | (0xFF >> used)));
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

TEST(Lcomp, EdgeCasesEncodeToTheirBits) {
  const std::string end = " 11111 111";
  Bytes run17057(17058, 0);
  run17057.back() = 5;
  struct Case {
    const char* name;
    LONG bits, width, height;
    Bytes image;
    std::string expected;
  } cases[] = {
      // One run of the left kind over all lines, written when the image ends.
      {"all zero", 8, 4, 3, Bytes(12, 0), "0 110 0010" + end},
      {"run of 17058 in two codes", 8, 17058, 1, Bytes(17058, 0),
       "0 111111 11111111111111  0 00" + end},
      {"run of 17057 then a mismatch", 8, 17058, 1, run17057,
       "0 111111 11111111111111  10 100 0 01" + end},
      {"+200 as 56 negative", 8, 1, 1, {200}, "10 1110 1 01000" + end},
      {"+128", 8, 1, 1, {128}, "10 1111 0 110000" + end},
      {"-128", 8, 2, 1, {200, 72}, "10 1110 1 01000  10 1111 1 110000" + end},
      {"seven literals keep the table", 8, 7, 1, {1, 3, 5, 7, 9, 11, 13},
       "10 001" + Repeat(" 10 011 0 0", 6) + end},
      {"eight literals switch it", 8, 8, 1, {1, 3, 5, 7, 9, 11, 13, 15},
       "10 001" + Repeat(" 10 011 0 0", 7) + " 11111 0" + end},
      // Against the fill 0xFF: -245, -235, -225 go the short way round.
      {"24-bit literal", 24, 1, 1, {10, 20, 30}, "10 101 0 011  110 0 00101  110 0 01111" + end},
      {"24-bit pixels compare on three bytes", 24, 2, 1, {10, 20, 30, 10, 20, 30},
       "10 101 0 011  110 0 00101  110 0 01111  0 00" + end},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.image, c.width, c.height, c.bits), Pack(c.expected)) << c.name;
  }
  BYTE out[4] = {};
  // With no lines the stream is just the end mark, 11111 111, which fills exactly one byte.
  EXPECT_EQ(Lcomp_Finish(Lcomp_Create(5, 0, 8), out, sizeof out), 1);
  EXPECT_EQ(out[0], 0xFF);
}

// Images with runs of every kind, noise and flat stretches.
Bytes Picture(std::mt19937& rng, LONG width, LONG height, int bytes) {
  Bytes image(size_t(width) * size_t(height) * size_t(bytes));
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
  const size_t line = size_t(width) * size_t(bytes);
  for (size_t i = 0; i < image.size(); ++i) {
    const int what = pick(rng);
    if (what < 3 && i >= line) image[i] = image[i - line];                     // up
    else if (what < 5 && i >= size_t(bytes)) image[i] = image[i - size_t(bytes)];  // left
    else if (what < 6) image[i] = 0;
    else image[i] = BYTE(byte(rng));
  }
  return image;
}

TEST(Lcomp, RandomImagesDecodeToThemselves) {
  // One generator serves all cases in turn, so adding or moving a case changes the images of those
  // after it.
  std::mt19937 rng(29);
  struct Case {
    LONG bits, width, height;
    bool flat;  // a block of one colour in the middle
  } cases[] = {{8, 1, 9, false},  {8, 9, 7, true},  {8, 57, 31, true},  {8, 300, 4, false},
               {24, 1, 5, false}, {24, 13, 11, true}, {24, 64, 17, true}, {32, 3, 3, false},
               {32, 40, 12, true}, {32, 129, 5, false}};
  for (const Case& c : cases) {
    const int bytes = c.bits / 8;
    Bytes image = Picture(rng, c.width, c.height, bytes);
    if (c.flat)
      for (LONG y = c.height / 4; y < c.height * 3 / 4; ++y)
        std::memset(&image[(size_t(y) * size_t(c.width) + size_t(c.width / 4)) * size_t(bytes)], 0x5A,
                    size_t(c.width / 2) * size_t(bytes));
    // The byte steps by 4 from pixel to pixel, so no pixel equals the one before it, not even in
    // the flat block, and a codec that dropped this byte would fail.
    if (c.bits == 32)  // the fourth byte is the image's own here
      for (size_t i = 3; i < image.size(); i += 4) image[i] = BYTE(i);
    const Bytes stream = Encode(image, c.width, c.height, c.bits);
    Decoder decoder(stream, c.width, c.height, c.bits);
    const auto decoded = decoder.Run();
    ASSERT_TRUE(decoded.has_value()) << c.bits << " " << c.width << "x" << c.height;
    EXPECT_EQ(*decoded, image) << c.bits << " " << c.width << "x" << c.height;
  }
}

TEST(Lcomp, RefusesWhatItCannotTake) {
  EXPECT_EQ(Lcomp_Create(10, 0, 16), nullptr);
  EXPECT_EQ(Lcomp_Create(0, 0, 8), nullptr);
  // One pixel wider than the widest 8-bit line, which is accepted below.
  EXPECT_EQ(Lcomp_Create(65516, 0, 8), nullptr);
  EXPECT_EQ(Lcomp_Create(16379, 0, 24), nullptr);
  LCOMPCODEC* widest = Lcomp_Create(65515, 0, 8);
  ASSERT_NE(widest, nullptr);
  EXPECT_EQ(Lcomp_Finish(widest, nullptr, 0), -1);  // freed all the same

  // The line limit, then every later line fails.
  BYTE line[4] = {1, 2, 3, 4};
  BYTE out[64];
  LCOMPCODEC* codec = Lcomp_Create(4, 1, 8);
  ASSERT_NE(codec, nullptr);
  EXPECT_GE(Lcomp_EncodeLine(codec, line, out, sizeof out), 0);
  EXPECT_EQ(Lcomp_EncodeLine(codec, line, out, sizeof out), -1);
  // Running into the line limit leaves the state at 0, so the stream can still be finished.
  EXPECT_EQ(codec->state, 0);
  EXPECT_GE(Lcomp_Finish(codec, out, sizeof out), 1);

  // No room for the output: -1, and the codec takes no further line.
  codec = Lcomp_Create(4, 0, 8);
  ASSERT_NE(codec, nullptr);
  // The line is four literals of +1, each 10 001, so 20 bits do not fit in one byte.
  EXPECT_EQ(Lcomp_EncodeLine(codec, line, out, 1), -1);
  EXPECT_EQ(codec->state, -4);
  // There is room enough now, but the earlier failure sticks.
  EXPECT_EQ(Lcomp_EncodeLine(codec, line, out, sizeof out), -1);
  EXPECT_EQ(Lcomp_Finish(codec, out, 0), -1);
}

}  // namespace
