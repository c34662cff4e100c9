// Restarting the spooler and its dependents through a service manager whose
// services stop slowly, fail to start or fail to stop as the case says.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core_test_util.h"
#include "platform/wintime.h"
#include "system/spooler_restart.h"

namespace {

using namespace setupcore;
using coretest::u8;

struct FakeService {
  DWORD state = kServiceRunning;
  std::vector<std::u16string> dependents;
  DWORD stopTakesMs = 0;
  bool stopRefused = false;
  int startFailures = 0;
  DWORD changeAt = 0;
};

class FakeManager : public ServiceManager {
 public:
  std::map<std::u16string, FakeService> services;
  std::vector<std::string> calls;
  bool managerOpens = true;

  bool OpenManager() override { return managerOpens; }
  void CloseManager() override {}
  bool OpenService(const std::u16string& name) override {
    open_ = services.count(name) ? &services[name] : nullptr;
    name_ = name;
    return open_ != nullptr;
  }
  void CloseService() override { open_ = nullptr; }
  bool Dependents(std::vector<std::pair<std::u16string, DWORD>>* out) override {
    for (const std::u16string& d : open_->dependents) out->emplace_back(d, services[d].state);
    return true;
  }
  bool ControlStop() override {
    calls.push_back("stop " + u8(name_));
    if (open_->stopRefused) return false;
    open_->state = kServiceStopPending;
    open_->changeAt = GetTickCount() + open_->stopTakesMs;
    return true;
  }
  bool Start() override {
    calls.push_back("start " + u8(name_));
    if (open_->startFailures > 0) {
      --open_->startFailures;
      return false;
    }
    open_->state = kServiceStartPending;
    open_->changeAt = GetTickCount() + 500;
    return true;
  }
  bool Query(ServiceState* state) override {
    if (GetTickCount() >= open_->changeAt) {
      if (open_->state == kServiceStopPending) open_->state = kServiceStopped;
      if (open_->state == kServiceStartPending) open_->state = kServiceRunning;
    }
    state->currentState = open_->state;
    state->waitHint = 2000;
    return true;
  }

 private:
  FakeService* open_ = nullptr;
  std::u16string name_;
};

TEST(CoreSpoolerRestart, StopsAndStartsAndNeverLeavesItStopped) {
  setenv("PEL_FAKE_TIME", "2026-01-01 00:00:00", 1);
  struct Case {
    const char* name;
    std::function<void(FakeManager&)> setup;
    bool result;
    std::vector<std::string> calls;
    DWORD spoolerAtEnd;
  } cases[] = {
      {"no dependents: the spooler alone", [](FakeManager&) {}, true, {"stop Spooler", "start Spooler"},
       kServiceRunning},
      {"a running dependent stops first and starts last",
       [](FakeManager& m) {
         m.services[u"Spooler"].dependents = {u"Fax", u"Old"};
         m.services[u"Old"].state = kServiceStopped;
       },
       true, {"stop Fax", "stop Spooler", "start Spooler", "start Fax"}, kServiceRunning},
      {"a stop slower than 30 s: given up, spooler started again",
       [](FakeManager& m) { m.services[u"Spooler"].stopTakesMs = 40000; }, false, {"stop Spooler", "start Spooler"},
       kServiceRunning},
      {"a stop of 20 s is waited for", [](FakeManager& m) { m.services[u"Spooler"].stopTakesMs = 20000; }, true,
       {"stop Spooler", "start Spooler"}, kServiceRunning},
      {"a failing first start: started once more",
       [](FakeManager& m) { m.services[u"Spooler"].startFailures = 1; }, false, {"stop Spooler", "start Spooler",
       "start Spooler"}, kServiceRunning},
      {"a dependent that will not stop: the spooler is left alone",
       [](FakeManager& m) {
         m.services[u"Spooler"].dependents = {u"Fax"};
         m.services[u"Fax"].stopRefused = true;
       },
       false, {"stop Fax"}, kServiceRunning},
      {"no service manager", [](FakeManager& m) { m.managerOpens = false; }, false, {}, kServiceRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeManager m;
    m.services[u"Spooler"];
    m.services[u"Fax"];
    m.services[u"Old"];
    c.setup(m);
    EXPECT_EQ(RestartSpooler(m), c.result);
    EXPECT_EQ(m.calls, c.calls);
    EXPECT_EQ(m.services[u"Spooler"].state, c.spoolerAtEnd);
  }
  unsetenv("PEL_FAKE_TIME");
}

}  // namespace
