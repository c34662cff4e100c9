// libjpeg as the independent peer of the primitive tests: test pictures made
// with cjpeg, and the quantised coefficients libjpeg reads back from a file or
// from bytes in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "jprim_jpeg_reader.h"
#include "jprim_test_util.h"

namespace jprim_test {

// A deterministic picture with gradients, edges and noise, so that optimised
// tables get codes longer than 8 bits.
void write_ppm(const std::filesystem::path& path, int w, int h, bool gray);

// A 67x45 cjpeg file at quality 90 with the given extra options.
std::filesystem::path make_jpeg(const TempFolder& dir, const std::string& name, const std::string& options, bool gray);

struct PeerImage {
  std::vector<ComponentBlocks> components;  // with the MCU padding blocks of interleaved scans
  std::vector<uint16_t> quant[4];           // natural order, per quantisation table
  bool ok = false;
  std::string error;
};

// libjpeg's jpeg_read_coefficients over the bytes of a JPEG stream.
PeerImage libjpeg_read(const std::vector<uint8_t>& bytes);

}  // namespace jprim_test
