// Service control over the state files, with the platform clock fixed so
// that slow stops and starts take no real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/wintime.h"
#include "root_env.h"

namespace {

// Gives a test its own services folder, a fixed clock and one shared manager handle. The clock
// setting is process-wide, so two of these must not overlap.
class Services {
 public:
  Services() {
    std::filesystem::create_directories(env_.root() + "/services");
    ::setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
  }
  // The handle is closed in the body, while env_ still exists; members are destroyed after it.
  ~Services() {
    if (manager_) CloseServiceHandle(manager_);
    ::unsetenv("PEL_FAKE_TIME");
  }
  void declare(const std::string& name, const std::string& text) {
    write_file(env_.root() + "/services/" + name, text);
  }
  std::string file(const std::string& name) const { return read_file(env_.root() + "/services/" + name); }
  // Opened at first use, so a test that needs no handle makes none. All access goes beyond the
  // read rights, so IsUserAnAdmin has to agree.
  SC_HANDLE manager() {
    if (!manager_) manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    return manager_;
  }
  // The caller closes the handle. On failure it is null and GetLastError tells why.
  SC_HANDLE open(const char16_t* name, DWORD access = SERVICE_ALL_ACCESS) {
    return OpenServiceW(manager(), reinterpret_cast<LPCWSTR>(name), access);
  }
  const RootEnv& env() const { return env_; }

 private:
  RootEnv env_;
  SC_HANDLE manager_ = nullptr;
};

// Returns 0 when the query fails, which is none of the service states, so a comparison with an
// expected state fails too. `out` is then left alone.
DWORD state_of(SC_HANDLE s, SERVICE_STATUS* out = nullptr) {
  SERVICE_STATUS st{};
  if (!QueryServiceStatus(s, &st)) return 0;
  if (out) *out = st;
  return st.dwCurrentState;
}

// Each row is one service taken through a stop and a start. In the failing row the stop is
// immediate, the start stays pending for 1000 ms, and the service then ends stopped with the
// specific error as its exit code.
TEST(Services, StopsAndStartsTakeTheirTimeOnThePlatformClock) {
  struct Case {
    const char* what;
    const char* declaration;
    // What the stop call itself returns, before any time has passed.
    DWORD afterStop, stopHint;
    DWORD stopMs;  // how long until stopped
    DWORD afterStart;
    DWORD startMs;
    DWORD endState, exitCode;
  } cases[] = {
      {"quick", "State=Running\n", SERVICE_STOPPED, 0, 0, SERVICE_RUNNING, 0, SERVICE_RUNNING, 0},
      {"slow stop", "State=Running\nStopTime=40000\n", SERVICE_STOP_PENDING, 5000, 40000, SERVICE_RUNNING, 0,
       SERVICE_RUNNING, 0},
      {"slow stop, own hint", "State=Running\nStopTime=3000\nWaitHint=700\n", SERVICE_STOP_PENDING, 700, 3000,
       SERVICE_RUNNING, 0, SERVICE_RUNNING, 0},
      {"slow start", "State=Running\nStartTime=2500\n", SERVICE_STOPPED, 0, 0, SERVICE_START_PENDING, 2500,
       SERVICE_RUNNING, 0},
      {"failing start", "State=Running\nFailStarts=1\nStartTime=1000\n", SERVICE_STOPPED, 0, 0,
       SERVICE_START_PENDING, 1000, SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder and clock for each row, so no state file carries over to the next.
    Services sv;
    sv.declare("Spooler", c.declaration);
    // Written in lower case on purpose: the declared file is Spooler, and the lookup must find it
    // all the same.
    SC_HANDLE s = sv.open(u"spooler");
    ASSERT_NE(s, nullptr) << GetLastError();
    SERVICE_STATUS st{};
    ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
    EXPECT_EQ(st.dwCurrentState, c.afterStop);
    EXPECT_EQ(st.dwWaitHint, c.stopHint);
    if (c.stopMs) {
      // Tests the deadline to the millisecond. With 40000 the service is still stopping after
      // 39999 and stopped after one more. Sleep moves the fixed clock, so this takes no real time.
      Sleep(c.stopMs - 1);
      EXPECT_EQ(state_of(s), SERVICE_STOP_PENDING);
      Sleep(1);
    }
    EXPECT_EQ(state_of(s), SERVICE_STOPPED);
    ASSERT_TRUE(StartServiceW(s, 0, nullptr));
    EXPECT_EQ(state_of(s), c.afterStart);
    if (c.startMs) {
      Sleep(c.startMs - 1);
      EXPECT_EQ(state_of(s), SERVICE_START_PENDING);
      Sleep(1);
    }
    EXPECT_EQ(state_of(s, &st), c.endState);
    EXPECT_EQ(st.dwWin32ExitCode, c.exitCode);
    if (c.exitCode) {  // only the first start fails
      // FailStarts=1 was used up by the first start, so this one runs after its 1000 ms.
      ASSERT_TRUE(StartServiceW(s, 0, nullptr));
      Sleep(1000);
      EXPECT_EQ(state_of(s), SERVICE_RUNNING);
    }
    EXPECT_TRUE(CloseServiceHandle(s));
  }
}

// The stop would end at 40000 ms. The start comes at 30000, and the last look is at 50000, past
// the old deadline: still running there means that the start replaced the deadline and not just
// the state.
TEST(Services, AStartTakesOverAPendingStop) {
  Services sv;
  sv.declare("Spooler", "State=Running\nStopTime=40000\n");
  SC_HANDLE s = sv.open(u"Spooler");
  SERVICE_STATUS st{};
  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  Sleep(30000);
  // A second stop is refused while the first is pending; the start below is not.
  EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  ASSERT_TRUE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(state_of(s), SERVICE_RUNNING);
  Sleep(20000);
  EXPECT_EQ(state_of(s), SERVICE_RUNNING);
  EXPECT_FALSE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  CloseServiceHandle(s);
}

// Lists dependents in the order the call gives them, asking for the size first and then for the
// data. An empty result succeeds at the first call, so only a non-empty one must report
// ERROR_MORE_DATA.
std::vector<std::string> dependents(SC_HANDLE s, DWORD which) {
  DWORD need = 0, count = 0;
  std::vector<std::string> names;
  if (EnumDependentServicesW(s, which, nullptr, 0, &need, &count)) return names;
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  std::vector<BYTE> buffer(need);
  auto* list = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
  EXPECT_TRUE(EnumDependentServicesW(s, which, list, need, &need, &count));
  for (DWORD i = 0; i < count; ++i) {
    std::string n;
    // Converted while `buffer` is alive, because lpServiceName points into it.
    pel::utf16_to_utf8(std::u16string(list[i].lpServiceName), n);
    names.push_back(n);
  }
  return names;
}

TEST(Services, DependentsStopFirstAndStartAfter) {
  Services sv;
  sv.declare("Spooler", "State=Running\n");
  sv.declare("Fax", "DisplayName=Fax\nState=Running\nDependOnService=Spooler\n");
  sv.declare("FaxHelper", "State=Running\nDependOnService=Fax\n");
  // Two names in one entry, with a space after the comma and the first in another case: both must
  // still be recognised, since Tray is expected as a dependent of Spooler.
  sv.declare("Tray", "State=Stopped\nDependOnService=spooler, Other\n");
  sv.declare("Other", "State=Running\n");
  SC_HANDLE spooler = sv.open(u"Spooler");
  ASSERT_NE(spooler, nullptr);

  // The order matters: FaxHelper needs Fax, so it has to be stopped before it. It is listed
  // although it depends on Spooler only through Fax.
  const std::vector<std::string> active{"FaxHelper", "Fax"};
  EXPECT_EQ(dependents(spooler, SERVICE_ACTIVE), active);
  EXPECT_EQ(dependents(spooler, SERVICE_INACTIVE), std::vector<std::string>{"Tray"});
  EXPECT_EQ(dependents(spooler, SERVICE_STATE_ALL).size(), 3u);
  SC_HANDLE other = sv.open(u"OTHER");
  // The sevens show that the call writes both values even when it finds nothing. Tray is the one
  // dependent of Other and is stopped, so the active list is empty.
  DWORD need = 7, count = 7;
  EXPECT_TRUE(EnumDependentServicesW(other, SERVICE_ACTIVE, nullptr, 0, &need, &count));
  EXPECT_EQ(need, 0u);
  EXPECT_EQ(count, 0u);

  SERVICE_STATUS st{};
  EXPECT_FALSE(ControlService(spooler, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), ERROR_DEPENDENT_SERVICES_RUNNING);
  // Goes in the order of the list above; any other order would meet
  // ERROR_DEPENDENT_SERVICES_RUNNING.
  for (const char16_t* name : {u"FaxHelper", u"Fax", u"Spooler"}) {
    SC_HANDLE h = sv.open(name);
    EXPECT_TRUE(ControlService(h, SERVICE_CONTROL_STOP, &st));
    CloseServiceHandle(h);
  }
  SC_HANDLE fax = sv.open(u"Fax");
  // Refused because Spooler is stopped; starting Fax does not bring Spooler up by itself.
  EXPECT_FALSE(StartServiceW(fax, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DEPENDENCY_FAIL);
  EXPECT_TRUE(StartServiceW(spooler, 0, nullptr));
  EXPECT_TRUE(StartServiceW(fax, 0, nullptr));
  EXPECT_EQ(state_of(fax), SERVICE_RUNNING);
  // What the files say is what another process sees.
  EXPECT_NE(sv.file("Fax").find("State=Running"), std::string::npos);
  // Starting Fax leaves the services that depend on it as they were.
  EXPECT_NE(sv.file("FaxHelper").find("State=Stopped"), std::string::npos);
  // The log has the accepted changes in order, refused ones not at all.
  std::string log = sv.file(".log"), order;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find('\n', at);
    // Drops the text up to the first space of a log line and keeps the verb and name, such as stop
    // Fax. The loop relies on every line ending in a newline.
    order += log.substr(log.find(' ', at) + 1, end - log.find(' ', at) - 1) + ";";
    at = end + 1;
  }
  EXPECT_EQ(order, "stop FaxHelper;stop Fax;stop Spooler;start Spooler;start Fax;");
  for (SC_HANDLE h : {spooler, other, fax}) CloseServiceHandle(h);
}

TEST(Services, BadNamesFilesAndCallsAreRefused) {
  Services sv;
  sv.declare("Damaged", "State=Sideways\n");
  // The State line is valid; the 70000 filler bytes are what gets this file refused.
  sv.declare("Huge", "State=Running\n;" + std::string(70000, 'x') + "\n");
  sv.declare("Spooler", "State=Running\n");
  struct Case {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"NoSuch", ERROR_SERVICE_DOES_NOT_EXIST}, {u"../services/Spooler", ERROR_INVALID_NAME},
      {u".lock", ERROR_INVALID_NAME},            {u"", ERROR_INVALID_NAME},
      {u"Damaged", ERROR_SERVICE_STATE_DAMAGED}, {u"Huge", ERROR_SERVICE_STATE_DAMAGED},
  };
  for (const Case& c : cases) {
    // Clears the error of the round before, which could otherwise satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(sv.open(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(OpenSCManagerW(u"otherhost", nullptr, SC_MANAGER_CONNECT), nullptr);
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);

  SC_HANDLE readOnly = sv.open(u"Spooler", SERVICE_QUERY_STATUS);
  ASSERT_NE(readOnly, nullptr);
  SERVICE_STATUS st{};
  EXPECT_FALSE(ControlService(readOnly, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // This handle lacks the stop right too, but the unknown control code is reported first.
  EXPECT_FALSE(ControlService(readOnly, 77, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
  // A manager handle is valid, yet not a service handle.
  EXPECT_FALSE(StartServiceW(sv.manager(), 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseServiceHandle(readOnly));
  EXPECT_FALSE(CloseServiceHandle(readOnly));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(sv.file("Damaged"), "State=Sideways\n");  // left as it was
}

TEST(Services, ClientsAskWhetherTheServiceIsUp) {
  struct Case {
    const char* declaration;  // null: no services folder
    bool available;
  } cases[] = {
      {nullptr, true},
      {"", true},  // folder, but the spooler not declared
      {"State=Running\n", true},
      {"State=Stopped\n", false},
      {"State=Running\nStopTime=5000\n", false},  // stopped below
      {"State=Nonsense\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration ? c.declaration : "(none)");
    // Uses RootEnv and not the Services class, which would create the folder that the first row
    // needs absent.
    RootEnv env;
    ::setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    if (c.declaration) {
      std::filesystem::create_directories(env.root() + "/services");
      // The empty declaration makes the folder but no file, which tests the undeclared service
      // apart from the missing folder.
      if (*c.declaration) write_file(env.root() + "/services/Spooler", c.declaration);
    }
    if (c.declaration && std::string(c.declaration).find("StopTime") != std::string::npos) {
      SC_HANDLE m = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
      // The stop right alone is enough, though ControlService also fills in the status.
      SC_HANDLE s = OpenServiceW(m, u"Spooler", SERVICE_STOP);
      SERVICE_STATUS st{};
      ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));  // now pending
      CloseServiceHandle(s);
      CloseServiceHandle(m);
    }
    EXPECT_EQ(pel_service_available("Spooler"), c.available);
    ::unsetenv("PEL_FAKE_TIME");
  }
}

}  // namespace
