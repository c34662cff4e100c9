// Lossless frames made by dcmtk from generated pictures: the stream inside
// the DICOM file decodes bit-exact to the picture (less the point transform).
#include "jcodec_test_support.h"

#include "core/jprim/jprim.h"

namespace {

using namespace jcodec_test;

struct Picture {
  int width, height, components, bits;
  std::vector<uint16_t> samples;  // interleaved
};

Picture make_picture(int width, int height, int components, int bits) {
  Picture p{width, height, components, bits, {}};
  const uint32_t top = (1u << bits) - 1;
  // A fixed seed gives the same samples on every run, so a failure can be repeated. The generator
  // relies on unsigned arithmetic wrapping at 32 bits.
  uint32_t seed = 99;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < components; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // Gradients with edges and noise, reaching both ends of the range.
        uint32_t v = (uint32_t(x * 2 + y * 3 + k * 50) * top / uint32_t(2 * width + 3 * height)) ^ (seed >> 28);
        // One tile of 5 by 3 pixels in four is noise over the whole range. The shift leaves a
        // number of the sample's own width, 0..top, so the subtraction cannot wrap.
        if ((x / 5 + y / 3) % 4 == 0) v = top - (seed >> (32 - bits));
        // The offset of 50 per component can carry the gradient past the top: at 23 by 13 and 8
        // bits, component 2 starts at 100 * 255 / 85 = 300 and is held at 255.
        p.samples.push_back(uint16_t(v > top ? top : v));
      }
  return p;
}

// The picture as a DICOM file, compressed by dcmcjpeg.
std::vector<uint8_t> lossless_dicom(const TempFolder& folder, const Picture& p, const std::string& options) {
  const fs::path raw = folder.path / "pixels.raw", dump = folder.path / "dump.txt", dcm = folder.path / "in.dcm",
                 out = folder.path / "out.dcm";
  {
    // The inner scope closes the stream, so the pixels are on disk before dump2dcm reads them.
    std::ofstream file(raw, std::ios::binary);
    for (uint16_t v : p.samples) {
      if (p.bits <= 8) {
        file.put(char(v));
      } else {
        file.put(char(v & 0xFF));
        file.put(char(v >> 8));
      }
    }
    // DICOM values have even length: 23 * 13 = 299 one-byte samples get a zero byte to make 300.
    if (p.bits <= 8 && p.samples.size() % 2) file.put(0);
  }
  {
    std::ofstream file(dump);
    // Samples of 9 to 16 bits take two bytes each. For 12 bits the header says 16 allocated, 12
    // stored and high bit 11.
    const int allocated = p.bits <= 8 ? 8 : 16;
    file << "(0008,0016) UI =SecondaryCaptureImageStorage\n(0008,0018) UI [1.2.3.4.5]\n"
         << "(0020,000d) UI [1.2.3.4]\n(0020,000e) UI [1.2.3.4.1]\n"
         << "(0028,0002) US " << p.components << "\n"
         << "(0028,0004) CS [" << (p.components == 1 ? "MONOCHROME2" : "RGB") << "]\n";
    if (p.components > 1) file << "(0028,0006) US 0\n";
    file << "(0028,0010) US " << p.height << "\n(0028,0011) US " << p.width << "\n"
         << "(0028,0100) US " << allocated << "\n(0028,0101) US " << p.bits << "\n"
         << "(0028,0102) US " << p.bits - 1 << "\n(0028,0103) US 0\n"
         << "(7fe0,0010) " << (allocated == 8 ? "OB" : "OW") << " =" << raw.string() << "\n";
  }
  std::string command = "dump2dcm '" + dump.string() + "' '" + dcm.string() + "' >/dev/null 2>&1 && dcmcjpeg " +
                        options + " '" + dcm.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  // Any failure of either tool ends in an empty file, in which first_fragment finds nothing, so
  // the callers come back empty as well.
  if (std::system(command.c_str()) != 0) return {};
  return read_all(out);
}

// Where the first fragment of the encapsulated pixel data starts, and its length.
bool first_fragment(const std::vector<uint8_t>& file, size_t* start, size_t* length) {
  // The search starts at 8 because an item's tag and length stand before its data, and the four
  // bytes just ahead of a hit are read as the length.
  for (size_t i = 8; i + 3 < file.size(); ++i) {
    if (file[i] != 0xFF || file[i + 1] != 0xD8 || file[i + 2] != 0xFF) continue;
    *length = size_t(file[i - 4]) | size_t(file[i - 3]) << 8 | size_t(file[i - 2]) << 16 | size_t(file[i - 1]) << 24;
    *start = i;
    // A length that runs past the file is rejected here, so callers can cut or erase the range
    // without a check of their own.
    return i + *length <= file.size();
  }
  return false;
}

// The JPEG stream cut out of the DICOM file.
std::vector<uint8_t> lossless_stream(const TempFolder& folder, const Picture& p, const std::string& options) {
  const std::vector<uint8_t> file = lossless_dicom(folder, p, options);
  size_t start = 0, length = 0;
  if (!first_fragment(file, &start, &length)) return {};
  // Fragments are padded to an even length, so bytes may follow EOI. The end moves back until FF
  // D9 closes the stream, and stops behind SOI if there is none.
  size_t end = start + length;
  while (end > start + 2 && !(file[end - 2] == 0xFF && file[end - 1] == 0xD9)) --end;
  return {file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(end)};
}

// dcmdjpeg's decode of a stream: it replaces the fragment of a dcmcjpeg file of
// the same geometry, and the samples come from the uncompressed pixel data.
std::vector<uint16_t> dcmdjpeg_decode(const TempFolder& folder, const Picture& p, const std::vector<uint8_t>& stream) {
  // The content of this file does not matter, only that its header describes the same geometry. It
  // is made under the same names in the folder, so earlier files there are overwritten.
  std::vector<uint8_t> file = lossless_dicom(folder, p, "+el");
  size_t start = 0, length = 0;
  if (!first_fragment(file, &start, &length)) return {};
  std::vector<uint8_t> fragment = stream;
  if (fragment.size() % 2) fragment.push_back(0);
  // The item length is little-endian and lies in front of start, so it can be rewritten before the
  // data changes size and shifts what follows.
  for (int b = 0; b < 4; ++b) file[start - 4 + size_t(b)] = uint8_t(fragment.size() >> (8 * b));
  file.erase(file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(start + length));
  file.insert(file.begin() + std::ptrdiff_t(start), fragment.begin(), fragment.end());
  const fs::path in = folder.path / "writer.dcm", out = folder.path / "writer-plain.dcm";
  // The temporary stream is closed at the end of this statement, before dcmdjpeg opens the file.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const std::string command = "dcmdjpeg +px '" + in.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  const std::vector<uint8_t> plain = read_all(out);
  // The pixel data element comes last: tag, OB or OW, two reserved bytes, length.
  for (size_t i = plain.size() >= 12 ? plain.size() - 12 : 0; i-- > 0;) {
    // The element's tag (7FE0,0010) in little-endian bytes. Searching from the back avoids meeting
    // the same bytes earlier in the file.
    if (plain[i] != 0xE0 || plain[i + 1] != 0x7F || plain[i + 2] != 0x10 || plain[i + 3] != 0x00) continue;
    const size_t bytes = size_t(plain[i + 8]) | size_t(plain[i + 9]) << 8 | size_t(plain[i + 10]) << 16 |
                         size_t(plain[i + 11]) << 24;
    const size_t width = p.bits <= 8 ? 1 : 2, count = p.samples.size();
    // The element may be longer than the samples because of even padding, but never shorter;
    // either shortfall gives an empty result that cannot equal a picture.
    if (i + 12 + count * width > plain.size() || bytes < count * width) return {};
    std::vector<uint16_t> samples(count);
    for (size_t k = 0; k < count; ++k)
      samples[k] = width == 1 ? plain[i + 12 + k] : uint16_t(plain[i + 12 + 2 * k] | plain[i + 13 + 2 * k] << 8);
    return samples;
  }
  return {};
}

struct Lines {
  // A header or start of 0 means that the step was not reached. The last field keeps the latest
  // line status other than ok.
  jcodec_status header = 0, start = 0, worst = jcodec_ok;
  int bits = 0, components = 0;
  std::vector<uint16_t> samples;
};

Lines decode_lossless(const std::vector<uint8_t>& bytes, int32_t resync = 0) {
  Lines result;
  MemoryInput input{&bytes};
  const jcodec_stream_ops ops = memory_ops(&input);
  jcodec_status status = 0;
  jcodec_context* context = jcodec_create(&ops, nullptr, nullptr, &status);
  result.header = jcodec_read_header(context, jcodec_colour_unspecified, 0, nullptr);
  // The resync setting goes between reading the header and starting, since starting is where
  // decoding is set up.
  if (resync) jcodec_set_resync_lines(context, resync);
  if (result.header > 0) result.start = jcodec_start_decode(context);
  if (result.start > 0) {
    result.bits = jcodec_sample_bits(context);
    result.components = jcodec_output_components(context);
    const size_t count = size_t(jcodec_width(context)) * size_t(result.components);
    std::vector<uint8_t> line(count * size_t(result.bits / 8));
    for (int y = 0; y < jcodec_height(context); ++y) {
      const jcodec_status s = jcodec_read_line(context, line.data());
      if (s != jcodec_ok) result.worst = s;
      // Only a status of zero or less stops the loop. A damaged line is positive, so its samples
      // are still stored and the picture keeps its full size.
      if (s <= 0) break;
      for (size_t i = 0; i < count; ++i) {
        uint16_t v = line[i];
        // Samples wider than 8 bits come as two bytes in the machine's own order; the copy avoids
        // reading a byte buffer through a wider pointer.
        if (result.bits == 16) std::memcpy(&v, line.data() + 2 * i, 2);
        result.samples.push_back(v);
      }
    }
  }
  jcodec_destroy(context);
  return result;
}

TEST_F(JcodecTest, LosslessStreamsFromDcmtkAreBitExact) {
  struct Case {
    int components, bits, predictor, point_transform;
  } cases[] = {
      {1, 8, 1, 0}, {1, 8, 2, 0}, {1, 8, 3, 1}, {1, 8, 4, 0}, {1, 8, 5, 2}, {1, 8, 6, 0}, {1, 8, 7, 0},
      {1, 12, 1, 0}, {1, 12, 5, 1}, {1, 12, 6, 0}, {1, 16, 1, 0}, {1, 16, 4, 2}, {1, 16, 7, 0},
      {3, 8, 1, 0}, {3, 8, 6, 1}, {3, 16, 1, 0}, {3, 12, 7, 0},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.components) + " components, " + std::to_string(c.bits) + " bits, predictor " +
                 std::to_string(c.predictor) + ", Pt " + std::to_string(c.point_transform));
    const Picture picture = make_picture(23, 13, c.components, c.bits);
    const std::vector<uint8_t> stream =
        lossless_stream(folder, picture, "+el +sv " + std::to_string(c.predictor) + " +pt " +
                                             std::to_string(c.point_transform));
    ASSERT_FALSE(stream.empty());
    // 14 is one more than the 13 rows, so the same stream is decoded both with the default setting
    // and along the generic path.
    for (int32_t resync : {0, 14}) {
      const Lines ours = decode_lossless(stream, resync);
      ASSERT_EQ(ours.header, jcodec_ok);
      ASSERT_EQ(ours.start, jcodec_ok);
      EXPECT_EQ(ours.worst, jcodec_ok);
      ASSERT_EQ(ours.bits, c.bits <= 8 ? 8 : 16);
      ASSERT_EQ(ours.samples.size(), picture.samples.size());
      size_t wrong = 0;
      for (size_t i = 0; i < picture.samples.size(); ++i) {
        // The point transform drops low bits before coding, and the decoder shifts zeros back in:
        // with a transform of 2, 171 becomes 168.
        const uint16_t expected = uint16_t(picture.samples[i] >> c.point_transform << c.point_transform);
        if (ours.samples[i] != expected) ++wrong;
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST_F(JcodecTest, LosslessDamageAndRefusals) {
  TempFolder folder;
  const Picture picture = make_picture(31, 20, 1, 8);
  const std::vector<uint8_t> stream = lossless_stream(folder, picture, "+el +sv 1");
  ASSERT_FALSE(stream.empty());
  // Cut in half: the rows before the cut are exact, the rest corrupt rows of 0x80.
  std::vector<uint8_t> cut(stream.begin(), stream.begin() + std::ptrdiff_t(stream.size() / 2));
  for (int32_t resync : {0, 21}) {
    const Lines ours = decode_lossless(cut, resync);
    ASSERT_EQ(ours.start, jcodec_ok);
    EXPECT_EQ(ours.worst, jcodec_damaged);
    ASSERT_EQ(ours.samples.size(), picture.samples.size());
    // Four rows lie safely before the cut. The exact row where the damage begins is left open, and
    // only the last row is required to be grey.
    EXPECT_TRUE(std::equal(picture.samples.begin(), picture.samples.begin() + 31 * 4, ours.samples.begin()));
    EXPECT_TRUE(std::all_of(ours.samples.end() - 31, ours.samples.end(), [](uint16_t v) { return v == 0x80; }));
  }
  // Predictor 0 and a point transform at the precision are refused at the start.
  size_t sos = 0;
  for (size_t i = 0; i + 1 < stream.size(); ++i)
    if (stream[i] == 0xFF && stream[i + 1] == 0xDA) {
      sos = i;
      break;
    }
  // SOI occupies offset 0, so a scan header can never be there and 0 can stand for not found.
  ASSERT_GT(sos, 0u);
  // Behind the marker and length (4 bytes) come the component count and two bytes per component.
  // With one component the predictor is at sos + 7, and the point transform two bytes on, in the
  // low half of its byte.
  const size_t ss = sos + 4 + 1 + 2 * size_t(stream[sos + 4]);
  std::vector<uint8_t> predictor0 = stream, al8 = stream;
  predictor0[ss] = 0;
  // 8 equals the precision, so the transform would shift every bit of the sample away.
  al8[ss + 2] = 8;
  EXPECT_EQ(decode_lossless(predictor0).start, jcodec_unsupported);
  EXPECT_EQ(decode_lossless(al8).start, jcodec_bad_value);
}

// A lossless writer of our own: restart intervals and a code table whose
// codes are nearly all longer than a byte, so decoding takes the long search.
class LosslessWriter {
 public:
  std::vector<uint8_t> bytes;

  // Markers go straight into bytes, past the bits still held, so pad has to run first whenever
  // coded data came before.
  void marker(uint8_t code) {
    bytes.push_back(0xFF);
    bytes.push_back(code);
  }
  void u16(int v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  // The highest of the count bits goes out first, as JPEG orders them; a count of 0 writes
  // nothing.
  void bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      pending_ = (pending_ << 1) | ((value >> i) & 1);
      if (++held_ == 8) flush_byte();
    }
  }
  // Fills the open byte with ones, and does nothing on a byte boundary. flush_byte resets held_,
  // which ends the loop.
  void pad() {
    while (held_) bits(1, 1);
  }

 private:
  void flush_byte() {
    bytes.push_back(uint8_t(pending_));
    // A zero is stuffed after each coded 0xFF so that no marker can appear inside the data. This
    // is what lets the tests search the scan for restart markers.
    if (pending_ == 0xFF) bytes.push_back(0);
    pending_ = 0;
    held_ = 0;
  }
  uint32_t pending_ = 0;
  int held_ = 0;
};

std::vector<uint8_t> write_lossless(const Picture& p, int predictor, int restart_rows) {
  // Category 0 gets a one-bit code, categories 1..16 two codes at each length 9..16.
  uint8_t counts[16] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2};
  uint32_t code_of[17];
  int length_of[17];
  {
    // Codes are handed out in rising order and doubled at each new length, the way a decoder
    // rebuilds them from the counts. Category 0 gets the single bit 0; categories 1 and 2 get 256
    // and 257 in nine bits, 3 and 4 get 516 and 517 in ten.
    uint32_t code = 0;
    int symbol = 0;
    for (int l = 1; l <= 16; ++l) {
      for (int i = 0; i < counts[l - 1] && symbol < 17; ++i) {
        code_of[symbol] = code++;
        length_of[symbol++] = l;
      }
      code <<= 1;
    }
  }
  LosslessWriter w;
  w.marker(0xD8);
  w.marker(0xC3);
  w.u16(8 + 3 * p.components);
  w.bytes.push_back(uint8_t(p.bits));
  w.u16(p.height);
  w.u16(p.width);
  w.bytes.push_back(uint8_t(p.components));
  for (int k = 0; k < p.components; ++k) {
    w.bytes.push_back(uint8_t(k + 1));
    w.bytes.push_back(0x11);
    w.bytes.push_back(0);
  }
  w.marker(0xC4);
  // Two bytes of length, 17 for the table's class and number with the 16 counts, and 17 symbols.
  // The symbols are written in order, so they match the index into code_of.
  w.u16(2 + 17 + 17);
  w.bytes.push_back(0x00);
  w.bytes.insert(w.bytes.end(), counts, counts + 16);
  for (int v = 0; v < 17; ++v) w.bytes.push_back(uint8_t(v));
  if (restart_rows) {
    w.marker(0xDD);
    w.u16(4);
    // The interval is counted in units of one sample per component, that is one pixel, so whole
    // rows need the width as a factor.
    w.u16(restart_rows * p.width);
  }
  w.marker(0xDA);
  w.u16(6 + 2 * p.components);
  w.bytes.push_back(uint8_t(p.components));
  for (int k = 0; k < p.components; ++k) {
    w.bytes.push_back(uint8_t(k + 1));
    w.bytes.push_back(0x00);
  }
  w.bytes.push_back(uint8_t(predictor));
  w.bytes.push_back(0);
  w.bytes.push_back(0);
  auto at = [&](int x, int y, int k) { return int32_t(p.samples[(size_t(y) * p.width + x) * p.components + k]); };
  int interval = 0;
  for (int y = 0; y < p.height; ++y) {
    // The first row of the picture and of each restart interval has no usable row above it, so it
    // predicts from the left whatever predictor the scan names, beginning at half the range (128
    // for 8 bits).
    const bool first = restart_rows ? y % restart_rows == 0 : y == 0;
    if (restart_rows && first && y > 0) {
      // A marker must begin on a byte boundary. The numbers run from 0 to 7 and then start again,
      // and the first one stands before row restart_rows.
      w.pad();
      w.marker(uint8_t(0xD0 + (interval++ & 7)));
    }
    for (int x = 0; x < p.width; ++x)
      for (int k = 0; k < p.components; ++k) {
        int32_t prediction;
        if (first)
          prediction = x == 0 ? 1 << (p.bits - 1) : at(x - 1, y, k);
        else if (x == 0)
          prediction = at(0, y - 1, k);
        else {
          // The neighbours to the left, above, and above left; the table lists the predictors by
          // the number written in the scan header.
          const int32_t ra = at(x - 1, y, k), rb = at(x, y - 1, k), rc = at(x - 1, y - 1, k);
          const int32_t table[8] = {0, ra, rb, rc, ra + rb - rc, ra + ((rb - rc) >> 1), rb + ((ra - rc) >> 1),
                                    (ra + rb) >> 1};
          prediction = table[predictor];
        }
        // Differences are taken modulo 65536, so they fit the 16 bits that the categories cover.
        const int16_t diff = int16_t(uint16_t(uint32_t(at(x, y, k) - prediction)));
        int category = 0;
        // The category is the number of bits in the magnitude: 5 and -5 both give 3.
        for (int magnitude = std::abs(int(diff)); magnitude; magnitude >>= 1) ++category;
        w.bits(code_of[category], length_of[category]);
        // Negative differences are sent as diff + 2^category - 1: -5 becomes 2, or 010, while 5
        // stays 101. Category 16 stands for a single value and carries no extra bits.
        if (category && category < 16) w.bits(uint32_t(diff < 0 ? diff + (1 << category) - 1 : diff), category);
      }
  }
  w.pad();
  w.marker(0xD9);
  return w.bytes;
}

TEST_F(JcodecTest, RestartIntervalsAndLongCodes) {
  struct Case {
    int components, predictor, restart_rows;
  } cases[] = {{1, 1, 1}, {1, 5, 2}, {1, 7, 3}, {3, 4, 2}, {3, 6, 1}, {1, 2, 0}, {4, 1, 1}, {4, 6, 0}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.components) + " components, predictor " + std::to_string(c.predictor) +
                 ", restart rows " + std::to_string(c.restart_rows));
    const Picture picture = make_picture(19, 10, c.components, 8);
    const std::vector<uint8_t> stream = write_lossless(picture, c.predictor, c.restart_rows);
    // The writer is checked by dcmtk's decoder (DICOM holds no four-sample pictures).
    if (c.components != 4) {
      EXPECT_EQ(dcmdjpeg_decode(folder, picture, stream), picture.samples);
    }
    // The primitive path on every tier, and the generic path.
    for (int32_t tier : {0, 0x20, 0x21, 0x23}) {
      ASSERT_EQ(jprim_set_cpu_tier(tier), 0);
      const Lines ours = decode_lossless(stream);
      ASSERT_EQ(ours.start, jcodec_ok);
      EXPECT_EQ(ours.worst, jcodec_ok);
      EXPECT_EQ(ours.samples, picture.samples);
    }
    // The loop leaves a forced tier behind; this selects the processor's own again for whatever
    // runs next.
    jprim_select_cpu_tier();
    const Lines generic = decode_lossless(stream, 11);
    EXPECT_EQ(generic.worst, jcodec_ok);
    EXPECT_EQ(generic.samples, picture.samples);
  }
  // A removed restart marker damages the rows around it only.
  const Picture picture = make_picture(19, 10, 1, 8);
  // Restarts every two rows put markers 0 to 3 before rows 2, 4, 6 and 8. Without marker 1 the
  // interval of rows 4 and 5 cannot be found, so those rows turn grey, while marker 2 brings rows
  // 6 to 9 back exactly.
  std::vector<uint8_t> stream = write_lossless(picture, 1, 2);
  for (size_t i = 0; i + 1 < stream.size(); ++i)
    if (stream[i] == 0xFF && stream[i + 1] == 0xD1) {
      stream.erase(stream.begin() + std::ptrdiff_t(i), stream.begin() + std::ptrdiff_t(i + 2));
      break;
    }
  for (int32_t resync : {0, 11}) {
    const Lines ours = decode_lossless(stream, resync);
    EXPECT_EQ(ours.worst, jcodec_damaged);
    ASSERT_EQ(ours.samples.size(), picture.samples.size());
    EXPECT_TRUE(std::equal(picture.samples.begin(), picture.samples.begin() + 19 * 4, ours.samples.begin()));
    EXPECT_TRUE(std::all_of(ours.samples.begin() + 19 * 4, ours.samples.begin() + 19 * 6,
                            [](uint16_t v) { return v == 0x80; }));
    EXPECT_TRUE(std::equal(picture.samples.end() - 19 * 4, picture.samples.end(), ours.samples.end() - 19 * 4));
  }
}

// The byte of padding bits an encoder leaves before a restart marker, or
// that byte as 0xFF with its stuffed 0x00, ends the interval as a marker
// right after it does.
TEST_F(JcodecTest, LosslessRestartMarkerAfterAPaddingByte) {
  struct Case {
    int components, predictor;
    std::vector<uint8_t> padding;
  } cases[] = {{1, 1, {0x5A}}, {1, 5, {0xFF, 0x00}}, {3, 4, {0x00}}, {3, 1, {0xFF, 0x00}}, {4, 6, {0x7F}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.components) + " components, predictor " + std::to_string(c.predictor) +
                 ", padding of " + std::to_string(c.padding.size()));
    const Picture picture = make_picture(19, 10, c.components, 8);
    std::vector<uint8_t> stream = write_lossless(picture, c.predictor, 2);
    int inserted = 0;
    // Going backwards keeps the markers still to be visited at their offsets, as each insertion
    // moves only what lies behind it.
    for (size_t i = stream.size() - 2; i > 0; --i)
      if (stream[i] == 0xFF && (stream[i + 1] & 0xF8) == 0xD0) {
        stream.insert(stream.begin() + std::ptrdiff_t(i), c.padding.begin(), c.padding.end());
        ++inserted;
      }
    // Ten rows with a restart every two have four markers between them. The count guards against a
    // test that inserted nothing and passed.
    ASSERT_EQ(inserted, 4);
    for (int32_t tier : {0, 0x20, 0x21, 0x23}) {
      ASSERT_EQ(jprim_set_cpu_tier(tier), 0);
      const Lines ours = decode_lossless(stream);
      EXPECT_EQ(ours.worst, jcodec_ok) << "tier " << tier;
      EXPECT_EQ(ours.samples, picture.samples) << "tier " << tier;
    }
    jprim_select_cpu_tier();
    const Lines generic = decode_lossless(stream, 11);
    EXPECT_EQ(generic.worst, jcodec_ok);
    EXPECT_EQ(generic.samples, picture.samples);
  }
}

// Rows are decoded as one sample per component: a frame whose components are
// sampled differently has no such rows and is refused at the start, while the
// factors of a lone component mean nothing and are passed over.
TEST_F(JcodecTest, LosslessSamplingFactors) {
  const Picture colour = make_picture(8, 4, 3, 8);
  std::vector<uint8_t> subsampled = write_lossless(colour, 1, 0);
  // SOI, the marker, the length, the precision, height, width, the component count and the
  // component's id add up to 13; the check below confirms the offset.
  const size_t sampling = 2 + 2 + 2 + 1 + 2 + 2 + 1 + 1;  // component 0's factors in SOF3
  ASSERT_EQ(subsampled[sampling], 0x11);
  // Only component 0 changes while the others stay at 1x1, so each of these values makes the
  // components differ horizontally, vertically or both ways.
  for (uint8_t factors : {0x21, 0x12, 0x22}) {
    subsampled[sampling] = factors;
    EXPECT_EQ(decode_lossless(subsampled).start, jcodec_unsupported);
  }
  const Picture gray = make_picture(8, 4, 1, 8);
  std::vector<uint8_t> lone = write_lossless(gray, 1, 0);
  lone[sampling] = 0x22;
  const Lines ours = decode_lossless(lone);
  EXPECT_EQ(ours.start, jcodec_ok);
  EXPECT_EQ(ours.samples, gray.samples);
}

}  // namespace
