// diskwright's start-up: the model data, the texts' language and help file,
// the program folder's length, the administrator, the supported printers and
// one instance at a time. The program runs as its own process from a folder
// laid like the medium's; its message boxes, unscripted, say what they show
// on standard error.
#include "ui_lab.h"
#include "platform/winsync.h"
#include "tzludwrightapp.h"

namespace {

using namespace uilab;

// A program folder holding the tools and the medium's drivers, on a root
// without printers; `dir` may be given a length of its own.
struct Program {
  explicit Program(const std::string& dir) : folder(dir) {
    fs::create_directories(folder);
    const std::string medium = bin_folder() + "/../medium";
    for (const char* f : {"diskwright", "diskwright.res", "LuUI.so", "LuUI.res", "LuDll.so", "LuRes.res", "LuSUTINI.so",
                          "SUT.INI", "PATH.INI", "setu_", "Elevrun", "Credvault.so"})
      fs::copy_file(medium + "/" + f, folder + "/" + f);
    run("cp -al " + ::quoted(medium + "/drivers") + " " + ::quoted(folder + "/"));
  }
  // Its standard error; the status in *status. The loader finds the
  // platform's libraries, not the tools' modules beside the test.
  std::string start(const std::string& root, const std::string& user = "", int* status = nullptr) const {
    const std::string libs = folder + ".lib";
    if (!fs::exists(libs)) {
      fs::create_directories(libs);
      for (const auto& e : fs::directory_iterator(bin_folder()))
        if (e.path().filename().string().rfind("lib", 0) == 0 && e.path().extension() == ".so")
          fs::create_symlink(e.path(), libs + "/" + e.path().filename().string());
    }
    const std::string who = user.empty() ? "" : "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ";
    return run(who + "env LD_LIBRARY_PATH=" + ::quoted(libs) + " PEL_ROOT=" + ::quoted(root) +
                   " timeout 60 " + ::quoted(folder + "/diskwright") + " 2>&1 >/dev/null",
               status);
  }
  std::string folder;
};

std::string box(const std::string& caption, const std::string& text) {
  return "MessageBoxW: unscripted message box \"" + caption + "\": " + text + "\n";
}

const std::string kApp = "PEL Setup Disk Creator";

TEST(DiskwrightStartup, EachCheckEndsWithItsText) {
  RootEnv env;
  put_file(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
  struct Case {
    const char* name;
    std::function<void(Program&)> change;
    std::string user;
    std::string said;
  } cases[] = {
      {"model-data library missing", [](Program& p) { fs::remove(p.folder + "/LuSUTINI.so"); }, "",
       box("diskwright", "Fail to load SUT INI module!")},
      // No families, and no INF that would add one.
      {"model data empty",
       [](Program& p) {
         put_file(p.folder + "/SUT.INI", "[Common]\nVersion=1.00\nFamilies=0\n");
         fs::remove_all(p.folder + "/drivers");
         fs::remove(p.folder + "/PATH.INI");
       },
       "",
       box("diskwright", "Fail to load SUT INI File!")},
      {"not root", nullptr, "65534", box(kApp, "Only an administrator can upgrade printer drivers.")},
      {"no printer of a supported model", nullptr, "",
       box(kApp, "No printer of a model this program supports is installed.")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(env.dir() / (std::string("p-") + std::to_string(&c - cases)));
    if (c.change) c.change(p);
    if (!c.user.empty()) run("chmod -R a+rX " + ::quoted(env.dir().path()));
    EXPECT_EQ(p.start(env.root(), c.user), c.said);
  }
}

// The program folder may be 220 bytes long, not 221 (text 363).
TEST(DiskwrightStartup, ProgramFolderOfTwoHundredTwentyBytes) {
  RootEnv env;
  put_file(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
  for (const size_t length : {size_t(220), size_t(221)}) {
    SCOPED_TRACE(length);
    std::string dir = env.dir() / "q";
    dir += std::string(length - dir.size(), 'x');
    ASSERT_EQ(dir.size(), length);
    Program p(dir);
    EXPECT_EQ(p.start(env.root()),
              length == 220 ? box(kApp, "No printer of a model this program supports is installed.")
                            : box(kApp, "The folder of this program has too long a path. Copy it to a shorter one and start it again."));
  }
}

// A second start while the first holds the program's lock ends at once,
// showing nothing.
TEST(DiskwrightStartup, SecondStartEndsAtOnce) {
  RootEnv env;
  put_file(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
  Program p(env.dir() / "p");
  HANDLE first = CreateMutexW(nullptr, FALSE, w("diskwright:" + kApp).c_str());
  ASSERT_NE(first, nullptr);
  int status = -1;
  EXPECT_EQ(p.start(env.root(), "", &status), "");
  EXPECT_EQ(status, 0);
  CloseHandle(first);
  EXPECT_EQ(p.start(env.root()), box(kApp, "No printer of a model this program supports is installed."));
}

// The tool and the libraries its windows stand on load no drawing library
// before something is drawn (cairo, pixman, fontconfig, and the X11 ones
// cairo brings), as ldd lists them; the engine opens them at its first path,
// picture or font list. Nor Little CMS, which the spooler opens at the first
// colour profile it checks.
TEST(DiskwrightStartup, LoadsNoDrawingLibraryAtItsStart) {
  const std::string medium = bin_folder() + "/../medium";
  for (const std::string& file : {medium + "/diskwright", medium + "/LuUI.so", bin_folder() + "/LuDll.so",
                                  bin_folder() + "/libpeluser.so", bin_folder() + "/libpelgdi.so",
                                  bin_folder() + "/libpelspooler.so"}) {
    SCOPED_TRACE(file);
    int status = -1;
    const std::string listed =
        run("env LD_LIBRARY_PATH=" + ::quoted(bin_folder()) + " ldd " + ::quoted(file) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << listed;
    EXPECT_NE(listed.find("libpelplatform.so"), std::string::npos) << listed;
    for (const char* drawing :
         {"libcairo.so", "libpixman-1.so", "libfontconfig.so", "libX11.so", "libxcb.so", "liblcms2.so"})
      EXPECT_EQ(listed.find(drawing), std::string::npos) << drawing << " in\n" << listed;
  }
}

// The language: a forced one in Wendel.ini wins; Japanese texts with the
// Japanese help file, French with the English one.
TEST(DiskwrightStartup, LanguageChoosesTextsAndHelpFile) {
  struct Case {
    const char* lang;
    const char* help;
    const char* text;
  } cases[] = {
      {"1041", "/HELP/LUHELPJP.chm", "このプログラムが対応する機種のプリンターがインストールされていません。"},
      {"1036", "/HELP/LUHELPEN.chm", "No printer of a model this program supports is installed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    RootEnv env;
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
    put_file(env.root() + "/Wendel.ini", std::string("[TZLU_LANG]\nLangID=") + c.lang + "\n");
    Program p(env.dir() / "p");
    // PATH.INI names folders for English and Japanese only: without it the
    // program's folder is searched for every language.
    fs::remove(p.folder + "/PATH.INI");
    pel_set_program_path((p.folder + "/diskwright").c_str());
    g_trace.clear();
    pel_set_msgbox_agent(uilab::box);
    {
      CTzLuDwrightApp app;
      EXPECT_FALSE(app.InitInstance());
      EXPECT_EQ(app.m_wLang, static_cast<WORD>(std::stoi(c.lang)));
    }
    pel_set_msgbox_agent(nullptr);
    pel_set_program_path(nullptr);
    WCHAR help[TZLU_MAX_PATH] = {};
    TzLu_GetHelpFilePath(help);
    EXPECT_EQ(n(help), p.folder + c.help);
    EXPECT_EQ(g_trace, (std::vector<std::string>{std::string("box: ") + c.text}));
  }
}

}  // namespace
