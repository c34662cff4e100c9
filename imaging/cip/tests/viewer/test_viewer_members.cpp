// Page counting, format lookup over the viewer's format list, colour values
// and writer options made from a loaded page.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/colorvalue/cip_colorvalue.h"
#include "core/readraster/cip_readraster.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_writetiffcodeoption.h"
#include "framework/io/cip_fileinputstorage.h"
#include "support/cip_test_temp.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;

namespace {

// Checks page counting, format lookup, colour values and writer options against image files that
// the tests make in a temporary folder, with command line tools or byte by byte, and against a
// corpus folder named by an environment variable. count_pages and find_format each run one job on
// a manager of their own and copy its answers and status into a plain struct, so the tests compare
// values after that manager has ended. Where a job opens a file, the storage is destroyed before
// the manager is terminated. Expected status lines are source lines of the library, so moving code
// there can change them.
std::string output_of(const std::string& command) {
  std::string out;
  // A command that cannot be started gives the same empty string as one that prints nothing;
  // tiffinfo_pages then counts 0.
  if (FILE* p = popen(command.c_str(), "r")) {
    // fgets hands over at most 511 characters a call, so a longer line arrives in pieces that the
    // appending joins again.
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Counts the heading tiffinfo prints for each directory. Its warnings go to stderr, which is
// dropped here.
int tiffinfo_pages(const std::string& path) {
  std::string text = output_of("tiffinfo " + path + " 2>/dev/null");
  int pages = 0;
  // Stepping one character past the start of a hit keeps find from returning the same heading
  // forever.
  for (size_t at = 0; (at = text.find("TIFF Directory at offset", at)) != std::string::npos; ++at) ++pages;
  return pages;
}

// What total_pages answers for the file's first page, with the job's report.
struct Count {
  unsigned int pages = 0;
  // The answer of a second call on the same object, which must not depend on the first walk.
  unsigned int again = 0;
  // Held unsigned so that codes with the top bit set, such as 0x80400000, compare equal to the hex
  // literals in the tables.
  uint32_t code = 0;
  int32_t line = 0;
  std::string text;
};

Count count_pages(const std::string& path) {
  Count c;
  cip_test::TestManager manager;
  auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a Count.
  EXPECT_NE(file, nullptr);
  {
    // The inner block ends the info object before the storage it loaded from is destroyed below.
    CIP_TIFFInfo info(&manager);
    EXPECT_TRUE(info.load(file));
    // Files without a resolution load with a warning; the count's own come after.
    manager.clear();
    // Counting has to leave the storage where it found it, as a caller may go on reading from
    // there.
    const int64_t position = file->position();
    c.pages = info.total_pages();
    EXPECT_EQ(file->position(), position);
    c.again = info.total_pages();
  }
  // Taken after both counts and before terminate, so the report covers either call.
  c.code = static_cast<uint32_t>(manager.status().code());
  c.line = manager.status().line();
  c.text = manager.status().text();
  cip_destroy(file);
  CIP_Status status(&manager);
  manager.terminate(status);
  return c;
}

TEST(TotalPages, EqualsTiffinfoOnTiffcpFiles) {
  cip_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string inputs;
  // inputs grows by one file a round, so round 3 joins p1 to p3 into a file of three pages, 11, 12
  // and 13 pixels wide.
  for (int page = 1; page <= 5; ++page) {
    const std::string name = dir.file("p" + std::to_string(page) + ".tif");
    const std::string make = "pgmramp -lr " + std::to_string(10 + page) + " 7 | pnmtotiff > " + name + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    inputs += " " + name;
    const std::string joined = dir.file("joined" + std::to_string(page) + ".tif");
    ASSERT_EQ(std::system(("tiffcp" + inputs + " " + joined).c_str()), 0);
    // Without -c tiffcp keeps the compression of its input; the second copy is packed anew, so the
    // count is checked on two layouts of the same pages.
    for (const std::string options : {"", " -c packbits"}) {
      const std::string path = dir.file("m" + std::to_string(page) + (options.empty() ? "a" : "b") + ".tif");
      ASSERT_EQ(std::system(("tiffcp" + options + " " + joined + " " + path).c_str()), 0);
      SCOPED_TRACE(path);
      Count c = count_pages(path);
      EXPECT_EQ(c.pages, static_cast<unsigned>(tiffinfo_pages(path)));
      // The number known from the loop backs up tiffinfo: if its output were empty, a count of 0
      // on both sides would pass the check above.
      EXPECT_EQ(c.pages, static_cast<unsigned>(page));
      EXPECT_EQ(c.again, c.pages);
      EXPECT_EQ(c.code, 0u) << c.text;
    }
  }
}

// A little-endian TIFF of one-line 8-bit pages whose directory chain is given:
// next[i] is the offset page i points to (an index as -1 - i).
std::string chain_file(const cip_test::TempDir& dir, const std::vector<int64_t>& next) {
  // Entry count, eight entries of 12 bytes and the next offset make 102 bytes. With four bytes of
  // pixels after it a page takes 106, so pages start at 8, 114 and 220.
  const uint32_t ifd_size = 2 + 8 * 12 + 4;
  auto ifd_at = [&](size_t i) { return static_cast<uint32_t>(8 + i * (ifd_size + 4)); };
  std::vector<uint8_t> f = {'I', 'I', 42, 0};
  auto u16 = [&](uint32_t v) { f.push_back(v & 0xFF), f.push_back(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u32(ifd_at(0));
  for (size_t i = 0; i < next.size(); ++i) {
    // The pixels follow their own directory: those of page 0 lie at 8 + 102 = 110.
    const uint32_t data = ifd_at(i) + ifd_size;
    u16(8);
    // Tag, field type and value of each entry, in the ascending tag order TIFF asks for. Type 3 is
    // a 16-bit value and type 4 a 32-bit one.
    const uint32_t entries[8][3] = {{256, 3, 4}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1},
                                    {262, 3, 1}, {273, 4, data}, {278, 3, 1}, {279, 4, 4}};
    for (const auto& e : entries) {
      u16(e[0]), u16(e[1]), u32(1);
      // The value field is four bytes wide in either case; a 16-bit value takes the first two and
      // zeros fill the rest.
      e[1] == 3 ? (u16(e[2]), u16(0)) : u32(e[2]);
    }
    // -1 gives page 0 at offset 8 and -2 gives page 1 at 114. Zero and positive numbers are
    // written as they are, so 0 ends the chain and 0x7FFF0000 points far outside the file.
    u32(next[i] < 0 ? ifd_at(static_cast<size_t>(-1 - next[i])) : static_cast<uint32_t>(next[i]));
    u32(0x44332211);  // the page's four pixels
  }
  // Page count and last link make the name, for example chain3-1.tif, which keeps the cases below
  // apart in one folder.
  const std::string path = dir.file("chain" + std::to_string(next.size()) + std::to_string(next.back()) + ".tif");
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  return path;
}

TEST(TotalPages, EdgeCases) {
  cip_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const struct {
    std::vector<int64_t> next;
    unsigned int pages;
    uint32_t code;
    int32_t line;
    const char* text;
  } cases[] = {
      {{0}, 1, 0, 0, ""},
      {{-2, -3, 0}, 3, 0, 0, ""},
      // The last page points back to the first: the distinct pages, and a warning.
      {{-2, -3, -1}, 3, 0x40200000, 277, "CIP_TIFFInfo::total_pages()"},
      {{-1}, 1, 0x40200000, 277, "CIP_TIFFInfo::total_pages()"},
      // The loaded page points past the end of the file: that page counts,
      // and the walk ends there.
      {{0x7FFF0000}, 2, 0x80400000, 0, "CIP_TIFFImageFileDirectory::skip()"},
      // A later page does: the directory skip hands on no offset it cannot
      // reach, so the walk ends at that page.
      {{-2, 0x7FFF0000}, 2, 0x80400000, 0, "CIP_TIFFImageFileDirectory::skip()"},
  };
  for (const auto& c : cases) {
    const std::string path = chain_file(dir, c.next);
    SCOPED_TRACE(path);
    Count n = count_pages(path);
    EXPECT_EQ(n.pages, c.pages);
    EXPECT_EQ(n.again, c.pages);
    EXPECT_EQ(n.code, c.code);
    EXPECT_EQ(n.text, c.text);
    // A 0 in the table means the line is not compared, either because there is no report or
    // because only its code and text matter.
    if (c.line) {
      EXPECT_EQ(n.line, c.line);
    }
    // tiffinfo is asked only about chains that end properly; for the others the table alone
    // decides.
    if (c.code == 0) {
      EXPECT_EQ(n.pages, static_cast<unsigned>(tiffinfo_pages(path)));
    }
  }
}

TEST(TotalPages, UnloadedOrClosed) {
  cip_test::TestManager manager;
  CIP_TIFFInfo unloaded(&manager);
  EXPECT_EQ(unloaded.total_pages(), 0u);
  // Asking an object that has loaded nothing answers 0 without leaving a report.
  EXPECT_EQ(manager.status().code(), 0);
  cip_test::TempDir dir;
  const std::string path = chain_file(dir, {-2, 0});
  auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
  ASSERT_NE(file, nullptr);
  CIP_TIFFInfo info(&manager);
  ASSERT_TRUE(info.load(file));
  // Closes the storage behind the back of an info that has already loaded. The file has two pages,
  // so the 0 below comes from the closed storage and not from the chain.
  file->terminate();
  EXPECT_EQ(info.total_pages(), 0u);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80080000u);
  EXPECT_STREQ(manager.status().text(), "CIP_TIFFInfo::total_pages() - input storage is already closed.");
  EXPECT_EQ(manager.status().line(), 266);
  cip_destroy(file);
  CIP_Status status(&manager);
  manager.terminate(status);
}

// The format the viewer's list finds for a file, page page; null gives "".
struct Found {
  // Stays empty, with width 0, when no format in the list takes the file.
  std::string name;
  uint32_t code = 0;
  int32_t line = 0;
  uint64_t width = 0;
};

Found find_format(const std::string& path, uint32_t page) {
  Found f;
  cip_test::TestManager manager;
  auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
  EXPECT_NE(file, nullptr);
  CIP_ReadRaster reader(&manager, cip_viewer_formats, std::size(cip_viewer_formats));
  if (CIP_FormatInfo* info = reader.format_info(file, page)) {
    f.name = info->format_name();
    f.width = info->header().width;
    // The caller gives the description back, so name and width are copied out first.
    info->destroy();
  }
  // Read whether or not a format was found, since a successful lookup can still leave a warning.
  f.code = static_cast<uint32_t>(manager.status().code());
  f.line = manager.status().line();
  cip_destroy(file);
  CIP_Status status(&manager);
  manager.terminate(status);
  return f;
}

TEST(FormatInfo, TIFFCorpusAndJPEGThroughTheViewersList) {
  const char* corpus = std::getenv("CIP_TIFF_CORPUS");
  // A missing corpus setting fails the test instead of letting it pass with nothing read.
  ASSERT_NE(corpus, nullptr);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".tif") continue;
    SCOPED_TRACE(entry.path().string());
    Found f = find_format(entry.path().string(), 0);
    if (entry.path().string().find("tiled") != std::string::npos) {
      // The TIFF reader takes strips only: no format reads a tiled page.
      EXPECT_EQ(f.name, "");
      EXPECT_EQ(f.code, 0x80200000u);
      continue;
    }
    EXPECT_EQ(f.name, "tiff");
    EXPECT_LT(f.code, 0x80000000u);  // warnings (no resolution) only
    ++files;
  }
  // Only strip files reach the counter, so at least 11 of them must have been read; an empty
  // folder cannot pass.
  EXPECT_GT(files, 10);
  cip_test::TempDir dir;
  const std::string jpeg = dir.file("photo.jpg"), pages = dir.file("pages.tif");
  ASSERT_EQ(std::system(("pgmramp -lr 40 30 | cjpeg > " + jpeg + " 2>/dev/null").c_str()), 0);
  // The JPEG family's own readers may claim a JFIF file before the plain one.
  Found j = find_format(jpeg, 0);
  EXPECT_TRUE(j.name == "jpeg" || j.name == "jfif") << j.name;
  EXPECT_EQ(j.width, 40u);
  // Pages of a multi-page TIFF file by index.
  ASSERT_EQ(std::system(("pgmramp -lr 11 5 | pnmtotiff > " + dir.file("a.tif") + " 2>/dev/null && " +
                         "pgmramp -lr 12 5 | pnmtotiff > " + dir.file("b.tif") + " 2>/dev/null && tiffcp " +
                         dir.file("a.tif") + " " + dir.file("b.tif") + " " + pages)
                            .c_str()),
            0);
  // Indexes start at 0, and the differing widths show which page was read.
  EXPECT_EQ(find_format(pages, 0).width, 11u);
  EXPECT_EQ(find_format(pages, 1).width, 12u);
  // A page past the last: the TIFF reader's own report comes first.
  Found past = find_format(pages, 2);
  EXPECT_EQ(past.name, "");
  EXPECT_EQ(past.code, 0x80800000u);
}

TEST(FormatInfo, FailureTable) {
  cip_test::TempDir dir;
  const std::string text = dir.file("notes.txt");
  std::ofstream(text) << "not an image at all, just some words\n";
  Found none = find_format(text, 0);
  EXPECT_EQ(none.name, "");
  EXPECT_EQ(none.code, 0x81000000u);
  EXPECT_EQ(none.line, 229);
  cip_test::TestManager manager;
  CIP_ReadRaster reader(&manager, cip_viewer_formats, std::size(cip_viewer_formats));
  // find_format always passes an opened file, so the null storage needs a reader of its own here.
  EXPECT_EQ(reader.format_info(nullptr, 0), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
  EXPECT_STREQ(manager.status().text(), "CIP_ReadRaster::format_info()");
  EXPECT_EQ(manager.status().line(), 216);
  CIP_Status status(&manager);
  manager.terminate(status);
}

// Both ends of the 8-bit range and the top of the 16-bit one: a gray value must come out as three
// equal samples at the same depth.
TEST(ViewerMembers, ColourValueTransform) {
  const struct {
    uint16_t bits;
    unsigned int gray;
    std::vector<unsigned int> rgb;
  } cases[] = {{8, 0, {0, 0, 0}}, {8, 255, {255, 255, 255}}, {16, 65535, {65535, 65535, 65535}}};
  for (const auto& c : cases) {
    cip_test::TestManager manager;
    CIP_Vector<unsigned int> one(&manager);
    one.push_back(c.gray);
    CIP_ColorValue value(&manager, c.bits, CIP_ColorType_gray::instance(), one);
    ASSERT_TRUE(value.transform_to(CIP_ColorType_s_rgb::instance()));
    // The object is changed in place: its one value becomes three and its colour type is replaced.
    EXPECT_EQ(std::vector<unsigned int>(value.values.begin(), value.values.end()), c.rgb);
    EXPECT_EQ(value.color_type, CIP_ColorType_s_rgb::instance());
    CIP_Status status(&manager);
    manager.terminate(status);
  }
  // The value is unset in both rows, yet a null target gives its own code, so the target is
  // checked before the attributes.
  const struct {
    bool null_target;
    uint32_t code;
    const char* text;
    int32_t line;
  } failures[] = {{true, 0x80800000, "CIP_ColorValue::transform_to()", 271},
                  {false, 0x80080000, "CIP_ColorValue::transform_to() - attributes are not set!", 277}};
  for (const auto& f : failures) {
    cip_test::TestManager manager;
    CIP_ColorValue unset(&manager);
    EXPECT_FALSE(unset.transform_to(f.null_target ? nullptr : CIP_ColorType_s_rgb::instance()));
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), f.code);
    EXPECT_STREQ(manager.status().text(), f.text);
    EXPECT_EQ(manager.status().line(), f.line);
    CIP_Status status(&manager);
    manager.terminate(status);
  }
}

TEST(ViewerMembers, CodeOptionFromALoadedPage) {
  cip_test::TempDir dir;
  // The word serves both as file name and as the argument of tiffcp -c.
  for (const std::string compression : {"none", "packbits", "lzw"}) {
    const std::string path = dir.file(compression + ".tif");
    // With -r 2 the six rows are cut into three strips, and the option must report those 2 rows.
    ASSERT_EQ(std::system(("pgmramp -lr 21 6 | pnmtotiff > " + dir.file("in.tif") + " 2>/dev/null && tiffcp -c " +
                           compression + " -r 2 " + dir.file("in.tif") + " " + path)
                              .c_str()),
              0);
    cip_test::TestManager manager;
    auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
    ASSERT_NE(file, nullptr);
    {
      CIP_TIFFInfo info(&manager);
      ASSERT_TRUE(info.load(file));
      CIP_WriteTIFFCodeOption option(&manager, info);
      EXPECT_TRUE(option.attributes_given);
      EXPECT_EQ(option.compression, info.compression);
      EXPECT_EQ(option.rows_per_strip, 2u);
      // Expected for each of the three files, though none of them is JPEG-compressed.
      EXPECT_EQ(option.jpeg_compression, 7u);
      EXPECT_EQ(option.byte_order, 1u);
    }
    // Checked after the block, so a report made while option and info are destroyed counts too.
    EXPECT_FALSE(manager.has_error()) << manager.status().text();
    cip_destroy(file);
    CIP_Status status(&manager);
    manager.terminate(status);
  }
}

}  // namespace
