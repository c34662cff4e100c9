#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "BandChain.h"
#include "rm_env.h"

namespace {

// A page as written and as read back: "d:" data bytes, "r<type>:" a record.
using Script = std::vector<std::string>;

class BandChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JobOut_InitSpoolFile(&file, 0, nullptr);
    ASSERT_EQ(JobOut_CreateSpoolFile(&file), 0);
    ASSERT_EQ(BandChain_Init(&chain, &file), 0);
  }
  void TearDown() override { JobOut_DeleteSpoolFile(&file); }

  void data(const std::string& bytes) {
    ASSERT_GE(JobOut_SeekSpoolFileEnd(&file), 0);
    ASSERT_EQ(JobOut_WriteSpoolFile(&file, bytes.data(), static_cast<DWORD>(bytes.size())),
              static_cast<int>(bytes.size()));
  }

  PAGEOFFSETRECORD write(const Script& page) {
    PAGEOFFSETRECORD rec{static_cast<DWORD>(JobOut_GetSpoolFileSize(&file)), 0, -1};
    EXPECT_EQ(BandChain_BeginWrite(&chain, &file), 0);
    for (const std::string& item : page) {
      const std::string body = item.substr(item.find(':') + 1);
      if (item[0] == 'd') {
        data(body);
      } else {
        const SHORT type = static_cast<SHORT>(std::stoi(item.substr(1)));
        EXPECT_EQ(BandChain_WriteRecord(&chain, &file, type, static_cast<WORD>(body.size()), body.data()), 0);
      }
    }
    rec.chain = BandChain_EndWrite(&chain, &file);
    rec.end = static_cast<DWORD>(JobOut_GetSpoolFileSize(&file));
    return rec;
  }

  Script read(const PAGEOFFSETRECORD& rec) {
    Script out;
    EXPECT_EQ(BandChain_BeginRead(&chain, &file, &rec), 0);
    for (int guard = 0; guard < 64; ++guard) {
      char buf[64];
      std::string bytes;
      for (int n; (n = BandChain_ReadData(&chain, &file, 5, buf)) > 0;) bytes.append(buf, n);
      if (!bytes.empty()) out.push_back("d:" + bytes);
      BANDRECORDHEADER h{};
      const int rc = BandChain_ReadHeader(&chain, &file, &h);
      if (rc == BANDCHAIN_PAGE_DONE) break;
      EXPECT_EQ(rc, 0);
      if (rc != 0) break;
      std::string body(h.length, '\0');
      EXPECT_EQ(BandChain_ReadData(&chain, &file, h.length, body.data()), h.length ? h.length : 0);
      out.push_back("r" + std::to_string(h.type) + ":" + body);
    }
    EXPECT_EQ(BandChain_EndRead(&chain, &file), 0);
    return out;
  }

  RmEnv env;
  SPOOLFILE file{};
  BANDCHAIN chain{};
};

TEST_F(BandChainTest, PagesReadBackAsWritten) {
  const Script pages[] = {
      {"d:no records at all"},
      {"d:head", "r7:band", "d:rows of band one", "r-2:", "d:tail"},
      {"r1:first", "r2:second"},
      {"r3:xyz", "d:after"},
  };
  std::vector<PAGEOFFSETRECORD> recs;
  for (const Script& page : pages) recs.push_back(write(page));
  EXPECT_EQ(recs[0].chain, -1);
  // Pages read back in any order.
  for (size_t i = std::size(pages); i-- > 0;) EXPECT_EQ(read(recs[i]), pages[i]) << i;
}

TEST_F(BandChainTest, BackToBackRecordsLinkByHeaderAndLength) {
  const PAGEOFFSETRECORD rec = write({"r1:first", "r2:second"});
  BANDRECORDHEADER h{};
  ASSERT_EQ(JobOut_SeekSpoolFile(&file, rec.chain), rec.chain);
  ASSERT_EQ(JobOut_ReadSpoolFile(&file, &h, sizeof h), 8);
  EXPECT_EQ(h.type, 1);
  EXPECT_EQ(h.length, 5);
  EXPECT_EQ(h.distance, 8u + 5u);
}

TEST_F(BandChainTest, ADamagedDistanceBreaksTheChain) {
  const PAGEOFFSETRECORD rec = write({"d:head", "r1:first", "d:between", "r2:second", "d:tail"});
  const LONG distanceAt = rec.chain + 4;
  const struct {
    DWORD distance;
    bool readable;
  } cases[] = {
      {0x7FFFFFFFu, false},   // far past the page, and past what a position holds
      {0xFFFFFFF0u, false},   // backwards as a signed step
      {3, false},             // inside the header itself
      {rec.end - DWORD(rec.chain) + 1, false},  // one past the page's end
      {8 + 5 + 7, true},      // the distance written
  };
  for (const auto& c : cases) {
    ASSERT_EQ(JobOut_SeekSpoolFile(&file, distanceAt), distanceAt);
    ASSERT_EQ(JobOut_WriteSpoolFile(&file, &c.distance, sizeof c.distance), 4);
    ASSERT_EQ(BandChain_BeginRead(&chain, &file, &rec), 0);
    char head[4];
    ASSERT_EQ(BandChain_ReadData(&chain, &file, 64, head), 4);
    const BANDCHAIN before = chain;
    BANDRECORDHEADER h{};
    if (c.readable) {
      EXPECT_EQ(BandChain_ReadHeader(&chain, &file, &h), 0) << c.distance;
      EXPECT_EQ(h.type, 1);
    } else {
      EXPECT_EQ(BandChain_ReadHeader(&chain, &file, &h), -1) << c.distance;
      EXPECT_EQ(std::memcmp(&before, &chain, sizeof chain), 0) << c.distance;
    }
    EXPECT_EQ(BandChain_EndRead(&chain, &file), 0);
  }
  EXPECT_EQ(read(rec), (Script{"d:head", "r1:first", "d:between", "r2:second", "d:tail"}));
}

TEST_F(BandChainTest, StateAndPositionRefusals) {
  EXPECT_EQ(BandChain_WriteRecord(&chain, &file, 1, 0, nullptr), -1);  // idle
  const PAGEOFFSETRECORD rec = write({"d:0123456789", "r5:x"});
  ASSERT_EQ(BandChain_BeginRead(&chain, &file, &rec), 0);
  EXPECT_EQ(BandChain_WriteRecord(&chain, &file, 1, 0, nullptr), -1);  // reading
  EXPECT_EQ(BandChain_BeginWrite(&chain, &file), -1);
  BANDRECORDHEADER h{};
  char buf[4];
  ASSERT_EQ(BandChain_ReadData(&chain, &file, 4, buf), 4);
  const BANDCHAIN before = chain;
  EXPECT_EQ(BandChain_ReadHeader(&chain, &file, &h), -1);  // data remains before the header
  EXPECT_EQ(std::memcmp(&before, &chain, sizeof chain), 0);
  EXPECT_EQ(BandChain_ReadData(&chain, &file, 0, buf), 0);
  char raw[6];
  EXPECT_EQ(BandChain_ReadRaw(&chain, &file, 6, raw), 0);
  EXPECT_EQ(std::string(raw, 6), "456789");
  EXPECT_EQ(BandChain_ReadHeader(&chain, &file, &h), 0);
  EXPECT_EQ(h.type, 5);
  EXPECT_EQ(BandChain_EndRead(&chain, &file), 0);
  EXPECT_EQ(BandChain_EndRead(&chain, &file), -1);
  EXPECT_EQ(BandChain_Init(nullptr, &file), -1);
}

}  // namespace
