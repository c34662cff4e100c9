// Shared helpers of the codec tests: fixtures made by cjpeg at test time,
// libjpeg's decode of them and the codec's decode from memory.
#pragma once

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/jpeg/jcodec.h"

namespace jcodec_test {

namespace fs = std::filesystem;

// Generates a PPM picture, has cjpeg turn it into a JPEG, and decodes the same bytes once through
// libjpeg and once through the codec under test. Both decoders fill an Image with interleaved,
// unpadded samples, so max_difference can compare them directly. Failures travel as data: an empty
// byte vector, ok left false, or a status in Decoded. The JPEG is read back into memory, so the
// temporary folder has to live only as long as make_jpeg runs. JcodecTest brackets a whole suite
// with the codec's registration and its removal.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "jcodec-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so path is taken from pattern only afterwards.
    // On failure path stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// A picture with smooth gradients, edges and noise, so every coefficient band is used.
inline void write_ppm(const fs::path& file, int width, int height) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  // The fixed seed gives the same picture on each run.
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top five bits give noise from 0 to 31.
      const int noise = int(seed >> 27);
      // Red wraps on purpose of the mask: at the right edge 255 + 10 becomes 9. Green needs no
      // mask, as 220 + 31 / 4 is 227. The max keeps a picture one pixel wide from dividing by
      // zero.
      const unsigned char rgb[3] = {static_cast<unsigned char>((x * 255 / std::max(1, width - 1) + noise) & 255),
                                    static_cast<unsigned char>(((x / 7 + y / 5) % 2 ? 220 : 30) + noise / 4),
                                    static_cast<unsigned char>((y * 3 + x) & 255)};
      out.write(reinterpret_cast<const char*>(rgb), 3);
    }
}

inline std::vector<uint8_t> read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> make_jpeg(const TempFolder& folder, int width, int height, const std::string& options) {
  const fs::path ppm = folder.path / "in.ppm", jpg = folder.path / "out.jpg";
  write_ppm(ppm, width, height);
  const std::string command =
      "cjpeg -quality 85 " + options + " -outfile '" + jpg.string() + "' '" + ppm.string() + "' 2>/dev/null";
  // A missing cjpeg or a refused option gives an empty vector.
  if (std::system(command.c_str()) != 0) return {};
  return read_all(jpg);
}

struct Image {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> samples;
  bool ok = false;
  // With width 10 and 3 components, at(2, 1, 0) reads sample (10 + 2) * 3 = 36.
  int at(int x, int y, int k) const { return samples[(size_t(y) * width + x) * components + k]; }
};

struct ErrorJump {
  // Must stay the first member: error_exit gets a pointer to it and casts that back to the whole
  // ErrorJump.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg's decode in the stream's own colour space: ISLOW, no fancy upsampling.
inline Image libjpeg_decode(const std::vector<uint8_t>& bytes, int scale = 1, J_DCT_METHOD method = JDCT_ISLOW) {
  Image image;
  jpeg_decompress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorJump*>(common->err)->jump, 1);
  };
  // Warnings are dropped, so a damaged stream that libjpeg can recover from still ends with ok
  // true.
  error.manager.emit_message = [](j_common_ptr, int) {};
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return Image{};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, which fills in the defaults, and before decoding starts. No
  // colour conversion then blurs the comparison.
  info.out_color_space = info.jpeg_color_space;
  info.dct_method = method;
  info.do_fancy_upsampling = FALSE;
  info.do_block_smoothing = FALSE;  // incomplete progressive blocks as stored
  info.scale_num = 1;
  info.scale_denom = unsigned(scale);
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

// The codec reading from memory through its own memory source.
struct MemoryInput {
  jcodec_memory_source source;
  // Keeps pointers into the caller's vector, which must outlive this object and stay unresized.
  explicit MemoryInput(const std::vector<uint8_t>* bytes) : source{bytes->data(), bytes->data(), bytes->size()} {}
};

inline jcodec_stream_ops memory_ops(MemoryInput* input) { return jcodec_memory_stream(&input->source); }

struct Decoded {
  Image image;
  // A step that was not reached keeps 0, which codec_decode does not count as success. worst_line
  // holds the latest line status other than jcodec_ok.
  jcodec_status header = 0, start = 0, last_line = 0, worst_line = jcodec_ok;
};

// resync 0 keeps the codec's default; height + 1 forces the generic path.
inline Decoded codec_decode(const std::vector<uint8_t>& bytes, int scale = 1, int32_t resync = 0) {
  Decoded result;
  MemoryInput input{&bytes};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_status status = 0;
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  if (!context) return result;
  result.header = jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr);
  if (resync) jcodec_set_resync_lines(context, resync);
  if (result.header > 0 && jcodec_set_scale(context, scale) > 0) result.start = jcodec_start_decode(context);
  if (result.header > 0 && result.start > 0) {
    Image& image = result.image;
    image.width = jcodec_width(context);
    image.height = jcodec_height(context);
    image.components = jcodec_output_components(context);
    image.samples.resize(size_t(image.width) * image.height * image.components);
    image.ok = true;
    for (int y = 0; y < image.height; ++y) {
      result.last_line = jcodec_read_line(context, image.samples.data() + size_t(y) * image.width * image.components);
      // A positive status other than jcodec_ok is noted and decoding goes on; zero or less ends it
      // and clears ok.
      if (result.last_line != jcodec_ok) result.worst_line = result.last_line;
      if (result.last_line <= 0) {
        image.ok = false;
        break;
      }
    }
  }
  jcodec_destroy(context);
  return result;
}

// The row size comes from a alone, so both images need at least rows rows of that layout.
inline int max_difference(const Image& a, const Image& b, int rows) {
  int worst = 0;
  const size_t count = size_t(rows) * a.width * a.components;
  for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(int(a.samples[i]) - int(b.samples[i])));
  return worst;
}

class JcodecTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    jcodec_lock();
    jcodec_register(nullptr, nullptr);
    jcodec_unlock();
  }
  static void TearDownTestSuite() {
    jcodec_lock();
    jcodec_unregister(nullptr, nullptr);
    jcodec_unlock();
  }
};


}  // namespace jcodec_test
