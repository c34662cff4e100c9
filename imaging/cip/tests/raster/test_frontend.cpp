// The complete front end: every fixture of every format, the JPEG fixtures
// and the TIFF corpus through the page-file list, each taken by its expected
// format after every earlier format refused it without a report and without
// moving the storage; the viewer's format lookup over the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "framework/base/cip_formatinfo.h"
#include "gif_support.h"
#include "internal_support.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Runs files through an ordered list of formats and checks which one takes each. A file is first
// probed one id at a time, where a refusal must leave no status and the storage at 0, and then
// decoded through CIP_ReadRaster with the whole list. The order is part of the expectation: JFIF
// stands before MPF and plain JPEG, so it takes files that they might also accept. GIF and DIB are
// absent here and are added by the test that names them. Further tests cover page numbers above 0
// and the viewer's own list.
const std::vector<uint32_t> kPageFileList = {CIP_FORMAT_SUNRAS,    CIP_FORMAT_BMP,  CIP_FORMAT_JPEG_ADOBE,
                                             CIP_FORMAT_JFIF,      CIP_FORMAT_MPF,  CIP_FORMAT_EXIF_JPEG,
                                             CIP_FORMAT_JPEG,      CIP_FORMAT_INTERNAL, CIP_FORMAT_PNG,
                                             CIP_FORMAT_PNM,       CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF};

// An unknown id, 0 included, gives an empty string and never null, so the result can be streamed
// or put into a std::string as it is.
const char* name_of(uint32_t id) {
  static const std::map<uint32_t, const char*> names = {
      {CIP_FORMAT_INTERNAL, "cip"},        {CIP_FORMAT_SUNRAS, "sunras"},       {CIP_FORMAT_BMP, "bmp"},
      {CIP_FORMAT_DIB, "dib"},             {CIP_FORMAT_JPEG, "jpeg"},           {CIP_FORMAT_JFIF, "jfif"},
      {CIP_FORMAT_JPEG_ADOBE, "jpeg_adobe"}, {CIP_FORMAT_EXIF_JPEG, "exif_jpeg"}, {CIP_FORMAT_EXIF_TIFF, "exif_tiff"},
      {CIP_FORMAT_PNG, "png"},             {CIP_FORMAT_PNM, "pnm"},             {CIP_FORMAT_TIFF, "tiff"},
      {CIP_FORMAT_MPF, "mpf"},             {CIP_FORMAT_GIF, "gif"}};
  auto it = names.find(id);
  return it == names.end() ? "" : it->second;
}

// An input storage that counts what is asked of it.
class CountingStorage : public CIP_ByteArrayInputStorage {
 public:
  explicit CountingStorage(CIP_Manager* manager) : CIP_ByteArrayInputStorage(manager) {}
  // The qualified call goes straight to the base and avoids recursion. Should the base route one
  // operation through another, it would count twice, which does no harm because the test asks only
  // whether the count is zero.
  int64_t read(void* dest, int64_t n) override {
    ++calls;
    return CIP_ByteArrayInputStorage::read(dest, n);
  }
  int get() override {
    ++calls;
    return CIP_ByteArrayInputStorage::get();
  }
  int64_t move(int64_t delta) override {
    ++calls;
    return CIP_ByteArrayInputStorage::move(delta);
  }
  bool seek(int64_t pos) override {
    ++calls;
    return CIP_ByteArrayInputStorage::seek(pos);
  }
  uint64_t calls = 0;
};

// The outcome of one pass over a list. An empty refusals string is the good case, whether or not a
// format took the file.
struct Probe {
  uint32_t taken = 0;  // the id whose info loaded, 0 for none
  std::string refusals;  // ids that refused with a report or a moved storage
  uint32_t last_code = 0;
};

// Each id of the list in turn, as the front end tries them, on one storage.
Probe probe(const std::vector<uint8_t>& file, const std::vector<uint32_t>& list, uint32_t page = 0) {
  Probe p;
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                           static_cast<int64_t>(file.size()));
  if (!in) return p;
  CIP_ReadRaster reader(&m, list.data(), list.size());
  for (uint32_t id : list) {
    // A non-null info belongs to the caller, hence the destroy below. The pass stops there, so ids
    // behind the one that took the file are never tried.
    CIP_FormatInfo* info = reader.info_for_format(id, in, page);
    if (info) {
      EXPECT_STREQ(info->format_name(), name_of(id));
      info->destroy();
      p.taken = id;
      break;
    }
    // A clean refusal leaves status 0 and position 0. Nothing in this loop clears the status, so
    // after a report the later ids may be listed as well; the first name in the string is the one
    // to look at.
    if (m.status().code() != 0 || in->position() != 0) {
      p.refusals += std::string(name_of(id)) + "(" + std::to_string(static_cast<uint32_t>(m.status().code())) +
                    " at " + std::to_string(in->position()) + ") ";
      // Back to the start, so that one badly behaved format does not spoil the attempt of the
      // next.
      in->seek(0);
    }
  }
  p.last_code = static_cast<uint32_t>(m.status().code());
  in->destroy();
  return p;
}

// One file with the format that must take it. page counts from 0.
struct Row {
  std::string name;
  std::vector<uint8_t> file;
  uint32_t expected;  // 0: no format of the list reads it
  uint32_t page = 0;
};

// Every format the tools or a script make, in a folder of the test's own.
std::vector<Row> fixtures(const cip_test::TempDir& dir) {
  std::vector<Row> rows;
  // An empty output is reported with its command, and the row is added anyway, so the remaining
  // fixtures still run.
  auto tool = [&](const std::string& name, const std::string& command, uint32_t id) {
    std::vector<uint8_t> file = run_tool(dir, command);
    EXPECT_FALSE(file.empty()) << command;
    rows.push_back({name, file, id});
  };
  // The sizes avoid round numbers on purpose of coverage: 21 one-bit pixels end inside the third
  // byte of a row, and 11 RGB pixels make 33 bytes, which BMP pads to 36.
  write_file(dir.file("bw.pbm"), make_pnm(21, 9, 1, 1));
  write_file(dir.file("gray.pgm"), make_pnm(13, 7, 1, 8));
  write_file(dir.file("rgb.ppm"), make_pnm(11, 6, 3, 8));
  // Five colours, k from 0 to 4, keep every channel within a byte (at most 200, at least 95, at
  // most 71) and let the tools write palette files.
  write_file(dir.file("few.ppm"), few_colours(17, 6, 3, 5, [](int k) {
               return std::array<uint8_t, 3>{uint8_t(k * 50), uint8_t(255 - k * 40), uint8_t(k * 17 + 3)};
             }));
  // Sun raster.
  tool("ras 1-bit", "pnmtorast -standard bw.pbm", CIP_FORMAT_SUNRAS);
  tool("ras 8-bit map", "pnmtorast -standard few.ppm", CIP_FORMAT_SUNRAS);
  tool("ras 24-bit", "pnmtorast -standard rgb.ppm", CIP_FORMAT_SUNRAS);
  // BMP.
  tool("bmp 1-bit", "ppmtobmp -windows -bpp 1 bw.pbm", CIP_FORMAT_BMP);
  tool("bmp 4-bit", "ppmtobmp -windows -bpp 4 few.ppm", CIP_FORMAT_BMP);
  tool("bmp 8-bit", "ppmtobmp -windows -bpp 8 few.ppm", CIP_FORMAT_BMP);
  tool("bmp 24-bit", "ppmtobmp -windows -bpp 24 rgb.ppm", CIP_FORMAT_BMP);
  tool("bmp os/2 24-bit", "ppmtobmp -os2 -bpp 24 rgb.ppm", CIP_FORMAT_BMP);
  // PNG.
  tool("png 1-bit", "pnmtopng bw.pbm", CIP_FORMAT_PNG);
  tool("png gray", "pnmtopng gray.pgm", CIP_FORMAT_PNG);
  tool("png rgb", "pnmtopng -force rgb.ppm", CIP_FORMAT_PNG);
  tool("png palette", "pnmtopng few.ppm", CIP_FORMAT_PNG);
  tool("png interlaced", "pnmtopng -interlace rgb.ppm", CIP_FORMAT_PNG);
  // PNM, all six types.
  // The P1 reader wants a separator after every digit, which netpbm leaves out.
  tool("P1", "pnmtoplainpnm bw.pbm | sed '3,$ s/[01]/& /g'", CIP_FORMAT_PNM);
  tool("P2", "pnmtoplainpnm gray.pgm", CIP_FORMAT_PNM);
  tool("P3", "pnmtoplainpnm rgb.ppm", CIP_FORMAT_PNM);
  tool("P4", "cat bw.pbm", CIP_FORMAT_PNM);
  tool("P5", "cat gray.pgm", CIP_FORMAT_PNM);
  tool("P6", "cat rgb.ppm", CIP_FORMAT_PNM);
  // GIF: no format of the list reads it; it is read when named.
  tool("gif", "pamtogif few.ppm", 0);
  // Expected 0 as well: interlacing must not make some other format of the list accept the file.
  tool("gif interlaced", "pamtogif -interlace rgb.ppm", 0);
  // The library's own container.
  internal_support::Internal raw8;
  raw8.data.assign(8, 0x5A);
  rows.push_back({"cip raw 8-bit", raw8.bytes(), CIP_FORMAT_INTERNAL});
  // The copy keeps the shape of raw8, so the same eight samples now need sixteen bytes.
  internal_support::Internal raw16 = raw8;
  raw16.bits = 16;
  raw16.data.assign(16, 0x12);
  rows.push_back({"cip raw 16-bit", raw16.bytes(), CIP_FORMAT_INTERNAL});
  internal_support::Internal palette = raw8;
  palette.colour_type = CIP_ColorType_s_rgb::instance()->id();
  // One entry of three 16-bit channels takes the six palette bytes set below. With a single entry,
  // 0 is the only valid index, hence the zero pixel data.
  palette.palette_bits = 16, palette.palette_channels = 3, palette.palette_entries = 1;
  palette.palette.assign(6, 0x33);
  palette.data.assign(8, 0);
  rows.push_back({"cip 16-bit palette", palette.bytes(), CIP_FORMAT_INTERNAL});
  internal_support::Internal rle_be;
  rle_be.width = 8, rle_be.height = 1, rle_be.bits = 1;
  rle_be.encode_type = CIP_EncodeType_tz_rle_be::instance()->id();
  // One run over pixels 2-5, then the line end.
  rle_be.data = {0, 0, 0, 2, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  rows.push_back({"cip tz_rle_be", rle_be.bytes(), CIP_FORMAT_INTERNAL});
  return rows;
}

// The JPEG fixtures by name: what takes each through the page-file list.
uint32_t jpeg_expected(const std::string& name) {
  // rfind with position 0 matches at the start of the name only, so it works as a prefix test.
  if (name.rfind("cmyk", 0) == 0) return CIP_FORMAT_JPEG_ADOBE;
  // This has to come before the shorter "exif_" test, which would match the same names and give
  // the wrong format.
  if (name.rfind("exif_rgb", 0) == 0) return CIP_FORMAT_EXIF_TIFF;
  if (name.rfind("exif_", 0) == 0) return CIP_FORMAT_EXIF_JPEG;
  // A multi-picture file's first picture is a JFIF file, and JFIF is tried first.
  if (name.rfind("mpf_", 0) == 0) return CIP_FORMAT_JFIF;
  if (name.rfind("tiff_", 0) == 0) return CIP_FORMAT_TIFF;
  return CIP_FORMAT_JFIF;
}

std::vector<Row> jpeg_fixtures() {
  std::vector<Row> rows;
  const char* corpus = std::getenv("CIP_JPEG_CORPUS");
  EXPECT_NE(corpus, nullptr);
  // A function that returns a value cannot use ASSERT, so the null case is reported above and
  // leaves here with no rows.
  if (!corpus) return rows;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    rows.push_back({name, read_file(entry.path().string()), jpeg_expected(name)});
    // The same bytes are listed again for the second picture. The formats ahead of MPF in the list
    // must refuse page 1 of a file whose page 0 JFIF takes. The new row copies the file before the
    // vector grows, so reading from rows.back() here is sound.
    if (name.rfind("mpf_", 0) == 0) rows.push_back({name + " page 1", rows.back().file, CIP_FORMAT_MPF, 1});
  }
  // A directory is walked in no fixed order; sorting keeps the run and its messages the same
  // everywhere.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
  EXPECT_GT(rows.size(), 20u);
  return rows;
}

// Checks one row twice: probe() shows which id takes the file and that the others refused quietly,
// then a full decode shows that CIP_ReadRaster reaches the same result by itself.
void expect_taken(const Row& row, const std::vector<uint32_t>& list) {
  SCOPED_TRACE(row.name);
  Probe p = probe(row.file, list, row.page);
  EXPECT_EQ(p.taken, row.expected) << name_of(p.taken);
  EXPECT_EQ(p.refusals, "");
  // Rows for later pages end with the probe and are not decoded.
  if (row.page != 0) return;
  // The front end itself, read to the end.
  std::vector<uint32_t> ids = list;
  decode_jobs::Outcome o = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(row.file.data()),
                                                             static_cast<int64_t>(row.file.size()));
    if (!in) return nullptr;
    // The reader is a temporary and is gone after this statement, so the engine it returns must
    // not depend on it.
    CIP_Engine* e = CIP_ReadRaster(&m, ids.data(), ids.size()).engine(in, row.page);
    in->destroy();
    return e;
  });
  if (row.expected == 0) {
    // With no format left the engine is never built, and the failure shows as a status and not as
    // a broken page.
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u) << o.text;
  } else {
    EXPECT_TRUE(o.ok) << o.text << " " << std::hex << o.code;
    EXPECT_FALSE(o.bytes.empty());
  }
  EXPECT_EQ(o.leaked, 0u);
}

}  // namespace

TEST(RasterFrontEnd, EveryFixtureIsTakenByItsFormat) {
  cip_test::TempDir dir("frontend");
  ASSERT_TRUE(dir.ok());
  for (const Row& row : fixtures(dir)) expect_taken(row, kPageFileList);
  for (const Row& row : jpeg_fixtures()) expect_taken(row, kPageFileList);
}

TEST(RasterFrontEnd, TiffCorpusIsTakenByTheTiffReader) {
  const char* corpus = std::getenv("CIP_TIFF_CORPUS");
  ASSERT_NE(corpus, nullptr);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".tif") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    Probe p = probe(read_file(entry.path().string()), kPageFileList);
    // Tiled files do not count towards the minimum below, which is about files the reader really
    // takes.
    if (name.find("tiled") != std::string::npos) {
      // Strips only: the TIFF reader recognises the file and reports.
      EXPECT_EQ(p.taken, 0u);
      // The string must begin with "tiff(", so no earlier id complained. A report from the Exif
      // TIFF reader would begin with "exif_tiff(" and fail here.
      EXPECT_EQ(p.refusals.rfind("tiff(", 0), 0u) << p.refusals;
      continue;
    }
    EXPECT_EQ(p.taken, CIP_FORMAT_TIFF) << name_of(p.taken);
    EXPECT_EQ(p.refusals, "");
    ++files;
  }
  EXPECT_GT(files, 10);
}

TEST(RasterFrontEnd, GifAndDibOnlyWhenNamed) {
  cip_test::TempDir dir("frontend-named");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("rgb.ppm"), make_pnm(11, 6, 3, 8));
  const std::vector<uint8_t> gif = run_tool(dir, "pamtogif rgb.ppm");
  ASSERT_FALSE(gif.empty());
  std::vector<uint32_t> with_gif = kPageFileList;
  // GIF goes in third, behind Sun raster and BMP, so those two must refuse the file quietly before
  // it is taken.
  with_gif.insert(with_gif.begin() + 2, CIP_FORMAT_GIF);
  expect_taken({"gif named", gif, CIP_FORMAT_GIF}, with_gif);
  // A BMP file without its 14-byte file header: nothing in the list reads
  // it, the DIB reader does when named.
  std::vector<uint8_t> dib = run_tool(dir, "ppmtobmp -windows -bpp 24 rgb.ppm");
  // The erase below needs at least 14 bytes to remove.
  ASSERT_GT(dib.size(), 14u);
  dib.erase(dib.begin(), dib.begin() + 14);
  expect_taken({"dib in the list", dib, 0}, kPageFileList);
  std::vector<uint32_t> with_dib = kPageFileList;
  // At the end of the list, DIB is reached after all twelve other formats have refused the file.
  with_dib.push_back(CIP_FORMAT_DIB);
  expect_taken({"dib named", dib, CIP_FORMAT_DIB}, with_dib);
}

TEST(RasterFrontEnd, OtherPagesOfSinglePictureFormatsReadNothing) {
  cip_test::TempDir dir("frontend-page");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("rgb.ppm"), make_pnm(11, 6, 3, 8));
  const std::vector<uint8_t> png = run_tool(dir, "pnmtopng rgb.ppm");
  ASSERT_FALSE(png.empty());
  // TIFF and MPF are left out, as both can hold more than one picture.
  const uint32_t single[] = {CIP_FORMAT_INTERNAL, CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_DIB,
                             CIP_FORMAT_JPEG, CIP_FORMAT_JFIF, CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_EXIF_JPEG,
                             CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_PNG, CIP_FORMAT_PNM, CIP_FORMAT_GIF};
  for (uint32_t id : single) {
    SCOPED_TRACE(name_of(id));
    cip_test::TestManager m;
    auto* in = m.create_initiated<CountingStorage>(static_cast<const void*>(png.data()),
                                                   static_cast<int64_t>(png.size()));
    ASSERT_NE(in, nullptr);
    CIP_ReadRaster reader(&m, {id});
    // Page 1 is the second page. The answer must be null even for PNG, whose data this really is.
    EXPECT_EQ(reader.info_for_format(id, in, 1), nullptr);
    EXPECT_EQ(reader.engine(in, 1), nullptr);
    // No read, get, move or seek took place: the page number alone decided, before any byte was
    // looked at.
    EXPECT_EQ(in->calls, 0u);
    EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x81000000u);
    EXPECT_STREQ(m.status().text(), "CIP_ReadRaster::engine()");
    in->destroy();
    CIP_Status status(&m);
    m.terminate(status);
  }
  // Ids outside the table answer null.
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(png.data()),
                                                           static_cast<int64_t>(png.size()));
  ASSERT_NE(in, nullptr);
  for (uint32_t id : {0x0FFFu, 0x100Eu, 0u}) EXPECT_EQ(CIP_ReadRaster(&m, {id}).info_for_format(id, in, 0), nullptr);
  // An id the reader does not know is passed over without a report, unlike engine() above, which
  // sets a status when nothing reads the page.
  EXPECT_NO_STATUS(m);
  in->destroy();
}

TEST(FormatInfo, EveryRasterFixtureThroughTheViewersList) {
  cip_test::TempDir dir("frontend-viewer");
  ASSERT_TRUE(dir.ok());
  std::vector<Row> rows = fixtures(dir);
  // The loop keeps the returned vector alive while it runs, so the rows can be moved out of it
  // without copying the files.
  for (Row& row : jpeg_fixtures()) rows.push_back(std::move(row));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cip_test::TestManager m;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(row.file.data()),
                                                             static_cast<int64_t>(row.file.size()));
    ASSERT_NE(in, nullptr);
    // The viewer brings a list of its own, yet the expectations written for the page-file list
    // have to hold for it too.
    CIP_ReadRaster reader(&m, cip_viewer_formats, std::size(cip_viewer_formats));
    CIP_FormatInfo* info = reader.format_info(in, row.page);
    // Here a null answer must come with a status, because format_info() speaks for the whole list.
    if (row.expected == 0) {
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x81000000u);
    } else {
      ASSERT_NE(info, nullptr) << m.status().text();
      EXPECT_STREQ(info->format_name(), name_of(row.expected));
      // The info has to arrive loaded, with a header that can be used without starting a decode.
      EXPECT_GT(info->header().width, 0u);
      info->destroy();
    }
    in->destroy();
    CIP_Status status(&m);
    m.terminate(status);
  }
}
