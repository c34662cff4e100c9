/*
 * Checks how stored settings blocks are read from a file, from printer data split into chunks and
 * from the user's settings key, the third argument of the read choosing the source. A helper
 * builds blocks whose length field can disagree with their real payload. The payload goes into a
 * caller's buffer of 2072 bytes, while fax data comes back as an allocation the caller frees, so
 * live counts are compared around the file reads and the refused chunk reads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CrUsrReg.h"
#include "NonDev.h"
#include "PrnId.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// Lays out a 16-byte signature, the version at 16, the length at 20 and the payload from 24,
// numbered from 1 and wrapping at 256. The length is written as given, so it may claim more than
// is there. A faxEntries of -1 adds no fax block, while 0 adds one with no entries; two entries
// make 1442 + 2 * 742 = 2926 bytes.
std::vector<BYTE> Block(DWORD version, DWORD length, DWORD payloadBytes, int faxEntries, DWORD faxExtra = 0) {
  std::vector<BYTE> b(24 + payloadBytes);
  std::memcpy(b.data(), u"NDEV001", 16);
  std::memcpy(b.data() + 16, &version, 4);
  std::memcpy(b.data() + 20, &length, 4);
  for (DWORD i = 0; i < payloadBytes; ++i) b[24 + i] = static_cast<BYTE>(i + 1);
  if (faxEntries >= 0) {
    std::vector<BYTE> fax(1442 + 742 * static_cast<DWORD>(faxEntries) + faxExtra);
    std::memcpy(fax.data(), u"DFAX001", 16);
    const WORD n = static_cast<WORD>(faxEntries);
    std::memcpy(fax.data() + 16, &n, 2);
    b.insert(b.end(), fax.begin(), fax.end());
  }
  return b;
}

TEST(NonDev, FileBlocks) {
  TestRoot root;
  const std::string path = root.root() + "/ndev.bin";
  std::u16string wide;
  pel::utf8_to_utf16(path, wide);
  struct {
    const char* what;
    std::vector<BYTE> block;
    bool askFax;
    int want;
  } rows[] = {
      {"L 0 alone", Block(27024, 0, 0, -1), false, 1},
      {"L 0 alone, fax asked", Block(27024, 0, 0, -1), true, 0},
      {"whole job extension", Block(27024, 2072, 2072, -1), false, 1},
      {"payload of 2073 bytes", Block(27024, 2073, 2073, -1), false, 0},
      {"version 27025", Block(27025, 0, 0, -1), false, 0},
      {"fax block of 1442 bytes", Block(27024, 16, 16, 0), true, 1},
      {"fax block of 1443 bytes", Block(27024, 16, 16, 0, 1), true, 0},
      {"two fax entries", Block(27024, 16, 16, 2), true, 1},
      {"fax block, not asked", Block(27024, 16, 16, 0), false, 0},
      {"length past the end", Block(27024, 40, 16, -1), false, 0},
      {"shorter than a header", std::vector<BYTE>(20, 0), false, 0},
  };
  const LONG live = psmem_GetLiveCount();
  for (auto& r : rows) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(r.block.data()), static_cast<std::streamsize>(r.block.size()));
    // The 0xEE fill lets the check below tell an untouched buffer from one that received a
    // payload.
    std::vector<BYTE> payload(2072, 0xEE);
    BYTE* fax = nullptr;
    // Passing null says that no fax block is expected. The rows show that asking and content must
    // agree: a missing block fails when asked for, and a present one fails when not.
    EXPECT_EQ(NonDev_ReadSettings(nullptr, wide.c_str(), 0, r.askFax ? &fax : nullptr, payload.data()), r.want)
        << r.what;
    if (fax) {
      EXPECT_EQ(std::memcmp(fax, u"DFAX001", 16), 0);
      psmem_memfree(fax, __FILE__, __LINE__);
    }
    if (r.want) {
      // Byte 20 is the low byte of the length. With length 0 nothing is copied and 0xEE stays;
      // otherwise the first payload byte is 1.
      EXPECT_EQ(payload[0], r.block.size() > 24 && r.block[20] ? 1 : 0xEE) << r.what;
    }
  }
  // Links are not followed, and folders are no files.
  const std::string link = root.root() + "/link.bin";
  // The link's target exists, so the refusal below comes from the link and not from a missing
  // file.
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  std::u16string wideLink;
  pel::utf8_to_utf16(link, wideLink);
  std::vector<BYTE> payload(2072);
  BYTE* buffer = nullptr;
  DWORD bytes = 0;
  EXPECT_EQ(NonDev_ReadFile(wideLink.c_str(), &buffer, &bytes), 0);
  std::u16string folder;
  pel::utf8_to_utf16(root.root(), folder);
  EXPECT_EQ(NonDev_ReadFile(folder.c_str(), &buffer, &bytes), 0);
  EXPECT_EQ(NonDev_ReadSettings(nullptr, nullptr, 3, nullptr, payload.data()), 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(NonDev, PrinterDataAndUserStore) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "NonDev");
  ASSERT_TRUE(p.ok());
  // 1536 bytes: chunks 1 and 2 of the printer data.
  const std::vector<BYTE> block = Block(27024, 1512, 1512, -1);
  ASSERT_EQ(block.size(), 1536u);
  DWORD size = 1536;
  ASSERT_EQ(SetPrinterDataW(p.handle(), u"N_DevSize", REG_DWORD, reinterpret_cast<LPBYTE>(&size), 4), ERROR_SUCCESS);
  // The 24-byte header and 1512 payload bytes make 1536, exactly two chunks of 768; the names
  // count from 1.
  ASSERT_EQ(SetPrinterDataW(p.handle(), u"N_Dev1", REG_BINARY, const_cast<BYTE*>(block.data()), 768), ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataW(p.handle(), u"N_Dev2", REG_BINARY, const_cast<BYTE*>(block.data() + 768), 768),
            ERROR_SUCCESS);
  std::vector<BYTE> payload(2072);
  EXPECT_EQ(NonDev_ReadSettings(p.handle(), nullptr, 2, nullptr, payload.data()), 1);
  // The last payload byte lies in the second chunk, so this fails unless both were joined in
  // order. 1512 cut to a byte is 232.
  EXPECT_EQ(payload[1511], static_cast<BYTE>(1512));
  EXPECT_EQ(NonDev_ReadSettings(p.handle(), nullptr, 3, nullptr, payload.data()), 0);  // nothing stored yet
  // The user's settings key.
  const std::vector<BYTE> user = Block(27024, 8, 8, -1);
  DWORD userSize = static_cast<DWORD>(user.size());
  ASSERT_EQ(CrUsrReg_SetValue(p.handle(), &userSize, 4, REG_DWORD, nullptr, u"N_DevSize"), 1);
  // The user's key holds the whole 32-byte block in one value, without chunk numbers.
  ASSERT_EQ(CrUsrReg_SetValue(p.handle(), user.data(), userSize, REG_BINARY, nullptr, u"N_Dev"), 1);
  // The earlier read also left 8 in payload[7], so the buffer is cleared to prove that the next
  // read fills it.
  std::fill(payload.begin(), payload.end(), 0);
  EXPECT_EQ(NonDev_ReadSettings(p.handle(), nullptr, 3, nullptr, payload.data()), 1);
  EXPECT_EQ(payload[7], 8);
  EXPECT_EQ(NonDev_ReadSettings(p.handle(), nullptr, 4, nullptr, payload.data()), 0);
  // A stored size whose rounding to whole chunks wraps is refused unallocated.
  for (DWORD total : {0xFFFFFFFFu, 0xFFFFFD01u}) {
    // Rounding up adds 767 in 32 bits: 0xFFFFFD01 is the smallest size that wraps, giving 0, and
    // 0xFFFFFFFF gives 766.
    ASSERT_EQ(SetPrinterDataW(p.handle(), u"N_DevSize", REG_DWORD, reinterpret_cast<LPBYTE>(&total), 4),
              ERROR_SUCCESS);
    BYTE* read = nullptr;
    DWORD bytes = 0;
    const LONG live = psmem_GetLiveCount();
    EXPECT_EQ(NonDev_ReadPrinterDataChunks(p.handle(), &read, &bytes), 0) << total;
    EXPECT_EQ(read, nullptr) << total;
    EXPECT_EQ(psmem_GetLiveCount(), live) << total;
  }
}

}  // namespace
