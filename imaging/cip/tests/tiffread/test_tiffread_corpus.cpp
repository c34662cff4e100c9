// Every page of the TIFF corpus through the reader, against libtiff's decoded
// strips; the pages the reader refuses, with the reason it gives.
#include <gtest/gtest.h>

#include "tiffread_support.h"

using namespace cip;
using namespace tiffread;

namespace {

struct Refusal {
  uint32_t code = 0;
  std::string text;
};

// Why the reader refuses a corpus page; empty text when it reads it.
Refusal refusal(const decode_corpus::Page& page, bool big_endian) {
  // Tiled pages have no strips: the page itself does not load.
  if (page.tiled) return {0x80200000u, "CIP_TIFFInfo::validate() - not enough # of strips."};
  if (big_endian && page.bits > 8 && page.compression == COMPRESSION_PACKBITS)
    return {0x81000000u, "CIP_ReadTIFF::check()"};
  if (page.compression == COMPRESSION_LZW && !(page.bits == 8 || (page.bits == 1 && page.samples == 1)))
    return {0x81000000u, page.planes == 1 ? "CIP_ReadTIFF::decode_strip_combine()" : "CIP_ReadTIFF::decode_strip()"};
  // The Flate decoder takes 1-bit and 8-bit samples only.
  if (page.compression == COMPRESSION_ADOBE_DEFLATE && page.bits != 1 && page.bits != 8)
    return {0x81000000u, "CIP_DecodeFlateEngine::initiate()"};
  return {};
}

TEST(TIFFReadCorpus, EveryPageAsLibtiffDecodesIt) {
  const Corpus& c = corpus();
  ASSERT_FALSE(c.pages.empty()) << "no corpus";
  int read = 0, refused = 0;
  for (const decode_corpus::Page& page : c.pages) {
    SCOPED_TRACE(page.name);
    std::vector<uint8_t> file = file_bytes(c.folder.path() + "/" + file_of(page));
    ASSERT_GT(file.size(), 8u);
    bool big_endian = file[0] == 'M';
    Read r = read_tiff(file, index_of(page));
    EXPECT_EQ(r.outcome.leaked, 0u);
    Refusal why = refusal(page, big_endian);
    if (!why.text.empty()) {
      EXPECT_FALSE(r.outcome.ok);
      EXPECT_EQ(r.outcome.code, why.code) << r.outcome.text;
      EXPECT_EQ(r.outcome.text, why.text);
      ++refused;
      continue;
    }
    ASSERT_TRUE(r.outcome.ok) << std::hex << r.outcome.code << " " << r.outcome.text;
    bool palette = r.shape.color == CIP_ColorType_s_rgb::instance() && r.shape.samples == 1;
    EXPECT_EQ(r.shape.width, page.width);
    EXPECT_EQ(r.shape.height, page.height);
    EXPECT_EQ(r.shape.bits, page.bits == 4 ? 8 : page.bits);
    EXPECT_EQ(r.shape.samples, page.samples * page.planes);
    EXPECT_EQ(r.shape.encode, CIP_EncodeType_raw::instance());
    EXPECT_TRUE(r.outcome.bytes == expected_pixels(page, palette, big_endian)) << "pixels differ";
    ++read;
  }
  // The corpus holds both kinds; a change in it shows here.
  EXPECT_GT(read, 60);
  EXPECT_GT(refused, 10);
}

}  // namespace
