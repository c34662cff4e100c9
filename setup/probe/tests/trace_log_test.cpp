// The trace log: when it is on, where it goes, and its exact lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "config/trace_log.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// A medium whose host program is medium/setup/pelinstall.
struct Medium {
  RootEnv env;
  std::string setup = env.dir() / "medium/setup";
  std::string ini = setup + "/ComDLL/SubDLL/pelprobe.ini";
  Medium(const std::string& logging) {
    fs::create_directories(setup + "/ComDLL/SubDLL");
    fs::create_directories(env.root());
    writeFile(ini, logging);
  }
  CTraceLog log() const { return CTraceLog(u16(ini), u"pelprobe.log", u16(setup + "/pelinstall")); }
  std::string marker() const { return env.root() + "/users/Public/Documents/pelinstall.logging"; }
};

std::string contents(const std::string& path) { return read_file(path); }

TEST(TraceLog, SwitchedOnOnlyByOnOrMarker) {
  struct Case {
    const char* logging;
    bool on;
  } cases[] = {
      {"[Logging]\nLogEnabled=on\n", true},
      {"[Logging]\nLogEnabled=ON\n", true},
      {"[Logging]\nLogEnabled=1\n", false},
      {"[Logging]\nLogEnabled=OFF\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logging);
    Medium m(c.logging);
    CTraceLog log = m.log();
    EXPECT_EQ(log.Enabled(), c.on);
    TraceStream s = log.OpenStream();
    EXPECT_EQ(s.IsOpen(), c.on);
    EXPECT_EQ(log.WriteLine(s, true, u"Initialize start") != FALSE, c.on);
    EXPECT_EQ(fs::exists(m.setup + "/ComDLL/log/prb001.log"), c.on);
    // Off: nothing made, not even the folder.
    if (!c.on) {
      EXPECT_FALSE(fs::exists(m.setup + "/ComDLL/log"));
    }
  }
}

TEST(TraceLog, LinesAreByteExact) {
  Medium m("[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
  // A Western code page: the CJK character has no byte there.
  fs::create_directories(m.env.root() + "/config");
  writeFile(m.env.root() + "/config/platform.ini", "[CodePage]\nANSI=1252\n");
  CTraceLog log = m.log();
  {
    TraceStream s = log.OpenStream();
    ASSERT_TRUE(s.IsOpen());
    log.WriteLine(s, true, u"%s end, return value is %s", u"Initialize", u"TRUE");
    log.Write(s, true, true, u"    %s start", u"CPrinter::LoadModelFile");
    log.WriteLine(s, false, u"reply 50&per45E; done");
    log.Write(s, false, false, u"reply 50&per45E; kept");
    log.WriteLine(s, false, u"two\nlines");
    log.WriteLine(s, false, u"name \u4e2d");
  }
  const std::string text = contents(m.setup + "/ComDLL/trace.log");
  const std::string blanks23(23, ' ');
  std::regex expected(
      "\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}    Initialize end, return value is TRUE\r\n"
      " {11}\\d{2}:\\d{2}:\\d{2}        CPrinter::LoadModelFile start\r\n" +
      blanks23 + "reply 50% done\r\n" + blanks23 + "reply 50&per45E; kept\r\n" + blanks23 + "two\r\nlines\r\n" +
      blanks23 + "name \\?\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(TraceLog, MarkerFolderTakesTheLog) {
  Medium m("");
  fs::create_directories(m.marker());
  CTraceLog log = m.log();
  EXPECT_TRUE(log.Enabled());
  {
    TraceStream s = log.OpenStream();
    EXPECT_TRUE(log.WriteLine(s, false, u"EnumTarget start"));
  }
  EXPECT_EQ(contents(m.marker() + "/pelprobe.log"), std::string(23, ' ') + "EnumTarget start\r\n");
  // Seen once, kept until the object goes.
  fs::remove_all(m.marker());
  log.Refresh();
  EXPECT_TRUE(log.Enabled());
}

// A marker that is a link, someone else's folder or a folder open to all
// never takes the log: it lies in a folder every user may write.
TEST(TraceLog, MarkerFolderOnlyAsTheUsersOwn) {
  struct Case {
    const char* name;
    bool needsRoot;
    void (*arrange)(const Medium&);
  } cases[] = {
      {"a link to another folder", false,
       [](const Medium& m) {
         fs::create_directories(m.env.dir() / "victim-folder");
         fs::create_directories(fs::path(m.marker()).parent_path());
         fs::create_symlink(m.env.dir() / "victim-folder", m.marker());
       }},
      {"writable by all", false,
       [](const Medium& m) {
         fs::create_directories(m.marker());
         chmod(m.marker().c_str(), 0777);
       }},
      {"writable by all, sticky", false,
       [](const Medium& m) {
         fs::create_directories(m.marker());
         chmod(m.marker().c_str(), 01777);
       }},
      {"another user's", true,
       [](const Medium& m) {
         fs::create_directories(m.marker());
         if (chown(m.marker().c_str(), 65534, 65534) != 0) FAIL() << "chown";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;
    Medium m("");
    c.arrange(m);
    CTraceLog log = m.log();
    TraceStream s = log.OpenStream();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(log.WriteLine(s, false, u"secret"));
    EXPECT_FALSE(fs::exists(m.env.dir() / "victim-folder/pelprobe.log"));
    EXPECT_FALSE(fs::exists(m.marker() + "/pelprobe.log"));
  }
}

TEST(TraceLog, RefusesUnsafePlaces) {
  struct Case {
    const char* name;
    void (*arrange)(const Medium&);
  } cases[] = {
      // Only the last level of LogFile's folder is made.
      {"two missing levels", [](const Medium&) {}},
      {"link at the end",
       [](const Medium& m) {
         fs::create_directories(m.setup + "/ComDLL/a/b");
         writeFile(m.env.dir() / "victim", "");
         fs::create_symlink(m.env.dir() / "victim", m.setup + "/ComDLL/a/b/x.log");
       }},
      {"folder writable by others",
       [](const Medium& m) {
         fs::create_directories(m.setup + "/ComDLL/a/b");
         chmod((m.setup + "/ComDLL/a").c_str(), 0777);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Medium m("[Logging]\nLogEnabled=ON\nLogFile=a\\b\\x.log\n");
    c.arrange(m);
    CTraceLog log = m.log();
    TraceStream s = log.OpenStream();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(log.WriteLine(s, false, u"secret"));
    EXPECT_EQ(contents(m.env.dir() / "victim"), "");
  }
}

}  // namespace
