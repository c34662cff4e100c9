// The installer core's trace log: what switches it on, where it goes, and
// the marker it trusts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "core_test_util.h"
#include "log/trace_log.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;
namespace fs = std::filesystem;

// A host program medium/setup/pelinstall and a driver INI medium/pelmn.ini.
struct Host {
  RootEnv env;
  std::string setup = env.dir() / "medium/setup";
  std::string ini = env.dir() / "medium/pelmn.ini";
  std::u16string iniPath;
  Host(const std::string& logging) {
    fs::create_directories(setup);
    fs::create_directories(env.root() + "/users/Public/Documents");
    coretest::writeFile(ini, logging);
  }
  std::string marker() const { return env.root() + "/users/Public/Documents/pelinstall.logging"; }
  CTraceLog log() { return CTraceLog(&iniPath, u16(setup + "/pelinstall")); }
};

TEST(CoreTraceLog, WhereTheLogGoes) {
  struct Case {
    const char* name;
    const char* logging;
    bool marker;
    const char* file;  // below the medium folder; null: nothing written
  } cases[] = {
      {"on, no file", "[Logging]\nLogEnabled=ON\n", false, "setup/log/sclg.log"},
      {"on, own file", "[Logging]\nLogEnabled=ON\nLogFile=trace\\core.log\n", false, "setup/trace/core.log"},
      {"marker only", "", true, "@marker/pelmn.log"},
      {"marker and on", "[Logging]\nLogEnabled=ON\nLogFile=x.log\n", true, "setup/pelmn.log"},
      {"lower-case on", "[Logging]\nLogEnabled=on\n", false, nullptr},
      {"off", "[Logging]\nLogEnabled=OFF\n", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h(c.logging);
    if (c.marker) {
      ASSERT_EQ(mkdir(h.marker().c_str(), 0755), 0);
    }
    CTraceLog log = h.log();
    h.iniPath = u16(h.ini);
    TraceStream s = log.OpenStream();
    EXPECT_EQ(log.Write(s, true, true, u"%s start", u"CTargetPrinter::Test") != FALSE, c.file != nullptr);
    s = TraceStream();
    if (!c.file) {
      EXPECT_FALSE(fs::exists(h.setup + "/log"));
      continue;
    }
    std::string file = c.file;
    file = file.rfind("@marker", 0) == 0 ? h.marker() + file.substr(7) : h.env.dir() / ("medium/" + file);
    const std::string text = read_file(file);
    // Eleven blanks, the time, four blanks, the message, CR LF.
    EXPECT_TRUE(std::regex_match(text, std::regex(" {11}\\d\\d:\\d\\d:\\d\\d {4}CTargetPrinter::Test start\r\n")))
        << text;
  }
}

TEST(CoreTraceLog, OnlyTheMarkerBeforeADriverIni) {
  Host h("[Logging]\nLogEnabled=ON\n");
  CTraceLog log = h.log();
  EXPECT_FALSE(log.LoadLogging());  // no driver INI path yet
  ASSERT_EQ(mkdir(h.marker().c_str(), 0755), 0);
  EXPECT_TRUE(log.LoadLogging());
  // Once the driver INI is known its settings count too: with both, the
  // log lies in the host's folder under the INI's name.
  h.iniPath = u16(h.ini);
  TraceStream s = log.OpenStream();
  EXPECT_TRUE(log.Write(s, false, false, u"x"));
  EXPECT_EQ(read_file(h.setup + "/pelmn.log"), std::string(23, ' ') + "x\r\n");
}

// The marker's folder is the platform's all-users Documents folder, however
// long the path to the machine's root.
TEST(CoreTraceLog, MarkerBelowADeepRoot) {
  Host h("");
  h.iniPath = u16(h.ini);
  const std::string root = h.env.dir() / (std::string(120, 'r') + "/" + std::string(120, 'o') + "/root");
  fs::create_directories(root + "/users/Public/Documents/pelinstall.logging");
  setenv("PEL_ROOT", root.c_str(), 1);
  CTraceLog log = h.log();
  TraceStream s = log.OpenStream();
  EXPECT_TRUE(log.Write(s, false, false, u"deep"));
  s = TraceStream();
  EXPECT_EQ(read_file(root + "/users/Public/Documents/pelinstall.logging/pelmn.log"), std::string(23, ' ') + "deep\r\n");
}

TEST(CoreTraceLog, UntrustedMarkersAndLinksAreRefused) {
  struct Case {
    const char* name;
    int how;
  } cases[] = {{"marker writable by others", 0}, {"marker a link to a folder", 1}, {"log file a link", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h("");
    h.iniPath = u16(h.ini);
    const std::string elsewhere = h.env.dir() / "elsewhere";
    fs::create_directories(elsewhere);
    if (c.how == 0) {
      ASSERT_EQ(mkdir(h.marker().c_str(), 0777), 0);
      ASSERT_EQ(chmod(h.marker().c_str(), 0777), 0);
    } else if (c.how == 1) {
      ASSERT_EQ(symlink(elsewhere.c_str(), h.marker().c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(h.marker().c_str(), 0755), 0);
      ASSERT_EQ(symlink((elsewhere + "/victim").c_str(), (h.marker() + "/pelmn.log").c_str()), 0);
    }
    CTraceLog log = h.log();
    TraceStream s = log.OpenStream();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(log.Write(s, true, true, u"line"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}

}  // namespace
