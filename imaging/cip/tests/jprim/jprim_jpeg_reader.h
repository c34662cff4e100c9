// A test-side reader of baseline JPEG files made by cjpeg: it collects the
// frame, the Huffman tables, the restart interval and the scan, and decodes
// the scan's blocks through the dispatched Huffman rows. libjpeg is the judge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/jprim/jprim.h"

namespace jprim_test {

struct JpegComponent {
  int id = 0, h = 1, v = 1;
  int dc_table = 0, ac_table = 0;
};

struct JpegFile {
  std::vector<uint8_t> bytes;
  int width = 0, height = 0;
  std::vector<JpegComponent> components;
  uint8_t counts[2][4][16] = {};  // [class][id]
  std::vector<uint8_t> values[2][4];
  bool defined[2][4] = {};
  int restart_interval = 0;
  size_t scan_start = 0;  // first byte of entropy-coded data
  int longest_code = 0;

  bool parse(std::string* error);
};

// Blocks of one component in a grid of blocks_wide x blocks_high, natural order.
struct ComponentBlocks {
  int blocks_wide = 0, blocks_high = 0;
  std::vector<int16_t> coefficients;  // 64 per block
  int16_t* block(int bx, int by) { return &coefficients[(size_t(by) * blocks_wide + bx) * 64]; }
};

// Decodes the whole scan on the current tier; false with a message on the
// first failure.
// `before_block`, when given, sees every block call's arguments first.
using BlockProbe = std::function<void(const uint8_t* input, int32_t length, const int16_t* predictor,
                                      const int32_t* marker, const jprim_huff_decode_spec* dc,
                                      const jprim_huff_decode_spec* ac, const jprim_huff_decode_state* state)>;
// With `runs`, blocks go through a cursor kept across blocks first, as the
// codec decodes them, and the block decoder takes the ones it refuses; runs
// counts both.
struct RunCounts {
  int cursor = 0, fallback = 0;
};
bool decode_scan(const JpegFile& file, std::vector<ComponentBlocks>* out, std::string* error,
                 const BlockProbe& before_block = {}, RunCounts* runs = nullptr);

// Reads a file into bytes.
std::vector<uint8_t> read_file(const std::string& path);

}  // namespace jprim_test
