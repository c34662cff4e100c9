// The codec against Debian's libjpeg on files cjpeg makes at test time.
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

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "jcodec-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// A picture with smooth gradients, edges and noise, so every coefficient band is used.
void write_ppm(const fs::path& file, int width, int height) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 27);
      const unsigned char rgb[3] = {static_cast<unsigned char>((x * 255 / std::max(1, width - 1) + noise) & 255),
                                    static_cast<unsigned char>(((x / 7 + y / 5) % 2 ? 220 : 30) + noise / 4),
                                    static_cast<unsigned char>((y * 3 + x) & 255)};
      out.write(reinterpret_cast<const char*>(rgb), 3);
    }
}

std::vector<uint8_t> read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> make_jpeg(const TempFolder& folder, int width, int height, const std::string& options) {
  const fs::path ppm = folder.path / "in.ppm", jpg = folder.path / "out.jpg";
  write_ppm(ppm, width, height);
  const std::string command =
      "cjpeg -quality 85 " + options + " -outfile '" + jpg.string() + "' '" + ppm.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return read_all(jpg);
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

// libjpeg's decode in the stream's own colour space: ISLOW, no fancy upsampling.
Image libjpeg_decode(const std::vector<uint8_t>& bytes, int scale = 1) {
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
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = info.jpeg_color_space;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = FALSE;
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

// The codec reading from memory.
struct MemoryInput {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

jcodec_stream_ops memory_ops(MemoryInput* input) {
  jcodec_stream_ops ops{};
  ops.handle = input;
  ops.get_byte = [](void* h) {
    auto* in = static_cast<MemoryInput*>(h);
    return in->position < in->bytes->size() ? int((*in->bytes)[in->position++]) : -1;
  };
  ops.read = [](void* h, void* buffer, int32_t n) {
    auto* in = static_cast<MemoryInput*>(h);
    const size_t count = std::min(size_t(n), in->bytes->size() - in->position);
    std::memcpy(buffer, in->bytes->data() + in->position, count);
    in->position += count;
    return int32_t(count);
  };
  ops.tell = [](void* h) { return int32_t(static_cast<MemoryInput*>(h)->position); };
  ops.seek = [](void* h, int32_t position) {
    auto* in = static_cast<MemoryInput*>(h);
    if (position < 0 || size_t(position) > in->bytes->size()) return -1;
    in->position = size_t(position);
    return 0;
  };
  ops.size = [](void* h) { return int64_t(static_cast<MemoryInput*>(h)->bytes->size()); };
  return ops;
}

struct Decoded {
  Image image;
  jcodec_status header = 0, start = 0, last_line = 0;
};

Decoded codec_decode(const std::vector<uint8_t>& bytes, int scale = 1) {
  Decoded result;
  MemoryInput input{&bytes};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_status status = 0;
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  if (!context) return result;
  result.header = jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr);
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
      if (result.last_line <= 0) {
        image.ok = false;
        break;
      }
    }
  }
  jcodec_destroy(context);
  return result;
}

int max_difference(const Image& a, const Image& b, int rows) {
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

TEST_F(JcodecTest, BaselineFilesEqualLibjpeg) {
  struct Case {
    int width, height;
    const char* options;
  } cases[] = {
      {64, 48, "-sample 1x1"},        {37, 29, "-sample 2x1"},       {101, 75, "-sample 2x2"},
      {33, 17, "-sample 4x1"},        {40, 41, "-sample 1x2"},       {53, 31, "-grayscale"},
      {45, 39, "-sample 2x2 -restart 1"}, {70, 20, "-optimize -sample 2x2"}, {1, 1, ""},
      {17, 9, "-grayscale -restart 1"},
  };
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<uint8_t> bytes = make_jpeg(folder, c.width, c.height, c.options);
    ASSERT_FALSE(bytes.empty());
    const Image reference = libjpeg_decode(bytes);
    ASSERT_TRUE(reference.ok);
    const Decoded ours = codec_decode(bytes);
    EXPECT_EQ(ours.header, jcodec_ok);
    EXPECT_EQ(ours.start, jcodec_ok);
    EXPECT_EQ(ours.last_line, jcodec_ok);
    ASSERT_TRUE(ours.image.ok);
    ASSERT_EQ(ours.image.width, reference.width);
    ASSERT_EQ(ours.image.height, reference.height);
    ASSERT_EQ(ours.image.components, reference.components);
    EXPECT_EQ(max_difference(ours.image, reference, reference.height), 0);
  }
}

TEST_F(JcodecTest, CutFileKeepsLinesBeforeTheCutAndGreyAfter) {
  TempFolder folder;
  const std::vector<uint8_t> whole = make_jpeg(folder, 64, 64, "-sample 1x1");
  ASSERT_FALSE(whole.empty());
  const Image reference = libjpeg_decode(whole);
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
  const Decoded ours = codec_decode(cut);
  ASSERT_TRUE(ours.image.ok);
  EXPECT_EQ(ours.last_line, jcodec_damaged);
  EXPECT_LE(max_difference(ours.image, reference, 8), 1);
  const uint8_t* last = ours.image.samples.data() + size_t(63) * 64 * 3;
  EXPECT_TRUE(std::all_of(last, last + 64 * 3, [](uint8_t v) { return v == 128; }));
}

TEST_F(JcodecTest, HeaderAndStartRefusals) {
  TempFolder folder;
  struct Case {
    const char* options;
    jcodec_status header, start;
  } cases[] = {
      {"-quality 1", jcodec_ok, jcodec_unsupported},           // 16-bit tables, extended sequential
      {"-arithmetic", jcodec_unsupported, 0},                  // DAC segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::vector<uint8_t> bytes = make_jpeg(folder, 16, 16, std::string(c.options));
    ASSERT_FALSE(bytes.empty());
    const Decoded ours = codec_decode(bytes);
    EXPECT_EQ(ours.header, c.header);
    EXPECT_EQ(ours.start, c.start);
  }
  const std::vector<std::vector<uint8_t>> not_jpeg = {{0x00, 0x01}, {0xFF, 0xD9}, {'I', 'I', 42, 0}};
  for (const auto& bytes : not_jpeg) EXPECT_EQ(codec_decode(bytes).header, jcodec_not_jpeg);
  const std::vector<std::vector<uint8_t>> ended = {{}, {0xFF}};
  for (const auto& bytes : ended) EXPECT_EQ(codec_decode(bytes).header, jcodec_input_ended);
}

// Splits a file into a tables-only stream (SOI, DQT, DHT, EOI) and the image
// without those segments, as JPEG-compressed TIFF pages keep them.
void split_tables(const std::vector<uint8_t>& whole, std::vector<uint8_t>* tables, std::vector<uint8_t>* image) {
  *tables = {0xFF, 0xD8};
  *image = {0xFF, 0xD8};
  size_t at = 2;
  while (at + 4 <= whole.size() && whole[at] == 0xFF) {
    const uint8_t marker = whole[at + 1];
    const size_t length = size_t(whole[at + 2]) << 8 | whole[at + 3];
    std::vector<uint8_t>* target = (marker == 0xDB || marker == 0xC4) ? tables : image;
    if (marker == 0xDA) {
      image->insert(image->end(), whole.begin() + std::ptrdiff_t(at), whole.end());
      break;
    }
    target->insert(target->end(), whole.begin() + std::ptrdiff_t(at), whole.begin() + std::ptrdiff_t(at + 2 + length));
    at += 2 + length;
  }
  tables->push_back(0xFF);
  tables->push_back(0xD9);
}

TEST_F(JcodecTest, AbbreviatedImageDecodesWithATablesContext) {
  TempFolder folder;
  const std::vector<uint8_t> whole = make_jpeg(folder, 40, 24, "-sample 2x2");
  ASSERT_FALSE(whole.empty());
  std::vector<uint8_t> tables, image;
  split_tables(whole, &tables, &image);
  const Image reference = libjpeg_decode(whole);

  MemoryInput table_input{&tables};
  const jcodec_stream_ops table_ops = memory_ops(&table_input);
  jcodec_status status = 0;
  jcodec_context* table_context = jcodec_create(&table_ops, nullptr, nullptr, &status);
  ASSERT_NE(table_context, nullptr);
  EXPECT_EQ(jcodec_read_header(table_context, jcodec_colour_ycbcr, 0, nullptr), jcodec_bad_marker);

  // Without tables the scan names undefined tables; with them it decodes.
  EXPECT_EQ(codec_decode(image).header, jcodec_bad_marker);
  MemoryInput input{&image};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, table_context), jcodec_ok);
  ASSERT_EQ(jcodec_start_decode(context), jcodec_ok);
  std::vector<uint8_t> samples(reference.samples.size());
  for (int y = 0; y < 24; ++y) EXPECT_EQ(jcodec_read_line(context, samples.data() + size_t(y) * 40 * 3), jcodec_ok);
  EXPECT_EQ(samples, reference.samples);
  jcodec_destroy(context);
  jcodec_destroy(table_context);
}

TEST_F(JcodecTest, StatesOptionsAndAccessors) {
  TempFolder folder;
  const std::vector<uint8_t> bytes = make_jpeg(folder, 24, 16, "-sample 2x2");
  ASSERT_FALSE(bytes.empty());
  MemoryInput input{&bytes};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_status status = 0;
  EXPECT_EQ(jcodec_create(nullptr, nullptr, nullptr, &status), nullptr);
  EXPECT_EQ(status, jcodec_bad_argument);
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  ASSERT_NE(context, nullptr);
  uint8_t line[24 * 3];
  EXPECT_EQ(jcodec_start_decode(context), jcodec_wrong_state);
  EXPECT_EQ(jcodec_read_line(context, line), jcodec_wrong_state);
  ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
  EXPECT_EQ(jcodec_output_colour(context), jcodec_colour_ycbcr);
  EXPECT_EQ(jcodec_sampling_code(context), 0x221111);
  EXPECT_EQ(jcodec_app_segment_count(context), 1);  // JFIF
  EXPECT_EQ(jcodec_app_segment_at(context, 1), nullptr);
  EXPECT_EQ(jcodec_density_unit(context), 0);
  EXPECT_EQ(jcodec_set_scale(context, 3), jcodec_bad_argument);
  jcodec_set_first_component_only(context, 1);
  EXPECT_EQ(jcodec_output_colour(context), jcodec_colour_gray);
  EXPECT_EQ(jcodec_output_components(context), 1);
  jcodec_set_first_component_only(context, 0);
  EXPECT_EQ(jcodec_output_colour(context), jcodec_colour_ycbcr);
  EXPECT_EQ(jcodec_destroy(context), jcodec_ok);
  EXPECT_EQ(jcodec_destroy(nullptr), jcodec_ok);
}

TEST_F(JcodecTest, EighthSizeMatchesLibjpegOnTheFirstComponent) {
  struct Case {
    int width, height;
    const char* options;
    int out_width, out_height;
  } cases[] = {{100, 75, "-grayscale", 13, 9}, {100, 75, "-sample 2x2", 13, 9}, {17, 12, "-sample 2x1", 2, 2}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::vector<uint8_t> bytes = make_jpeg(folder, c.width, c.height, c.options);
    ASSERT_FALSE(bytes.empty());
    const Image reference = libjpeg_decode(bytes, 8);
    const Decoded ours = codec_decode(bytes, 8);
    ASSERT_TRUE(ours.image.ok);
    ASSERT_EQ(ours.image.width, c.out_width);
    ASSERT_EQ(ours.image.height, c.out_height);
    // libjpeg rounds the reduced size up; compare the rows and columns both have.
    int worst = 0;
    for (int y = 0; y < std::min(reference.height, c.out_height); ++y)
      for (int x = 0; x < std::min(reference.width, c.out_width); ++x) {
        const int a = ours.image.samples[(size_t(y) * c.out_width + x) * ours.image.components];
        const int b = reference.samples[(size_t(y) * reference.width + x) * reference.components];
        worst = std::max(worst, std::abs(a - b));
      }
    EXPECT_LE(worst, 1);
  }
}

TEST_F(JcodecTest, RegistrationKeepsOneClampTable) {
  // The suite holds one registration; a second and its release keep the table.
  const int32_t* table = jcodec_clamp_table;
  ASSERT_NE(table, nullptr);
  jcodec_lock();
  EXPECT_EQ(jcodec_register(nullptr, nullptr), jcodec_ok);
  EXPECT_EQ(jcodec_clamp_table, table);
  jcodec_unregister(nullptr, nullptr);
  jcodec_unlock();
  ASSERT_EQ(jcodec_clamp_table, table);
  struct Entry {
    int index, value;
  } entries[] = {{0, 0}, {511, 0}, {512, 0}, {640, 128}, {767, 255}, {768, 255}, {1279, 255}, {1280, 0}, {2047, 0}};
  for (const Entry& e : entries) EXPECT_EQ(table[e.index], e.value) << e.index;
}

}  // namespace
