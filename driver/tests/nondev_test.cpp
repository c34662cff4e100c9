#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CrUsrReg.h"
#include "NonDev.h"
#include "TzRegdatChunk.h"
#include "printer_root.h"
#include "psmem.h"

namespace {

std::vector<BYTE> Block(DWORD version, DWORD length, DWORD declared, int faxEntries = -1, int faxExtra = 0) {
  std::vector<BYTE> b(24 + length);
  const char16_t magic[8] = u"NDEV001";
  memcpy(b.data(), magic, 16);
  memcpy(b.data() + 16, &version, 4);
  memcpy(b.data() + 20, &declared, 4);
  for (DWORD i = 0; i < length; ++i) b[24 + i] = static_cast<BYTE>(i * 3 + 1);
  if (faxEntries >= 0) {
    std::vector<BYTE> fax(1442 + 742 * faxEntries + faxExtra, 0xFA);
    const char16_t faxMagic[8] = u"DFAX001";
    memcpy(fax.data(), faxMagic, 16);
    fax[16] = static_cast<BYTE>(faxEntries);
    fax[17] = static_cast<BYTE>(faxEntries >> 8);
    b.insert(b.end(), fax.begin(), fax.end());
  }
  return b;
}

struct ParseCase {
  const char* what;
  std::vector<BYTE> block;
  bool askFax;
  int result;
  size_t faxBytes;
};

TEST(NonDev, BlockChecks) {
  const ParseCase cases[] = {
      {"empty payload", Block(27024, 0, 0), false, 1, 0},
      {"empty payload, fax asked", Block(27024, 0, 0), true, 0, 0},
      {"full payload", Block(27024, 2072, 2072), false, 1, 0},
      {"payload over the job extension", Block(27024, 2073, 2073), false, 0, 0},
      {"version 27025", Block(27025, 10, 10), false, 0, 0},
      {"length past the end", Block(27024, 10, 11), false, 0, 0},
      {"bytes after the payload", Block(27024, 10, 9), false, 0, 0},
      {"fax block of 0 entries", Block(27024, 10, 10, 0), true, 1, 1442},
      {"fax block of 2 entries", Block(27024, 10, 10, 2), true, 1, 1442 + 2 * 742},
      {"fax block one byte long", Block(27024, 10, 10, 0, 1), true, 0, 0},
      {"fax block not asked for", Block(27024, 10, 10, 0), false, 0, 0},
      {"short header", std::vector<BYTE>(23), false, 0, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> payload(2072, 0xEE);
    BYTE* fax = reinterpret_cast<BYTE*>(1);
    const LONG live = psmem_GetLiveCount();
    EXPECT_EQ(NonDev_ParseBlock(c.block.data(), static_cast<DWORD>(c.block.size()), c.askFax ? &fax : nullptr,
                                payload.data()),
              c.result);
    if (c.askFax) {
      EXPECT_EQ(fax != nullptr, c.faxBytes != 0);
      if (fax) {
        EXPECT_EQ(0, memcmp(fax, c.block.data() + c.block.size() - c.faxBytes, c.faxBytes));
        psmem_memfree(fax, __FILE__, __LINE__);
      }
    }
    EXPECT_EQ(psmem_GetLiveCount(), live);
    if (c.result == 1 && c.block.size() > 24) {
      EXPECT_EQ(payload[0], c.block[24]);
    }
  }
}

TEST(NonDev, ReadsRegularFilesOnly) {
  TestRoot root;
  const std::string file = root.root() + "/block.bin";
  const auto block = Block(27024, 2072, 2072);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());
  std::u16string wide(file.begin(), file.end());
  std::vector<BYTE> payload(2072);
  EXPECT_EQ(NonDev_ReadSettings(nullptr, wide.c_str(), 3, nullptr, payload.data()), 1);
  EXPECT_EQ(0, memcmp(payload.data(), block.data() + 24, 2072));

  const std::string link = root.root() + "/link.bin";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  const std::string fifo = root.root() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& p : {link, fifo, root.root(), root.root() + "/missing"}) {
    SCOPED_TRACE(p);
    std::u16string w(p.begin(), p.end());
    BYTE* buffer = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(NonDev_ReadFile(w.c_str(), &buffer, &bytes), 0);
    EXPECT_EQ(buffer, nullptr);
  }
  EXPECT_EQ(NonDev_ReadSettings(nullptr, nullptr, 2, nullptr, payload.data()), 0);
  EXPECT_EQ(NonDev_ReadSettings(nullptr, wide.c_str(), 2, nullptr, nullptr), 0);
}

TEST(NonDev, PrinterDataChunks) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE h = root.printer();
  // 24 + 1442 + 70 = 1536 bytes: chunk values "N_Dev1" and "N_Dev2".
  const auto block = Block(27024, 70, 70, 0);
  ASSERT_EQ(block.size(), 1536u);
  ASSERT_EQ(tzRegdat_WriteChunks(h, u"N_Dev", block.data(), 1536), 1);
  auto data = pel::SpoolStore::printer_data("Plotter A")["PrinterDriverData"];
  EXPECT_EQ(data["N_Dev1"].bytes.size(), 768u);
  EXPECT_EQ(data["N_Dev2"].bytes.size(), 768u);
  EXPECT_EQ(data.count("N_Dev3"), 0u);
  std::vector<BYTE> payload(2072);
  BYTE* fax = nullptr;
  ASSERT_EQ(NonDev_ReadSettings(h, nullptr, 2, &fax, payload.data()), 1);
  ASSERT_NE(fax, nullptr);
  psmem_memfree(fax, __FILE__, __LINE__);
  EXPECT_EQ(NonDev_ReadSettings(h, nullptr, 4, nullptr, payload.data()), 0);
  EXPECT_EQ(NonDev_ReadSettings(h, nullptr, 3, nullptr, payload.data()), 0);  // no model data for the user key
}

const char16_t kBase[] = u"Software\\PEL\\NonDev\\";
int FakeBase(HANDLE, WCHAR* out, DWORD) {
  memcpy(out, kBase, sizeof kBase);
  return 1;
}

TEST(NonDev, UserKeyValues) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  CRUSRREG_MODELDATA model{FakeBase, nullptr, nullptr};
  CrUsrReg_SetModelData(&model);
  HANDLE h = root.printer();
  const auto block = Block(27024, 2072, 2072);
  DWORD size = static_cast<DWORD>(block.size());
  ASSERT_EQ(CrUsrReg_SetValue(h, &size, 4, REG_DWORD, nullptr, u"N_DevSize"), 1);
  ASSERT_EQ(CrUsrReg_SetValue(h, block.data(), size, REG_BINARY, nullptr, u"N_Dev"), 1);
  std::vector<BYTE> payload(2072);
  EXPECT_EQ(NonDev_ReadSettings(h, nullptr, 3, nullptr, payload.data()), 1);
  EXPECT_EQ(payload[5], block[29]);
  // A size value that disagrees with the stored block fails, both ways.
  for (DWORD wrong : {size - 1, size + 1}) {
    ASSERT_EQ(CrUsrReg_SetValue(h, &wrong, 4, REG_DWORD, nullptr, u"N_DevSize"), 1);
    EXPECT_EQ(NonDev_ReadSettings(h, nullptr, 3, nullptr, payload.data()), 0) << wrong;
  }
  CrUsrReg_SetModelData(nullptr);
}

}  // namespace
