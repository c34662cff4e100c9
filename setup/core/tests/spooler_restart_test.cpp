// Restarting the spooler and its dependents over services the test declares
// by state file, with the platform clock fixed so slow services cost no
// real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core_test_util.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/winspool.h"
#include "root_env.h"
#include "system/spooler_queries.h"
#include "system/spooler_restart.h"

namespace {

using namespace setupcore;

class Services {
 public:
  Services() {
    std::filesystem::create_directories(env_.root() + "/services");
    ::setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
  }
  ~Services() { ::unsetenv("PEL_FAKE_TIME"); }
  void declare(const std::string& name, const std::string& text) {
    write_file(env_.root() + "/services/" + name, text);
  }
  // The state the platform answers now; 0 when it cannot be asked.
  DWORD state(const char16_t* name) const {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceW(manager, reinterpret_cast<LPCWSTR>(name), SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    const DWORD out = service && QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
    if (service) CloseServiceHandle(service);
    if (manager) CloseServiceHandle(manager);
    return out;
  }

 private:
  RootEnv env_;
};

TEST(CoreSpoolerRestart, StopsAndStartsAndNeverLeavesTheSpoolerStopped) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> declared;  // besides nothing: each service's file
    bool result;
    std::map<std::u16string, DWORD> after;
  } cases[] = {
      {"the spooler alone", {{"Spooler", "State=Running\n"}}, true, {{u"Spooler", SERVICE_RUNNING}}},
      {"a running dependent is stopped first and started again; a stopped one stays stopped",
       {{"Spooler", "State=Running\n"},
        {"Fax", "State=Running\nDependOnService=Spooler\nStopTime=3000\nStartTime=2000\n"},
        {"Old", "State=Stopped\nDependOnService=Spooler\n"}},
       true,
       {{u"Spooler", SERVICE_RUNNING}, {u"Fax", SERVICE_RUNNING}, {u"Old", SERVICE_STOPPED}}},
      {"a stop of 20 s is waited for", {{"Spooler", "State=Running\nStopTime=20000\n"}}, true,
       {{u"Spooler", SERVICE_RUNNING}}},
      {"a stop slower than 30 s: given up, the spooler started again",
       {{"Spooler", "State=Running\nStopTime=40000\n"}}, false, {{u"Spooler", SERVICE_RUNNING}}},
      {"a failing first start: the spooler started once more",
       {{"Spooler", "State=Running\nFailStarts=1\nStartTime=1000\n"}}, false, {{u"Spooler", SERVICE_RUNNING}}},
      {"a dependent whose start fails: the spooler still runs",
       {{"Spooler", "State=Running\n"}, {"Fax", "State=Running\nDependOnService=Spooler\nFailStarts=1\n"}},
       false, {{u"Spooler", SERVICE_RUNNING}, {u"Fax", SERVICE_STOPPED}}},
      {"a stopped spooler: the stop is refused, the spooler started", {{"Spooler", "State=Stopped\n"}}, false,
       {{u"Spooler", SERVICE_RUNNING}}},
      {"no spooler declared", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services services;
    for (const auto& [name, text] : c.declared) services.declare(name, text);
    EXPECT_EQ(RestartSpooler(), c.result);
    for (const auto& [name, state] : c.after) EXPECT_EQ(services.state(name.c_str()), state) << coretest::u8(name);
  }
}

// The engine's spooler questions fail with RPC_S_SERVER_UNAVAILABLE while the
// spooler is stopped, and answer again once a restart has brought it back.
TEST(CoreSpoolerRestart, SpoolerCallsFailWhileItIsStopped) {
  Services services;
  services.declare("Spooler", "State=Stopped\n");
  DWORD needed = 0, count = 0;
  SetLastError(0);
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
  EXPECT_FALSE(PortExists(u"FILE:"));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
  EXPECT_FALSE(RestartSpooler());  // the stop is refused, then the spooler is started
  EXPECT_EQ(services.state(u"Spooler"), SERVICE_RUNNING);
  EXPECT_TRUE(PortExists(u"FILE:"));
}

}  // namespace
