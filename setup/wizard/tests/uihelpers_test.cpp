// The pages' helpers: unique names, the spooler's printers and shares, the
// elevated start of shipped programs, the adapter addresses, the ANSI
// conversion, and documents and links handed to the real xdg-open.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/localize.h"
#include "app/stringtables.h"
#include "app/uihelpers.h"
#include "classlib/module.h"
#include "platform/present.h"
#include "rcparser.h"
#include "platform/programpath.h"
#include "testdir.h"
#include "uxmarkuprenderer.h"

namespace uihelperstest {

// A file that cannot be opened reads as an empty string, which lets Recorded poll before its file
// exists.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Gives the command's exit status, or -1 when it did not exit by itself, for instance when a
// signal ended it.
int Shell(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Medium::SetUp empties this before each of its tests and the elevation test before each case, so
// index positions count from the latest clearing.
std::vector<std::string> g_log;
void Record(const std::u16string& line) { g_log.push_back(Narrow(line)); }

// The table fixes the numbering rule. Names compare without case, and the first free number is
// taken: with printer and Printer (1) present, Printer becomes Printer (2). A printer name loses
// its bracketed ending first, so Share (abc) becomes Share (1), while a share name loses only a
// number and becomes Share (abc) (1). A word goes inside the brackets, as in Plotter (copy 2).
TEST(UiHelpers, MakeUniqueNames) {
  struct Case {
    bool share;
    std::vector<std::u16string> names;
    std::u16string name, word;
    int taken;
    std::u16string proposal;
  } cases[] = {
      {false, {u"printer", u"Printer (1)"}, u"Printer", u"", 1, u"Printer (2)"},
      {false, {u"Printer (1)"}, u"Printer (1)", u"", 1, u"Printer (2)"},
      {false, {}, u"Printer", u"", 0, u"Printer"},
      {false, {u"", u"Other"}, u"Printer", u"", 0, u"Printer"},
      {false, {u"Share (abc)"}, u"Share (abc)", u"", 1, u"Share (1)"},
      {true, {u"Share (abc)"}, u"Share (abc)", u"", 1, u"Share (abc) (1)"},
      {true, {u"Share (2)", u"Share (1)"}, u"Share (2)", u"", 1, u"Share (3)"},
      {false, {u"Plotter", u"Plotter (copy 1)"}, u"Plotter", u"copy", 1, u"Plotter (copy 2)"},
      {false, {u"PLOTTER"}, u"plotter", u"", 1, u"plotter (1)"},
  };
  for (const Case& c : cases) {
    // The marker shows that a proposal is written even for a free name, which then comes back
    // unchanged with result 0.
    std::u16string proposal = u"untouched";
    const int got = c.share ? MakeUniqueShareName(c.names, c.name, &proposal, c.word, TRUE)
                            : MakeUniqueName(c.names, c.name, &proposal, c.word, TRUE);
    EXPECT_EQ(got, c.taken) << Narrow(c.name);
    EXPECT_EQ(Narrow(proposal), Narrow(c.proposal)) << Narrow(c.name);
  }
  std::u16string proposal = u"untouched";
  // An empty name counts as free and leaves the proposal alone. With FALSE as last argument a
  // clash is still reported, A against a, but nothing is proposed.
  EXPECT_EQ(MakeUniqueName({u"a"}, u"", &proposal, u"", TRUE), 0);
  EXPECT_EQ(Narrow(proposal), "untouched");
  EXPECT_EQ(MakeUniqueName({u"a"}, u"A", &proposal, u"", FALSE), 1);
  EXPECT_EQ(Narrow(proposal), "untouched");
}

TEST(UiHelpers, PrintersAndShares) {
  TestDir dir;
  const std::string root = dir.path() + "/root", src = dir.path() + "/driver";
  std::filesystem::create_directories(root);
  std::filesystem::create_directories(src);
  for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) dir.Write(std::string("driver/") + f, f);
  // The spooler tool and the helpers called in this process both find their printers through this
  // variable, so it is set before either runs.
  setenv("PEL_ROOT", root.c_str(), 1);
  const std::string tool = std::string("'") + PEL_PELSPOOL + "' ";
  // The printers below name this driver, so it is added first, and ASSERT stops the test if a
  // setup step fails.
  ASSERT_EQ(Shell(tool + "add-driver 'PEL Wide' '" + src + "' --driver pelrm.so --data model.dat --config pelui.so"), 0);
  ASSERT_EQ(Shell(tool + "add-printer 'Plotter A' --driver 'PEL Wide' --port FILE: --share PlotA"), 0);
  ASSERT_EQ(Shell(tool + "add-printer 'Plotter B' --driver 'PEL Wide' --port FILE:"), 0);

  std::vector<std::u16string> names;
  GetPrinterAndShareNames(names);
  std::vector<std::string> got;
  for (const auto& n : names) got.push_back(Narrow(n));
  // Each printer adds two entries, its name and then its share. An unshared printer still adds an
  // empty one, so the positions stay paired.
  EXPECT_EQ(got, (std::vector<std::string>{"Plotter A", "PlotA", "Plotter B", ""}));

  struct Case {
    std::u16string name;
    int local;
  } shares[] = {{u"PlotA", 1}, {u"plota", 1}, {u"Plotter B", 0}, {u"", 0}};
  for (const Case& c : shares) {
    EXPECT_EQ(IsLocalShareName(c.name), c.local) << Narrow(c.name);
    EXPECT_EQ(ShareNameExists(c.name), c.local) << Narrow(c.name);
  }
  // A name free in the list but shared on this computer is not proposed.
  std::u16string proposal;
  // The result speaks only of the list passed in, which is empty here, so it stays 0 even though
  // the proposal moves on.
  EXPECT_EQ(MakeUniqueShareName({}, u"PlotA", &proposal, u"", TRUE), 0);
  EXPECT_EQ(Narrow(proposal), "PlotA (1)");
  unsetenv("PEL_ROOT");
}

// Builds a program folder inside the test's own directory and points the program path at it, so
// relative paths given to the helpers resolve below medium. The pelsetup file itself is not
// created; only its folder matters to these tests.
class Medium : public ::testing::Test {
 protected:
  void SetUp() override {
    medium = dir.path() + "/medium";
    std::filesystem::create_directories(medium + "/tools");
    pel_set_program_path((medium + "/pelsetup").c_str());
    g_log.clear();
    SetHelperLogWriter(&Record);
  }
  // The log writer, program path and PEL_ROOT belong to the whole process and would otherwise
  // reach later tests.
  void TearDown() override {
    SetHelperLogWriter(nullptr);
    pel_set_program_path(nullptr);
    unsetenv("PEL_ROOT");
  }
  // The folder part of name must already exist. The mode is set by chmod after writing, so the
  // umask cannot take away the group write bit that one case depends on.
  std::string Program(const std::string& name, mode_t mode, const std::string& body = "#!/bin/sh\nexit 0\n") {
    const std::string p = dir.Write(name, body);
    ::chmod(p.c_str(), mode);
    return p;
  }
  TestDir dir;
  std::string medium;
};

TEST_F(Medium, ExecuteAsAdministratorStartsOnlyShippedPrograms) {
  // The elevator records each request instead of starting it.
  std::filesystem::create_directories(dir.path() + "/root/config");
  // The recorder's file name is taken relative to PEL_ROOT, which is why the requests are read
  // back from root/elevated.txt.
  dir.Write("root/config/platform.ini", "[System]\nElevator=record:elevated.txt\n");
  setenv("PEL_ROOT", (dir.path() + "/root").c_str(), 1);
  // The space in the name shows that the path is passed on whole and not split like the
  // parameters.
  const std::string good = Program("medium/tools/setup tool", 0755);
  Program("outside.sh", 0755);
  Program("medium/tools/shared.sh", 0775);
  Program("medium/tools/readme.txt", 0644, "text\n");
  Program("medium/tools/setup.EXE", 0644, "MZ");
  // The cases cover an empty path, an absolute one that is looked up below medium, one that climbs
  // out, one writable by the group, and two without the execute bit. outside.sh exists and is
  // executable, so only its location can be the reason it is refused. The accepted program stands
  // last because its log is examined after the loop.
  struct Case {
    std::u16string path;
    std::string last;  // the last log line
  } cases[] = {
      {u"", "ExecuteAsAdministrator with path empty"},
      {u"/bin/true", "File = " + medium + "/bin/true not found"},
      {u"tools/../../outside.sh", "File = " + dir.path() + "/outside.sh lies outside the program folder: not started"},
      {u"tools/shared.sh", "File = " + medium + "/tools/shared.sh is writable by others: not started"},
      {u"tools/readme.txt", "File = " + medium + "/tools/readme.txt is no program: not started"},
      {u"tools\\setup.EXE", "File = " + medium + "/tools/setup.EXE is no program: not started"},
      {u"tools/setup tool", "ExecuteAsAdministrator end"},
  };
  for (const Case& c : cases) {
    g_log.clear();
    ExecuteAsAdministrator(c.path, u"lang = 1041");
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), "ExecuteAsAdministrator start");
    EXPECT_EQ(g_log.back(), c.last) << Narrow(c.path);
  }
  // The log was last cleared for the final case, so entry 1 is the line that follows its start
  // message.
  EXPECT_EQ(g_log[1], "ShellExcute path = " + good);
  // Only the shipped program was asked for, its parameters split as Windows splits them.
  EXPECT_EQ(ReadFile(dir.path() + "/root/elevated.txt"), "runas\t" + good + "\tlang\t=\t1041\n");
}

// The real xdg-open, whose desktop entries for PDF files, folders and web
// addresses name a recorder that writes each argument on a line.
class Opener : public Medium {
 protected:
  void SetUp() override {
    Medium::SetUp();
    if (Shell("command -v xdg-open > /dev/null") != 0) GTEST_SKIP() << "no xdg-open";
    const std::string cfg = dir.path() + "/config", data = dir.path() + "/data";
    std::filesystem::create_directories(cfg);
    std::filesystem::create_directories(data + "/applications");
    record = dir.path() + "/opened.txt";
    // Brackets mark where each argument begins and ends, so a path split at a space would show as
    // several lines. Appending keeps earlier openings in the file.
    Program("recorder.sh", 0755, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + record + "'\n");
    dir.Write("data/applications/recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + dir.path() + "/recorder.sh %u\n"
              "MimeType=application/pdf;inode/directory;x-scheme-handler/https;\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=recorder.desktop\n"
                                      "inode/directory=recorder.desktop\nx-scheme-handler/https=recorder.desktop\n");
    // These folders take the place of the user's own settings and applications, so the lookup
    // finds the recorder and not a real viewer.
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_DATA_DIRS", data.c_str(), 1);
    // With a desktop named here, xdg-open can hand over to that desktop's own opener instead of
    // using these entries.
    unsetenv("XDG_CURRENT_DESKTOP");
    // xdg-open asks the desktop's defaults only with a display to show on;
    // a Wayland name that no one serves, so nothing reaches a real screen.
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // Copied before setenv, which may invalidate the pointer from getenv. The flag keeps an unset
    // variable apart from an empty one.
    savedWayland = wayland ? wayland : "";
    hadWayland = wayland != nullptr;
    setenv("WAYLAND_DISPLAY", "pel-test-none", 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    if (hadWayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    else unsetenv("WAYLAND_DISPLAY");
    // The base goes last, mirroring SetUp, where it ran first.
    Medium::TearDown();
  }
  // The recorder's lines once `lines` have come (the opener runs on its own).
  std::string Recorded(size_t lines) {
    // Waits up to about ten seconds, 1000 rounds of 10 ms. After that it returns whatever is
    // there, so the caller's comparison shows what is missing.
    for (int i = 0; i < 1000; ++i) {
      const std::string s = ReadFile(record);
      if (size_t(std::count(s.begin(), s.end(), '\n')) >= lines) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFile(record);
  }
  std::string record, savedWayland;
  bool hadWayland = false;
};

// The recorder's file grows through the test, so each expected text repeats the earlier lines. An
// opening that should not have happened would appear as an extra line.
TEST_F(Opener, DocumentsFoldersAndLinksReachXdgOpenAsOneArgument) {
  std::filesystem::create_directories(medium + "/Manual");
  // The space, comma and both kinds of quotes would break the name apart if a shell or a list
  // parser handled it on the way.
  const std::string pdf = dir.Write("medium/Manual/Guide, \"big\" 'one'.PDF", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  OpenFolderInExplorer(u"Manual\\Guide, \"big\" 'one'.PDF");
  EXPECT_EQ(Recorded(1), "[" + pdf + "]\n");
  OpenFolderInExplorer(Wide(medium + "/Manual"));
  EXPECT_EQ(Recorded(2), "[" + pdf + "]\n[" + medium + "/Manual]\n");
  OpenFolderInExplorer(u"Manual/missing.pdf");  // neither here nor below the program: nothing

  // A tip's links: web addresses and files of the program's folder open,
  // anything else starts nothing.
  CUXMarkupRenderer r;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 400;
  // A negative height makes the bitmap top-down, 400 by 100 pixels, giving the memory DC a surface
  // to draw on.
  bi.bmiHeader.biHeight = -100;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bm);
  // A real PDF of a type the recorder handles, so only its place outside medium can keep it from
  // opening.
  const std::string outside = dir.Write("outside.pdf", "%PDF-1.4\n");
  const std::u16string text = u"<a href=\"file://" + Wide(outside) + u"\">a</a> <a href=\"javascript:alert(1)\">b</a> "
                              u"<a href=\"file:/etc/passwd\">c</a> <a href=\"https://example.invalid/a?b=1,2\">d</a>";
  SIZE s{};
  r.MeasureText(dc, text.c_str(), &s);
  r.Draw(dc, RECT{0, 0, s.cx, s.cy});
  // The refused addresses count as links too: the choice of what to open is made on the click, not
  // when the markup is read.
  ASSERT_EQ(r.GetLinks().size(), 4u);
  // Loops over a copy, so nothing OnClick does to the renderer's list can disturb the iteration.
  // Each click lands on the link's top left corner.
  for (const CUXMarkupLink& l : std::vector<CUXMarkupLink>(r.GetLinks())) r.OnClick(POINT{l.rect.left, l.rect.top});
  EXPECT_EQ(Recorded(3), "[" + pdf + "]\n[" + medium + "/Manual]\n[https://example.invalid/a?b=1,2]\n");
  // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// Without an output string the result is 0. An empty input is still a success and overwrites the
// earlier text.
TEST(UiHelpers, ConvertToAnsi) {
  std::string out = "kept";
  EXPECT_EQ(ConvertToAnsi(u"host-1.example", nullptr), 0);
  EXPECT_EQ(ConvertToAnsi(u"host-1.example", &out), 1);
  EXPECT_EQ(out, "host-1.example");
  EXPECT_EQ(ConvertToAnsi(u"", &out), 1);
  EXPECT_EQ(out, "");
}

}  // namespace uihelperstest

namespace uihelperstest {

// The skin's resources (the box's template) compiled for the test.
class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string art = std::string(PEL_SKIN_ART);
    // An empty file counts as missing, so the compiler reports it as an error instead of building
    // a resource without content.
    auto reader = [art](const std::string& name, std::string& out) {
      out = ReadFile(art + "/" + name);
      return !out.empty();
    };
    std::string res, error;
    ASSERT_TRUE(pel::rc::compile(ReadFile(art + "/uxstyle.rc"), reader, res, &error)) << error;
    std::ofstream(dir.path() + "/skin.res", std::ios::binary) << res;
    // No skin.dll is written, only skin.res with the same base name beside it, and loading as a
    // data file must find the resources there.
    module = LoadLibraryExA((dir.path() + "/skin.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Has to precede the message box, whose template is looked up through this handle.
    AfxSetResourceHandle(module);
    LoadStringTableFile(Wide(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml"), FALSE);
  }
  void TearDown() override {
    pel_set_idle_script(nullptr);
    WizardStringTables().Clear();  // the process's tables as the other tests expect them
    // The handle is reset before the module is freed, so it does not point to unloaded resources.
    // The module is null when SetUp stopped early.
    AfxSetResourceHandle(nullptr);
    if (module) FreeLibrary(module);
  }
  TestDir dir;
  HMODULE module = nullptr;
};

TEST_F(BoxTest, LocalizedCaptionsAndNoOwner) {
  std::u16string seen;
  // Starts as a value that is not null, so finding nullptr later proves both that the script ran
  // and that the box had no owner.
  HWND owner = reinterpret_cast<HWND>(1);
  bool done = false;
  // Installed before the box opens, because the call below does not return until the box closes.
  // The script reads the captions and then presses Cancel; done keeps a second call from doing it
  // again.
  pel_set_idle_script([&](HWND modal) {
    if (done) return false;
    done = true;
    owner = ::GetWindow(modal, GW_OWNER);
    for (int id : {IDOK, IDCANCEL}) {
      char16_t text[64] = {};
      ::GetWindowTextW(::GetDlgItem(modal, id), text, 64);
      seen += std::u16string(text) + u";";
    }
    ::SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  const int answer = ShowLocalizedMessageBox(kLangJapanese, nullptr, u"IDS_MSG_EXIT_CONFIRM", 644, u"IDS_ERR_TITLE",
                                             574, 1, 0, 0);
  EXPECT_EQ(owner, nullptr);
  // The narrowed comparison gives a readable failure message, but it turns the Japanese letters
  // into '?', so the exact comparison follows.
  EXPECT_EQ(Narrow(seen), Narrow(u"OK(&O);\u30AD\u30E3\u30F3\u30BB\u30EB(&C);"));
  EXPECT_EQ(seen, u"OK(&O);\u30AD\u30E3\u30F3\u30BB\u30EB(&C);");
  // 2 is IDCANCEL, the button the script pressed.
  EXPECT_EQ(answer, 2);
}

}  // namespace uihelperstest
