/*
 * Decodes the Netpbm formats P1 to P7 from bytes in memory into 8-bit samples, with black as 0.
 * read_pnm empties the caller's image, sends P7 to read_pam and parses the other kinds through
 * Reader, a cursor that moves forward through the bytes. Both paths check the size against the
 * limits and against the bytes present before they allocate. Each builds a local image and moves
 * it out at the end, so a failure leaves the caller's image empty.
 */
#include "platform/pnm_image.h"

#include <cctype>

namespace pel::pgs {

namespace {

// Compared after multiplying by the channel count: 10000 x 10000 passes in gray but not in RGB.
constexpr long long kMaxSamples = 100LL * 1000 * 1000;

// Keeps a reference, so the string must outlive it. Header numbers come first; plain samples then
// go on through number or bit, while raw samples need raw_start and are read by absolute offset.
class Reader {
 public:
  explicit Reader(const std::string& b) : b_(b) {}
  // Header numbers: whitespace and "#" comments between them.
  bool number(long long* v) {
    for (;;) {
      while (pos_ < b_.size() && std::isspace(static_cast<unsigned char>(b_[pos_]))) ++pos_;
      if (pos_ < b_.size() && b_[pos_] == '#') {
        while (pos_ < b_.size() && b_[pos_] != '\n' && b_[pos_] != '\r') ++pos_;
        continue;
      }
      break;
    }
    if (pos_ >= b_.size() || !std::isdigit(static_cast<unsigned char>(b_[pos_]))) return false;
    long long x = 0;
    while (pos_ < b_.size() && std::isdigit(static_cast<unsigned char>(b_[pos_]))) {
      // The limit is tested after each digit, so x never goes beyond 10000000009 and cannot
      // overflow.
      x = x * 10 + (b_[pos_++] - '0');
      if (x > 1000000000) return false;
    }
    *v = x;
    return true;
  }
  // P1 packs digits without separators.
  bool bit(int* v) {
    while (pos_ < b_.size()) {
      char c = b_[pos_++];
      if (c == '0' || c == '1') {
        *v = c - '0';
        return true;
      }
      // The newline that ends the comment is left in place and skipped as whitespace on the next
      // round.
      if (c == '#') {
        while (pos_ < b_.size() && b_[pos_] != '\n') ++pos_;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        return false;
      }
    }
    return false;
  }
  // One whitespace character ends the header of the raw formats.
  bool raw_start() {
    // Skips exactly one character, because the first sample byte may itself look like whitespace,
    // such as 0x0A.
    if (pos_ >= b_.size() || !std::isspace(static_cast<unsigned char>(b_[pos_]))) return false;
    ++pos_;
    return true;
  }
  size_t pos() const { return pos_; }
  size_t left() const { return b_.size() - pos_; }
  // No range check here: callers first compare left() with the bytes they need.
  uint8_t byte(size_t at) const { return static_cast<uint8_t>(b_[at]); }

 private:
  const std::string& b_;
  size_t pos_ = 2;
};

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A PAM file (P7): the header's lines name the size, the depth and the
// maximum; an alpha channel is dropped.
bool read_pam(const std::string& bytes, PnmImage* image, std::string* error) {
  long long w = 0, h = 0, depth = 0, maxval = 0;
  std::string tuple;
  size_t pos = 3;
  for (;;) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string::npos || end - pos > 256) return fail(error, "bad PAM header");
    const std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line == "ENDHDR") break;
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    // A line without a space gives an empty value, which the number fields refuse below.
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "TUPLTYPE") {
      tuple = value;
      continue;
    }
    long long* field = key == "WIDTH" ? &w : key == "HEIGHT" ? &h : key == "DEPTH" ? &depth : key == "MAXVAL" ? &maxval : nullptr;
    if (!field) return fail(error, "bad PAM header");
    // At most nine digits, so stoll cannot throw. A field that never appears stays 0 and fails the
    // range checks after the loop.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
      return fail(error, "bad PAM header");
    *field = std::stoll(value);
  }
  if (w < 1 || h < 1 || w > 100000 || h > 100000) return fail(error, "bad PAM size");
  if (depth < 1 || depth > 4 || maxval < 1 || maxval > 65535) return fail(error, "bad PAM depth or maximum");
  // Depth 2 is gray with alpha and depth 4 is RGB with alpha. The file still holds the alpha
  // samples, so need is computed from depth, not from channels.
  const int channels = depth >= 3 ? 3 : 1;
  if (w * h * channels > kMaxSamples) return fail(error, "PAM image too large");
  const size_t per = maxval > 255 ? 2 : 1;
  const size_t need = static_cast<size_t>(w * h * depth) * per;
  if (bytes.size() - pos < need) return fail(error, "PAM data ends early");
  PnmImage out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.channels = channels;
  out.bilevel = tuple == "BLACKANDWHITE";
  out.samples.resize(static_cast<size_t>(w * h * channels));
  size_t at = pos, i = 0;
  for (long long p = 0; p < w * h; ++p)
    for (long long c = 0; c < depth; ++c, at += per) {
      const long long v = per == 2 ? (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1])
                                   : static_cast<uint8_t>(bytes[at]);
      // Comes before the channel test, so an alpha sample above the maximum is refused too.
      if (v > maxval) return fail(error, "bad PAM sample");
      if (c < channels) out.samples[i++] = static_cast<uint8_t>((v * 255 + maxval / 2) / maxval);
    }
  *image = std::move(out);
  return true;
}

}  // namespace

bool read_pnm(const std::string& bytes, PnmImage* image, std::string* error) {
  *image = PnmImage();
  if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] == '7' && bytes[2] == '\n') return read_pam(bytes, image, error);
  if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
    return fail(error, "not a PNM image (P1 to P7)");
  const int kind = bytes[1] - '0';
  Reader r(bytes);
  long long w = 0, h = 0, maxval = 1;
  if (!r.number(&w) || !r.number(&h)) return fail(error, "bad PNM header");
  const bool bitmap = kind == 1 || kind == 4;
  if (!bitmap && (!r.number(&maxval) || maxval < 1 || maxval > 65535)) return fail(error, "bad PNM maximum value");
  if (w < 1 || h < 1 || w > 100000 || h > 100000) return fail(error, "bad PNM size");
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  const long long count = w * h * channels;
  if (count > kMaxSamples) return fail(error, "PNM image too large");
  // Every sample takes at least a bit (P4), a byte (P5, P6) or a digit: a
  // short file is refused before anything is allocated.
  const long long least = kind == 4 ? (w + 7) / 8 * h : count;
  // A lower bound, since the size includes the header and wide samples take two bytes; the raw
  // branches check the exact length later.
  if (least > static_cast<long long>(bytes.size())) return fail(error, "PNM data ends early");
  PnmImage out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.channels = channels;
  out.bilevel = bitmap;
  out.samples.resize(static_cast<size_t>(count));
  // Rounds to the nearest level: 32768 of 65535 gives (8355840 + 32767) / 65535 = 128.
  auto scale = [&](long long v) { return static_cast<uint8_t>((v * 255 + maxval / 2) / maxval); };
  if (kind == 1) {
    for (auto& s : out.samples) {
      int v = 0;
      if (!r.bit(&v)) return fail(error, "PNM data ends early");
      // A 1 is ink in a bitmap, so it becomes 0, the black of the gray scale.
      s = v ? 0 : 255;
    }
  } else if (kind == 2 || kind == 3) {
    for (auto& s : out.samples) {
      long long v = 0;
      if (!r.number(&v) || v > maxval) return fail(error, "bad PNM sample");
      s = scale(v);
    }
  } else {
    if (!r.raw_start()) return fail(error, "bad PNM header");
    size_t at = r.pos();
    if (kind == 4) {
      const size_t row = static_cast<size_t>((w + 7) / 8);
      if (r.left() < row * static_cast<size_t>(h)) return fail(error, "PNM data ends early");
      for (long long y = 0; y < h; ++y)
        for (long long x = 0; x < w; ++x) {
          // The leftmost pixel is the highest bit: x = 9 reads the row's byte 1, shifted right by
          // 7 - 1 = 6.
          uint8_t byte = r.byte(at + static_cast<size_t>(y) * row + static_cast<size_t>(x / 8));
          out.samples[static_cast<size_t>(y * w + x)] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    } else {
      const size_t per = maxval > 255 ? 2 : 1;
      if (r.left() < static_cast<size_t>(count) * per) return fail(error, "PNM data ends early");
      for (size_t i = 0; i < out.samples.size(); ++i) {
        // Wide samples store the high byte first: 0x80 0x00 is 32768.
        long long v = per == 2 ? (r.byte(at + 2 * i) << 8) | r.byte(at + 2 * i + 1) : r.byte(at + i);
        if (v > maxval) return fail(error, "bad PNM sample");
        out.samples[i] = scale(v);
      }
    }
  }
  *image = std::move(out);
  return true;
}

}  // namespace pel::pgs
