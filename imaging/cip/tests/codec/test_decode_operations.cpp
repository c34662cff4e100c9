// The decode operations and the raw decoding front end: what each passes
// through, builds and reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/decode/cip_decodeflate.h"
#include "core/decode/cip_decodemh.h"
#include "core/decode/cip_decodemhfortiff.h"
#include "core/decode/cip_decodemhtotzrle.h"
#include "core/decode/cip_decodemhtotzrlefortiff.h"
#include "core/decode/cip_decodemmr.h"
#include "core/decode/cip_decodemmrfortiff.h"
#include "core/decode/cip_decodemmrtotzrle.h"
#include "core/decode/cip_decodemmrtotzrlefortiff.h"
#include "core/decode/cip_decodemr.h"
#include "core/decode/cip_decodemrfortiff.h"
#include "core/decode/cip_decodemrtotzrle.h"
#include "core/decode/cip_decodemrtotzrlefortiff.h"
#include "core/decode/cip_decodepackbits.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/decode/cip_decodewinrle4.h"
#include "core/decode/cip_decodewinrle8.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "decode_corpus.h"
#include "decode_test_jobs.h"

using namespace cip;
using namespace cip_test;
using namespace decode_jobs;

namespace {

// A row of the table that the first two tests walk through. type is what encode_type() must
// return, and text is the status text expected when the one-argument engine() gets null. The text
// does not follow from name: MHForTIFF, for instance, is expected to report as
// CIP_DecodeMH::engine().
struct OperationCase {
  const char* name;
  std::function<CIP_Decode*(CIP_Manager*)> make;
  const CIP_EncodeType* type;
  const char* text;
  // Rows that leave this out decode to raw. The ToTZRLE rows set it to tz_rle, which is then the
  // input they must hand back untouched.
  const CIP_EncodeType* decoded = CIP_EncodeType_raw::instance();
};

// Fits operations that the manager can create without further arguments. The ForTIFF classes also
// need an option record, so their rows carry lambdas of their own. Whoever calls the returned
// function has to destroy the operation.
template <class T>
std::function<CIP_Decode*(CIP_Manager*)> maker() {
  return [](CIP_Manager* m) -> CIP_Decode* { return m->create<T>(); };
}

std::vector<OperationCase> operations() {
  // Static because the lambdas below use these records without capturing them and are called after
  // this function has returned. As plain locals they could not be named there without a capture,
  // and a reference to them would dangle.
  static CIP_CCITTMHOption mh;
  static CIP_CCITTMROption mr;
  static CIP_CCITTMMROption mmr;
  return {
      {"MH", maker<CIP_DecodeMH>(), CIP_EncodeType_mh::instance(), "CIP_DecodeMH::engine()"},
      {"MR", maker<CIP_DecodeMR>(), CIP_EncodeType_mr::instance(), "CIP_DecodeMR::engine()"},
      {"MMR", maker<CIP_DecodeMMR>(), CIP_EncodeType_mmr::instance(), "CIP_DecodeMMR::engine()"},
      {"MHForTIFF", [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMHForTIFF>(mh); },
       CIP_EncodeType_mh::instance(), "CIP_DecodeMH::engine()"},
      {"MRForTIFF", [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMRForTIFF>(mr); },
       CIP_EncodeType_mr::instance(), "CIP_DecodeMR::engine()"},
      {"MMRForTIFF", [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMMRForTIFF>(mmr); },
       CIP_EncodeType_mmr::instance(), "CIP_DecodeMMR::engine()"},
      {"MHToTZRLE", maker<CIP_DecodeMHToTZRLE>(), CIP_EncodeType_mh::instance(), "CIP_DecodeMHToTZRLE::engine()",
       CIP_EncodeType_tz_rle::instance()},
      {"MRToTZRLE", maker<CIP_DecodeMRToTZRLE>(), CIP_EncodeType_mr::instance(), "CIP_DecodeMRToTZRLE::engine()",
       CIP_EncodeType_tz_rle::instance()},
      {"MMRToTZRLE", maker<CIP_DecodeMMRToTZRLE>(), CIP_EncodeType_mmr::instance(),
       "CIP_DecodeMMRToTZRLE::engine()", CIP_EncodeType_tz_rle::instance()},
      {"MHToTZRLEForTIFF", [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMHToTZRLEForTIFF>(mh); },
       CIP_EncodeType_mh::instance(), "CIP_DecodeMHToTZRLE::engine()", CIP_EncodeType_tz_rle::instance()},
      {"MRToTZRLEForTIFF", [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMRToTZRLEForTIFF>(mr); },
       CIP_EncodeType_mr::instance(), "CIP_DecodeMRToTZRLE::engine()", CIP_EncodeType_tz_rle::instance()},
      {"MMRToTZRLEForTIFF",
       [](CIP_Manager* m) -> CIP_Decode* { return m->create<CIP_DecodeMMRToTZRLEForTIFF>(mmr); },
       CIP_EncodeType_mmr::instance(), "CIP_DecodeMMRToTZRLE::engine()", CIP_EncodeType_tz_rle::instance()},
      {"PackBits", maker<CIP_DecodePackBits>(), CIP_EncodeType_pack_bits::instance(), "CIP_DecodePackBits::engine()"},
      {"Flate", maker<CIP_DecodeFlate>(), CIP_EncodeType_flate::instance(), "CIP_DecodeFlate::engine()"},
      {"TZRLE", maker<CIP_DecodeTZRLE>(), CIP_EncodeType_tz_rle::instance(), "CIP_DecodeTZRLE::engine()"},
      {"WinRLE8", maker<CIP_DecodeWinRLE8>(), CIP_EncodeType_win_rle8::instance(), "CIP_DecodeWinRLE::engine()"},
      {"WinRLE4", maker<CIP_DecodeWinRLE4>(), CIP_EncodeType_win_rle4::instance(), "CIP_DecodeWinRLE::engine()"},
  };
}

// Input that already has the decoded type must come back as the very same pointer, with the
// allocation counter unmoved. A wrapper engine that merely copied the lines would fail both
// checks.
TEST(DecodeOperations, DecodedInputComesBackAndNothingIsBuilt) {
  for (const OperationCase& c : operations()) {
    // Lives outside the inner block because it is read after the manager has been destroyed, when
    // the leak count covers the manager's whole life.
    uint64_t leaked = 0;
    {
      TestManager m(&leaked);
      CIP_Decode* op = c.make(&m);
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->encode_type(), c.type) << c.name;
      CIP_Header header(&m);
      coded_header(header, c.decoded, 8, 2, 1, 1);
      std::vector<uint8_t> data(16, 0);
      CIP_Engine* raw = bytes_engine(m, header, data);
      // Taken once the operation, the header and the input engine exist, so the comparison below
      // measures the engine() call alone.
      uint64_t before = m.memory_manager().allocations();
      EXPECT_EQ(op->engine(raw), raw) << c.name;
      EXPECT_EQ(m.memory_manager().allocations(), before) << c.name;
      // The status checked next comes from this null call, which returns null and reports
      // 0x80800000 under the text of the row.
      EXPECT_EQ(op->engine(nullptr), nullptr);
      EXPECT_STATUS(m, 0x80800000u, c.text);
      // The operation came from the manager's create, so it is destroyed by hand before the
      // manager is terminated. Left alive, it could show up in the leak count.
      op->destroy();
      CIP_Status status(&m);
      m.terminate(status);
    }
    EXPECT_EQ(leaked, 0u) << c.name;
  }
}

// Each row runs twice, first with lzw and then with the other family's decoded type. With 17 rows
// and one skipped combination that makes 33 jobs.
TEST(DecodeOperations, OtherInputIsLeftToTheEngineToRefuse) {
  // lzw input, and the decoded type of the other family (tz_rle to the raw
  // decoders, raw to the tz_rle ones): each operation builds its engine, which refuses it.
  for (const OperationCase& c : operations()) {
    for (bool lzw : {true, false}) {
      // Example: MH decodes to raw, so its second input is tz_rle, while MHToTZRLE decodes to
      // tz_rle and gets raw. Feeding either one its own decoded type would only pass the input
      // through, as the test above shows.
      bool to_raw = c.decoded == CIP_EncodeType_raw::instance();
      const CIP_EncodeType* type = lzw      ? CIP_EncodeType_lzw::instance()
                                   : to_raw ? CIP_EncodeType_tz_rle::instance()
                                            : CIP_EncodeType_raw::instance();
      // Only the TZRLE row is skipped here: it decodes to raw, so the chosen input would be
      // tz_rle, the type it does accept.
      if (type == c.type) continue;
      Outcome o = run([&](TestManager& m) -> CIP_Engine* {
        CIP_Header header(&m);
        coded_header(header, type, 8, 2, 1, 1);
        std::vector<uint8_t> data(16, 0);
        CIP_Engine* in = bytes_engine(m, header, data);
        CIP_Decode* op = c.make(&m);
        CIP_Engine* e = in && op ? op->engine(in) : nullptr;
        // The lambda returns only the engine, so this is the last place that still holds the
        // operation. An engine must therefore not need its operation after engine() has returned.
        cip_destroy(op);
        return e;
      });
      EXPECT_FALSE(o.built) << c.name << " " << type->name();
      // A refused type carries 0x81000000, distinct from the 0x80800000 of a null input. The text
      // is printed on failure but not compared, since it differs between engines.
      EXPECT_EQ(o.code, 0x81000000u) << c.name << " " << type->name() << ": " << o.text;
      EXPECT_EQ(o.leaked, 0u) << c.name;
    }
  }
}

// Covers the three-argument engine(), which takes the input, the strip byte counts and the rows
// per strip. It reports under the ForTIFF name, unlike the one-argument call on the same classes,
// which the table above expects to report under the base name.
TEST(DecodeOperations, TIFFFormsReportUnderTheirOwnName) {
  TestManager m;
  CIP_CCITTMHOption mh;
  CIP_CCITTMROption mr;
  CIP_CCITTMMROption mmr;
  struct Case {
    // Takes no arguments because each lambda builds its operation as a temporary from the manager
    // and option above. They are captured by reference and outlive the loop.
    std::function<CIP_Engine*()> call;
    const char* text;
  } cases[] = {
      {[&] { return CIP_DecodeMHForTIFF(&m, mh).engine(nullptr, nullptr, 0); }, "CIP_DecodeMHForTIFF::engine()"},
      {[&] { return CIP_DecodeMRForTIFF(&m, mr).engine(nullptr, nullptr, 0); }, "CIP_DecodeMRForTIFF::engine()"},
      {[&] { return CIP_DecodeMMRForTIFF(&m, mmr).engine(nullptr, nullptr, 0); }, "CIP_DecodeMMRForTIFF::engine()"},
      {[&] { return CIP_DecodeMHToTZRLEForTIFF(&m, mh).engine(nullptr, nullptr, 0); },
       "CIP_DecodeMHToTZRLEForTIFF::engine()"},
      {[&] { return CIP_DecodeMRToTZRLEForTIFF(&m, mr).engine(nullptr, nullptr, 0); },
       "CIP_DecodeMRToTZRLEForTIFF::engine()"},
      {[&] { return CIP_DecodeMMRToTZRLEForTIFF(&m, mmr).engine(nullptr, nullptr, 0); },
       "CIP_DecodeMMRToTZRLEForTIFF::engine()"},
  };
  for (const Case& c : cases) {
    // One manager serves all the cases, so the status of the previous case is cleared first.
    // Otherwise a case that reported nothing could be judged by its predecessor's status.
    m.clear();
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_STATUS(m, 0x80800000u, c.text);
  }
}

TEST(DecodeOperations, CCITTOptionsAndTheirTIFFCopies) {
  TestManager m;
  CIP_DecodeMH mh(&m);
  // option() hands out a base pointer. The cast gives null for another record type, and the
  // assertion stops the test before the fields are read.
  auto* mh_option = dynamic_cast<CIP_CCITTMHOption*>(mh.option());
  ASSERT_NE(mh_option, nullptr);
  EXPECT_EQ(mh_option->rtc, 1);
  EXPECT_EQ(mh_option->uncompressed, 0);
  EXPECT_EQ(mh_option->byte_align, 0);
  EXPECT_EQ(mh_option->eol, 1);
  CIP_DecodeMR mr(&m);
  auto* mr_option = dynamic_cast<CIP_CCITTMROption*>(mr.option());
  ASSERT_NE(mr_option, nullptr);
  EXPECT_EQ(mr_option->k, 4);
  CIP_DecodeMMR mmr(&m);
  EXPECT_NE(dynamic_cast<CIP_CCITTMMROption*>(mmr.option()), nullptr);

  // Every field is set to the opposite of the default checked above, so a copied value can be told
  // from one that merely stayed at its default.
  CIP_CCITTMHOption given;
  given.rtc = 0;
  given.uncompressed = 1;
  given.byte_align = 1;
  given.eol = 0;
  CIP_DecodeMHOption copy(&m, given);
  EXPECT_EQ(copy.rtc, 0);
  // The exception among the copied fields: uncompressed was given as 1 but the copy holds 0. The
  // MR copy below does the same, while its k of 2 replaces the default 4.
  EXPECT_EQ(copy.uncompressed, 0);
  EXPECT_EQ(copy.byte_align, 1);
  EXPECT_EQ(copy.eol, 0);
  CIP_CCITTMROption given_mr;
  given_mr.k = 2;
  given_mr.uncompressed = 1;
  CIP_DecodeMROption copy_mr(&m, given_mr);
  EXPECT_EQ(copy_mr.k, 2);
  EXPECT_EQ(copy_mr.uncompressed, 0);
  // The inherited option stays the default record.
  CIP_DecodeMHForTIFF for_tiff(&m, given);
  auto* inherited = dynamic_cast<CIP_CCITTMHOption*>(for_tiff.option());
  ASSERT_NE(inherited, nullptr);
  // given holds 0 for both rtc and eol, so reading 1 here proves that option() does not return the
  // record passed to the constructor.
  EXPECT_EQ(inherited->rtc, 1);
  EXPECT_EQ(inherited->eol, 1);
}

TEST(DecodeOperations, LZWOptionCopiesItsStripList) {
  TestManager m;
  CIP_Vector<unsigned int> counts(&m);
  counts.push_back(10);
  counts.push_back(20);
  CIP_DecodeLZWOption option(&m, 8, true, 0, true, 7, &counts);
  // Changed after the option was built. The option must still answer 10 below, which fails if it
  // keeps a pointer to this vector instead of its own list.
  counts[0] = 99;
  EXPECT_TRUE(option.is_valid());
  EXPECT_EQ(option.min_code_size(), 8u);
  EXPECT_TRUE(option.tiff());
  EXPECT_EQ(option.bit_order(), 0);
  EXPECT_TRUE(option.predictor());
  EXPECT_EQ(option.rows_per_strip(), 7);
  ASSERT_EQ(option.strip_byte_counts().size(), 2u);
  EXPECT_EQ(option.strip_byte_counts()[0], 10u);
  // The fourth argument is the bit order. The value 2 is invalid here with the TIFF flag on, and 1
  // is valid with it off; predictor, rows and strip list are left at their defaults.
  EXPECT_FALSE(CIP_DecodeLZWOption(&m, 8, true, 2).is_valid());
  EXPECT_TRUE(CIP_DecodeLZWOption(&m, 8, false, 1).is_valid());
}

// G4 strips of the corpus through the MMR operations: one strip at a time,
// and a page's strips joined with their byte counts.
TEST(DecodeOperations, MMRStripsMatchLibtiff) {
  // Counts the comparisons made, so that a corpus without suitable pages fails at the end instead
  // of passing with an empty loop.
  size_t compared = 0;
  for (const decode_corpus::Page* page : decode_corpus::pages(COMPRESSION_CCITTFAX4)) {
    // Fill order 2 is the TIFF reader's to undo.
    if (page->tiled || page->fill_order != 1) continue;
    // Strips are laid end to end and counts keeps the boundaries. Strips of 100 and 80 bytes, for
    // example, give 180 joined bytes and the counts 100 and 80.
    std::vector<uint8_t> joined, expected;
    std::vector<unsigned int> counts;
    for (const decode_corpus::Strip& strip : page->strips) {
      joined.insert(joined.end(), strip.raw.begin(), strip.raw.end());
      expected.insert(expected.end(), strip.decoded.begin(), strip.decoded.end());
      counts.push_back(static_cast<unsigned int>(strip.raw.size()));
    }
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header header(&m);
      coded_header(header, CIP_EncodeType_mmr::instance(), page->width, page->height, 1, 1);
      CIP_Engine* in = bytes_engine(m, header, joined);
      // This list is gone once the lambda returns, before the engine can be pulled from outside.
      // The engine must have taken what it needs from it by then.
      CIP_Vector<unsigned int> list(&m);
      list.assign(counts.begin(), counts.end());
      CIP_CCITTMMROption flags;
      return in ? CIP_DecodeMMRForTIFF(&m, flags).engine(in, &list, page->rows_per_strip) : nullptr;
    });
    ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
    ASSERT_EQ(o.bytes, expected) << page->name;
    ++compared;
    // The calls below pass no byte counts, so they can only handle a page whose data is a single
    // G4 stream. Pages with several strips stop here.
    if (page->strips.size() != 1) continue;
    // Through the front end, and by way of tz_rle lines.
    for (bool by_tzrle : {false, true}) {
      o = run([&](TestManager& m) -> CIP_Engine* {
        CIP_Header header(&m);
        coded_header(header, CIP_EncodeType_mmr::instance(), page->width, page->height, 1, 1);
        CIP_Engine* e = bytes_engine(m, header, joined);
        // With by_tzrle the front end receives tz_rle lines instead of mmr and has to pick another
        // decoder. Both routes must end in the same bytes.
        if (e && by_tzrle) e = CIP_DecodeMMRToTZRLE(&m).engine(e);
        return e ? CIP_DecodeToRaw(&m).engine(e) : nullptr;
      });
      ASSERT_TRUE(o.ok) << page->name << ": " << o.text;
      ASSERT_EQ(o.bytes, expected) << page->name;
      ++compared;
    }
  }
  // A single page of one strip is enough for this: one comparison through the TIFF form and two
  // through the front end.
  EXPECT_GE(compared, 3u);
}

TEST(DecodeToRaw, PicksTheDecoderOfTheInputsType) {
  // As a signed byte 0xFD is -3, and PackBits then repeats the next byte 1 + 3 = 4 times. At 8
  // bits that fills a picture of 2 by 2, so the run crosses from the first row into the second.
  std::vector<uint8_t> packed = {0xFD, 0x41};  // 4 x 0x41
  Outcome o = run([&](TestManager& m) -> CIP_Engine* {
    CIP_Header header(&m);
    coded_header(header, CIP_EncodeType_pack_bits::instance(), 2, 2, 8, 1);
    CIP_Engine* in = bytes_engine(m, header, packed);
    return in ? CIP_DecodeToRaw(&m).engine(in) : nullptr;
  });
  EXPECT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, std::vector<uint8_t>(4, 0x41));

  TestManager m;
  CIP_Header header(&m);
  make_header(header, 2, 2);
  std::vector<uint8_t> data(4, 1);
  CIP_Engine* raw = bytes_engine(m, header, data);
  // Raw input comes back as the same pointer and leaves no status, whereas the null input below is
  // reported under the front end's own name.
  EXPECT_EQ(CIP_DecodeToRaw(&m).engine(raw), raw);
  EXPECT_NO_STATUS(m);
  EXPECT_EQ(CIP_DecodeToRaw(&m).engine(nullptr), nullptr);
  EXPECT_STATUS(m, 0x80800000u, "CIP_DecodeToRaw::engine()");
}

TEST(DecodeToRaw, TypesWithoutADecoderAreUnsupported) {
  // Passed with a count of 1, this list takes the place of the default one. tz_rle and pack_bits
  // are both in the default list, as the end of the test shows, yet must be refused here.
  const CIP_EncodeType* mmr_only[] = {CIP_EncodeType_mmr::instance()};
  struct Case {
    const char* what;
    const CIP_EncodeType* input;
    bool mmr_list;
  } cases[] = {
      {"lzw is not in the default list", CIP_EncodeType_lzw::instance(), false},
      {"tz_rle outside the list", CIP_EncodeType_tz_rle::instance(), true},
      {"pack_bits outside the list", CIP_EncodeType_pack_bits::instance(), true},
  };
  for (const Case& c : cases) {
    Outcome o = run([&](TestManager& m) -> CIP_Engine* {
      CIP_Header header(&m);
      coded_header(header, c.input, 8, 2, 1, 1);
      std::vector<uint8_t> data(16, 0);
      CIP_Engine* in = bytes_engine(m, header, data);
      if (!in) return nullptr;
      return c.mmr_list ? CIP_DecodeToRaw(&m, mmr_only, 1).engine(in) : CIP_DecodeToRaw(&m).engine(in);
    });
    EXPECT_FALSE(o.built) << c.what;
    EXPECT_EQ(o.code, 0x81000000u) << c.what;
    // The refusal comes from the front end itself. Had a decoder been tried, the text would name
    // that decoder's engine.
    EXPECT_EQ(o.text, "CIP_DecodeToRaw::engine()") << c.what;
    EXPECT_EQ(o.leaked, 0u) << c.what;
  }
  // Pins the length and three positions, with index 8 the last of nine. Adding or moving a type in
  // the default list means changing these checks too.
  CIP_DecodeToRaw::AcceptedTypes list = CIP_DecodeToRaw::default_types();
  ASSERT_EQ(list.count, 9u);
  EXPECT_EQ(list.types[0], CIP_EncodeType_tz_rle::instance());
  EXPECT_EQ(list.types[3], CIP_EncodeType_jpeg::instance());
  EXPECT_EQ(list.types[8], CIP_EncodeType_pack_bits::instance());
}

}  // namespace
