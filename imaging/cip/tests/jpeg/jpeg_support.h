// What the reader tests share: pictures coded by Debian's cjpeg in a folder
// of the test's own, libjpeg's decode of them, and reads through our reader.
#pragma once
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/cip_test_temp.h"

namespace jpeg_support {

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Gradients, edges and noise, so every coefficient band is used.
inline void write_ppm(const std::string& path, int width, int height, bool gray = false) {
  std::ofstream out(path, std::ios::binary);
  out << (gray ? "P5\n" : "P6\n") << width << ' ' << height << "\n255\n";
  uint32_t seed = 4711;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 28);
      const unsigned char rgb[3] = {static_cast<unsigned char>((x * 255 / std::max(1, width - 1) + noise) & 255),
                                    static_cast<unsigned char>(((x / 5 + y / 3) % 2 ? 210 : 40) + noise),
                                    static_cast<unsigned char>((y * 5 + x * 2) & 255)};
      out.write(reinterpret_cast<const char*>(rgb), gray ? 1 : 3);
    }
}

// cjpeg's coding of a generated picture; empty when cjpeg fails.
inline std::vector<uint8_t> cjpeg(const cip_test::TempDir& dir, int width, int height, const std::string& options,
                                  bool gray_source = false) {
  const std::string in = dir.file(gray_source ? "in.pgm" : "in.ppm"), out = dir.file("out.jpg");
  write_ppm(in, width, height, gray_source);
  const std::string command = "cjpeg -quality 85 " + options + " -outfile '" + out + "' '" + in + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<uint8_t> bytes = read_file(out);
  std::remove(out.c_str());
  std::remove(in.c_str());
  return bytes;
}

struct Image {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> samples;
  bool ok = false;
};

struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg's decode in the stream's own colour space: no fancy upsampling,
// ISLOW, scale 1/denominator; abbreviated streams take tables first.
inline Image libjpeg_decode(const std::vector<uint8_t>& bytes, int denominator = 1,
                            const std::vector<uint8_t>* tables = nullptr) {
  Image image;
  jpeg_decompress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorJump*>(common->err)->jump, 1);
  };
  error.manager.emit_message = [](j_common_ptr, int) {};
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return Image{};
  }
  jpeg_create_decompress(&info);
  if (tables && !tables->empty()) {
    jpeg_mem_src(&info, tables->data(), static_cast<unsigned long>(tables->size()));
    jpeg_read_header(&info, FALSE);
  }
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = info.jpeg_color_space;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = FALSE;
  info.scale_num = 1;
  info.scale_denom = unsigned(denominator);
  jpeg_start_decompress(&info);
  image.width = int(info.output_width);
  image.height = int(info.output_height);
  image.components = info.output_components;
  image.samples.resize(size_t(image.width) * image.height * image.components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.samples.data() + size_t(info.output_scanline) * image.width * image.components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  image.ok = true;
  return image;
}

// The largest difference of two sample runs of equal length (256 when not).
inline int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

}  // namespace jpeg_support
