// The codec against Debian's libjpeg on files cjpeg makes at test time.
#include "jcodec_test_support.h"

namespace {

using namespace jcodec_test;

TEST_F(JcodecTest, CutFileKeepsLinesBeforeTheCutAndGreyAfter) {
  TempFolder folder;
  const std::vector<uint8_t> whole = make_jpeg(folder, 64, 64, "-sample 1x1");
  ASSERT_FALSE(whole.empty());
  const Image reference = libjpeg_decode(whole);
  // Half the bytes keep the headers and the first part of the scan, so decoding starts normally
  // and runs out of data inside the picture.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
  const Decoded ours = codec_decode(cut);
  ASSERT_TRUE(ours.image.ok);
  EXPECT_EQ(ours.last_line, jcodec_damaged);
  // At 1x1 sampling one row of 8x8 blocks gives 8 lines, and those lie well before the cut. A
  // difference of 1 is allowed for rounding between the two decoders.
  EXPECT_LE(max_difference(ours.image, reference, 8), 1);
  // The last row starts at 63 * 64 * 3 bytes. Its samples must all be 128, the middle of the 8-bit
  // range, and not leftovers of an earlier row.
  const uint8_t* last = ours.image.samples.data() + size_t(63) * 64 * 3;
  EXPECT_TRUE(std::all_of(last, last + 64 * 3, [](uint8_t v) { return v == 128; }));
}

TEST_F(JcodecTest, HeaderAndStartRefusals) {
  TempFolder folder;
  struct Case {
    const char* options;
    // A start of 0 belongs to a refused header; the first case shows the other split, where the
    // header is accepted and only the start refuses.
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
  // The second stream begins with a real marker, but it is EOI where SOI must stand, so it counts
  // as another format and not as damage.
  const std::vector<std::vector<uint8_t>> not_jpeg = {{0x00, 0x01}, {0xFF, 0xD9}, {'I', 'I', 42, 0}};
  for (const auto& bytes : not_jpeg) EXPECT_EQ(codec_decode(bytes).header, jcodec_not_jpeg);
  // An empty stream and a lone 0xFF could both still become a JPEG file, so the answer is that the
  // input ended, not that it is something else.
  const std::vector<std::vector<uint8_t>> ended = {{}, {0xFF}};
  for (const auto& bytes : ended) EXPECT_EQ(codec_decode(bytes).header, jcodec_input_ended);
}

// Splits a file into a tables-only stream (SOI, DQT, DHT, EOI) and the image
// without those segments, as JPEG-compressed TIFF pages keep them.
void split_tables(const std::vector<uint8_t>& whole, std::vector<uint8_t>* tables, std::vector<uint8_t>* image) {
  *tables = {0xFF, 0xD8};
  *image = {0xFF, 0xD8};
  // SOI is two bytes with no length, and both outputs already have their own, so the walk begins
  // behind it.
  size_t at = 2;
  while (at + 4 <= whole.size() && whole[at] == 0xFF) {
    const uint8_t marker = whole[at + 1];
    // The big-endian length counts its own two bytes but not the marker's two, so a whole segment
    // spans 2 + length bytes.
    const size_t length = size_t(whole[at + 2]) << 8 | whole[at + 3];
    std::vector<uint8_t>* target = (marker == 0xDB || marker == 0xC4) ? tables : image;
    // Entropy-coded data has no length to step over. From SOS on everything is copied as it
    // stands, which also gives the image its EOI; the tables stream gets one by hand after the
    // loop.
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

  // The input holds a pointer to the vector and the stream operations a pointer to the input, so
  // both have to outlive the context that reads through them.
  MemoryInput table_input{&tables};
  const jcodec_stream_ops table_ops = memory_ops(&table_input);
  jcodec_status status = 0;
  jcodec_context* table_context = jcodec_create(&table_ops, nullptr, nullptr, &status);
  ASSERT_NE(table_context, nullptr);
  // Reaching EOI without a frame is reported as a bad marker, yet the tables read on the way stay
  // in the context, and the decode below draws on them.
  EXPECT_EQ(jcodec_read_header(table_context, jcodec_colour_ycbcr, 0, nullptr), jcodec_bad_marker);

  // Without tables the scan names undefined tables; with them it decodes.
  EXPECT_EQ(codec_decode(image).header, jcodec_bad_marker);
  MemoryInput input{&image};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  ASSERT_NE(context, nullptr);
  // The tables context is lent to this call. It is kept until the image context has been
  // destroyed.
  ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, table_context), jcodec_ok);
  ASSERT_EQ(jcodec_start_decode(context), jcodec_ok);
  // Copying the reference gives ours the right geometry and buffer size; the loop then overwrites
  // all 24 rows of 120 bytes, so no reference sample is left to be compared with itself.
  Image ours = reference;
  for (int y = 0; y < 24; ++y) EXPECT_EQ(jcodec_read_line(context, ours.samples.data() + size_t(y) * 40 * 3), jcodec_ok);
  EXPECT_LE(max_difference(ours, reference, 24), 1);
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
  // A failed creation shows in two ways, a null context and the reason in status.
  EXPECT_EQ(jcodec_create(nullptr, nullptr, nullptr, &status), nullptr);
  EXPECT_EQ(status, jcodec_bad_argument);
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  ASSERT_NE(context, nullptr);
  uint8_t line[24 * 3];
  // Before the header is read neither starting nor reading a line is possible. Both calls must
  // refuse without spoiling the context, since the same one goes on to read its header.
  EXPECT_EQ(jcodec_start_decode(context), jcodec_wrong_state);
  EXPECT_EQ(jcodec_read_line(context, line), jcodec_wrong_state);
  ASSERT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_ok);
  EXPECT_EQ(jcodec_output_colour(context), jcodec_colour_ycbcr);
  // One byte per component, first component highest, with the horizontal factor in the upper half:
  // 2x2, then 1x1 twice.
  EXPECT_EQ(jcodec_sampling_code(context), 0x221111);
  EXPECT_EQ(jcodec_app_segment_count(context), 1);  // JFIF
  // Indexes run from 0, so with one segment index 1 is just past the end and yields null.
  EXPECT_EQ(jcodec_app_segment_at(context, 1), nullptr);
  EXPECT_EQ(jcodec_density_unit(context), 0);
  EXPECT_EQ(jcodec_set_scale(context, 3), jcodec_bad_argument);
  // The switch works both ways before decoding starts: colour and component count follow it at
  // once, and clearing it brings YCbCr back.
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
    // The expected size is the eighth rounded to nearest: 100 / 8 = 12.5 gives 13, 75 / 8 = 9.375
    // gives 9, 17 / 8 = 2.125 gives 2 and 12 / 8 = 1.5 gives 2.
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
        // Each image is indexed with its own width and component count, as either may differ:
        // libjpeg makes 17 columns into 3 where the codec makes 2. The first component is the one
        // compared.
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
  // Registering and unregistering are done under the codec's lock, and the pair must balance so
  // that the suite's own registration still holds the table afterwards.
  jcodec_lock();
  EXPECT_EQ(jcodec_register(nullptr, nullptr), jcodec_ok);
  EXPECT_EQ(jcodec_clamp_table, table);
  jcodec_unregister(nullptr, nullptr);
  jcodec_unlock();
  ASSERT_EQ(jcodec_clamp_table, table);
  // These points fit index - 512 clamped to 0..255 up to 1279, and 0 from 1280 on. A transform
  // that indexes from entry 640 so gets 128 for a zero sample, and its negative results fall below
  // 640.
  struct Entry {
    int index, value;
  } entries[] = {{0, 0}, {511, 0}, {512, 0}, {640, 128}, {767, 255}, {768, 255}, {1279, 255}, {1280, 0}, {2047, 0}};
  for (const Entry& e : entries) EXPECT_EQ(table[e.index], e.value) << e.index;
}

// The stream with height 0 in its SOF and the height in a DNL segment right
// after the first scan's entropy-coded data.
std::vector<uint8_t> with_dnl(std::vector<uint8_t> bytes) {
  size_t at = 2, height = 0;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const int marker = bytes[at + 1];
    const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
    if (marker >= 0xC0 && marker <= 0xC2) {
      // In a frame header the height follows the marker, the length and the one-byte precision,
      // hence bytes 5 and 6.
      height = size_t(bytes[at + 5]) << 8 | bytes[at + 6];
      bytes[at + 5] = bytes[at + 6] = 0;
    }
    // The step comes before the test for SOS, so the loop leaves at on the first byte of
    // entropy-coded data and not on the scan header.
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  // The first marker that is neither stuffing nor RSTn ends the scan's data.
  while (at + 1 < bytes.size() && !(bytes[at] == 0xFF && bytes[at + 1] != 0 && (bytes[at + 1] & 0xF8) != 0xD0)) ++at;
  // The length of 4 covers itself and the two-byte line count. A height of 40 gives FF DC 00 04 00
  // 28, the six bytes the test below expects the file to grow by.
  const uint8_t dnl[6] = {0xFF, 0xDC, 0, 4, uint8_t(height >> 8), uint8_t(height)};
  bytes.insert(bytes.begin() + std::ptrdiff_t(at), dnl, dnl + 6);
  return bytes;
}

TEST_F(JcodecTest, HeightFromTheDnlSegment) {
  TempFolder folder;
  struct Case {
    const char* options;
    int32_t resync;  // height + 1: the generic path
  } cases[] = {{"-sample 2x2", 0},          {"-sample 2x2", 41},           {"-restart 1 -sample 2x1", 0},
               {"-restart 1 -sample 2x1", 41}, {"-grayscale", 0},          {"-progressive", 0},
               {"-progressive -grayscale", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + ", resync " + std::to_string(c.resync));
    const std::vector<uint8_t> stated = make_jpeg(folder, 37, 40, c.options);
    ASSERT_FALSE(stated.empty());
    const std::vector<uint8_t> dnl = with_dnl(stated);
    ASSERT_EQ(dnl.size(), stated.size() + 6);
    const Decoded expected = codec_decode(stated, 1, c.resync);
    const Decoded ours = codec_decode(dnl, 1, c.resync);
    ASSERT_EQ(expected.start, jcodec_ok);
    EXPECT_EQ(ours.header, expected.header);
    EXPECT_EQ(ours.start, jcodec_ok);
    EXPECT_EQ(ours.worst_line, jcodec_ok);
    EXPECT_EQ(ours.image.height, 40);
    EXPECT_EQ(ours.image.samples, expected.image.samples);
  }
  // Without a DNL segment the frame has no height; without seeking the
  // codec cannot read ahead for it.
  std::vector<uint8_t> none = with_dnl(make_jpeg(folder, 16, 16, "-grayscale"));
  // Kept aside with the segment still in place, for the two cases further down; none is about to
  // lose it.
  const std::vector<uint8_t> dnl = none;
  for (size_t i = 0; i + 1 < none.size(); ++i)
    if (none[i] == 0xFF && none[i + 1] == 0xDC) none.erase(none.begin() + std::ptrdiff_t(i), none.begin() + std::ptrdiff_t(i + 6));
  EXPECT_EQ(codec_decode(none).header, jcodec_bad_marker);
  // A DNL segment that is present but states zero lines is a different refusal from one that is
  // absent: bad value, not bad marker.
  std::vector<uint8_t> no_lines = dnl;
  for (size_t i = 0; i + 5 < no_lines.size(); ++i)
    if (no_lines[i] == 0xFF && no_lines[i + 1] == 0xDC) no_lines[i + 4] = no_lines[i + 5] = 0;
  EXPECT_EQ(codec_decode(no_lines).header, jcodec_bad_value);
  MemoryInput input{&dnl};
  jcodec_stream_ops ops = memory_ops(&input);
  // The height stands behind the scan data, so the codec must read ahead and come back. With no
  // seek it gives up at the header.
  ops.seek = nullptr;
  jcodec_status status = 0;
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr), jcodec_input_ended);
  jcodec_destroy(context);
}

TEST_F(JcodecTest, MemorySourceReadsTellsAndSeeks) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  jcodec_memory_source source{bytes.data(), bytes.data(), bytes.size()};
  const jcodec_stream_ops ops = jcodec_memory_stream(&source);
  ASSERT_EQ(ops.handle, &source);
  uint8_t buffer[8] = {};
  EXPECT_EQ(ops.get_byte(ops.handle), 1);
  EXPECT_EQ(ops.read(ops.handle, buffer, 2), 2);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  EXPECT_EQ(ops.tell(ops.handle), 3);
  EXPECT_EQ(ops.read(ops.handle, buffer, 8), 2);  // what is left
  EXPECT_EQ(buffer[1], 5);
  // At the end a read gives -1 and not 0, whereas the short read before it returned the count of 2
  // that was left.
  EXPECT_EQ(ops.read(ops.handle, buffer, 8), -1);
  EXPECT_EQ(ops.get_byte(ops.handle), -1);
  // Position 6 is past the five bytes, so the seek fails and the position stays at 5.
  EXPECT_EQ(ops.seek(ops.handle, 6), -1);
  EXPECT_EQ(ops.tell(ops.handle), 5);
  EXPECT_EQ(ops.seek(ops.handle, 1), 1);
  EXPECT_EQ(ops.get_byte(ops.handle), 2);
  // Seeking to the size itself is allowed; it is the end position, from which the next byte is -1.
  EXPECT_EQ(ops.seek(ops.handle, 5), 5);
  EXPECT_EQ(ops.get_byte(ops.handle), -1);
  EXPECT_EQ(ops.size(ops.handle), 5);
}

}  // namespace
