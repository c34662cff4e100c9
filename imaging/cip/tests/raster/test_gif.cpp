// The GIF reader against netpbm's pamtogif and giftopnm, and files written
// here for local tables, broken data and the load refusals.
#include <gtest/gtest.h>

#include "core/gif/source/cip_gifinfo.h"
#include "core/gif/source/cip_readgif.h"
#include "gif_support.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;
using gif_support::Gif;

namespace {

// Decodes GIF files and compares the result with independent answers. Files made by pamtogif are
// checked against giftopnm by turning the reader's palette indices into RGB; files assembled with
// the Gif helper are checked against the indices they were made from. Other tests cut the data,
// end it early, alter header fields or refuse allocations, and then look at status, text, storage
// position and leaks. Interlaced and plain variants run side by side in most of them because the
// two deliver rows differently when data is missing.
std::array<uint8_t, 3> colour_of(int k) {
  return {uint8_t(k * 37), uint8_t(255 - k * 11), uint8_t(k * 5 + 9)};
}

// Indices through the palette to RGB.
std::vector<uint8_t> to_rgb(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> out;
  for (uint8_t i : indices) {
    // An index beyond the palette empties the result, which makes the caller's comparison fail
    // instead of reading out of range. With a 6-byte palette, index 2 would need byte 8.
    if (size_t(i) * 3 + 2 >= palette.size()) return {};
    out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
  }
  return out;
}

// PNG stands first, so each GIF read here also passes a format that has to refuse it.
decode_jobs::Outcome read_gif(const std::vector<uint8_t>& file, Shape* shape = nullptr) {
  return read_raster(file, {CIP_FORMAT_PNG, CIP_FORMAT_GIF}, shape);
}

// Offset of the first image's code-size byte in a file netpbm wrote (no
// extensions but its own comment-free output: header, table, descriptor).
size_t data_start(const std::vector<uint8_t>& file) {
  // Six bytes of signature and seven of screen descriptor; byte 10 holds the flags.
  size_t at = 13;
  // The low three bits n stand for 2^(n+1) entries of three bytes: n = 2 gives 3 << 3 = 24 bytes,
  // 8 colours.
  if (file[10] & 0x80) at += size_t{3} << ((file[10] & 7) + 1);
  // An extension is the introducer, a label and a chain of sub-blocks, each led by its length. The
  // inner loop hops along the lengths until it meets the zero, which is then stepped over. There
  // are no bounds checks, so the file must be complete.
  while (file[at] == 0x21) {
    at += 2;
    while (file[at] != 0) at += file[at] + 1u;
    ++at;
  }
  // Nine bytes, the separator plus position and size, lead to the descriptor's flags. The final +
  // 1 steps over that flags byte, with or without a local table in between.
  at += 9;
  if (file[at] & 0x80) at += size_t{3} << ((file[at] & 7) + 1);
  return at + 1;
}

// What a load leaves behind, copied out so that it outlives the manager and the info.
struct Loaded {
  bool loaded = false;
  uint32_t code = 0;
  std::string text;
  int64_t position = 0;
  uint64_t width = 0, entries = 0, code_size = 0;
};

Loaded load(const std::vector<uint8_t>& file) {
  Loaded l;
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                           static_cast<int64_t>(file.size()));
  if (!in) return l;
  {
    CIP_GIFInfo info(&m);
    l.loaded = info.load(in);
    l.position = in->position();
    l.width = info.width;
    l.entries = info.palette().entries;
    l.code_size = info.lzw_code_size();
  }
  // Status and text are taken while the manager still exists; text is copied into a string because
  // the manager ends with this function.
  l.code = static_cast<uint32_t>(m.status().code());
  l.text = m.status().text();
  in->destroy();
  return l;
}

}  // namespace

TEST(GifReader, PamtogifFilesMatchGiftopnm) {
  cip_test::TempDir dir("gif");
  ASSERT_TRUE(dir.ok());
  // A height of 3 is a corner of interlacing: the second pass starts at row 4 and so has no rows
  // at all. The other cases vary the number of colours and with it the code size.
  struct Case {
    const char* name;
    int width, height, colours;
    const char* options;
  } cases[] = {
      {"few colours", 37, 23, 5, ""},
      {"interlaced", 37, 23, 5, "-interlace"},
      {"interlaced, height below 8", 9, 3, 3, "-interlace"},
      {"many colours", 64, 40, 200, ""},
      {"many colours interlaced", 31, 57, 129, "-interlace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // colour_of() multiplies by 37, which is odd, so the red values modulo 256 differ for every k
    // below 256 and 200 colours stay 200 distinct ones.
    write_file(dir.file("in.ppm"), few_colours(c.width, c.height, 1, c.colours, colour_of));
    std::vector<uint8_t> gif = run_tool(dir, std::string("pamtogif ") + c.options + " in.ppm");
    ASSERT_FALSE(gif.empty());
    write_file(dir.file("in.gif"), gif);
    // giftopnm may choose a grey or bitmap format for its output; ppmtoppm turns either into PPM,
    // so the peer has three samples a pixel.
    std::vector<uint8_t> peer = run_tool(dir, "giftopnm in.gif | ppmtoppm");
    ASSERT_FALSE(peer.empty());
    Shape shape;
    decode_jobs::Outcome o = read_gif(gif, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.width, uint64_t(c.width));
    EXPECT_EQ(shape.height, uint64_t(c.height));
    EXPECT_EQ(shape.bits, 8);
    EXPECT_EQ(shape.samples, 1);
    EXPECT_EQ(shape.colour, CIP_ColorType_s_rgb::instance());
    // Colours are compared and not indices, since the encoder is free to order its palette as it
    // likes.
    EXPECT_EQ(to_rgb(o.bytes, shape.palette), pnm_pixels(peer));
  }
}

TEST(GifReader, LocalTableByScriptMatchesGiftopnm) {
  // pamtogif's global table moved behind the image descriptor, and a global
  // table of other colours left in its place: the local one wins.
  cip_test::TempDir dir("gif-local");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("in.ppm"), few_colours(19, 11, 2, 6, colour_of));
  std::vector<uint8_t> gif = run_tool(dir, "pamtogif in.ppm");
  ASSERT_GT(gif.size(), 13u);
  ASSERT_TRUE(gif[10] & 0x80);
  const size_t table = size_t{3} << ((gif[10] & 7) + 1);
  std::vector<uint8_t> local(gif.begin() + 13, gif.begin() + 13 + static_cast<std::ptrdiff_t>(table));
  std::vector<uint8_t> moved(gif.begin(), gif.begin() + 13);
  // The decoy has the size of the real table but a single colour throughout, so a reader that used
  // it would produce a flat picture.
  moved.insert(moved.end(), table, 0x42);  // a decoy global table
  size_t at = 13 + table;
  // The image descriptor must follow the table at once, as the offsets below leave no room for an
  // extension.
  ASSERT_EQ(gif[at], 0x2C);
  moved.insert(moved.end(), gif.begin() + static_cast<std::ptrdiff_t>(at), gif.begin() + static_cast<std::ptrdiff_t>(at + 9));
  // The new flags keep the interlace bit, set the local table bit and take over the size of the
  // global table. Size bits of 2 without interlace give 0x82, a local table of 8 colours.
  moved.push_back(static_cast<uint8_t>((gif[at + 9] & 0x40) | 0x80 | (gif[10] & 7)));
  moved.insert(moved.end(), local.begin(), local.end());
  // Copying resumes at + 10, behind the old flags byte that was replaced above.
  moved.insert(moved.end(), gif.begin() + static_cast<std::ptrdiff_t>(at + 10), gif.end());
  write_file(dir.file("local.gif"), moved);
  std::vector<uint8_t> peer = run_tool(dir, "giftopnm local.gif | ppmtoppm");
  ASSERT_FALSE(peer.empty());
  Shape shape;
  decode_jobs::Outcome o = read_gif(moved, &shape);
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(shape.palette, local);
  EXPECT_EQ(to_rgb(o.bytes, shape.palette), pnm_pixels(peer));
}

TEST(GifReader, CutLzwDataGivesMissingRowsWithAWarning) {
  cip_test::TempDir dir("gif-cut");
  ASSERT_TRUE(dir.ok());
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    // Rows of differing colours code poorly, so the data is long.
    write_file(dir.file("in.ppm"), make_pnm(40, 32, 1, 8, 3));
    std::vector<uint8_t> gif = run_tool(dir, std::string("pgmtoppm white in.ppm | pamtogif ") +
                                                 (interlaced ? "-interlace" : ""));
    ASSERT_FALSE(gif.empty());
    write_file(dir.file("in.gif"), gif);
    std::vector<uint8_t> peer = run_tool(dir, "giftopnm in.gif | ppmtoppm");
    ASSERT_FALSE(peer.empty());
    const size_t start = data_start(gif);
    // Keeps the first half of the image data; the terminator and the trailer are lost with the
    // rest.
    std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(start + (gif.size() - start) / 2));
    Shape shape;
    decode_jobs::Outcome o = read_gif(cut, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    // The job counts as ok and still carries this status: the storage ran out, and the page is
    // completed with a warning.
    EXPECT_EQ(o.code, 0x40400000u);
    EXPECT_EQ(o.text, "CIP_ReadGIFEngine::execute()");
    ASSERT_EQ(o.bytes.size(), 40u * 32);
    // Decode order: the rows before the cut are the peer's, the rest 127.
    std::vector<uint64_t> order = gif_support::interlace_order(32);
    // Entry k of order is the display row decoded as number k. Without interlace the two are the
    // same.
    if (!interlaced)
      for (uint64_t y = 0; y < 32; ++y) order[y] = y;
    const std::vector<uint8_t> rgb = pnm_pixels(peer);
    size_t whole = 0, missing = 0;
    for (uint64_t k = 0; k < order.size(); ++k) {
      const uint64_t y = order[k];
      std::vector<uint8_t> row(o.bytes.begin() + static_cast<std::ptrdiff_t>(y * 40),
                               o.bytes.begin() + static_cast<std::ptrdiff_t>(y * 40 + 40));
      // A row in which every index is 127 is taken as one the decoder never reached.
      if (row == std::vector<uint8_t>(40, 127)) {
        ++missing;
        continue;
      }
      // Walking in decode order, nothing decoded may follow the first missing row. In display
      // order this would not hold for an interlaced file.
      EXPECT_EQ(missing, 0u) << "a row decoded after a missing one, display row " << y;
      // 40 pixels of three bytes make 120 bytes a row.
      std::vector<uint8_t> want(rgb.begin() + static_cast<std::ptrdiff_t>(y * 120),
                                rgb.begin() + static_cast<std::ptrdiff_t>(y * 120 + 120));
      // The row the cut falls in is part decoded, part 0.
      if (to_rgb(row, shape.palette) == want) ++whole;
    }
    // How many rows survive depends on how well the encoder packed them, so the test asks for a
    // few on both sides and not for an exact number.
    EXPECT_GT(whole, 4u);
    EXPECT_GT(missing, 4u);
  }
}

TEST(GifReader, ScriptedImagesInDisplayOrder) {
  // 10 x 10, 4-entry global table, graphic control and comment extensions.
  std::vector<uint8_t> display(100), decode_order;
  // Each row is the one above shifted by a pixel, so neighbours differ and a misplaced row shows:
  // row 0 begins 0 1 2 3, row 1 begins 3 0 1 2.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) display[y * 10 + x] = static_cast<uint8_t>((x + 3 * y) % 4);
  // The file holds the rows in interlace order, which for ten rows is 0, 8, 4, 2, 6, 1, 3, 5, 7,
  // 9, while the reader must hand them out as in display.
  for (uint64_t y : gif_support::interlace_order(10))
    decode_order.insert(decode_order.end(), display.begin() + static_cast<std::ptrdiff_t>(y * 10),
                        display.begin() + static_cast<std::ptrdiff_t>(y * 10 + 10));
  Gif g;
  // Three extensions stand in front of the image, among them a comment split into two sub-blocks.
  // Skipping just one sub-block would leave the reader in the middle of the comment.
  g.extensions = {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0,
                  0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  g.interlaced = true;
  g.data = gif_support::sub_blocks(gif_support::lzw_literals(decode_order), 7);
  Shape shape;
  decode_jobs::Outcome o = read_gif(g.bytes(), &shape);
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.bytes, display);
  EXPECT_EQ(shape.palette, g.global_table);
  // A local table of two entries replaces the global one.
  g.local_table = {1, 2, 3, 4, 5, 6};
  // A table of two entries allows indices 0 and 1 only. The file data and the expected picture get
  // the same mask and so still match.
  for (auto& v : decode_order) v &= 1;
  for (auto& v : display) v &= 1;
  g.data = gif_support::sub_blocks(gif_support::lzw_literals(decode_order));
  o = read_gif(g.bytes(), &shape);
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, display);
  // The global table is still in the file, so this tells which of the two the reader used.
  EXPECT_EQ(shape.palette, g.local_table);
}

TEST(GifReader, DataEndingAtAnEmptySubBlockFailsAfterTheRowsItHolds) {
  std::vector<uint8_t> indices(100);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 3);
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    Gif g;
    g.interlaced = interlaced;
    // Half the rows, then the terminator; more data behind it is never read.
    g.data = gif_support::sub_blocks(
        gif_support::lzw_literals(std::vector<uint8_t>(indices.begin(), indices.begin() + 50), false));
    // A further sub-block of three bytes with its own terminator. A reader that went on past the
    // first terminator would take these bytes for codes.
    g.data.insert(g.data.end(), {3, 0x11, 0x22, 0x33, 0});
    decode_jobs::Outcome o = read_gif(g.bytes());
    EXPECT_FALSE(o.ok);
    // An error here, where data that simply breaks off gives a warning: the stream was closed in
    // proper form but holds too few pixels.
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_EQ(o.leaked, 0u);
    // An interlaced page is decoded before its first row is delivered, so the failure leaves no
    // output. A plain one hands out rows as they come, and the five complete rows, 50 bytes,
    // arrive before the error.
    if (interlaced) {
      EXPECT_EQ(o.text, "CIP_ReadGIFEngine::decode_for_interlace()");
      EXPECT_TRUE(o.bytes.empty());
    } else {
      EXPECT_EQ(o.text, "CIP_ReadGIFEngine::execute()");
      EXPECT_EQ(o.bytes, std::vector<uint8_t>(indices.begin(), indices.begin() + 50));
    }
  }
}

TEST(GifReader, LoadCases) {
  // Starts from a file that loads, applies one change and returns the bytes, so each row of the
  // table differs from a good file in a single point. The change runs last and may override the
  // data set here.
  auto with = [](auto change) {
    Gif g;
    g.data = gif_support::sub_blocks(gif_support::lzw_literals(std::vector<uint8_t>(100, 1)));
    change(g);
    return g.bytes();
  };
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  // loaded = false with code 0 is the quiet refusal of a foreign file. Files recognised as GIF but
  // unusable must also set a code and a text.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loaded;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"89a", with([](Gif&) {}), true, 0, ""},
      {"87a", with([](Gif& g) { g.version = "87a"; }), true, 0, ""},
      {"other version", with([](Gif& g) { g.version = "88a"; }), false, 0x81000000, "CIP_GIFInfo::load_info()"},
      {"png", png, false, 0, ""},
      {"shorter than 6 bytes", {'G', 'I', 'F', '8'}, false, 0x80400000, "CIP_GIFInfo::get_bytes()"},
      {"no colour table", with([](Gif& g) { g.global_table.clear(); }), false, 0x80200000,
       "CIP_GIFInfo::load_info()"},
      {"code size 11", with([](Gif& g) { g.code_size = 11; }), true, 0, ""},
      {"code size 12", with([](Gif& g) { g.code_size = 12; }), false, 0x80200000, "CIP_GIFInfo::load_info()"},
      {"width 0", with([](Gif& g) { g.width = 0; }), false, 0x80200000, "CIP_GIFInfo::load_info()"},
      {"extension label 2", with([](Gif& g) { g.extensions = {0x21, 0x02, 0}; }), false, 0x80400000,
       "CIP_GIFInfo::load_info()"},
      {"plain text extension", with([](Gif& g) { g.extensions = {0x21, 0x01, 2, 9, 9, 1, 7, 0}; }), true, 0, ""},
      {"trailer before an image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, false, 0x80400000,
       "CIP_GIFInfo::load_info()"},
      {"cut in the table", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0, 1, 2}, false, 0x80400000,
       "CIP_GIFInfo::get_bytes()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prefix makes position 0 wrong: a detector that read from the start, or went back there
    // after a failure, would be caught.
    std::vector<uint8_t> file(3, 0x20);
    file.insert(file.end(), c.file.begin(), c.file.end());
    // From a position inside the data, which a failure gives back.
    Loaded l;
    {
      cip_test::TestManager m;
      auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                               static_cast<int64_t>(file.size()));
      ASSERT_NE(in, nullptr);
      in->seek(3);
      {
        CIP_GIFInfo info(&m);
        l.loaded = info.load(in);
        l.position = in->position();
        l.code_size = info.lzw_code_size();
      }
      l.code = static_cast<uint32_t>(m.status().code());
      l.text = m.status().text();
      in->destroy();
    }
    EXPECT_EQ(l.loaded, c.loaded);
    EXPECT_EQ(l.code, c.code);
    EXPECT_EQ(l.text, c.text);
    // The position is checked for refusals alone; where a successful load leaves the storage is
    // not tested here.
    if (!c.loaded) {
      EXPECT_EQ(l.position, 3);
    }
  }
  // The first LZW codes are one bit wider than the code size, so 11 already gives the 12 bits that
  // are GIF's limit and 12 would pass it. The palette keeps its four entries, as it is sized by
  // its own table and not by the code size.
  Loaded eleven = load(with([](Gif& g) { g.code_size = 11; }));
  EXPECT_EQ(eleven.code_size, 11u);
  EXPECT_EQ(eleven.entries, 4u);
}

TEST(GifReader, ReaderOnOtherDataAndNullStorage) {
  cip_test::TestManager m;
  const std::vector<uint8_t> pnm = make_pnm(3, 3, 1, 8);
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(pnm.data()),
                                                           static_cast<int64_t>(pnm.size()));
  ASSERT_NE(in, nullptr);
  // Asked for a GIF by name, the reader reports a foreign file; in a list, the same mismatch is
  // passed over in silence.
  EXPECT_EQ(CIP_ReadGIF(&m).engine(in), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80100000u);
  EXPECT_STREQ(m.status().text(), "CIP_ReadGIF::::engine()");
  {
    // An info that never loaded.
    cip_test::TestManager m1;
    // A manager of its own keeps this status apart from the one that m already holds.
    CIP_GIFInfo info(&m1);
    EXPECT_EQ(CIP_ReadGIF(&m1).engine(in, info), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(m1.status().code()), 0x80800000u);
    EXPECT_STREQ(m1.status().text(), "CIP_ReadGIF::engine()");
  }
  in->destroy();
  cip_test::TestManager m2;
  CIP_GIFInfo info(&m2);
  // A null storage is answered with a status, the same code as for the info that never loaded.
  EXPECT_FALSE(info.load(nullptr));
  EXPECT_EQ(static_cast<uint32_t>(m2.status().code()), 0x80800000u);
  EXPECT_STREQ(m2.status().text(), "CIP_GIFInfo::load_info()");
}

TEST(GifReader, RefusedAllocationsAreReportedWithoutLeaks) {
  std::vector<uint8_t> indices(60);
  // The values 0 to 3 stay within the four entries of the default table.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 4);
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    Gif g;
    // Six pixels a row turn the 60 indices into ten rows.
    g.width = 6;
    g.interlaced = interlaced;
    g.data = gif_support::sub_blocks(gif_support::lzw_literals(indices));
    const std::vector<uint8_t> file = g.bytes();
    // The job is run again with other managers, so it creates its storage afresh from the one it
    // is given and must cope with a refusal at any step.
    uint64_t tried = decode_jobs::sweep_allocation_failures([&](cip_test::TestManager& m) -> CIP_Engine* {
      auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                               static_cast<int64_t>(file.size()));
      if (!in) return nullptr;
      CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_GIF}).engine(in, 0);
      // Released whether or not an engine was built; otherwise a refused engine would look like a
      // leak.
      in->destroy();
      return e;
    });
    // A sweep that ended after the first few requests would not have reached the reader's own
    // allocations.
    EXPECT_GT(tried, 3u);
  }
}
