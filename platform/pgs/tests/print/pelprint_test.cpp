// Printing scripts end to end: a spooler root of its own per test, printers
// set up with pelspool on the test rendering modules, pelprint as the
// application, the port FILE: or the job queue as the result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdispool.h"
#include "platform/wingdi.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int run(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A 1-bit page: 1 = ink.
struct Page {
  int width = 0, height = 0;
  std::vector<unsigned char> ink;
  int at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[size_t(y) * width + x];
  }
};

// The first raw PBM (P4) image in `bytes` from `pos`; pos moves past it.
bool read_pbm(const std::string& bytes, size_t* pos, Page* page) {
  size_t i = *pos;
  auto token = [&]() {
    std::string t;
    while (i < bytes.size()) {
      char c = bytes[i];
      if (c == '#' && t.empty()) {
        while (i < bytes.size() && bytes[i] != '\n') ++i;
        continue;
      }
      ++i;
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (t.empty()) continue;
        break;
      }
      t += c;
    }
    return t;
  };
  if (token() != "P4") return false;
  page->width = std::atoi(token().c_str());
  page->height = std::atoi(token().c_str());
  if (page->width <= 0 || page->height <= 0) return false;
  const size_t row = size_t(page->width + 7) / 8;
  if (bytes.size() - i < row * size_t(page->height)) return false;
  page->ink.assign(size_t(page->width) * page->height, 0);
  for (int y = 0; y < page->height; ++y)
    for (int x = 0; x < page->width; ++x)
      page->ink[size_t(y) * page->width + x] =
          (static_cast<unsigned char>(bytes[i + size_t(y) * row + size_t(x / 8)]) >> (7 - x % 8)) & 1;
  *pos = i + row * size_t(page->height);
  return true;
}

class PelPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/pelprint-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ + "/root");
    setenv("PEL_ROOT", (dir_ + "/root").c_str(), 1);
    // The engine starts on the spooler itself; a test elsewhere may not have changed it.
    GdiSetSpoolHooks(GdiDefaultSpoolHooks());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A printer on the port FILE: with `module` as its rendering module.
  void add_printer(const std::string& name, const std::string& module) {
    const std::string src = dir_ + "/driver-" + name;
    fs::create_directories(src);
    fs::copy_file(module, src + "/" + fs::path(module).filename().string());
    write_all(src + "/model.dat", "data");
    const std::string file = fs::path(module).filename().string();
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-driver " + quoted(name) + " " + quoted(src) + " --driver " + file +
                  " --data model.dat --config " + file),
              0);
    ASSERT_EQ(run(std::string(PELSPOOL) + " add-printer " + quoted(name) + " --driver " + quoted(name) +
                  " --port FILE:"),
              0);
  }

  // pelprint's exit status; its error output in *err.
  int pelprint(const std::string& args, std::string* err = nullptr) {
    const std::string e = dir_ + "/stderr.txt";
    int rc = run(std::string(PELPRINT) + " " + args + " 2> " + quoted(e));
    if (err) *err = read_all(e);
    return rc;
  }

  std::string jobs() {
    const std::string out = dir_ + "/jobs.txt";
    EXPECT_EQ(run(std::string(PELSPOOL) + " list jobs > " + quoted(out)), 0);
    return read_all(out);
  }

  std::string dir_;
};

constexpr char kSmall[] =
    "paper 40 30\n"
    "startdoc \"small\"\n"
    "startpage\n"
    "pen solid 0.5 0 0 0\n"
    "brush hatch cross 0 0 0\n"
    "rectangle 5 5 35 25\n"
    "font \"DejaVu Sans\" 4\n"
    "text 8 10 \"Job\"\n"
    "endpage\n"
    "enddoc\n";

TEST_F(PelPrint, TwoJobsToFileAreByteExact) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  for (const char* out : {"one.pbm", "two.pbm"})
    ASSERT_EQ(pelprint("--printer Ref --output " + quoted(dir_ + "/" + out) + " " + quoted(dir_ + "/small.pgs")), 0);
  EXPECT_EQ(run("cmp -s " + quoted(dir_ + "/one.pbm") + " " + quoted(dir_ + "/two.pbm")), 0);
  // The page is 40 x 30 mm at 300 dpi with ink on it.
  Page page;
  size_t pos = 0;
  ASSERT_TRUE(read_pbm(read_all(dir_ + "/one.pbm"), &pos, &page));
  EXPECT_EQ(page.width, 472);
  EXPECT_EQ(page.height, 354);
  EXPECT_EQ(page.at(59, 100), 1);  // the rectangle's left edge at 5 mm
  EXPECT_EQ(page.at(30, 100), 0);
}

TEST_F(PelPrint, BadScriptNamesItsLineAndLeavesNoJob) {
  add_printer("Ref", REFDRV);
  struct Case {
    const char* script;
    const char* line;
  };
  const Case cases[] = {
      {"startdoc \"a\"\nstartpage\nrectangle 1 2 3\nendpage\nenddoc\n", "line 3:"},
      {"startdoc \"a\"\nstartpage\nendpage\nenddoc\nbogus\n", "line 5:"},
      {"startdoc \"a\"\nstartpage\nimage 1 1 5 5 \"missing.pgm\"\nendpage\nenddoc\n", "line 3:"},
  };
  for (const Case& c : cases) {
    write_all(dir_ + "/bad.pgs", c.script);
    std::string err;
    EXPECT_EQ(pelprint("--printer Ref --output " + quoted(dir_ + "/out.pbm") + " " + quoted(dir_ + "/bad.pgs"), &err), 1);
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ + "/out.pbm"));
  }
  EXPECT_EQ(jobs(), "");
}

TEST_F(PelPrint, UsageAndSettingsErrorsLeaveNoJob) {
  add_printer("Ref", REFDRV);
  write_all(dir_ + "/small.pgs", kSmall);
  const std::string script = quoted(dir_ + "/small.pgs");
  std::string err;
  EXPECT_EQ(pelprint("--printer Ref --set 12=3 " + script, &err), 1);
  EXPECT_NE(err.find("settings access library not installed"), std::string::npos) << err;
  EXPECT_EQ(pelprint("--printer Ref --set 12 " + script), 2);
  EXPECT_EQ(pelprint("--printer Ref"), 2);
  EXPECT_EQ(pelprint("--printer 'No Such Printer' " + script, &err), 1);
  EXPECT_EQ(jobs(), "");
}

// In this process: the engine's default hooks reach the spooler, and the
// driver's DrvStartDoc gets the job id the spooler gave.
TEST_F(PelPrint, RecordingDriverGetsTheSpoolersJobId) {
  add_printer("Rec", RECDRV);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Rec", &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<unsigned long long> buf(needed / 8 + 1);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed));
  std::string module;
  for (const WCHAR* p = reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDriverPath; *p; ++p) module += char(*p);
  HMODULE held = LoadLibraryA(module.c_str());
  ASSERT_NE(held, nullptr) << module;
  auto clear = reinterpret_cast<void (*)()>(GetProcAddress(held, "TestDrv_Clear"));
  auto count = reinterpret_cast<int (*)()>(GetProcAddress(held, "TestDrv_LogCount"));
  auto line = reinterpret_cast<const char* (*)(int)>(GetProcAddress(held, "TestDrv_LogLine"));
  ASSERT_TRUE(clear && count && line);
  clear();

  HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    // No output path: the jobs stay spooled, to be looked up below.
    DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
    int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0);
    ids.push_back(job);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DeleteDC(dc);
  EXPECT_NE(ids[0], ids[1]);
  std::vector<std::string> starts;
  for (int i = 0; i < count(); ++i)
    if (std::string(line(i)).rfind("DrvStartDoc", 0) == 0) starts.push_back(line(i));
  ASSERT_EQ(starts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(starts[i], "DrvStartDoc job=" + std::to_string(ids[i]));
    JOB_INFO_1W info[4];
    ASSERT_TRUE(GetJobW(printer, DWORD(ids[i]), 1, reinterpret_cast<LPBYTE>(info), sizeof info, &needed));
    EXPECT_EQ(info[0].JobId, DWORD(ids[i]));
    EXPECT_EQ(std::u16string(info[0].pDocument), u"doc");
  }
  ClosePrinter(printer);
  FreeLibrary(held);
}

}  // namespace
