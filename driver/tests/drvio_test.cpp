/*
 * Exercises the DrvIO calls in two halves: ordinary files opened, written, sought and deleted
 * under a temporary test root, and raw jobs written through a printer handle. The first test is
 * one running sequence on a single file, so each size and offset it expects depends on the writes
 * before it. The second sends bytes through a raw job and compares them with what the spool store
 * keeps on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DrvIO.h"
#include "ddd_env.h"
#include "platform/spool_store.h"
#include "platform/winfile.h"

namespace {

TEST(DrvIO, FilesAndTransfers) {
  TestRoot root;
  const std::u16string path = [&] {
    std::u16string w;
    pel::utf8_to_utf16(root.root() + "/work.bin", w);
    return w;
  }();
  // 77 is a marker: a refused write must leave the caller's count as it was.
  DWORD count = 77;
  EXPECT_EQ(DrvIO_WriteFile(INVALID_HANDLE_VALUE, "x", 1, &count), 0);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(DrvIO_SeekFromStart(INVALID_HANDLE_VALUE, 0), -1);
  EXPECT_EQ(DrvIO_CloseFile(INVALID_HANDLE_VALUE), 0);
  HANDLE h = DrvIO_CreateFile(path.c_str(), 0);  // missing: created
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A null buffer is accepted for zero bytes and sets the count to 0; the same null with a length
  // of 4 is refused below.
  EXPECT_EQ(DrvIO_WriteFile(h, nullptr, 0, &count), 1);
  EXPECT_EQ(count, 0u);
  count = 77;
  EXPECT_EQ(DrvIO_WriteFile(h, nullptr, 4, &count), 0);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(DrvIO_WriteFile(h, "abcdef", 6, &count), 1);
  EXPECT_EQ(count, 6u);
  // Six bytes are in the file, so two back from the end is offset 4 and the read must give the
  // last two letters.
  EXPECT_EQ(DrvIO_SeekFromEnd(h, -2), 4);
  char two[2];
  EXPECT_EQ(DrvIO_ReadFile(h, two, 2, &count), 1);
  EXPECT_EQ(std::string(two, 2), "ef");
  EXPECT_EQ(DrvIO_SeekFromStart(h, 1), 1);
  EXPECT_EQ(DrvIO_CloseFile(h), 1);
  h = DrvIO_CreateFile(path.c_str(), 0);  // existing: kept
  EXPECT_EQ(DrvIO_SeekFromEnd(h, 0), 6);
  DrvIO_CloseFile(h);
  h = DrvIO_CreateFile(path.c_str(), 1);  // create always: emptied
  EXPECT_EQ(DrvIO_SeekFromEnd(h, 0), 0);
  DrvIO_CloseFile(h);
  EXPECT_EQ(DrvIO_DeleteFile(path.c_str()), 1);
  EXPECT_EQ(DrvIO_DeleteFile(path.c_str()), 0);
  WCHAR name[260] = {};
  EXPECT_EQ(DrvIO_MakeTempFileName(nullptr), 0);
  ASSERT_EQ(DrvIO_MakeTempFileName(name), 1);
  std::string made;
  pel::utf16_to_utf8(name, made);
  EXPECT_TRUE(std::filesystem::is_regular_file(made)) << made;
  EXPECT_EQ(made.find("tzqkv"), std::string::npos);
  std::filesystem::remove(made);
}

TEST(DrvIO, RawJobBytesArriveWhole) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "pw2817.ddd", "Raw printer");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(DrvIO_UseJobHandle(p.handle(), u"doc"), p.handle());
  EXPECT_EQ(DrvIO_OpenRawJob(nullptr, u"doc"), nullptr);
  HANDLE raw = DrvIO_OpenRawJob(p.handle(), u"Second part");
  ASSERT_NE(raw, nullptr);
  std::string data(5000, '\0');
  // Multiplying by the odd 13 runs through all 256 byte values before repeating, so zeros and
  // line-end bytes are included. The second write starts at 3000, which is 184 into that cycle, so
  // a lost or swapped part would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  DWORD count = 0;
  EXPECT_EQ(DrvIO_WritePrinter(raw, data.data(), 3000, &count), 1);
  EXPECT_EQ(count, 3000u);
  EXPECT_EQ(DrvIO_WritePrinter(raw, data.data() + 3000, 2000, &count), 1);
  EXPECT_EQ(DrvIO_WritePrinter(raw, nullptr, 0, &count), 1);
  EXPECT_EQ(count, 0u);
  const auto jobs = pel::SpoolStore::jobs();
  ASSERT_FALSE(jobs.empty());
  // The stored bytes are read while the raw job is still open, so they must have arrived before
  // the close.
  std::ifstream in(pel::SpoolStore::job_bytes_path(jobs.back().id), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), data);
  DrvIO_CloseRawJob(raw);
  EXPECT_EQ(DrvIO_CloseRawJob(nullptr), 0);
  EXPECT_EQ(DrvIO_ReleaseJobHandle(p.handle()), 1);  // the spooler's handle stays open
  DWORD needed = 0;
  // A query with no buffer still reports the size it needs, which shows that the handle works
  // after the release.
  GetPrinterW(p.handle(), 1, nullptr, 0, &needed);
  EXPECT_GT(needed, 0u);
  EXPECT_EQ(DrvIO_ReleaseJobHandle(nullptr), 0);
}

}  // namespace
