// What the TIFF writer puts into the directory for each kind of input and
// encoder, and how it refuses what it cannot write.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "core/ccitt/cip_ccittoption.h"
#include "core/ccitt/cip_encodemmr.h"
#include "core/encode/cip_encodejpegoption.h"
#include "core/memory/cip_readbytearray.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tiff/cip_writetiffcode.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "tiff_test_util.h"
#include "writetiff_test_util.h"

using namespace cip;
using namespace cip_test;
using namespace writetiff_test;

namespace {

// Runs one page through the TIFF writer per case and checks the tags, the strip bytes and the
// reported status. The run() helper builds storage and encoders, writes the page, closes the file
// and parses it back into a Result, which most tests then query by tag number. MMR uses the real
// encoder; the other codings use a fake that carries just an encode type and an option, so those
// cases test the choice of tags and not the coding itself. The last test bypasses run() and drives
// the lower-level strip writer with attributes filled in by hand.
class MHOption : public CIP_EncodeOption, public CIP_CCITTMHOption {
 public:
  explicit MHOption(CIP_Manager* m) : CIP_EncodeOption(m) {}
};
// Unlike the MH option it gets no eol value in run(), so Flags::eol has no effect on the MR cases.
class MROption : public CIP_EncodeOption, public CIP_CCITTMROption {
 public:
  explicit MROption(CIP_Manager* m) : CIP_EncodeOption(m) {}
};

// none passes a null encoder to write_page; run() maps each other value to the real MMR encoder or
// to a FakeEncode of that type.
enum class Coder { none, mmr, mh, mr, jbig, pack_bits, jpeg };

// What a run gives: the job's first report and the file.
struct Result {
  uint32_t code = 0;
  std::string text;
  // What write_page returned. The refusal tests expect false here as well as a code and a text.
  bool engine = false;
  std::vector<uint8_t> file;
  Directory directory;
  // Cuts the strip out by its offset (273) and byte count (279). A missing tag or a range past the
  // end of the file gives an empty vector, so two failed runs would compare equal unless a test
  // also checks for emptiness.
  std::vector<uint8_t> strip() const {
    const Entry* o = directory.find(273);
    const Entry* n = directory.find(279);
    if (!o || !n || o->value + size_t{n->value} > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + o->value, file.begin() + o->value + n->value);
  }
  // An absent tag reads as 0xFFFFFFFF, which lets the tables below demand absence with an ordinary
  // EXPECT_EQ.
  uint32_t value(uint16_t tag) const {
    const Entry* e = directory.find(tag);
    return e ? value_of(*e) : 0xFFFFFFFFu;
  }
};

// The tables fill this by position: {0, 1, 1} is no EOL, RTC on, rows byte-aligned. The default
// values are accepted by MMR, MH and MR alike.
struct Flags {
  uint8_t eol = 1, rtc = 1, byte_align = 0;
  uint32_t sampling = 0;  // JPEG: 0 gives no option
};

Result run(const Image& image, Coder coder, const OptionEdit& edit = nullptr, Flags flags = {}) {
  Result r;
  std::string path = tiff_test::temp_path("option.tif");
  // Starts nonzero so that the check after the block fails if the manager never stores its count.
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    CIP_FileOutputStorage* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(file, true);
    // All the encoders and options are built whatever the coder is. They are locals of the block,
    // so the pointers handed to write_page stay valid until the page is done.
    CIP_EncodeMMR mmr(&manager);
    mmr.mmr_option().byte_align = flags.byte_align;
    mmr.mmr_option().rtc = flags.rtc;
    MHOption mh(&manager);
    mh.eol = flags.eol;
    mh.rtc = flags.rtc;
    mh.byte_align = flags.byte_align;
    MROption mr(&manager);
    mr.rtc = flags.rtc;
    mr.byte_align = flags.byte_align;
    CIP_EncodeJPEGOption jpeg(&manager, 90, flags.sampling, 0, 0);
    // Optional because its constructor arguments depend on the coder. It has to outlive the
    // switch, since encoder will point into it.
    std::optional<FakeEncode> fake;
    CIP_Encode* encoder = nullptr;
    switch (coder) {
      case Coder::none: break;
      case Coder::mmr: encoder = &mmr; break;
      case Coder::mh: fake.emplace(&manager, CIP_EncodeType_mh::instance(), &mh); break;
      case Coder::mr: fake.emplace(&manager, CIP_EncodeType_mr::instance(), &mr); break;
      case Coder::jbig: fake.emplace(&manager, CIP_EncodeType_jbig::instance(), nullptr); break;
      case Coder::pack_bits:
        fake.emplace(&manager, CIP_EncodeType_pack_bits::instance(), nullptr);
        break;
      case Coder::jpeg:
        fake.emplace(&manager, CIP_EncodeType_jpeg::instance(), flags.sampling ? &jpeg : nullptr);
        break;
    }
    if (fake) encoder = &*fake;
    r.engine = write_page(manager, tiff, image, edit, encoder);
    // The status is copied before teardown, while the manager still exists and before destroying
    // the storage could add a report of its own.
    r.code = static_cast<uint32_t>(manager.status().code());
    r.text = manager.status().text();
    cip_destroy(tiff);
    CIP_Status status(&manager);
    manager.terminate(status);
  }
  EXPECT_EQ(leaked, 0u);
  r.file = tiff_test::read_file(path);
  // Bytes 4 to 7 of the header hold the offset of the first directory. With a shorter file the
  // directory stays empty and value() reports each tag as absent.
  if (r.file.size() >= 8) r.directory = read_directory(r.file, get32(r.file, 4));
  std::remove(path.c_str());
  return r;
}

// Changes the meaning of the samples but not their bytes; a caller that wants the same picture
// must invert the data itself.
Image with_color(Image image, const CIP_ColorType* color) {
  image.color = color;
  return image;
}

TEST(WriteTiffOption, CompressionAndPhotometricPerKind) {
  const Image bilevel = pattern(100, 8, 1, 1, CIP_ColorType_gray_reverse::instance());
  struct Case {
    const char* name;
    Image image;
    Coder coder;
    Flags flags;
    uint32_t compression, photometric, t4, t6;
  };
  const uint32_t none = 0xFFFFFFFFu;
  // The last four columns are tags 259, 262, 292 and 293. In T4 options bit 0 marks
  // two-dimensional coding and bit 2 aligned EOLs, so aligned MR gives 1 + 4 = 5 and aligned MH
  // gives 4. MH without EOL becomes compression 2, which has no T4 tag at all.
  std::vector<Case> cases = {
      {"gray_reverse", pattern(9, 3, 8, 1, CIP_ColorType_gray_reverse::instance()), Coder::none, {}, 1, 0, none,
       none},
      {"lstar", pattern(9, 3, 8, 1, CIP_ColorType_lstar::instance()), Coder::none, {}, 1, 10, none, none},
      {"cmy", pattern(9, 3, 8, 3, CIP_ColorType_cmy::instance()), Coder::none, {}, 1, 5, none, none},
      {"ycbcr", pattern(9, 3, 8, 3, CIP_ColorType_ycbcr::instance()), Coder::none, {}, 1, 6, none, none},
      {"mmr", bilevel, Coder::mmr, {}, 4, 0, none, 0},
      {"mh_eol", bilevel, Coder::mh, {1, 1, 0}, 3, 0, 0, none},
      {"mh_eol_aligned", bilevel, Coder::mh, {1, 1, 1}, 3, 0, 4, none},
      {"mh_no_eol", bilevel, Coder::mh, {0, 1, 1}, 2, 0, none, none},
      {"mr", bilevel, Coder::mr, {1, 1, 0}, 3, 0, 1, none},
      {"mr_aligned", bilevel, Coder::mr, {1, 1, 1}, 3, 0, 5, none},
      {"jbig", bilevel, Coder::jbig, {}, 9, 0, none, none},
      {"pack_bits", pattern(9, 3, 8, 1, CIP_ColorType_gray::instance()), Coder::pack_bits, {}, 32773, 1, none,
       none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = run(c.image, c.coder, nullptr, c.flags);
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.value(259), c.compression);
    EXPECT_EQ(r.value(262), c.photometric);
    EXPECT_EQ(r.value(292), c.t4);
    EXPECT_EQ(r.value(293), c.t6);
    // Rows per strip equal to the height means the whole page is one strip, which strip() relies
    // on.
    EXPECT_EQ(r.value(278), c.image.height);
    const Entry* sub = r.directory.find(530);
    if (c.image.color == CIP_ColorType_ycbcr::instance()) {
      ASSERT_NE(sub, nullptr);
      EXPECT_EQ(sub->count, 2u);
      // Two SHORTs fit into the entry's 4-byte value field, so this one word reads as subsampling
      // 1 by 1.
      EXPECT_EQ(sub->value, 0x00010001u);
    } else {
      EXPECT_EQ(sub, nullptr);
    }
  }
}

TEST(WriteTiffOption, RefusedCCITTFlagsAreReportedAtPageStart) {
  const Image bilevel = pattern(100, 8, 1, 1, CIP_ColorType_gray_reverse::instance());
  struct Case {
    Coder coder;
    Flags flags;
    const char* text;
  };
  // Each row breaks one rule of its coder: MH with EOL needs RTC, MH without EOL needs aligned
  // rows, MR needs RTC, MMR must not be aligned. The same MH row without EOL but with alignment,
  // {0, 1, 1}, is accepted in the test above. Texts are compared in full.
  for (const Case& c : std::vector<Case>{
           {Coder::mh, {1, 0, 0}, "CIP_WriteTIFFOption::attributes_from_option() - MHOtion, must rtc()==true"},
           {Coder::mh, {0, 1, 0},
            "CIP_WriteTIFFOption::attributes_from_option() - MH option's byte-aligned should be true."},
           {Coder::mr, {1, 0, 0}, "CIP_WriteTIFFOption::attributes_from_option() - MROtion, must rtc()==true"},
           {Coder::mmr, {1, 1, 1},
            "CIP_WriteTIFFOption::attributes_from_option() - MMROtion, must (byte_aligned()==false) && "
            "(eofb()==true)"}}) {
    SCOPED_TRACE(c.text);
    Result r = run(bilevel, c.coder, nullptr, c.flags);
    EXPECT_FALSE(r.engine);
    EXPECT_EQ(r.code, 0x80800000u);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(WriteTiffOption, GrayIsInvertedBeforeBilevelCoding) {
  Image gray = pattern(200, 16, 1, 1, CIP_ColorType_gray::instance());
  Image reverse = with_color(gray, CIP_ColorType_gray_reverse::instance());
  // With the color type swapped and the bits complemented, both images show the same picture. A
  // row of 200 pixels is exactly 25 bytes, so there are no pad bits for the complement to disturb.
  for (uint8_t& b : reverse.data) b = static_cast<uint8_t>(~b);

  Result from_gray = run(gray, Coder::mmr);
  EXPECT_EQ(from_gray.code, 0u) << from_gray.text;
  Result from_reverse = run(reverse, Coder::mmr);
  EXPECT_EQ(from_reverse.code, 0u);
  EXPECT_EQ(from_gray.value(262), 0u);
  EXPECT_EQ(from_reverse.value(262), 0u);
  EXPECT_EQ(from_gray.strip(), from_reverse.strip());
  // Rules out a match between two empty strips.
  EXPECT_FALSE(from_gray.strip().empty());
  // Without an encoder the bits are written as they are.
  Result plain = run(gray, Coder::none);
  EXPECT_EQ(plain.value(259), 1u);
  EXPECT_EQ(plain.value(262), 1u);
  EXPECT_EQ(plain.strip(), gray.data);
}

TEST(WriteTiffOption, RunLengthGrayIsInvertedBeforeCoding) {
  // Lines of 64 pixels with set bits 0..9 and 40..63.
  Image rle;
  rle.width = 64;
  rle.height = 3;
  rle.bits = 1;
  rle.color = CIP_ColorType_gray::instance();
  // Run-length input: each row is a list of first and last set pixel, both inclusive, closed by a
  // pair of 0xFFFFFFFF. Values are 32-bit little-endian, so a row here takes 6 * 4 = 24 bytes.
  rle.encode = CIP_EncodeType_tz_rle::instance();
  Image raw = pattern(64, 3, 1, 1, CIP_ColorType_gray::instance());
  for (uint32_t y = 0; y < 3; ++y) {
    for (uint32_t v : {0u, 9u, 40u, 63u, 0xFFFFFFFFu, 0xFFFFFFFFu})
      for (int i = 0; i < 4; ++i) rle.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    // The same row as plain bits, most significant first: FF C0 covers pixels 0 to 9 and bytes 5
    // to 7 cover 40 to 63. At 64 pixels a row is 8 bytes, hence the 8 * y.
    const uint8_t line[8] = {0xFF, 0xC0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    std::copy(line, line + 8, raw.data.begin() + 8 * y);
  }
  Result a = run(rle, Coder::mmr);
  EXPECT_EQ(a.code, 0u) << a.text;
  Result b = run(raw, Coder::mmr);
  EXPECT_EQ(b.code, 0u) << b.text;
  EXPECT_EQ(a.strip(), b.strip());
  EXPECT_EQ(a.value(262), 0u);
}

TEST(WriteTiffOption, JpegTags) {
  Image gray = pattern(16, 8, 8, 1, CIP_ColorType_gray::instance());
  Result fresh = run(gray, Coder::jpeg);
  EXPECT_EQ(fresh.value(259), 7u);
  for (uint16_t tag : {512, 513, 514}) EXPECT_EQ(fresh.directory.find(tag), nullptr) << tag;

  // Asking for compression 6 brings in tags 512 to 514, and 513 and 514 must describe the very
  // strip that 273 and 279 do.
  Result old = run(gray, Coder::jpeg, [](CIP_WriteTIFFOption& o) { o.jpeg_compression = 6; });
  EXPECT_EQ(old.code, 0u) << old.text;
  EXPECT_EQ(old.value(259), 6u);
  EXPECT_EQ(old.value(278), 8u);
  EXPECT_EQ(old.value(512), 1u);
  EXPECT_EQ(old.value(513), old.value(273));
  EXPECT_EQ(old.value(514), old.value(279));
  // The fake encoder hands the samples on unchanged, so the strip can be compared with the input.
  EXPECT_EQ(old.strip(), gray.data);

  Image ycbcr = pattern(16, 8, 8, 3, CIP_ColorType_ycbcr::instance());
  struct Case {
    uint32_t sampling;
    uint32_t value;  // both SHORTs of 530 in one word
  };
  // The first two hex digits of sampling are the first component's horizontal and vertical
  // factors. The file is little-endian, so the horizontal one lands in the low half: 0x411111
  // gives 4 and 1, read as 0x00010004. Without an option the writer puts down 2 and 1.
  for (Case c : std::vector<Case>{{0, 0x00010002u}, {0x111111, 0x00010001u}, {0x221111, 0x00020002u},
                                  {0x411111, 0x00010004u}}) {
    Flags f;
    f.sampling = c.sampling;
    Result r = run(ycbcr, Coder::jpeg, nullptr, f);
    ASSERT_NE(r.directory.find(530), nullptr) << c.sampling;
    EXPECT_EQ(r.directory.find(530)->value, c.value) << c.sampling;
  }
  Flags bad;
  // Here the factors are 1 across and 2 down, which is refused although 2 by 2 is accepted.
  bad.sampling = 0x121111;
  Result r = run(ycbcr, Coder::jpeg, nullptr, bad);
  EXPECT_EQ(r.code, 0x80800000u);
  EXPECT_EQ(r.text, "CIP_WriteTIFFOption::attributes_from_option() - invalid subsampling.");
}

TEST(WriteTiffOption, PaletteBecomesColorMap) {
  struct Case {
    uint16_t bits;
    uint32_t entries;
  };
  // The second case supplies 3 colors for a 4-bit image; the map must still hold 16 per channel,
  // with the unused ones zero.
  for (Case c : std::vector<Case>{{8, 256}, {4, 3}}) {
    SCOPED_TRACE(c.bits);
    Image image = pattern(10, 2, c.bits, 1, CIP_ColorType_s_rgb::instance());
    for (uint32_t i = 0; i < c.entries; ++i) {
      image.palette.push_back(static_cast<uint8_t>(i));
      image.palette.push_back(static_cast<uint8_t>(i / 2));
      image.palette.push_back(static_cast<uint8_t>(255 - i));
    }
    if (c.entries == 256) {
      // Makes the last color pure red, so the end of the test can check all three channels against
      // plain literals.
      image.palette[3 * 255] = 255;
      image.palette[3 * 255 + 1] = 0;
      image.palette[3 * 255 + 2] = 0;
    }
    Result r = run(image, Coder::none);
    EXPECT_EQ(r.value(262), 3u);
    const Entry* map = r.directory.find(320);
    ASSERT_NE(map, nullptr);
    const uint32_t block = 1u << c.bits;
    ASSERT_EQ(map->count, 3 * block);
    for (uint32_t i = 0; i < block; ++i) {
      for (uint32_t k = 0; k < 3; ++k) {
        // The input palette is interleaved, the TIFF map holds all reds, then greens, then blues.
        // Multiplying by 257 spreads 0..255 over 0..65535. At 4 bits, blue of color 1 is 254, so
        // 65278 is expected at byte 2 * (2 * 16 + 1) = 66 of the map.
        uint32_t want = i < c.entries ? image.palette[3 * i + k] * 257u : 0u;
        EXPECT_EQ(get16(r.file, map->value + 2 * (k * block + i)), want) << i << " " << k;
      }
    }
    if (c.entries == 256) {
      EXPECT_EQ(get16(r.file, map->value + 2 * 255), 65535u);
      EXPECT_EQ(get16(r.file, map->value + 2 * (256 + 255)), 0u);
      EXPECT_EQ(get16(r.file, map->value + 2 * (512 + 255)), 0u);
    }
  }
}

TEST(WriteTiffOption, FillOrder) {
  auto lsb = [](CIP_WriteTIFFOption& o) { o.fill_order = CIP_TIFFAttributes::fill_lsb_first; };
  Image bilevel = pattern(16, 4, 1, 1, CIP_ColorType_gray::instance());
  Result r = run(bilevel, Coder::none, lsb);
  EXPECT_EQ(r.value(266), 2u);
  std::vector<uint8_t> reversed = bilevel.data;
  for (uint8_t& b : reversed) {
    uint8_t v = 0;
    // Moves bit i to bit 7 - i, so 0xB0 becomes 0x0D.
    for (int i = 0; i < 8; ++i) v = static_cast<uint8_t>(v | ((b >> i) & 1) << (7 - i));
    b = v;
  }
  EXPECT_EQ(r.strip(), reversed);
  // At 8 bits per sample the request is not followed: the tag says 1 and the bytes stay in place.
  Image gray = pattern(16, 4, 8, 1, CIP_ColorType_gray::instance());
  r = run(gray, Coder::none, lsb);
  EXPECT_EQ(r.value(266), 1u);
  EXPECT_EQ(r.strip(), gray.data);
}

TEST(WriteTiffOption, CallerTagsAreKeptImageTagsAreNot) {
  Image gray = pattern(16, 4, 8, 1, CIP_ColorType_gray::instance());
  // The first four settings describe the page and must survive. The rest describe the image data
  // and are given values that contradict it, so a writer that copied them would show up below.
  Result r = run(gray, Coder::none, [](CIP_WriteTIFFOption& o) {
    o.new_subfile_type = CIP_TIFFAttributes::subfile_page;
    o.orientation = static_cast<CIP_TIFFAttributes::Orientation>(3);
    o.resolution_unit = CIP_TIFFAttributes::unit_centimetre;
    o.software.assign("pel");
    o.image_width = 999;
    o.rows_per_strip = 1;
    o.compression = CIP_TIFFAttributes::compression_lzw;
    o.photometric_interpretation = CIP_TIFFAttributes::photometric_rgb;
    o.color_map.assign(size_t{3}, uint16_t{1});
  });
  EXPECT_EQ(r.code, 0u) << r.text;
  EXPECT_EQ(r.value(254), 2u);
  EXPECT_EQ(r.value(274), 3u);
  EXPECT_EQ(r.value(296), 3u);
  EXPECT_NE(r.directory.find(305), nullptr);
  EXPECT_EQ(r.value(256), 16u);
  EXPECT_EQ(r.value(278), 4u);
  EXPECT_EQ(r.value(259), 1u);
  EXPECT_EQ(r.value(262), 1u);
  EXPECT_EQ(r.directory.find(320), nullptr);
}

TEST(WriteTiffOption, RefusedInputs) {
  Image rle;
  rle.width = 8;
  rle.height = 1;
  rle.bits = 1;
  rle.encode = CIP_EncodeType_tz_rle::instance();
  // Eight 0xFF bytes are one closing pair, which makes a valid row without runs; the refusal is
  // due to the missing encoder.
  rle.data.assign(8, 0xFF);
  Image palette_gray = pattern(8, 1, 8, 1, CIP_ColorType_gray::instance());
  palette_gray.palette.assign(256, 7);
  palette_gray.palette_channels = 1;
  struct Case {
    const char* name;
    Image image;
    Coder coder;
    OptionEdit edit;
    uint32_t code;
    const char* text;
  };
  // The text tells which stage refused: engine() for unsuitable encodings, initiate() for
  // unsupported sample layouts. Big-endian 16-bit data is refused for PackBits, while the libtiff
  // comparison writes it uncompressed.
  std::vector<Case> cases = {
      {"tz_rle without encoder", rle, Coder::none, nullptr, 0x81000000u, "CIP_WriteTIFF::engine()"},
      {"32 bits", pattern(8, 1, 32, 1, CIP_ColorType_gray::instance()), Coder::none, nullptr, 0x81000000u,
       "CIP_WriteTIFFCodeEngine::initiate()"},
      {"2 samples", pattern(8, 1, 8, 2, CIP_ColorType_none::instance()), Coder::none, nullptr, 0x81000000u,
       "CIP_WriteTIFFCodeEngine::initiate()"},
      {"palette in gray", palette_gray, Coder::none, nullptr, 0x81000000u, "CIP_WriteTIFFCodeEngine::initiate()"},
      {"16-bit PackBits big-endian", pattern(8, 1, 16, 1, CIP_ColorType_gray::instance()), Coder::pack_bits,
       [](CIP_WriteTIFFOption& o) { o.byte_order = 0; }, 0x81000000u, "CIP_WriteTIFF::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = run(c.image, c.coder, c.edit);
    EXPECT_FALSE(r.engine);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
  }
  TestManager manager;
  CIP_MemoryOutputStorage* memory = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
  // run() has no way to pass a null input, so this call is made directly.
  CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(memory, true);
  EXPECT_EQ(CIP_WriteTIFF(&manager).engine(nullptr, tiff), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_WriteTIFF::engine()");
  tiff->destroy();
}

// Attributes given as they stand: the strip must have the size they name.
TEST(WriteTiffCode, GivenStripSizeMustMatch) {
  // One row of 499 8-bit samples is 499 bytes, so 499 matches and 500 is one too many. A new
  // manager per round keeps the reports apart.
  for (uint32_t given : {499u, 500u}) {
    TestManager manager;
    CIP_MemoryOutputStorage* memory = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4096});
    CIP_WriteTIFFStorage* tiff = manager.create_initiated<CIP_WriteTIFFStorage>(memory, true);
    Image image = pattern(499, 1, 8, 1, CIP_ColorType_gray::instance());
    CIP_Header header(&manager);
    ASSERT_TRUE(fill_header(header, image));
    CIP_Engine* input = CIP_ReadByteArray(&manager).engine(&header, image.data.data(), image.data.size());
    CIP_WriteTIFFCodeOption option(&manager);
    // From here on the option itself has to describe the page, which is why even the width and
    // depth are filled in by hand.
    option.attributes_given = true;
    option.image_width = 499;
    option.image_length = 1;
    option.bits_per_sample.push_back(8);
    option.samples_per_pixel = 1;
    option.compression = CIP_TIFFAttributes::compression_none;
    option.photometric_interpretation = CIP_TIFFAttributes::photometric_min_is_black;
    option.rows_per_strip = 1;
    option.orientation = CIP_TIFFAttributes::orientation_top_left;
    option.resolution_unit = CIP_TIFFAttributes::unit_inch;
    option.strip_offsets.push_back(0);
    option.strip_byte_counts.push_back(given);
    CIP_Engine* writer = CIP_WriteTIFFCode(&manager).engine(input, tiff, option);
    ASSERT_NE(writer, nullptr) << manager.status().text();
    // Creating the engine succeeds for both sizes; the mismatch is found when the data is pulled
    // through.
    pull(writer);
    if (given == 499) {
      EXPECT_NO_STATUS(manager);
    } else {
      EXPECT_STATUS(manager, 0x80800000u,
                    "CIP_WriteTIFFCodeEngine::execute() - specified strip data size is not equal to read data size.");
    }
    tiff->destroy();
  }
}

}  // namespace
