// Images in memory, PNM files and netpbm runs for checking geometric operations
// against an independent implementation.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/base/cip_status.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace netpbm_check {

// Raw lines as the library holds them (16-bit samples in host order).
struct Image {
  uint64_t width = 0;
  uint64_t height = 0;
  uint16_t bits = 8;
  uint16_t samples = 1;
  std::vector<uint8_t> data;

  uint64_t line_bytes() const { return (uint64_t{samples} * bits * width + 7) / 8; }
  bool operator==(const Image& o) const {
    return width == o.width && height == o.height && bits == o.bits && samples == o.samples && data == o.data;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Image& im) {
  return os << im.width << "x" << im.height << " " << im.bits << "-bit x" << im.samples << " (" << im.data.size()
            << " bytes)";
}

// The pad bits of every line set to 0.
inline Image clean_pad(Image im) {
  uint64_t used = uint64_t{im.samples} * im.bits * im.width % 8;
  if (used == 0) return im;
  uint8_t mask = static_cast<uint8_t>(0xFF << (8 - used));
  for (uint64_t y = 0; y < im.height; ++y) im.data[(y + 1) * im.line_bytes() - 1] &= mask;
  return im;
}

// Random samples; with dirty_pad the pad bits of 1-bit lines are random too.
inline Image random_image(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples, uint32_t seed,
                          bool dirty_pad = false) {
  Image im{width, height, bits, samples, {}};
  std::mt19937 rng(seed);
  im.data.resize(im.line_bytes() * height);
  for (auto& b : im.data) b = static_cast<uint8_t>(rng());
  return dirty_pad ? im : clean_pad(im);
}

inline Image filled(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples, uint32_t value) {
  Image im{width, height, bits, samples, {}};
  im.data.resize(im.line_bytes() * height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t i = 0; i < width * samples; ++i) {
      uint8_t* line = im.data.data() + y * im.line_bytes();
      if (bits < 8) {
        // Samples of 1, 2 or 4 bits, most significant first.
        const uint32_t sample = value & ((1u << bits) - 1);
        const uint64_t bit = i * bits;
        line[bit / 8] |= static_cast<uint8_t>(sample << (8 - bits - bit % 8));
      } else if (bits == 8) {
        line[i] = static_cast<uint8_t>(value);
      } else {
        line[2 * i] = static_cast<uint8_t>(value);
        line[2 * i + 1] = static_cast<uint8_t>(value >> 8);
      }
    }
  return im;
}

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cip_pixel_XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// PBM for 1-bit gray, PGM for one sample, PPM for three; 16-bit samples big-endian.
inline void write_pnm(const std::string& path, const Image& in) {
  Image im = in.bits == 1 ? clean_pad(in) : in;
  std::ofstream f(path, std::ios::binary);
  char magic = im.bits == 1 ? '4' : im.samples == 1 ? '5' : '6';
  f << 'P' << magic << '\n' << im.width << ' ' << im.height << '\n';
  if (im.bits != 1) f << (im.bits == 8 ? 255 : 65535) << '\n';
  std::vector<uint8_t> out = im.data;
  if (im.bits == 16)
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

inline Image read_pnm(const std::string& path) {
  Image im;
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  f >> magic;
  if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '4' || magic[1] > '6') return im;
  uint64_t maxval = 1;
  f >> im.width >> im.height;
  if (magic[1] != '4') f >> maxval;
  f.get();
  im.bits = magic[1] == '4' ? 1 : maxval < 256 ? 8 : 16;
  im.samples = magic[1] == '6' ? 3 : 1;
  im.data.resize(im.line_bytes() * im.height);
  f.read(reinterpret_cast<char*>(im.data.data()), static_cast<std::streamsize>(im.data.size()));
  if (static_cast<uint64_t>(f.gcount()) != im.data.size()) return Image{};
  if (im.bits == 16)
    for (size_t i = 0; i + 1 < im.data.size(); i += 2) std::swap(im.data[i], im.data[i + 1]);
  return im;
}

// Runs "tool args" on the given images (written as in0.pnm, in1.pnm, ...
// in place of {0}, {1}, ...) and reads what it writes.
inline Image run_tool(const std::string& command, const std::vector<Image>& inputs) {
  TempDir dir;
  if (!dir.ok()) return Image{};
  std::vector<std::string> names;
  for (size_t i = 0; i < inputs.size(); ++i) {
    names.push_back(dir.file("in" + std::to_string(i) + ".pnm"));
    write_pnm(names.back(), inputs[i]);
  }
  // Built left to right into a new string: a placeholder never sees a name put in before it.
  std::string cmd;
  for (size_t at = 0; at < command.size();) {
    size_t close = command[at] == '{' ? command.find('}', at) : std::string::npos;
    size_t index = names.size();
    if (close != std::string::npos && close > at + 1 && close - at <= 4) {
      index = 0;
      for (size_t k = at + 1; k < close && index < names.size(); ++k)
        index = command[k] >= '0' && command[k] <= '9' ? index * 10 + static_cast<size_t>(command[k] - '0')
                                                       : names.size();
    }
    if (index < names.size()) {
      cmd += names[index];
      at = close + 1;
    } else {
      cmd += command[at++];
    }
  }
  std::string out = dir.file("out.pnm");
  if (std::system((cmd + " > " + out + " 2>/dev/null").c_str()) != 0) return Image{};
  return read_pnm(out);
}

// What a pipeline delivered, and how its manager ended.
struct Outcome {
  Image image;
  uint32_t code = 0;
  std::string text;
  bool returned_input = false;
  uint64_t leaked = 0;
  uint64_t allocations = 0;
};

inline void set_header(cip::CIP_Header& header, const Image& im) {
  cip_test::make_header(header, im.width, im.height, im.bits, im.samples);
  if (im.samples != 1 && im.samples != 3 && im.samples != 4) header.color_type(cip::CIP_ColorType_none::instance());
}

// Feeds the images to build (as engines reading them from memory), drains what
// it answers and ends the job on a counting memory manager.
// fail_at makes that allocation of the job fail (0: none).
inline Outcome run(const std::vector<Image>& inputs,
                   const std::function<cip::CIP_Engine*(cip::CIP_Manager*, std::vector<cip::CIP_Engine*>&)>& build,
                   uint64_t fail_at = 0) {
  Outcome result;
  {
    cip_test::TestManager manager(&result.leaked, fail_at);
    std::vector<cip::CIP_Engine*> engines;
    for (const Image& im : inputs) {
      cip::CIP_Header header(&manager);
      set_header(header, im);
      engines.push_back(cip::CIP_ReadByteArray(&manager).engine(&header, im.data.data(), im.data.size()));
    }
    cip::CIP_Engine* out = build(&manager, engines);
    result.returned_input = out && engines.size() == 1 && out == engines[0];
    if (out && out->header()) {
      const cip::CIP_Header* h = out->header();
      result.image = Image{h->width, h->height, h->bits_per_sample, h->samples_per_pixel, {}};
      cip_test::pull(cip_test::TestSink(&manager).engine(out, &result.image.data));
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    result.code = static_cast<uint32_t>(status.code());
    result.text = status.text();
    result.allocations = manager.memory_manager().allocations();
  }
  return result;
}

}  // namespace netpbm_check
