// Pages that are only carried on (the container's data segments, the
// multi-page append) copy MMR data our encoder would write again, and code
// every other page again as before; bands of our coding are stacked as
// coded. libtiff reads the strips back.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/ccitt/tzccittbitwriter.h"
#include "core/ccitt/tzccitttables.h"
#include "multitiffoutput.h"
#include "tiffapi_edit.h"
#include "tiffapi_mmrpage.h"
#include "tiffapi_tempfile.h"

namespace {

// The width is no multiple of 8: a row takes (333 + 7) / 8 = 42 bytes, or 336 bits, so its last 3
// bits are padding.
constexpr uint32_t kWidth = 333, kHeight = 120;

// Removes its folder and all it holds when the test ends, also when an ASSERT returns early. It
// must not be copied, as each copy would remove the same folder.
struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tiffapi-mmrpage-XXXXXX").string();
    // mkdtemp writes the name it made over the six X's in place. If it fails, path stays empty and
    // the destructor removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string file(const char* name) const { return path + "/" + name; }
};

// Lines, frames and dots; 1 = black.
std::vector<uint8_t> picture(bool ink) {
  const size_t row = (kWidth + 7) / 8;
  std::vector<uint8_t> bits(row * kHeight, 0);
  if (!ink) return bits;
  std::mt19937 rng(16);
  // The leftmost pixel is the high bit: x = 10 is byte 1 of the row, mask 0x80 >> 2 = 0x20.
  auto set = [&](uint32_t x, uint32_t y) { bits[y * row + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8)); };
  // Rows 0, 37, 74 and 111 are black from edge to edge. The generator has a constant seed and is
  // asked only for pixels that the conditions before it leave white, so reordering them would
  // change the dots as well.
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      if (y % 37 == 0 || x % 91 < 3 || (x + y) % 150 == 0 || rng() % 97 == 0 || (y > 60 && x > 250)) set(x, y);
  return bits;
}

// Lists the columns of a row where the colour changes, starting from white. Black pixels 2 to 4
// alone give 2, 5, 333, 333; an all-white row gives 333, 333; row 0 of the picture, black
// throughout, gives 0, 333, 333.
std::vector<int32_t> changes(const std::vector<uint8_t>& bits, uint32_t y) {
  const size_t row = (kWidth + 7) / 8;
  std::vector<int32_t> c;
  bool black = false;
  for (uint32_t x = 0; x < kWidth; ++x) {
    bool bit = (bits[y * row + x / 8] >> (7 - x % 8)) & 1;
    if (bit != black) c.push_back(static_cast<int32_t>(x)), black = bit;
  }
  // The width is added twice because horizontal_only takes the entries in pairs: after an even
  // number of changes it needs a white run to the edge and an empty black one, after an odd number
  // just the black run's end.
  c.push_back(static_cast<int32_t>(kWidth));
  c.push_back(static_cast<int32_t>(kWidth));
  return c;
}

class Bytes : public TZCCITTDataOutStream {
 public:
  bool put(uint8_t byte) override {
    data.push_back(byte);
    return true;
  }
  std::vector<uint8_t> data;
};

// Writes a make-up code for the multiple of 64 and then a terminating code for the rest, even when
// that is 0. A run of 333 splits into 320 and 13, a run of 64 into 64 and 0. One make-up code is
// enough, as no run is longer than the width.
void put_run(TZCCITTBitWriter& w, bool black, uint32_t run) {
  if (run >= 64) {
    TZCCITTCode m = TZCCITTTables::run_code(black, run & ~63u);
    w.write_bits(m.code, m.length);
    run &= 63;
  }
  TZCCITTCode t = black ? TZCCITTTables::kBlackTerminating[run] : TZCCITTTables::kWhiteTerminating[run];
  w.write_bits(t.code, t.length);
}

// Valid T.6 data that codes every change in horizontal mode (as some other
// writers do), with EOFB: it decodes to the picture, but is not our coding.
std::vector<uint8_t> horizontal_only(const std::vector<uint8_t>& bits) {
  Bytes out;
  TZCCITTBitWriter w(&out);
  const TZCCITTCode h = TZCCITTTables::kModes[3 + TZCCITTTables::kHorizontal];
  for (uint32_t y = 0; y < kHeight; ++y) {
    std::vector<int32_t> c = changes(bits, y);
    // a0 is the column up to which the row is coded. Each turn codes a white run and the black run
    // after it; a row that starts black gets a white run of 0 first, as horizontal mode expects
    // white before black.
    int32_t a0 = 0;
    for (size_t j = 0; a0 < static_cast<int32_t>(kWidth); j += 2) {
      w.write_bits(h.code, h.length);
      put_run(w, false, static_cast<uint32_t>(c[j] - a0));
      put_run(w, true, static_cast<uint32_t>(c[j + 1] - c[j]));
      a0 = c[j + 1];
    }
  }
  // The EOFB is two EOL codes one after the other. Both flushes have to come before out.data is
  // read, as bits may still wait in the writer.
  w.write_bits(TZCCITTTables::kEol.code, TZCCITTTables::kEol.length);
  w.write_bits(TZCCITTTables::kEol.code, TZCCITTTables::kEol.length);
  w.flush_bits();
  w.flush_buffer();
  return out.data;
}

// Our own page file, as the libraries write their page files.
bool write_ours(const std::vector<uint8_t>& bits, const std::string& path) {
  tiffapi::Pipeline p;
  return p.write_mmr(p.read_band(bits.data(), kWidth, kHeight), 300, 300, path.c_str());
}

void set_page_fields(TIFF* t, uint16_t photometric, uint16_t fill, uint32_t rows, uint32_t height = kHeight) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_FILLORDER, fill);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

// A page whose one strip holds the given coded bytes.
bool write_raw(const std::vector<uint8_t>& coded, uint16_t photometric, const std::string& path,
               uint32_t height = kHeight) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  set_page_fields(t, photometric, FILLORDER_MSB2LSB, height, height);
  // The bytes are stored without being coded, so the strip holds exactly what the test built and
  // the tags alone say how to read it.
  bool ok = TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(coded.data()), static_cast<tmsize_t>(coded.size())) ==
            static_cast<tmsize_t>(coded.size());
  TIFFClose(t);
  return ok;
}

// A page libtiff codes itself.
bool write_libtiff(const std::vector<uint8_t>& bits, uint16_t fill, uint32_t rows, const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  set_page_fields(t, PHOTOMETRIC_MINISWHITE, fill, rows);
  const size_t row = (kWidth + 7) / 8;
  bool ok = true;
  for (uint32_t y = 0; y < kHeight; ++y) ok = ok && TIFFWriteScanline(t, const_cast<uint8_t*>(&bits[y * row]), y, 0) == 1;
  TIFFClose(t);
  return ok;
}

// The raw strips of a directory of a file, back to back.
std::vector<uint8_t> raw_strips(const std::string& path, uint16_t directory = 0) {
  std::vector<uint8_t> all;
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return all;
  if (TIFFSetDirectory(t, directory)) {
    // The array of counts belongs to libtiff and is gone after TIFFClose. A file or directory that
    // cannot be opened gives an empty result, a failed read the strips before it.
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    for (uint32_t s = 0; counts && s < TIFFNumberOfStrips(t); ++s) {
      std::vector<uint8_t> strip(counts[s]);
      if (TIFFReadRawStrip(t, s, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) break;
      all.insert(all.end(), strip.begin(), strip.end());
    }
  }
  TIFFClose(t);
  return all;
}

// The ink flag has to be right for a white page too, although the data is copied and not coded
// anew; PlaneHasInk must agree with it.
TEST(MMRPassThrough, OurPagesAreCopiedWithTheirInk) {
  Folder dir;
  for (bool ink : {true, false}) {
    const std::string path = dir.file(ink ? "ink.tif" : "white.tif");
    ASSERT_TRUE(write_ours(picture(ink), path));
    const std::vector<uint8_t> strip = raw_strips(path);
    ASSERT_FALSE(strip.empty());
    tiffapi::PlaneCode code = tiffapi::CodePlaneMMR(path.c_str());
    EXPECT_TRUE(code.coded);
    EXPECT_TRUE(code.passed);
    EXPECT_EQ(code.ink, ink);
    EXPECT_EQ(code.data, strip);
    EXPECT_EQ(tiffapi::PlaneHasInk(path.c_str()), ink);
  }
}

TEST(MMRPassThrough, OtherPagesAreCodedAgainToTheSameBytes) {
  Folder dir;
  const std::vector<uint8_t> bits = picture(true);
  const std::string ours = dir.file("ours.tif");
  ASSERT_TRUE(write_ours(bits, ours));
  const std::vector<uint8_t> canonical = raw_strips(ours);
  std::vector<uint8_t> padded = canonical;
  padded.push_back(0);
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> write;
  };
  // What sets the cases apart is the modes used, a spare byte at the end, the photometric tag, the
  // bit order, or a split into two strips of 60 rows, each coded from a white line of its own.
  // With the photometric tag changed, the same coded bytes are still expected back, not an
  // inverted picture.
  const std::vector<Case> cases = {
      {"horizontal mode only", [&](const std::string& p) { return write_raw(horizontal_only(bits), PHOTOMETRIC_MINISWHITE, p); }},
      {"a byte after the EOFB", [&](const std::string& p) { return write_raw(padded, PHOTOMETRIC_MINISWHITE, p); }},
      {"0 is black", [&](const std::string& p) { return write_raw(canonical, PHOTOMETRIC_MINISBLACK, p); }},
      {"last bit first", [&](const std::string& p) { return write_libtiff(bits, FILLORDER_LSB2MSB, kHeight, p); }},
      {"two strips", [&](const std::string& p) { return write_libtiff(bits, FILLORDER_MSB2LSB, kHeight / 2, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("other.tif");
    ASSERT_TRUE(c.write(path));
    tiffapi::PlaneCode code = tiffapi::CodePlaneMMR(path.c_str());
    EXPECT_TRUE(code.coded);
    EXPECT_FALSE(code.passed);
    EXPECT_TRUE(code.ink);
    EXPECT_EQ(code.data, canonical);
  }
}

TEST(MMRPassThrough, MultiPageAppendCopiesOnlyOurPages) {
  Folder dir;
  const std::vector<uint8_t> bits = picture(true);
  const std::string ours = dir.file("ours.tif"), other = dir.file("other.tif"), out = dir.file("multi.tif");
  ASSERT_TRUE(write_ours(bits, ours));
  ASSERT_TRUE(write_raw(horizontal_only(bits), PHOTOMETRIC_MINISWHITE, other));
  const std::vector<uint8_t> canonical = raw_strips(ours);

  pelmultitiff::MultiTiffOutput& output = pelmultitiff::MultiTiffOutput::instance();
  ASSERT_TRUE(output.open(out.c_str()));
  TIFFPAGEINFO page{};
  page.dpi = 300;
  // instance() hands out a shared object whose counter may have counted pages before this test, so
  // only the difference is checked.
  const uint64_t before = output.pages_passed();
  ASSERT_TRUE(tiffapi::set_path(page.pageTiff, ours.c_str()));
  EXPECT_TRUE(output.append(&page));
  EXPECT_EQ(output.pages_passed(), before + 1);
  ASSERT_TRUE(tiffapi::set_path(page.pageTiff, other.c_str()));
  EXPECT_TRUE(output.append(&page));
  EXPECT_EQ(output.pages_passed(), before + 1);
  output.close();

  EXPECT_EQ(raw_strips(out, 0), canonical);
  EXPECT_EQ(raw_strips(out, 1), canonical);
}

// Our page file of rows of the given height.
bool write_rows(const std::vector<uint8_t>& bits, uint32_t height, const std::string& path) {
  tiffapi::Pipeline p;
  return p.write_mmr(p.read_band(bits.data(), kWidth, height), 300, 300, path.c_str());
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  // An int, so that a 0xFF byte is not taken for EOF. A file that cannot be opened gives the same
  // empty vector as an empty one.
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return bytes;
}

// However the picture is cut, stacking must give the very file that write_ours makes of the whole,
// tags included. joined tells which way was taken: it must be false as soon as one band is not of
// our coding.
TEST(MMRPassThrough, BandsOfOurCodingAreStackedAsCodedToTheWholePage) {
  Folder dir;
  const std::vector<uint8_t> bits = picture(true);
  const size_t row = (kWidth + 7) / 8;
  const std::string whole = dir.file("whole.tif");
  ASSERT_TRUE(write_ours(bits, whole));
  const std::vector<uint8_t> expected = file_bytes(whole);
  ASSERT_FALSE(expected.empty());
  struct Case {
    const char* what;
    std::vector<uint32_t> heights;
    int other;  // the band that is not of our coding, -1 none
  };
  // The heights of a case add up to 120. With 1, 37 and 82 lines both seams follow a black row (0
  // and 37), so the next row has to be coded against black, while in its band's own file it was
  // coded against the white line T.6 starts from.
  const Case cases[] = {
      {"one band", {kHeight}, -1},
      {"two bands", {60, 60}, -1},
      {"bands of 1, 37 and 82 lines", {1, 37, 82}, -1},
      {"a band with a byte after its EOFB", {40, 40, 40}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names;
    uint32_t top = 0;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      const uint32_t h = c.heights[i];
      const std::vector<uint8_t> rows(bits.begin() + top * row, bits.begin() + (top + h) * row);
      names.push_back(dir.file(("band" + std::to_string(i) + ".tif").c_str()));
      ASSERT_TRUE(write_rows(rows, h, names.back()));
      // The strip is read before write_raw opens the same path for writing and empties it. h is
      // passed because the default height is the whole picture's.
      if (static_cast<int>(i) == c.other) {
        std::vector<uint8_t> strip = raw_strips(names.back());
        strip.push_back(0);
        ASSERT_TRUE(write_raw(strip, PHOTOMETRIC_MINISWHITE, names.back(), h));
      }
      top += h;
    }
    // The pointers are taken once names is complete: growing the vector may move its strings and
    // leave earlier pointers dangling.
    std::vector<const char*> paths;
    for (const std::string& n : names) paths.push_back(n.c_str());
    const std::string out = dir.file("page.tif");
    bool joined = false;
    ASSERT_TRUE(tiffapi::StackFiles(paths.data(), paths.size(), 300, 300, out.c_str(), &joined));
    EXPECT_EQ(joined, c.other < 0);
    EXPECT_EQ(file_bytes(out), expected);
  }
  // The joined data's own file goes with the operation.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_NE(entry.path().filename().string().rfind("TMJ", 0), 0u) << entry.path();
}

// Puts 25 white lines above the picture in two ways: JoinWithBand writes a TIFF file, JoinMMRFiles
// the coded data alone, from files listed top to bottom. The reference is a page of 145 lines
// coded in one go.
TEST(MMRPassThrough, WhiteLinesOnTopOfOurBandAreJoinedAsCoded) {
  Folder dir;
  const uint32_t white = 25;
  const size_t row = (kWidth + 7) / 8;
  std::vector<uint8_t> bits(row * white, 0);
  const std::vector<uint8_t> band = picture(true);
  bits.insert(bits.end(), band.begin(), band.end());
  const std::string expected = dir.file("expected.tif"), lines = dir.file("white.tif"), drawn = dir.file("band.tif");
  ASSERT_TRUE(write_rows(bits, kHeight + white, expected));
  ASSERT_TRUE(tiffapi::WriteWhiteBand(kWidth, white, 300, 300, lines.c_str()));
  ASSERT_TRUE(write_ours(band, drawn));
  const std::string out = dir.file("joined.tif");
  ASSERT_TRUE(tiffapi::JoinWithBand(drawn.c_str(), lines.c_str(), tiffapi::kSideTop, 300, 300, out.c_str()));
  EXPECT_EQ(file_bytes(out), file_bytes(expected));
  const char* order[2] = {lines.c_str(), drawn.c_str()};
  const std::string data = dir.file("joined.mmr");
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(tiffapi::JoinMMRFiles(order, 2, data.c_str(), width, height));
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight + white);
  EXPECT_EQ(file_bytes(data), raw_strips(expected));
}

// The last argument of WriteBandFromMemory asks for the trailer, here for bands 1 and 2 but not
// for band 0. The second half puts a trailer behind a strip it does not belong to, which must be
// refused without spoiling the join.
TEST(MMRPassThrough, LaterBandsCarryTheirLastLineForTheJoin) {
  Folder dir;
  const std::vector<uint8_t> bits = picture(true);
  const size_t row = (kWidth + 7) / 8;
  const std::string whole = dir.file("whole.tif");
  ASSERT_TRUE(write_ours(bits, whole));
  const uint32_t heights[3] = {50, 40, 30};
  std::vector<std::string> names;
  uint32_t top = 0;
  for (int i = 0; i < 3; ++i) {
    names.push_back(dir.file(("band" + std::to_string(i) + ".tif").c_str()));
    ASSERT_TRUE(tiffapi::WriteBandFromMemory(&bits[top * row], kWidth, heights[i], 0, kWidth, heights[i], 300, 300,
                                             names.back().c_str(), i > 0));
    top += heights[i];
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    tiffapi::MMRPage strip;
    ASSERT_TRUE(tiffapi::ReadMMRStrip(names[i].c_str(), strip));
    std::vector<int32_t> last;
    EXPECT_EQ(tiffapi::ReadJoinTrailer(names[i].c_str(), strip, last), i > 0);
    // libtiff reads a band that carries one as it reads any other.
    EXPECT_EQ(strip.data, raw_strips(names[i]));
  }
  std::vector<const char*> paths;
  for (const std::string& n : names) paths.push_back(n.c_str());
  const std::string out = dir.file("page.tif");
  bool joined = false;
  ASSERT_TRUE(tiffapi::StackFiles(paths.data(), paths.size(), 300, 300, out.c_str(), &joined));
  EXPECT_TRUE(joined);
  EXPECT_EQ(file_bytes(out), file_bytes(whole));

  // A last line that is not its strip's is not taken: band 1 with the
  // strip of another picture under its old trailer is decoded instead.
  std::vector<uint8_t> other_bits(row * heights[1], 0);
  // A row's 42 bytes are a multiple of 7, so each row gets 0x5A in the same six bytes and its last
  // byte, with the padding, stays 0.
  for (size_t k = 0; k < other_bits.size(); k += 7) other_bits[k] = 0x5A;
  const std::string other = dir.file("other.tif");
  ASSERT_TRUE(write_rows(other_bits, heights[1], other));
  std::vector<uint8_t> mixed = file_bytes(other);
  // Band 1 is written once more without a trailer. The two files are taken to be equal up to that
  // length, so what band1 has beyond it is the trailer.
  const std::vector<uint8_t> band1 = file_bytes(names[1]), plain1 = [&] {
    const std::string p = dir.file("plain1.tif");
    tiffapi::WriteBandFromMemory(&bits[heights[0] * row], kWidth, heights[1], 0, kWidth, heights[1], 300, 300,
                                 p.c_str(), false);
    return file_bytes(p);
  }();
  ASSERT_GT(band1.size(), plain1.size());
  mixed.insert(mixed.end(), band1.begin() + static_cast<long>(plain1.size()), band1.end());
  FILE* f = fopen(names[1].c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(mixed.data(), 1, mixed.size(), f);
  fclose(f);
  tiffapi::MMRPage strip;
  ASSERT_TRUE(tiffapi::ReadMMRStrip(names[1].c_str(), strip));
  std::vector<int32_t> last;
  EXPECT_FALSE(tiffapi::ReadJoinTrailer(names[1].c_str(), strip, last));
  std::vector<uint8_t> expected_bits(bits.begin(), bits.begin() + heights[0] * row);
  expected_bits.insert(expected_bits.end(), other_bits.begin(), other_bits.end());
  expected_bits.insert(expected_bits.end(), bits.begin() + (heights[0] + heights[1]) * row, bits.end());
  const std::string expected = dir.file("expected.tif");
  ASSERT_TRUE(write_rows(expected_bits, kHeight, expected));
  // joined is expected to stay true: refusing the trailer must not send the bands down the path
  // that codes them again.
  ASSERT_TRUE(tiffapi::StackFiles(paths.data(), paths.size(), 300, 300, out.c_str(), &joined));
  EXPECT_TRUE(joined);
  EXPECT_EQ(file_bytes(out), file_bytes(expected));
}

}  // namespace

namespace {

// The strip of one of our pages as ReadMMRStrip reads it (libtiff reads the
// same bytes), and the files it turns down.
TEST(MMRStrip, ReadsOurStripAndRefusesOtherFiles) {
  Folder dir;
  const std::string ours = dir.file("ours.tif");
  ASSERT_TRUE(write_ours(picture(true), ours));
  tiffapi::MMRPage strip;
  ASSERT_TRUE(tiffapi::ReadMMRStrip(ours.c_str(), strip));
  EXPECT_EQ(strip.data, raw_strips(ours));
  EXPECT_EQ(strip.width, kWidth);
  EXPECT_EQ(strip.height, kHeight);

  std::ifstream in(ours, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* what;
    std::string bytes;  // the file's contents
  };
  // The cut file keeps its start and loses its last 20 bytes, so it cannot be told from a whole
  // one by its header.
  const Case cases[] = {
      {"an empty file", ""},
      {"a file cut inside its directory", whole.substr(0, whole.size() - 20)},
      {"not a TIFF file", "P4\n1 1\n\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("other.tif");
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before ReadMMRStrip opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    tiffapi::MMRPage page;
    EXPECT_FALSE(tiffapi::ReadMMRStrip(path.c_str(), page));
  }
  tiffapi::MMRPage page;
  // A missing file, a folder and a null pointer must each give false.
  EXPECT_FALSE(tiffapi::ReadMMRStrip(dir.file("missing.tif").c_str(), page));
  EXPECT_FALSE(tiffapi::ReadMMRStrip(dir.path.c_str(), page));
  EXPECT_FALSE(tiffapi::ReadMMRStrip(nullptr, page));
}

}  // namespace
