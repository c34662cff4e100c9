// Flate: libtiff's strips, stream ends, damage, and zlib's memory.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "core/decode/cip_decodeflate.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "core/lzw/cip_reconstructdiff.h"
#include "decode_corpus.h"
#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// compressBound gives the worst-case length, so compress2 cannot run out of room. size goes in as
// the capacity and comes back as the length written. The result is a zlib stream: a 2-byte header,
// the deflate blocks and a 4-byte Adler-32 at the end, which the tests below damage one by one.
std::vector<uint8_t> deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 6), Z_OK);
  out.resize(size);
  return out;
}

// With the default 8 bits and one sample, width is also the number of bytes in a row. The header
// and the operation are gone when this returns, so the engine must stand on its own. Null means
// that a stage could not be built.
CIP_Engine* flate_pipeline(TestManager& m, const std::vector<uint8_t>& coded, uint64_t width, uint64_t height,
                           uint16_t bits = 8, uint16_t samples = 1) {
  CIP_Header header(&m);
  coded_header(header, CIP_EncodeType_flate::instance(), width, height, bits, samples);
  CIP_Engine* in = bytes_engine(m, header, coded);
  return in ? CIP_DecodeFlate(&m).engine(in) : nullptr;
}

TEST(DecodeFlate, MatchesLibtiffOnTheCorpus) {
  auto pages = decode_corpus::pages(COMPRESSION_ADOBE_DEFLATE);
  ASSERT_FALSE(pages.empty()) << "no corpus";
  size_t strips = 0, refused = 0;
  for (const decode_corpus::Page* page : pages) {
    // Only these two depths are expected to decode. Corpus pages of other depths stay in the loop
    // to check the refusal.
    bool accepted = page->bits == 1 || page->bits == 8;
    for (const decode_corpus::Strip& strip : page->strips) {
      for (bool front_end : {false, true}) {
        Outcome o = run([&](TestManager& m) -> CIP_Engine* {
          CIP_Header header(&m);
          // Each strip is decoded as a picture of its own, with the strip's row count as the
          // height.
          coded_header(header, CIP_EncodeType_flate::instance(), strip.width, strip.rows, page->bits, page->samples);
          CIP_Engine* e = bytes_engine(m, header, strip.raw);
          e = !e ? nullptr : front_end ? CIP_DecodeToRaw(&m).engine(e) : CIP_DecodeFlate(&m).engine(e);
          // Predictor 2 stores differences between neighbouring samples. libtiff's reference bytes
          // already have them undone, so this stage must follow the decoder before the comparison.
          return e && page->predictor == 2 ? CIP_ReconstructDiff(&m).engine(e, page->planes > 1) : e;
        });
        EXPECT_EQ(o.leaked, 0u);
        if (!accepted) {
          // 4- and 16-bit samples are not decoded; the front end adds its own report.
          EXPECT_FALSE(o.built);
          EXPECT_EQ(o.code, 0x81000000u) << page->name;
          EXPECT_EQ(o.text, "CIP_DecodeFlateEngine::initiate()");
          ++refused;
          continue;
        }
        ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
        ASSERT_EQ(o.bytes, strip.decoded) << page->name;
        ++strips;
      }
    }
  }
  printf("%zu strips, %zu refused\n", strips, refused);
  // Every strip is counted twice, once directly and once through the front end, so this asks for
  // at least 50 different strips.
  EXPECT_GE(strips, 2 * 50u);
  EXPECT_GT(refused, 0u);
}

// 5000-byte rows of noise: rows and coded data span several blocks.
std::vector<uint8_t> noise(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 12345;
  for (auto& b : bytes) {
    // A fixed seed makes the bytes the same on each run, and a shorter result is the start of a
    // longer one. The unsigned product wraps modulo 2^32. The top byte is used because the low
    // bits of such a generator repeat after short periods.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

// The coded stream holds 12 rows of 5000 bytes. At a height of 5 the first 25000 bytes come out,
// and at 20 all 60000 do. A stream that ends cleanly before the image does is no error, so the
// status code stays 0.
TEST(DecodeFlate, StreamAndImageEnds) {
  std::vector<uint8_t> image = noise(5000 * 12);
  std::vector<uint8_t> coded = deflate(image);
  struct Case {
    const char* what;
    uint64_t height;
    size_t expected_bytes;
  } cases[] = {
      {"image and stream end together", 12, image.size()},
      {"output beyond the image is dropped", 5, 5000 * 5},
      {"stream ends before the image", 20, image.size()},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) { return flate_pipeline(m, coded, 5000, c.height); });
    EXPECT_TRUE(o.ok) << c.what << ": " << o.text;
    EXPECT_EQ(o.code, 0u) << c.what;
    EXPECT_EQ(o.bytes, std::vector<uint8_t>(image.begin(), image.begin() + c.expected_bytes)) << c.what;
    EXPECT_EQ(o.leaked, 0u);
  }
}

// A stream running past the image is not decoded whole: inflate takes it in
// stages of many rows, and the rows still leave one by one, in order.
TEST(DecodeFlate, StreamsPastTheImageInflateInStagesOfRows) {
  std::vector<uint8_t> longer = noise(5000 * 61);
  std::vector<uint8_t> coded = deflate(longer);
  // Even the greatest height leaves one of the 61 rows in the stream, so no case here reaches the
  // end of the stream together with the image.
  for (uint64_t height : {1u, 19u, 20u, 60u}) {
    Outcome o = run([&](TestManager& m) { return flate_pipeline(m, coded, 5000, height); });
    EXPECT_TRUE(o.ok) << height << ": " << o.text;
    EXPECT_EQ(o.bytes, std::vector<uint8_t>(longer.begin(), longer.begin() + 5000 * height)) << height;
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecodeFlate, DamagedDataEndsWithAReadError) {
  std::vector<uint8_t> image = noise(300 * 40);
  std::vector<uint8_t> coded = deflate(image);
  // Half the stream, so the data stops before the final block and the check value.
  std::vector<uint8_t> cut(coded.begin(), coded.begin() + coded.size() / 2);
  std::vector<uint8_t> bad_header = coded;
  // The low four bits of the first header byte name the compression method, which must be 8 for
  // deflate. Zero makes the header itself invalid.
  bad_header[0] = 0x00;
  std::vector<uint8_t> bad_block = coded;
  bad_block[2] = 0xFF;  // a block type that does not exist
  for (const auto* data : {&cut, &bad_header, &bad_block}) {
    Outcome o = run([&](TestManager& m) { return flate_pipeline(m, *data, 300, 40); });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, 0x80400000u);
    EXPECT_EQ(o.text, "CIP_DecodeFlateEngine::execute()");
    EXPECT_LT(o.bytes.size(), image.size());
    EXPECT_EQ(o.leaked, 0u);
  }
  // Flipped bytes anywhere: never more than the image, never a leak.
  for (size_t step = 3; step < 40; step += 6) {
    std::vector<uint8_t> flipped = coded;
    // Flips start at step and repeat every 13 steps: step 3 touches bytes 3, 42, 81 and so on. The
    // two header bytes and the first deflate byte stay whole, so the damage falls inside the
    // stream.
    for (size_t i = step; i < flipped.size(); i += step * 13) flipped[i] ^= 0xA5;
    Outcome o = run([&](TestManager& m) { return flate_pipeline(m, flipped, 300, 40); });
    // Only the size and the leak count are checked, because where the damage is noticed depends on
    // the bytes hit.
    EXPECT_LE(o.bytes.size(), image.size());
    EXPECT_EQ(o.leaked, 0u);
  }
}

// Streams in forms a whole-buffer decoder may treat differently from inflate:
// the results are inflate's, checked against zlib's own uncompress.
std::vector<uint8_t> deflate_window(const std::vector<uint8_t>& data, int window_bits) {
  z_stream z{};
  // The window size is 2 to the power of window_bits, so 9 gives 512 bytes instead of the usual
  // 32768, and the stream header records it.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // This is zlib's own deflate, found through the type of z, and not the one-argument helper
  // above. One Z_FINISH call is enough because the buffer was sized with deflateBound.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Stored blocks flushed every few bytes: longer than any compressed form, so
// more than the block a strip is first asked for.
std::vector<uint8_t> deflate_flushed(const std::vector<uint8_t>& data, size_t every) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 0), Z_OK);
  std::vector<uint8_t> out(data.size() * 2 + 1024);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  for (size_t at = 0; at < data.size(); at += every) {
    z.next_in = const_cast<Bytef*>(data.data() + at);
    // The last piece may be shorter than every, and must not read past the end of data.
    z.avail_in = static_cast<uInt>(std::min(every, data.size() - at));
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
  }
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(DecodeFlate, EveryStreamFormDecodesAsInflateDoes) {
  std::vector<uint8_t> image = noise(700 * 30);
  // i / 700 is the row number, so a third of the bytes repeat along a row while the rest stays
  // noise. Pure noise would give the compressor hardly any matches to encode.
  for (size_t i = 0; i < image.size(); i += 3) image[i] = static_cast<uint8_t>(i / 700);  // some repeats
  std::vector<uint8_t> coded = deflate(image);
  std::vector<uint8_t> small_window = deflate_window(image, 9);
  std::vector<uint8_t> trailing = coded;
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
  std::vector<uint8_t> bad_check = coded;
  // Changes the stored Adler-32 alone. The compressed data is intact, so only a decoder that
  // compares the check value notices.
  bad_check.back() ^= 0x01;
  std::vector<uint8_t> no_check(coded.begin(), coded.end() - 4);
  std::vector<uint8_t> flushed = deflate_flushed(image, 40);
  // Guards the premise of the flushed case. 21000 bytes in pieces of 40 make 525 pieces, each with
  // at least one 5-byte stored block header, so the stream grows by 2625 bytes or more.
  ASSERT_GT(flushed.size(), compressBound(image.size()) + 1024);
  // The image has 30 rows, so 17 stops early and 31 asks for one row too many. Without its check
  // value the stream still passes at 30, where the image is already full, but fails at 31, where
  // the decoder has to read on and finds no proper end.
  struct Case {
    const char* what;
    const std::vector<uint8_t>* data;
    uint64_t height;
    bool ok;
    size_t bytes;  // leading image bytes produced
  } cases[] = {
      {"whole stream", &coded, 30, true, image.size()},
      {"small window", &small_window, 30, true, image.size()},
      {"bytes after the stream", &trailing, 30, true, image.size()},
      {"longer than its compressed bound", &flushed, 30, true, image.size()},
      {"longer than the image", &coded, 17, true, 700 * 17},
      {"shorter than the image", &coded, 31, true, image.size()},
      {"wrong check value", &bad_check, 30, false, 0},
      {"missing check value, image complete", &no_check, 30, true, image.size()},
      {"missing check value, image longer", &no_check, 31, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> reference(image.size());
    uLongf size = reference.size();
    int z = uncompress(reference.data(), &size, c.data->data(), c.data->size());
    if (c.ok && c.bytes == image.size()) {
      // uncompress returns an error when the check value is missing, although all the image bytes
      // are in the buffer. The return value is therefore allowed to vary, and the bytes compared
      // below decide.
      ASSERT_TRUE(z == Z_OK || z == Z_DATA_ERROR || z == Z_BUF_ERROR) << c.what;
      ASSERT_EQ(std::vector<uint8_t>(reference.begin(), reference.begin() + size), image) << c.what;
    }
    Outcome o = run([&](TestManager& m) { return flate_pipeline(m, *c.data, 700, c.height); });
    EXPECT_EQ(o.ok, c.ok) << c.what << ": " << o.text;
    EXPECT_EQ(o.leaked, 0u) << c.what;
    if (c.ok) {
      EXPECT_EQ(o.bytes, std::vector<uint8_t>(image.begin(), image.begin() + c.bytes)) << c.what;
    } else {
      EXPECT_EQ(o.code, 0x80400000u) << c.what;
      // What came out before the error is the image's own start.
      ASSERT_LE(o.bytes.size(), image.size()) << c.what;
      // The length assertion has to come first, since a longer output would make this range run
      // past the end of image.
      EXPECT_EQ(o.bytes, std::vector<uint8_t>(image.begin(), image.begin() + o.bytes.size())) << c.what;
    }
  }
}

TEST(DecodeFlate, RefusedInputs) {
  // A valid stream, so each refusal below is caused by the header: a wrong coded type, 16 bits, 4
  // bits or signed samples.
  std::vector<uint8_t> coded = deflate(std::vector<uint8_t>(64, 1));
  struct Case {
    const CIP_EncodeType* type;
    uint16_t bits;
    const CIP_DataType* data;
  } cases[] = {
      {CIP_EncodeType_pack_bits::instance(), 8, CIP_DataType_u_integer::instance()},
      {CIP_EncodeType_flate::instance(), 16, CIP_DataType_u_integer::instance()},
      {CIP_EncodeType_flate::instance(), 4, CIP_DataType_u_integer::instance()},
      {CIP_EncodeType_flate::instance(), 8, CIP_DataType_s_integer::instance()},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header h(&m);
      coded_header(h, c.type, 8, 4, c.bits, 1);
      h.data_type(c.data);
      CIP_Engine* in = bytes_engine(m, h, coded);
      return in ? CIP_DecodeFlate(&m).engine(in) : nullptr;
    });
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u) << c.bits;
    EXPECT_EQ(o.text, "CIP_DecodeFlateEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
  TestManager m;
  EXPECT_EQ(CIP_DecodeFlate(&m).engine(nullptr), nullptr);
  // A null input is reported by the operation, while the refused headers above are reported by the
  // engine's initiate().
  EXPECT_STATUS(m, 0x80800000u, "CIP_DecodeFlate::engine()");
  EXPECT_EQ(CIP_DecodeFlate(&m).encode_type(), CIP_EncodeType_flate::instance());
}

TEST(DecodeFlate, ZlibTakesItsMemoryFromTheJob) {
  // Every allocation of the job fails once, zlib's state and window among them.
  // The stream runs a row past the image, so the strip read whole goes on to
  // inflate, and both paths' memory is counted.
  std::vector<uint8_t> longer = noise(5000 * 4);
  std::vector<uint8_t> image(longer.begin(), longer.begin() + 5000 * 3);
  std::vector<uint8_t> coded = deflate(longer);
  auto build = [&](TestManager& m) { return flate_pipeline(m, coded, 5000, 3); };
  bool window = false;
  // Fails the first allocation, then the second, and so on, with a new manager each time. If the
  // job makes 40 allocations, n from 1 to 40 must fail without a leak, and n = 41 runs through and
  // ends the loop.
  for (uint64_t n = 1;; ++n) {
    uint64_t leaked = 0, allocations = 0;
    bool ok = false;
    uint32_t code = 0;
    uint64_t failed_bytes = 0;
    {
      TestManager manager(&leaked);
      uint64_t before = manager.memory_manager().allocations();
      manager.memory_manager().fail_allocation(n);
      std::vector<uint8_t> out;
      CIP_Engine* e = build(manager);
      pull(e ? TestSink(&manager).engine(e, &out) : nullptr);
      code = static_cast<uint32_t>(manager.status().code());
      CIP_Status status(&manager);
      ok = manager.terminate(status);
      allocations = manager.memory_manager().allocations() - before;
      failed_bytes = manager.memory_manager().failed_bytes();
      if (ok) {
        EXPECT_EQ(out, image);
      }
    }
    EXPECT_EQ(leaked, 0u) << n;
    // Fewer allocations than n means the chosen one was not reached, so nothing failed and the job
    // must have succeeded.
    if (allocations < n) {
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok) << n;
    EXPECT_EQ(code, 0x80010000u) << n;
    // MAX_WBITS is 15 in zlib's usual configuration, which makes 32768 bytes, the size of
    // inflate's window. A refused request of that size shows that the window is taken from the
    // job's memory manager.
    if (failed_bytes == 1u << MAX_WBITS) window = true;
  }
  EXPECT_TRUE(window);
}

}  // namespace
