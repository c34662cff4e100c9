#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QuaylibLoader.h"
#include "platform/winreg.h"
#include "psmem.h"
#include "test_env.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The monitoring product installed in a folder of the test's root.
class Monitor : public testing::Test {
 protected:
  void SetUp() override {
    folder = root.root() + "/product";
    std::filesystem::create_directories(folder);
    Install(QUAYLIB_DOUBLE, folder);
    log = root.root() + "/calls.log";
    record = root.root() + "/record.bin";
    setenv("QUAYLIB_DOUBLE_LOG", log.c_str(), 1);
    setenv("QUAYLIB_DOUBLE_RECORD", record.c_str(), 1);
    for (const char* v : {"QUAYLIB_DOUBLE_CLIENT", "QUAYLIB_DOUBLE_JOBID", "QUAYLIB_DOUBLE_SEND"}) unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : {"QUAYLIB_DOUBLE_LOG", "QUAYLIB_DOUBLE_RECORD", "QUAYLIB_DOUBLE_CLIENT", "QUAYLIB_DOUBLE_JOBID",
                          "QUAYLIB_DOUBLE_SEND"})
      unsetenv(v);
  }
  static void Install(const std::string& library, const std::string& into) {
    const std::string target = into + "/Quaylib64.so";
    std::filesystem::copy_file(library, target, std::filesystem::copy_options::overwrite_existing);
    chmod(target.c_str(), 0755);
  }
  static void Register(HKEY hive, const std::string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(hive, u"SOFTWARE\\Corvane\\Trackmere\\Tmere", &key), ERROR_SUCCESS);
    const std::u16string w = Wide(path);
    ASSERT_EQ(RegSetValueExW(key, u"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                             static_cast<DWORD>((w.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  QUAYLIB_JOB Job() const {
    QUAYLIB_JOB job{};
    job.kind = 1;
    job.count = 7;
    job.text1 = "Report.pdf";
    job.text2 = "Plotter A";
    job.text3 = "alice";
    job.text4 = "WS-12";
    job.text6 = "dept";
    job.text7 = "proj";
    return job;
  }
  TestRoot root;
  std::string folder, log, record;
};

TEST_F(Monitor, NothingRegisteredLoadsNothing) {
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  EXPECT_EQ(QuaylibLoader_GetStatus(), 2);
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(Monitor, FolderOrFileNameTheSameFolder) {
  WCHAR a[260] = {}, b[260] = {};
  Register(HKEY_LOCAL_MACHINE, folder);
  ASSERT_EQ(QuaylibDll_GetInstallDir(1, a), 1);
  Register(HKEY_LOCAL_MACHINE, folder + "/Quaylib64.dll");
  std::ofstream(folder + "/Quaylib64.dll") << "";  // the value names an existing file
  ASSERT_EQ(QuaylibDll_GetInstallDir(1, b), 1);
  EXPECT_EQ(std::u16string(a).substr(0, std::u16string(a).size() - 1),
            std::u16string(b).substr(0, std::u16string(b).size() - 1));
  EXPECT_EQ(QuaylibDll_GetInstallDir(0, a), 0);  // kind 0 not installed
  EXPECT_EQ(QuaylibDll_GetInstallDir(5, a), 0);
}

TEST_F(Monitor, JobStartHandsOverBothRecords) {
  Register(HKEY_LOCAL_MACHINE, folder);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 1);
  const LONG live = psmem_GetLiveCount();
  QuaylibDll* c = nullptr;
  char key[48] = {};
  const QUAYLIB_JOB job = Job();
  ASSERT_EQ(QuaylibLoader_StartJob(&c, key, &job), 1);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(key, "client.job1");
  EXPECT_EQ(QuaylibLoader_SendAndClose(c), 1);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  EXPECT_EQ(ReadAll(log), "SetLogMethod\nInit 1\nUninit\nSetLogMethod\nInit 1\nSet\nSend\nUninit\n");

  const std::string bytes = ReadAll(record);
  ASSERT_EQ(bytes.size(), 1192u + 1620u);
  auto u32 = [&](size_t at) {
    DWORD v;
    memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  auto text = [&](size_t at) { return std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + at)); };
  EXPECT_EQ(u32(0), 1192u);
  EXPECT_EQ(text(4), u"alice");
  EXPECT_EQ(text(518), u"Report.pdf");
  EXPECT_EQ(text(1040), u"WS-12");
  EXPECT_EQ(u32(1172), 2u);
  EXPECT_EQ(u32(1176), 1u);
  EXPECT_EQ(u32(1180), 1u);
  const size_t j = 1192;
  EXPECT_EQ(u32(j), 1620u);
  EXPECT_EQ(text(j + 4), u"client.job1");
  EXPECT_EQ(text(j + 134), u"Plotter A");
  EXPECT_EQ(text(j + 818), u"dept");
  EXPECT_EQ(text(j + 884), u"proj");
  EXPECT_EQ(u32(j + 952), 7u);
  EXPECT_EQ(u32(j + 956), static_cast<DWORD>(QuaylibLoader_GetLastJobTime()));
  EXPECT_EQ(text(j + 968), u"Report.pdf");
}

TEST_F(Monitor, JobStartResults) {
  Register(HKEY_LOCAL_MACHINE, folder);
  struct Case {
    const char* what;
    const char* client;
    const char* jobId;
    int result;
  } cases[] = {
      {"job id of 65 characters", "client", nullptr, 3},
      {"empty client id", "", "job1", 3},
      {"key of 51 bytes", "c23456789012345678901234567890", "j2345678901234567890", 5},
      {"key of 47 bytes", "c2345678901234567890123456", "j2345678901234567890", 1},
  };
  const std::string longId(65, 'j');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("QUAYLIB_DOUBLE_CLIENT", c.client, 1);
    setenv("QUAYLIB_DOUBLE_JOBID", c.jobId ? c.jobId : longId.c_str(), 1);
    QuaylibDll* conn = reinterpret_cast<QuaylibDll*>(1);
    char key[48];
    const QUAYLIB_JOB job = Job();
    EXPECT_EQ(QuaylibLoader_StartJob(&conn, key, &job), c.result);
    EXPECT_EQ(conn != nullptr, c.result == 1);
    if (conn) {
      EXPECT_EQ(QuaylibLoader_Close(conn), 1);
    }
  }
  QUAYLIB_JOB job = Job();
  QuaylibDll* conn = nullptr;
  char key[48];
  job.text7 = nullptr;
  EXPECT_EQ(QuaylibLoader_StartJob(&conn, key, &job), 6);
  job = Job();
  job.kind = 2;
  EXPECT_EQ(QuaylibLoader_StartJob(&conn, key, &job), 7);
  job = Job();
  const std::string text33(33, 'x');
  job.text6 = text33.c_str();
  EXPECT_EQ(QuaylibLoader_StartJob(&conn, key, &job), 5);
  job = Job();
  job.kind = 0;
  EXPECT_EQ(QuaylibLoader_StartJob(&conn, key, &job), 6);  // kind 0 needs text 5
  EXPECT_EQ(QuaylibLoader_SendAndClose(nullptr), 6);
  EXPECT_EQ(QuaylibLoader_Close(nullptr), 6);
  setenv("QUAYLIB_DOUBLE_SEND", "0", 1);
  job = Job();
  ASSERT_EQ(QuaylibLoader_StartJob(&conn, key, &job), 1);
  EXPECT_EQ(QuaylibLoader_SendAndClose(conn), 3);
}

TEST_F(Monitor, UntrustedLibrariesAreNotLoaded) {
  // Registered for this user only: never used.
  Register(HKEY_CURRENT_USER, folder);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  EXPECT_FALSE(std::filesystem::exists(log));

  Register(HKEY_LOCAL_MACHINE, folder);
  const std::string lib = folder + "/Quaylib64.so";
  chmod(lib.c_str(), 0775);  // group-writable
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  chmod(lib.c_str(), 0757);  // writable by others
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  EXPECT_FALSE(std::filesystem::exists(log));

  // A folder that others may write to is not trusted either.
  chmod(lib.c_str(), 0755);
  chmod(folder.c_str(), 0777);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  chmod(folder.c_str(), 0755);

  // A link to a good library is not followed.
  const std::string elsewhere = root.root() + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  Install(QUAYLIB_DOUBLE, elsewhere);
  std::filesystem::remove(lib);
  std::filesystem::create_symlink(elsewhere + "/Quaylib64.so", lib);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  EXPECT_FALSE(std::filesystem::exists(log));

  // A library without its send export is not used at all.
  std::filesystem::remove(lib);
  Install(QUAYLIB_DOUBLE_NOSEND, folder);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  EXPECT_EQ(QuaylibLoader_GetStatus(), 3);
  EXPECT_FALSE(std::filesystem::exists(log));

  std::filesystem::remove(lib);
  Install(QUAYLIB_DOUBLE, folder);
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 1);
}

TEST(QuaylibLoader, InvalidObjectsAreRefused) {
  QuaylibDll fake{};
  EXPECT_EQ(QuaylibLoader_GetClientId(&fake), nullptr);
  EXPECT_EQ(QuaylibLoader_Send(&fake), 0);
  EXPECT_EQ(QuaylibLoader_Uninit(nullptr), 0);
  EXPECT_EQ(QuaylibLoader_GetStatus(), 6);
  WCHAR out[4];
  EXPECT_EQ(QuaylibLoader_AnsiToWide("abcdef", out, 4), 0);
  EXPECT_EQ(QuaylibLoader_AnsiToWide("abc", out, 4), 4);
}

}  // namespace
