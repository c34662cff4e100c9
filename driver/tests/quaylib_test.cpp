#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Quaylib.h"
#include "platform/utf.h"
#include "platform/winreg.h"
#include "test_env.h"

namespace {

// A product folder with the double in it, registered machine-wide or per user.
class Product : public TestRoot {
 public:
  explicit Product(bool machine = true, bool perUser = false) {
    folder_ = root() + "/product";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(PEL_QUAYLIB_DOUBLE, folder_ + "/Quaylib64.so");
    chmod((folder_ + "/Quaylib64.so").c_str(), 0755);
    log_ = root() + "/quaylib.log";
    setenv("QUAYLIB_DOUBLE_LOG", log_.c_str(), 1);
    std::u16string wide;
    pel::utf8_to_utf16(folder_, wide);
    for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      if ((hive == HKEY_LOCAL_MACHINE && !machine) || (hive == HKEY_CURRENT_USER && !perUser)) continue;
      HKEY key = nullptr;
      RegCreateKeyW(hive, u"SOFTWARE\\Corvane\\Trackmere\\Tmere", &key);
      RegSetValueExW(key, u"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * 2));
      RegCloseKey(key);
    }
  }
  ~Product() { unsetenv("QUAYLIB_DOUBLE_LOG"); }
  std::string log() const {
    std::ifstream f(log_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_, log_;
};

QUAYLIBJOBINFO Job() {
  QUAYLIBJOBINFO j{};
  j.kind = 1;
  j.count = 2;
  j.text1 = "Plotter A";
  j.text2 = "drawing.dwg";
  j.text3 = "alice";
  j.text4 = "PC-17";
  j.text6 = "Dept";
  j.text7 = "Project";
  return j;
}

TEST(Quaylib, JobThroughTheDouble) {
  Product p;
  EXPECT_EQ(QuaylibLoader_IsAvailable(), 1);
  QuaylibDll* q = nullptr;
  WCHAR key[65] = {};
  const QUAYLIBJOBINFO job = Job();
  ASSERT_EQ(QuaylibLoader_StartJob(&q, key, &job), 1);
  EXPECT_EQ(std::u16string(key), u"CLIENT7.JOB0001");
  EXPECT_EQ(QuaylibLoader_SendAndClose(q), 1);
  EXPECT_EQ(p.log(), "init 1\nuninit 42\ninit 1\nset 1192\njob 1620\nsend 0\nuninit 42\n");
  struct {
    const char* what;
    QUAYLIBJOBINFO job;
    int want;
  } rows[] = {{"missing text 6", [] { auto j = Job(); j.text6 = nullptr; return j; }(), 6},
              {"kind 2", [] { auto j = Job(); j.kind = 2; return j; }(), 7},
              {"text 4 of 65 bytes", [] { auto j = Job(); j.text4 = "0123456789012345678901234567890123456789012345678901234567890123X"; return j; }(), 5}};
  for (auto& r : rows) EXPECT_EQ(QuaylibLoader_StartJob(&q, key, &r.job), r.want) << r.what;
  EXPECT_EQ(QuaylibLoader_SendAndClose(nullptr), 6);
  EXPECT_EQ(QuaylibLoader_Close(nullptr), 6);
}

TEST(Quaylib, UnsafeOrPerUserLibraryNotLoaded) {
  {
    Product perUserOnly(false, true);
    EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
    EXPECT_EQ(perUserOnly.log(), "");
  }
  {
    Product writable;
    chmod((writable.folder() + "/Quaylib64.so").c_str(), 0775);
    EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
    EXPECT_EQ(writable.log(), "");
  }
  {
    // Anyone of the group could swap the library in that folder.
    Product sharedFolder;
    chmod(sharedFolder.folder().c_str(), 0775);
    EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
    EXPECT_EQ(sharedFolder.log(), "");
    chmod(sharedFolder.folder().c_str(), 0755);
  }
  {
    Product linked;
    const std::string lib = linked.folder() + "/Quaylib64.so";
    std::filesystem::rename(lib, linked.folder() + "/real.so");
    std::filesystem::create_symlink(linked.folder() + "/real.so", lib);
    EXPECT_EQ(QuaylibLoader_IsAvailable(), 0);
  }
  setenv("QUAYLIB_DOUBLE_REFUSE", "1", 1);
  {
    Product refusing;
    QuaylibDll* q = nullptr;
    WCHAR key[65] = {};
    const QUAYLIBJOBINFO job = Job();
    EXPECT_EQ(QuaylibLoader_StartJob(&q, key, &job), 3);
    EXPECT_EQ(q, nullptr);
  }
  unsetenv("QUAYLIB_DOUBLE_REFUSE");
}

}  // namespace
