// The dispatcher as a host sees it: the host program in folder A with its
// ComDLL, the dispatcher in folder B (whose own ComDLL holds a decoy that
// must never be loaded), the test plug-ins copied in under chosen names.
// The copies find the platform library through LD_LIBRARY_PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell_run.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Plugin {
  const char* built;  // PEL_HUB_NOINIT, _INIT0 or _INIT1
  const char* name;   // its file name in ComDLL, in the order created
  mode_t mode = 0755;
};

struct Case {
  const char* what;
  std::vector<Plugin> plugins;
  const char* calls;
  const char* terminateResult;
  const char* results;  // the host's lines
  const char* log;      // the plug-ins' lines
};

const char* kNoInit = PEL_HUB_NOINIT;
const char* kInit0 = PEL_HUB_INIT0;
const char* kInit1 = PEL_HUB_INIT1;

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void install(const std::string& from, const std::string& to, mode_t mode) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  ::chmod(to.c_str(), mode);
}

TEST(Hub, BindsTheFirstPluginOfTheHostFolderThatInitialises) {
  const std::vector<Case> cases = {
      {"empty ComDLL", {}, "init enum get term", "1", "init=0\nenum=0\nget=0\nterm=0\n", ""},
      {"one without Initialize before one that initialises",
       {{kInit1, "b.so"}, {kNoInit, "a.so"}},
       "init enum term",
       "1",
       "init=1\nenum=7\nterm=1\n",
       "load a.so\nunload a.so\nload b.so\nInitialize b.so\nEnumTarget b.so\nTerminate b.so\nunload b.so\n"},
      {"two that initialise: name order without case, not creation order",
       {{kInit1, "B.so"}, {kInit1, "a.so"}},
       "init term",
       "1",
       "init=1\nterm=1\n",
       "load a.so\nInitialize a.so\nTerminate a.so\nunload a.so\n"},
      {"letters before the signs between Z and a, as Windows folds case",
       {{kInit1, "_plug.so"}, {kInit1, "Yplug.so"}, {kInit1, "zplug.so"}},
       "init term",
       "1",
       "init=1\nterm=1\n",
       "load Yplug.so\nInitialize Yplug.so\nTerminate Yplug.so\nunload Yplug.so\n"},
      {"Initialize-only plug-in under InitializeEx",
       {{kInit1, "a.so"}, {kNoInit, "b.so"}},
       "initex:/settings/ get term",
       "1",
       "initex:/settings/=1\nget=1\nterm=1\n",
       "load a.so\nunload a.so\nload b.so\nInitializeEx(/settings/) b.so\nGet b.so\nTerminate b.so\nunload b.so\n"},
      {"Initialize answering 0 is unloaded",
       {{kInit0, "a.so"}},
       "init enum term",
       "1",
       "init=0\nenum=0\nterm=0\n",
       "load a.so\nInitialize a.so\nunload a.so\n"},
      {"Terminate's FALSE is passed on and the plug-in unloaded all the same",
       {{kInit1, "a.so"}},
       "init term",
       "0",
       "init=1\nterm=0\n",
       "load a.so\nInitialize a.so\nTerminate a.so\nunload a.so\n"},
      {"calls before Initialize and after Terminate; a missing export",
       {{kInit1, "a.so"}},
       "enum get action term init enum get action term enum get term",
       "1",
       "enum=0\nget=0\naction=0\nterm=0\ninit=1\nenum=7\nget=1\naction=0\nterm=1\nenum=0\nget=0\nterm=0\n",
       "load a.so\nInitialize a.so\nEnumTarget a.so\nGet a.so\nTerminate a.so\nunload a.so\n"},
      {"a second Initialize without Terminate starts a new search; the first stays loaded",
       {{kInit1, "a.so"}},
       "init init enum term",
       "1",
       "init=1\ninit=1\nenum=7\nterm=1\n",
       "load a.so\nInitialize a.so\nInitialize a.so\nEnumTarget a.so\nTerminate a.so\nunload a.so\n"},
      {"a candidate others may change is never loaded",
       {{kInit1, "a.so", 0775}, {kInit1, "b.so"}},
       "init term",
       "1",
       "init=1\nterm=1\n",
       "load b.so\nInitialize b.so\nTerminate b.so\nunload b.so\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string a = dir / "A", b = dir / "B";
    fs::create_directories(a + "/ComDLL");
    fs::create_directories(b + "/ComDLL");
    install(PEL_HUB_HOST, a + "/host", 0755);
    install(PEL_HUB_MODULE, b + "/pelhub.so", 0755);
    install(kInit1, b + "/ComDLL/decoy.so", 0755);
    for (const Plugin& p : c.plugins) install(p.built, a + "/ComDLL/" + p.name, p.mode);
    const std::string log = dir / "log";
    const ToolResult r = run_tool("LD_LIBRARY_PATH='" PEL_PLATFORM_DIR "' HUB_TEST_LOG='" + log + "' HUB_TEST_TERMINATE=" + c.terminateResult + " '" + a +
                                  "/host' '" + b + "/pelhub.so' " + c.calls);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.results);
    EXPECT_EQ(readAll(log), c.log);
  }
}

}  // namespace
