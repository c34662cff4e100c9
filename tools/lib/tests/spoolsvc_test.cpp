// The engine's spooler restarts, read from the service stand-in's log, with
// the platform clock fixed so that slow services take no real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "platform/winfile.h"
#include "platform/winsvc.h"

namespace {

struct ServiceLab {
  // First, so that the root below lies in it too.
  OwnTmpDir tmp;
  ServiceLab() {
    std::filesystem::create_directories(version.env.root() + "/services");
    ::setenv("PEL_FAKE_TIME", "2026-03-02 09:00:00", 1);
    TzLu_SetExitCode(0);
  }
  ~ServiceLab() { ::unsetenv("PEL_FAKE_TIME"); }
  void declare(const std::string& name, const std::string& text) {
    put_file(version.env.root() + "/services/" + name, text);
  }
  // "stop D@0;stop Spooler@0;..." with the clock relative to the first entry.
  std::string log() const {
    std::istringstream in(read_file(version.env.root() + "/services/.log"));
    std::string out, change, name;
    long long at = 0, first = -1;
    while (in >> at >> change >> name) {
      if (first < 0) first = at;
      out += change + " " + name + "@" + std::to_string(at - first) + ";";
    }
    return out;
  }
  DWORD state(const char16_t* name) {
    SC_HANDLE m = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE s = OpenServiceW(m, name, SERVICE_QUERY_STATUS);
    SERVICE_STATUS st{};
    QueryServiceStatus(s, &st);
    CloseServiceHandle(s);
    CloseServiceHandle(m);
    return st.dwCurrentState;
  }
  VersionEnv version{"5.1"};
};

TEST(SpoolerRestart, OrderWaitsAndFailures) {
  if (geteuid() != 0) GTEST_SKIP() << "changing services takes an administrator";
  struct Case {
    const char* what;
    const char* spooler;
    const char* dependant;
    int result;
    int exitCode;
    const char* log;
    const char* other = "";  // a second dependant E
  } cases[] = {
      {"a running dependant stops first and starts last; a stopped one is untouched", "State=Running\n",
       "State=Running\nDependOnService=Spooler\n", 1, 0,
       "stop D@0;stop Spooler@0;start Spooler@1000;start D@2000;"},
      // The hint of 12 s is waited as 5 s steps: seen stopped at 20 s, not 24.
      {"a long hint is cut to 5 s", "State=Running\nStopTime=20000\nWaitHint=12000\n", "State=Stopped\n", 1, 0,
       "stop Spooler@0;start Spooler@21000;"},
      {"no hint is waited as 1 s", "State=Running\nStopTime=2500\nWaitHint=0\n", "State=Stopped\n", 1, 0,
       "stop Spooler@0;start Spooler@4000;"},
      // Given up after 30 s; both run again, the spooler's start taking over
      // its pending stop.
      {"a stop pending 40 s fails and leaves both running", "State=Running\nStopTime=40000\n",
       "State=Running\nDependOnService=Spooler\n", 0, -1,
       "stop D@0;stop Spooler@0;start Spooler@30000;start D@31000;"},
      // Started Spooler, E, D: E's start fails its tries; D still runs.
      {"a start that fails leaves the rest up", "State=Running\n", "State=Running\nDependOnService=Spooler\n", 0,
       -1, nullptr, "State=Running\nDependOnService=Spooler\nFailStarts=15\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceLab lab;
    lab.declare("Spooler", c.spooler);
    lab.declare("D", c.dependant);
    lab.declare("Tray", "State=Stopped\nDependOnService=Spooler\n");
    if (*c.other) lab.declare("E", c.other);
    CTzLuInst engine;
    engine.SetSilentMode(1);
    EXPECT_EQ(engine.RebootSpooler(), c.result);
    EXPECT_EQ(TzLu_GetExitCode(), c.exitCode);
    if (c.log) {
      EXPECT_EQ(lab.log(), c.log);
    }
    EXPECT_EQ(lab.state(u"Spooler"), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(lab.state(u"Tray"), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(lab.log().find("Tray"), std::string::npos);
    if (*c.other) {
      EXPECT_EQ(lab.state(u"D"), static_cast<DWORD>(SERVICE_RUNNING));
    }
  }
}

TEST(SpoolerRestart, InitStartsAStoppedSpoolerOnNtKindsOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "changing services takes an administrator";
  for (const char* version : {"5.1", "5.3"}) {
    SCOPED_TRACE(version);
    ServiceLab lab;
    put_file(lab.version.env.root() + "/config/platform.ini", std::string("[System]\nVersion=") + version + "\n");
    lab.declare("Spooler", "State=Stopped\nStartTime=3000\n");
    CTzLuInst engine;
    engine.SetSilentMode(1);
    EXPECT_EQ(engine.InitSpooler(), 1);
    const bool nt = std::string(version) == "5.1";
    EXPECT_EQ(lab.state(u"Spooler"), static_cast<DWORD>(nt ? SERVICE_RUNNING : SERVICE_STOPPED));
  }
}

// The message boxes of this process so far, from the per-user temporary folder.
std::string restart_boxes() {
  WCHAR buf[1024] = {};
  const DWORD length = GetTempPathW(1024, buf);
  return read_file(length ? n(buf) + "/msgbox.log" : std::string());
}

// Not silent, the failures say which they are: text 7 for the stop, text 8
// for the start.
TEST(SpoolerRestart, AFailureShowsItsText) {
  if (geteuid() != 0) GTEST_SKIP() << "changing services takes an administrator";
  struct {
    const char* spooler;
    const char* text;
  } cases[] = {{"State=Running\nStopTime=40000\n", "The print spooler could not be stopped."},
               {"State=Running\nFailStarts=15\n", "The print spooler could not be started again."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ServiceLab lab;
    lab.declare("Spooler", c.spooler);
    const size_t before = restart_boxes().size();
    CTzLuInst engine;
    engine.SetUserLangID(1033);
    EXPECT_EQ(engine.RebootSpooler(), 0);
    EXPECT_NE(restart_boxes().substr(before).find(c.text), std::string::npos) << restart_boxes();
  }
}

// The stand-in's spooler without a service record is always up.
TEST(SpoolerRestart, AnUndeclaredSpoolerNeedsNoRestart) {
  ServiceLab lab;
  CTzLuInst engine;
  engine.SetSilentMode(1);
  EXPECT_EQ(engine.RebootSpooler(), 1);
  EXPECT_EQ(engine.InitSpooler(), 1);
  EXPECT_EQ(TzLu_GetExitCode(), 0);
}

TEST(SpoolerRestart, PelluRestartsTheSpooler) {
  if (geteuid() != 0) GTEST_SKIP() << "changing services takes an administrator";
  ServiceLab lab;
  lab.declare("Spooler", "State=Running\n");
  lab.declare("D", "State=Running\nDependOnService=Spooler\n");
  int status = -1;
  run(quoted(bin_folder() + "/pellu") + " restart-spooler", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lab.log(), "stop D@0;stop Spooler@0;start Spooler@1000;start D@2000;");
  lab.declare("Spooler", "State=Running\nStopTime=40000\n");
  run(quoted(bin_folder() + "/pellu") + " restart-spooler 2>/dev/null", &status);
  EXPECT_EQ(status, 255);
}

}  // namespace
