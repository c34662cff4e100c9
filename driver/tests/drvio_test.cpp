#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DrvIO.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "printer_root.h"

namespace {

std::string Narrow(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(std::u16string_view(w), s);
  return s;
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(DrvIO, TransferRules) {
  TestRoot root;
  const std::string path = root.root() + "/data.bin";
  const std::u16string wide(path.begin(), path.end());
  HANDLE f = DrvIO_CreateFile(wide.c_str(), 1);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD done = 77;
  EXPECT_EQ(DrvIO_WriteFile(f, nullptr, 0, &done), 1);  // nothing to write: success, count 0
  EXPECT_EQ(done, 0u);
  done = 77;
  EXPECT_EQ(DrvIO_WriteFile(f, nullptr, 5, &done), 0);  // no buffer: fails, count untouched
  EXPECT_EQ(done, 77u);
  EXPECT_EQ(DrvIO_WriteFile(INVALID_HANDLE_VALUE, "abc", 3, &done), 0);
  EXPECT_EQ(done, 77u);
  EXPECT_EQ(DrvIO_WriteFile(f, "hello", 5, &done), 1);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(DrvIO_SeekFromStart(f, 1), 1);
  char buf[8] = {};
  EXPECT_EQ(DrvIO_ReadFile(f, buf, 8, &done), 1);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(DrvIO_SeekFromEnd(f, -2), 3);
  EXPECT_EQ(DrvIO_SeekFromStart(INVALID_HANDLE_VALUE, 0), -1);
  EXPECT_EQ(DrvIO_SeekFromEnd(INVALID_HANDLE_VALUE, 0), -1);
  EXPECT_NE(DrvIO_CloseFile(f), 0);
  EXPECT_EQ(DrvIO_CloseFile(INVALID_HANDLE_VALUE), 0);

  // Mode 0 keeps what is there, mode 1 empties it; a missing file is made.
  f = DrvIO_CreateFile(wide.c_str(), 0);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DrvIO_CloseFile(f);
  EXPECT_EQ(ReadAll(path), "hello");
  f = DrvIO_CreateFile(wide.c_str(), 1);
  DrvIO_CloseFile(f);
  EXPECT_EQ(ReadAll(path), "");
  const std::u16string other = wide + u"2";
  f = DrvIO_CreateFile(other.c_str(), 0);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DrvIO_CloseFile(f);
  // Read-only mode refuses writes.
  f = DrvIO_CreateFile(other.c_str(), 2);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(DrvIO_WriteFile(f, "x", 1, &done), 0);
  DrvIO_CloseFile(f);
  EXPECT_EQ(DrvIO_DeleteFile(other.c_str()), 1);
  EXPECT_EQ(DrvIO_DeleteFile(other.c_str()), 0);
  EXPECT_EQ(DrvIO_CreateFile(nullptr, 0), INVALID_HANDLE_VALUE);
}

TEST(DrvIO, TempNamesAreMadeExclusivelyAndNeverFixed) {
  TestRoot root;
  WCHAR a[MAX_PATH], b[MAX_PATH];
  ASSERT_EQ(DrvIO_MakeTempFileName(a), 1);
  ASSERT_EQ(DrvIO_MakeTempFileName(b), 1);
  EXPECT_NE(Narrow(a), Narrow(b));
  EXPECT_TRUE(std::filesystem::is_regular_file(Narrow(a)));
  EXPECT_NE(Narrow(a).find("TZP"), std::string::npos);
  DeleteFileW(a);
  DeleteFileW(b);
  EXPECT_EQ(DrvIO_MakeTempFileName(nullptr), 0);

  // No usable folder at all: a failure, not a shared fixed name.
  const std::string blocker = root.root() + "/not-a-folder";
  std::ofstream(blocker) << "x";
  const char* oldTmp = getenv("TMPDIR");
  const std::string keepTmp = oldTmp ? oldTmp : "";
  const std::string keepRoot = getenv("PEL_ROOT");
  setenv("TMPDIR", blocker.c_str(), 1);
  setenv("PEL_ROOT", (root.root() + "/missing-root").c_str(), 1);
  const std::string gone = root.root() + "/gone";
  std::filesystem::create_directories(gone);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  WCHAR c[MAX_PATH] = {u'z', 0};
  EXPECT_EQ(DrvIO_MakeTempFileName(c), 0);
  EXPECT_EQ(c[0], 0);
  ASSERT_EQ(chdir(cwd), 0);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  setenv("PEL_ROOT", keepRoot.c_str(), 1);
  EXPECT_FALSE(std::filesystem::exists("c:\\tzqkv.tmp"));
  for (auto& e : std::filesystem::recursive_directory_iterator(root.root()))
    EXPECT_EQ(e.path().filename().string().find("tzqkv"), std::string::npos);
}

TEST(DrvIO, RawJobBytesArriveWhole) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE job = root.printer();
  EXPECT_EQ(DrvIO_UseJobHandle(job, u"ignored"), job);
  EXPECT_EQ(DrvIO_OpenRawJob(nullptr, u"Doc"), nullptr);
  HANDLE raw = DrvIO_OpenRawJob(job, u"Second part");
  ASSERT_NE(raw, nullptr);
  ASSERT_NE(raw, job);
  std::string sent;
  for (int i = 0; i < 3000; ++i) sent.push_back(static_cast<char>(i * 31));
  DWORD done = 0;
  EXPECT_EQ(DrvIO_WritePrinter(raw, sent.data(), 1000, &done), 1);
  EXPECT_EQ(done, 1000u);
  EXPECT_EQ(DrvIO_WritePrinter(raw, sent.data() + 1000, 2000, &done), 1);
  EXPECT_EQ(DrvIO_WritePrinter(raw, nullptr, 0, &done), 1);
  EXPECT_EQ(DrvIO_WritePrinter(nullptr, sent.data(), 10, &done), 0);
  EXPECT_EQ(DrvIO_CloseRawJob(raw), 1);
  EXPECT_EQ(DrvIO_CloseRawJob(nullptr), 0);
  // The spooler's job handle stays open after its release.
  EXPECT_EQ(DrvIO_ReleaseJobHandle(job), 1);
  EXPECT_EQ(DrvIO_ReleaseJobHandle(nullptr), 0);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(job, 1, nullptr, 0, &needed));
  EXPECT_GT(needed, 0u);

  auto jobs = pel::SpoolStore::jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, "Second part");
  EXPECT_EQ(jobs[0].datatype, "RAW");
  EXPECT_EQ(ReadAll(pel::SpoolStore::job_bytes_path(jobs[0].id)), sent);
}

}  // namespace
