// peldlg as a person runs it: names relative to the working folder, damaged
// files and templates too large for a window.
#include <sys/wait.h>

#include <cstdio>

#include "harness.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs peldlg in `dir` with its output and errors together.
Outcome peldlg(const std::string& dir, const std::string& args) {
  Outcome r;
  std::string command = "cd '" + dir + "' && exec '" PEL_PELDLG "' " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Peldlg, NamesDamageAndSize) {
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::string error;
  std::string script = peltest::read_file(std::string(PEL_USER_TESTDATA) + "/testdlg.rc");
  ASSERT_FALSE(peltest::compile_rc(script, dir.path(), "good", &error).empty()) << error;
  std::string res = peltest::read_file(dir.path() + "/good.res");
  // One hex digit spoiled on line 5, and the first dialog's record cut short.
  std::string badHex = res;
  size_t line5 = 0;
  for (int i = 0; i < 4; ++i) line5 = badHex.find('\n', line5) + 1;
  badHex[badHex.find('\t', badHex.find("\t0000\t", line5) + 1) + 1] = 'z';
  peltest::write_file(dir.path() + "/badhex.res", badHex);
  std::string cut = res;
  size_t rec = cut.find("RES\tDIALOG\t100\t0000\t");
  ASSERT_NE(rec, std::string::npos);
  cut.erase(rec + 20 + 16, cut.find('\n', rec) - (rec + 20 + 16));
  peltest::write_file(dir.path() + "/cut.res", cut);
  peltest::write_file(dir.path() + "/huge.rc", "1 DIALOG 0, 0, 32767, 32767\nBEGIN\nEND\n");
  struct Case {
    const char* what;
    std::string args;
    int status;
    std::string output;  // what peldlg says, whole
  } cases[] = {
      {"a bare relative name", "show good.res 100 --png good.png", 0, ""},
      {"a relative name in a folder", "show ./good.res 100 --png good2.png", 0, ""},
      {"a missing file", "show none.res 100 --png none.png", 1, "peldlg: none.res: cannot open none.res\n"},
      {"a line the reader refuses", "show badhex.res 100 --png x.png", 1, "peldlg: badhex.res: line 5: bad hex data\n"},
      {"a dialog record cut short", "show cut.res 100 --png x.png", 1, "peldlg: cut.res: dialog 100 is damaged\n"},
      {"a dialog too large for a window", "show huge.rc 1 --png x.png", 1,
       "peldlg: dialog 1 is 57342 x 57342 pixels, larger than the 16384 x 16384 a window may be\n"},
      {"too large, shown in a window", "show huge.rc 1", 1,
       "peldlg: dialog 1 is 57342 x 57342 pixels, larger than the 16384 x 16384 a window may be\n"},
  };
  for (const Case& c : cases) {
    Outcome r = peldlg(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
    EXPECT_EQ(r.output, c.output) << c.what;
  }
  // libpng reads what the preview wrote, at the dialog's size.
  PelFrame f;
  ASSERT_TRUE(peltest::decode_png(dir.path() + "/good.png", f));
  EXPECT_GT(f.width, 300);
  EXPECT_GT(f.height, 150);
}

// The new controls' dialog previewed as it stands: the link control draws its
// links in the link colour, so it was made and painted.
TEST(Peldlg, ShowsTheNewControls) {
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  for (const char* name : {"newctl.rc", "newctl.h", "newctl-checks.bmp", "newctl-data.bin", "newctl-licence.rtf"})
    peltest::write_file(dir.path() + "/" + name, peltest::read_file(std::string(PEL_USER_TESTDATA) + "/" + name));
  Outcome r = peldlg(dir.path(), "show newctl.rc 300 --png new.png");
  ASSERT_EQ(r.status, 0) << r.output;
  PelFrame f;
  ASSERT_TRUE(peltest::decode_png(dir.path() + "/new.png", f));
  size_t link = 0;
  for (uint32_t px : f.pixels) link += (px & 0xFFFFFF) == 0x0066CC;
  EXPECT_GT(link, 20u);
}

}  // namespace
