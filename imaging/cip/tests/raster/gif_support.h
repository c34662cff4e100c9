// GIF files written here byte by byte, for the cases netpbm does not make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gif_support {

// LZW codes packed least significant bit first.
class CodeWriter {
 public:
  void put(uint32_t code, int width) {
    for (int i = 0; i < width; ++i, ++count_) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      if ((code >> i) & 1) bytes_.back() |= static_cast<uint8_t>(1 << (count_ % 8));
    }
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  uint64_t count_ = 0;
  std::vector<uint8_t> bytes_;
};

// Indices below 4 coded with minimum code size 2: a clear code before every
// second literal keeps the codes 3 bits wide.
inline std::vector<uint8_t> lzw_literals(const std::vector<uint8_t>& indices, bool end_code = true) {
  CodeWriter w;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) w.put(4, 3);
    w.put(indices[i], 3);
  }
  if (end_code) w.put(5, 3);
  return w.bytes();
}

// Data as sub-blocks of at most size bytes; terminated adds the empty one.
inline std::vector<uint8_t> sub_blocks(const std::vector<uint8_t>& data, size_t size = 255, bool terminated = true) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < data.size(); i += size) {
    size_t n = std::min(size, data.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
               data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  if (terminated) out.push_back(0);
  return out;
}

// The parts of a one-image GIF; the colour tables hold 3 x 2^n bytes.
struct Gif {
  std::string version = "89a";
  std::vector<uint8_t> global_table = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  std::vector<uint8_t> local_table;
  std::vector<uint8_t> extensions;  // whole extension blocks before the image
  uint16_t width = 10, height = 10;
  bool interlaced = false;
  uint8_t code_size = 2;
  std::vector<uint8_t> data;  // sub-blocks and terminator

  static uint8_t table_bits(size_t bytes) {
    uint8_t n = 0;
    while ((size_t{6} << n) < bytes) ++n;
    return n;
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out = {'G', 'I', 'F'};
    out.insert(out.end(), version.begin(), version.end());
    out.insert(out.end(), {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)});
    out.push_back(global_table.empty() ? 0 : uint8_t(0x80 | table_bits(global_table.size())));
    out.insert(out.end(), {0, 0});
    out.insert(out.end(), global_table.begin(), global_table.end());
    out.insert(out.end(), extensions.begin(), extensions.end());
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                           uint8_t(height >> 8)});
    uint8_t packed = interlaced ? 0x40 : 0;
    if (!local_table.empty()) packed |= uint8_t(0x80 | table_bits(local_table.size()));
    out.push_back(packed);
    out.insert(out.end(), local_table.begin(), local_table.end());
    out.push_back(code_size);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x3B);
    return out;
  }
};

// Display row y of an interlaced image of the given height comes at this decode position.
inline std::vector<uint64_t> interlace_order(uint64_t height) {
  std::vector<uint64_t> order;
  for (auto [start, step] : {std::pair<uint64_t, uint64_t>{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (uint64_t y = start; y < height; y += step) order.push_back(y);
  return order;
}

}  // namespace gif_support
