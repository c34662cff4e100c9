// Windows Connect Now set-up with scripted backends: Native Wifi, Function
// Discovery and the WCN device answer as a script says, and the callbacks
// come from threads of the backends' own, as on Windows. The waits run on
// the fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "fakes/recording_services.h"
#include "platform/wintime.h"
#include "probe_test_util.h"
#include "protocol/communication.h"
#include "root_env.h"
#include "search/wcn_backends.h"
#include "search/wcn_setup.h"

namespace wcn_setup_test {

using namespace probe;
using namespace probe::wcn;
using namespace probe::testutil;
using probe::fakes::narrow;

// Any value will do: the scripted Wlan functions do not look at the interface they are given.
constexpr GUID kInterface = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};
// The key is a marker. The device has to receive the profile unchanged, while the trace log and
// the console output are searched for "sekrit" and may not contain it.
const char16_t kProfile[] = u"<WLANProfile><name>lab</name><keyMaterial>sekrit-key-42</keyMaterial></WLANProfile>";

// Answers from its public fields, which a test may change at any time before the call. Handles and
// interface GUIDs are ignored. By default there is one adapter and no network in range.
class ScriptedWlan : public WlanApi {
 public:
  // The functions that Has() reports as missing; empty means that all are there. The calls
  // themselves still work, so it is up to the code under test to ask Has() first.
  std::set<Function> absent;
  std::vector<WlanInterfaceInfo> interfaces{{kInterface, u"Lab adapter", 1}};
  std::vector<WlanAvailableNetwork> networks;
  // The state reported for the hosted network. 0 means unavailable and makes the profile check
  // fail.
  int32_t hosted = 1;
  std::map<std::u16string, std::u16string> profiles;
  DWORD profileFlags = 0;
  // Counts failed reads too, because the increment comes before the lookup; the retry test relies
  // on that.
  int profileReads = 0;

  bool Has(Function f) const override { return !absent.count(f); }
  DWORD WlanOpenHandle(DWORD, HANDLE* client) override {
    *client = reinterpret_cast<HANDLE>(0x71);
    return 0;
  }
  DWORD WlanCloseHandle(HANDLE) override { return 0; }
  DWORD WlanHostedNetworkInitSettings(HANDLE) override { return 0; }
  DWORD WlanHostedNetworkQueryStatus(HANDLE, int32_t* state) override {
    *state = hosted;
    return 0;
  }
  DWORD WlanEnumInterfaces(HANDLE, std::vector<WlanInterfaceInfo>* out) override {
    *out = interfaces;
    return 0;
  }
  DWORD WlanGetAvailableNetworkList(HANDLE, const GUID&, DWORD, std::vector<WlanAvailableNetwork>* out) override {
    *out = networks;
    return 0;
  }
  DWORD WlanGetProfile(HANDLE, const GUID&, const std::u16string& name, std::u16string* xml, DWORD* flags) override {
    ++profileReads;
    auto f = profiles.find(name);
    if (f == profiles.end()) return 1168;  // ERROR_NOT_FOUND
    *xml = f->second;
    *flags = profileFlags;
    return 0;
  }
  // Nothing to free: the results are handed out as copies in standard containers.
  void WlanFreeMemory(const void*) override {}
};

// A WCN device: attributes by type, a password and profile it records, and
// a Connect that answers from its own thread.
class ScriptedDevice : public WcnDevice {
 public:
  // Silent makes no callback at all, so the waiting side has to run into its own time limit.
  enum class Outcome { Succeeded, Failed, Silent };
  std::map<int32_t, std::u16string> texts{{WCN_TYPE_DEVICE_NAME, u"lab printer"},
                                          {WCN_TYPE_MANUFACTURER, u"Corvane"},
                                          {WCN_TYPE_MODEL_NAME, u"XY-200"}};
  std::vector<uint8_t> mac;  // empty: the attribute fails
  Outcome outcome = Outcome::Succeeded;
  std::string password;
  std::u16string profile;
  // Shows whether a device was ever connected to, above all one left over from an earlier search.
  int connects = 0;

  HRESULT GetStringAttribute(int32_t type, size_t maxChars, std::u16string* text) override {
    auto f = texts.find(type);
    if (f == texts.end()) return E_FAIL;
    // The buffer has to hold the terminator as well: "XY-200" has 6 characters and needs maxChars
    // of at least 7.
    if (f->second.size() + 1 > maxChars) return HRESULT_INSUFFICIENT_BUFFER;
    *text = f->second;
    return S_OK;
  }
  // The requested type is ignored, the MAC being the one byte attribute here. An empty mac makes
  // the read fail, and the search then has to use the address from the discovery update.
  HRESULT GetAttribute(int32_t, size_t maxBytes, std::vector<uint8_t>* bytes) override {
    if (mac.empty() || mac.size() > maxBytes) return E_FAIL;
    *bytes = mac;
    return S_OK;
  }
  HRESULT GetIntegerAttribute(int32_t, uint32_t* value) override {
    *value = 0x0108;
    return S_OK;
  }
  HRESULT SetNetworkProfile(const std::u16string& xml) override {
    profile = xml;
    return S_OK;
  }
  // Keeps the PIN bytes as text, so that a test can compare them with the PIN given to the search.
  HRESULT SetPassword(int32_t, const std::vector<uint8_t>& bytes) override {
    password.assign(bytes.begin(), bytes.end());
    return S_OK;
  }
  // The callback runs on another thread but is finished before Connect returns, so the result is
  // there before the caller starts to wait and the fake clock does not move. If the caller held a
  // lock that the callback needs, the join would never end.
  HRESULT Connect(std::shared_ptr<WcnConnectNotify> notify) override {
    ++connects;
    std::thread wcn([notify, this] {
      if (outcome == Outcome::Succeeded) notify->ConnectSucceeded();
      if (outcome == Outcome::Failed) notify->ConnectFailed(E_FAIL);
    });
    wcn.join();
    return S_OK;
  }
};

class ScriptedInstance : public FunctionInstance {
 public:
  std::vector<std::pair<PropertyKey, PropValue>> values;
  std::shared_ptr<WcnDevice> device;
  // A property that is not there gives S_OK with an empty value, not an error. The caller
  // therefore has to look at the value's type before it uses the content.
  HRESULT GetValue(const PropertyKey& key, PropValue* value) override {
    for (const auto& [k, v] : values)
      if (SameKey(k, key)) {
        *value = v;
        return S_OK;
      }
    *value = PropValue();
    return S_OK;
  }
  HRESULT OpenPropertyStore() override { return S_OK; }
  // Without a device the query fails; printer() below sets one for each instance.
  HRESULT QueryWcnDevice(std::shared_ptr<WcnDevice>* out) override {
    *out = device;
    return device ? S_OK : E_FAIL;
  }
};

// The type is passed separately, so a test can build a number under a type that does not fit it,
// such as category 3 as VT_LPWSTR.
PropValue number(uint16_t vt, int64_t n) {
  PropValue v;
  v.vt = vt;
  v.number = n;
  return v;
}

PropValue text(const std::u16string& t) {
  PropValue v;
  v.vt = VT_LPWSTR;
  v.text = t;
  return v;
}

// A printer as Function Discovery reports it.
std::shared_ptr<ScriptedInstance> printer(const std::u16string& maker, const std::u16string& model, int32_t configState,
                                          std::vector<uint8_t> address = {}, int64_t category = 3,
                                          uint16_t categoryType = VT_UINT) {
  auto i = std::make_shared<ScriptedInstance>();
  // Category 3 is what the search takes for a printer; the tests use 7 for something else. Config
  // state 1 stands for a printer not yet configured, 2 for a configured one.
  i->values = {{PKEY_WCN_DeviceType_Category, number(categoryType, category)},
               {PKEY_PNPX_Manufacturer, text(maker)},
               {PKEY_PNPX_ModelName, text(model)},
               {PKEY_WCN_ConfigState, number(VT_UINT, configState)}};
  // Without an address the property is left out altogether, so GetValue answers with an empty
  // value as for any unknown key.
  if (!address.empty()) {
    PropValue a;
    a.vt = VT_VECTOR | VT_UI1;
    a.bytes = address;
    i->values.push_back({PKEY_PNPX_PhysicalAddress, a});
  }
  // Each instance has a device of its own, so comparing pointers tells which printer was chosen.
  i->device = std::make_shared<ScriptedDevice>();
  return i;
}

// What a query's thread does: updates, then maybe the search-complete event.
struct Script {
  // Reported in this order, which matters when several match the model.
  std::vector<std::shared_ptr<ScriptedInstance>> updates;
  // When false and no update matches, nothing signals the search and it has to time out. Not
  // looked at when lateMs is set.
  bool complete = true;
  // The counters live here and not in the query, so they add up over several searches and can be
  // read after the query is gone.
  int queries = 0;
  int removals = 0;
  // Real milliseconds after Execute before the updates come; 0: at once.
  int lateMs = 0;
};

class ScriptedQuery : public FunctionInstanceCollectionQuery {
 public:
  // Both pointers are borrowed. The script and the sink have to outlive the query, because its
  // threads use them.
  ScriptedQuery(Script* s, FunctionDiscoveryNotification* sink) : s_(s), sink_(sink) {}
  ~ScriptedQuery() override {
    // Destroying a std::thread that is still joinable ends the program, and the thread still calls
    // the sink, so the query waits for it here.
    if (late_.joinable()) late_.join();
  }
  // Accepts the one constraint the search is meant to set and refuses any other, so a wrong name
  // or value shows up as a failed search.
  HRESULT AddQueryConstraint(const std::u16string& name, const std::u16string& value) override {
    return name == u"WCN.Discovery.SoftAP" && value == u"TRUE" ? S_OK : E_INVALIDARG;
  }
  HRESULT Execute() override {
    ++s_->queries;
    // This way sends no search-complete event, so the wait can end early only through an update.
    if (s_->lateMs) {
      // The service answers while the searcher already waits.
      late_ = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(s_->lateMs));
        for (const auto& i : s_->updates) sink_->OnUpdate(QUA_ADD, 0, i);
      });
      return E_PENDING;
    }
    // Joined before Execute returns: all updates, and the event if there is one, have arrived
    // before the searcher waits, and the fake clock stays at 0 ms. E_PENDING is returned all the
    // same, because the results come through the sink and not as a return value.
    std::thread service([this] {
      for (const auto& i : s_->updates) sink_->OnUpdate(QUA_ADD, 0, i);
      if (s_->complete) sink_->OnEvent(FD_EVENTID_SEARCHCOMPLETE, 0, u"WCN");
    });
    service.join();
    return E_PENDING;
  }

 private:
  Script* s_;
  FunctionDiscoveryNotification* sink_;
  std::thread late_;
};

// Hands out queries that share one Script. A category other than kWcnCategory is refused, so a
// search in the wrong place fails.
class ScriptedDiscovery : public FunctionDiscovery {
 public:
  explicit ScriptedDiscovery(Script* s) : s_(s) {}
  HRESULT CreateInstanceCollectionQuery(const std::u16string& category, FunctionDiscoveryNotification* sink,
                                        std::unique_ptr<FunctionInstanceCollectionQuery>* query) override {
    if (category != kWcnCategory) return E_INVALIDARG;
    *query = std::make_unique<ScriptedQuery>(s_, sink);
    return S_OK;
  }
  HRESULT RemoveInstance(int32_t, const std::u16string&) override {
    // Counted so that a test can check that a search removes its instance once.
    ++s_->removals;
    return S_OK;
  }

 private:
  Script* s_;
};

// A temporary installation with its configuration files, the scripted services and an initialised
// plug-in. The functions put into WcnBackends() capture this object, so it may not be moved, and
// its destructor has to clear them.
struct Backends {
  RootEnv env;
  // Built from env, as log is built from medium, so the order of these declarations has to stay.
  std::string medium = env.dir() / "medium";
  std::string log = medium + "/setup/ComDLL/trace.log";
  std::unique_ptr<CCommunicationIml> comm;
  ScriptedWlan wlan;
  Script script;
  DWORD major = 10, minor = 0;
  // pin is a whole line for the [Setting] section and may be empty. With scripted false the
  // system's own backends stay in place.
  explicit Backends(const std::string& pin = "PinDummy=01234565\n", bool scripted = true) {
    // From here on GetTickCount() goes by the fake clock, so a wait of minutes takes no real time
    // and the elapsed milliseconds can be compared exactly.
    setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    std::filesystem::create_directories(medium + "/setup/ComDLL/SubDLL");
    std::filesystem::create_directories(env.root());
    // The models are listed without their maker, which SUPPORT_MANUFACTURER gives. The pin line
    // goes in before the next section begins, and logging is on because the tests read the trace
    // file.
    writeFile(medium + "/setup/ComDLL/pelprobe.ini",
              "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\nMODEL_NAME_NUM=2\nMODEL_NAME_0=XY-100\nMODEL_NAME_1=XY-200\n"
              "SUPPORT_MANUFACTURER=Corvane\n" + pin +
                  "[General Setting]\nSUPPORT_CONNECTIONTYPE=NET\n[Net Prn Search]\nSYSOBJECTID_NUM=1\n"
                  "SYSOBJECTID_0=1.2.3\n[LANGUAGE]\nlan1=1033\n[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
    writeFile(medium + "/pelmn.ini", "[Setting]\nPrinter=A\nA=Corvane XY-100\n[Corvane XY-100]\nOID_PRINTER=1.2.3\n");
    // The state is shared by the whole process; without this a profile or printer found by an
    // earlier test would still be there.
    ResetState();
    if (scripted) {
      WcnEnvironment& e = WcnBackends();
      e.wlan = [this] { return &wlan; };
      e.createDiscovery = [this](std::unique_ptr<FunctionDiscovery>* out) {
        *out = std::make_unique<ScriptedDiscovery>(&script);
        return S_OK;
      };
      // Reads major and minor when called, so a test may set another Windows version after this
      // constructor.
      e.version = [this](DWORD* a, DWORD* b) {
        *a = major;
        *b = minor;
        return true;
      };
    }
    comm = std::make_unique<CCommunicationIml>(u16(medium + "/setup/ComDLL/pelprobe.so"),
                                               u16(medium + "/setup/pelinstall"));
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(comm->Initialize());
  }
  ~Backends() {
    // The plug-in goes first, while the state, the backends and the fake time are still in place.
    comm.reset();
    ResetState();
    WcnBackends() = {};
    unsetenv("PEL_FAKE_TIME");
  }
  // The computer is connected to "lab" and keeps its profile.
  void connected() {
    // Flag 3 is connected (1) and has a profile (2) together. "cafe" is kept but not connected,
    // "lab" is the first with both, and "later" has both but comes too late. Only "lab" has a
    // profile text to read.
    wlan.networks = {{u"cafe", WLAN_AVAILABLE_NETWORK_HAS_PROFILE}, {u"lab", 3}, {u"later", 3}};
    wlan.profiles = {{u"lab", kProfile}};
  }
  std::string trace() { return read_file(log); }
  // Runs the search for the configured models and returns the number of targets found.
  int enumWps() {
    const std::u16string r = u"<root><title>WPS Static-PIN Connection</title></root>";
    return comm->EnumTarget(r.c_str());
  }
  BOOL setProfile() { return comm->Set(u"<root><title>Set Wireless Network Profile</title></root>"); }
};

// At most 6 bytes are converted, which gives 12 digits and the terminator. Seven bytes are
// refused, a null pointer on either side gives E_POINTER, and a count of 0 gives an empty text.
TEST(WcnSetup, BytesToHexLimits) {
  // Has a seventh byte so that the row with count 7 names memory that exists.
  const uint8_t six[7] = {0x00, 0x1A, 0x2b, 0xC3, 0xd4, 0xFF, 0x07};
  struct Case {
    const uint8_t* bytes;
    size_t count;
    bool out;
    HRESULT result;
    const char16_t* text;
  } cases[] = {
      {six, 6, true, S_OK, u"001A2BC3D4FF"},   {six, 0, true, S_OK, u""},
      {six, 7, true, HRESULT_INSUFFICIENT_BUFFER, nullptr},
      {nullptr, 6, true, E_POINTER, nullptr}, {six, 6, false, E_POINTER, nullptr},
  };
  for (const Case& c : cases) {
    // Begins with an x, so the row with count 0 passes only if the terminator is really written.
    char16_t out[14] = {u'x'};
    EXPECT_EQ(BytesToHex(c.bytes, c.count, c.out ? out : nullptr), c.result);
    if (c.text) {
      EXPECT_EQ(std::u16string(out), c.text);
    }
  }
}

// A printer matches by its model text alone or by its full name, both without regard to case. The
// full name is maker, space, model, unless the model already begins with the maker. That prefix
// test does regard case: "CORVANE XY-100" does not begin with "Corvane", so its full name is
// "Corvane CORVANE XY-100", which matches "corvane CORVANE XY-100".
TEST(WcnSetup, OnUpdateChoosesThePrinterOfTheModel) {
  const std::vector<uint8_t> macA = {0x02, 0, 0x5E, 0x10, 0x20, 0xA1}, macB = {0x02, 0, 0x5E, 0x10, 0x20, 0xB2};
  struct Case {
    const char* name;
    std::u16string model;  // wcnModelName
    std::vector<std::shared_ptr<ScriptedInstance>> updates;
    int chosen;  // index into updates, -1 none
    // 1 when the chosen printer is already configured, which happens when no unconfigured one
    // turned up.
    int32_t configured;
    std::u16string mac;
  } cases[] = {
      {"full name of maker and model, another case", u"corvane xy-100", {printer(u"Corvane", u"XY-100", 1, macA)}, 0, 0,
       u"02005E1020A1"},
      {"the model text alone", u"XY-100", {printer(u"Corvane", u"XY-100", 1)}, 0, 0, u""},
      {"a model that begins with the maker is the full name", u"Corvane XY-100",
       {printer(u"Corvane", u"Corvane XY-100", 1)}, 0, 0, u""},
      {"no maker twice", u"Corvane Corvane XY-100", {printer(u"Corvane", u"Corvane XY-100", 1)}, -1, 0, u""},
      {"the maker's case counts for the prefix", u"corvane CORVANE XY-100",
       {printer(u"Corvane", u"CORVANE XY-100", 1)}, 0, 0, u""},
      {"without a maker", u"XY-100", {printer(u"", u"XY-100", 1)}, 0, 0, u""},
      {"another model", u"XY-100", {printer(u"Corvane", u"XY-300", 1)}, -1, 0, u""},
      {"not a printer", u"XY-100", {printer(u"Corvane", u"XY-100", 1, {}, 7)}, -1, 0, u""},
      {"a category of another type", u"XY-100", {printer(u"Corvane", u"XY-100", 1, {}, 3, VT_LPWSTR)}, -1, 0, u""},
      {"an unconfigured one replaces a configured one", u"XY-100",
       {printer(u"Corvane", u"XY-100", 2, macA), printer(u"Corvane", u"XY-100", 1, macB)}, 1, 0, u"02005E1020B2"},
      {"a configured one never replaces a chosen one", u"XY-100",
       {printer(u"Corvane", u"XY-100", 1), printer(u"Corvane", u"XY-100", 2, macB)}, 0, 0, u""},
      {"of two unconfigured the last", u"XY-100",
       {printer(u"Corvane", u"XY-100", 1, macA), printer(u"Corvane", u"XY-100", 1, macB)}, 1, 0, u"02005E1020B2"},
      {"a configured one alone", u"XY-100", {printer(u"Corvane", u"XY-100", 2, macA)}, 0, 1, u"02005E1020A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backends b;
    b.script.updates = c.updates;
    CWcnFdDiscoveryNotify notify(&b.comm->TraceLog(), c.model);
    ASSERT_EQ(notify.Init(TRUE), S_OK);
    ASSERT_EQ(notify.StartSearch(), S_OK);
    // TRUE for the rows without a match too: it says that the search ended in time, not that a
    // printer was found.
    EXPECT_TRUE(notify.WaitForSearch());
    std::shared_ptr<WcnDevice> device;
    std::u16string mac;
    EXPECT_EQ(notify.GetChosenDevice(&device, &mac), c.chosen >= 0 ? TRUE : FALSE);
    if (c.chosen >= 0) {
      EXPECT_EQ(device, c.updates[static_cast<size_t>(c.chosen)]->device);
      EXPECT_EQ(notify.ChosenConfigured(), c.configured);
    }
    // Checked for each row: empty when nothing was chosen, and also when the chosen printer has no
    // address, even if one that was passed over has.
    EXPECT_EQ(mac, c.mac);
    EXPECT_EQ(b.script.removals, 1);
  }
  // Updates other than an addition are not looked at.
  Backends b;
  // OnUpdate is called directly here, without a search, to give it an action other than QUA_ADD
  // for a printer that would match.
  CWcnFdDiscoveryNotify notify(&b.comm->TraceLog(), u"XY-100");
  ASSERT_EQ(notify.Init(FALSE), S_OK);
  EXPECT_EQ(notify.OnUpdate(1, 0, printer(u"Corvane", u"XY-100", 1)), S_OK);
  EXPECT_EQ(notify.ChosenInstance(), nullptr);
}

// The three numbers logged after bChecK_foundSSID are: a kept and connected network was found, the
// Windows version is new enough (6.0 gives 0, 6.1 gives 1), and the hosted-network functions
// exist. The answer is TRUE only when all three are 1 and the hosted network is available.
TEST(WcnSetup, CheckWirelessProfile) {
  struct Case {
    const char* name;
    DWORD major, minor;
    bool hostedFunctions;
    int32_t hosted;
    bool connectedNetwork;
    BOOL result;
    const char* logged;
  } cases[] = {
      {"Windows 10, a connected network with a profile", 10, 0, true, 1, true, TRUE, "bChecK_foundSSID: 1, 1, 1"},
      {"Windows Vista finds it but answers FALSE", 6, 0, true, 1, true, FALSE, "bChecK_foundSSID: 1, 0, 1"},
      {"Windows 7", 6, 1, true, 1, true, TRUE, "bChecK_foundSSID: 1, 1, 1"},
      {"no hosted-network functions", 10, 0, false, 1, true, FALSE, "bChecK_foundSSID: 1, 1, 0"},
      {"the hosted network unavailable", 10, 0, true, 0, true, FALSE, "wlan_hosted_network_unavailable"},
      {"profiles but none connected", 10, 0, true, 1, false, FALSE, "bChecK_foundSSID: 0, 1, 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backends b;
    b.major = c.major;
    b.minor = c.minor;
    b.wlan.hosted = c.hosted;
    // These two may be missing: the check still runs and logs a 0 for them. Without SetProfile, at
    // the end of this test, it does not start at all.
    if (!c.hostedFunctions) b.wlan.absent = {WlanApi::HostedNetworkQueryStatus, WlanApi::HostedNetworkInitSettings};
    b.connected();
    // "cafe" is kept but not connected and "street" is connected but not kept, so neither has both
    // flags.
    if (!c.connectedNetwork) b.wlan.networks = {{u"cafe", WLAN_AVAILABLE_NETWORK_HAS_PROFILE}, {u"street", 1}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckWirelessProfile(), c.result);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(b.trace().find(c.logged), std::string::npos) << b.trace();
    // The network that is kept but not connected is reported in every row, also where the check
    // ends in FALSE.
    EXPECT_NE(out.find("SUCCESS: OS has profile of cafe."), std::string::npos) << out;
    EXPECT_EQ(out.find("cafe is currently connected"), std::string::npos);
    if (c.connectedNetwork) {
      // The first network both kept and connected wins; later ones are not looked at.
      EXPECT_EQ(State().wcnProfileName, u"lab");
      EXPECT_EQ(out.find("later"), std::string::npos);
    }
  }
  // A required function missing: FALSE at once, nothing logged.
  Backends b;
  b.connected();
  b.wlan.absent = {WlanApi::SetProfile};
  EXPECT_FALSE(CheckWirelessProfile());
  EXPECT_EQ(b.trace().find("bChecK_foundSSID"), std::string::npos);
}

// Covers the return values, 0 for success and 1 for failure, and the exact waiting times of the
// search and the configuration that follows it. The order is fixed: CheckWirelessProfile() finds
// the profile name, SearchWcnDevice() finds the printer and keeps the PIN, and
// ConfigureWcnDevice() uses both.
TEST(WcnSetup, SearchAndConfigureOnTheFakeClock) {
  {
    // No check before: no profile name, 20 reads 200 ms apart, 1, no log line.
    Backends b;
    b.connected();
    const std::string before = b.trace();
    const DWORD start = GetTickCount();
    EXPECT_EQ(SearchWcnDevice("01234565"), 1);
    // The pause comes between reads and not after the last one: 19 pauses of 200 ms make 3800.
    EXPECT_EQ(GetTickCount() - start, 3800u);
    EXPECT_EQ(b.wlan.profileReads, 20);
    EXPECT_EQ(b.trace(), before);
    EXPECT_EQ(SearchWcnDevice(""), 1);
    EXPECT_EQ(SearchWcnDevice(nullptr), 1);
  }
  struct Case {
    const char* name;
    bool complete;
    // The two sources can be told apart by their case: the device's own attribute is written in
    // small letters (02005e1020ab), the address of the discovery update in capitals
    // (02005E1020CD).
    std::vector<uint8_t> attributeMac, updateMac;
    ScriptedDevice::Outcome outcome;
    int32_t search, configure;
    // Expected milliseconds on the fake clock. Only the device that never answers Connect uses up
    // the configuration's limit, 180000 ms or three minutes; a reported failure ends the wait at
    // once.
    DWORD searchMs, configureMs;
    const char16_t* mac;
  } cases[] = {
      {"search complete, the MAC attribute, connected", true, {0x02, 0, 0x5E, 0x10, 0x20, 0xAB}, {}, 
       ScriptedDevice::Outcome::Succeeded, 0, 0, 0, 0, u"02005e1020ab"},
      {"no search-complete event: the whole wait", false, {}, {0x02, 0, 0x5E, 0x10, 0x20, 0xCD},
       ScriptedDevice::Outcome::Succeeded, 0, 0, 0, 0, u"02005E1020CD"},
      {"ConnectFailed", true, {}, {0x02, 0, 0x5E, 0x10, 0x20, 0xCD}, ScriptedDevice::Outcome::Failed, 0, 1, 0, 0,
       u"02005E1020CD"},
      {"no answer to Connect: the whole wait", true, {}, {0x02, 0, 0x5E, 0x10, 0x20, 0xCD},
       ScriptedDevice::Outcome::Silent, 0, 1, 0, 180000, u"02005E1020CD"},
      {"no MAC from either", true, {}, {}, ScriptedDevice::Outcome::Succeeded, 1, 1, 0, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backends b;
    b.connected();
    ASSERT_TRUE(CheckWirelessProfile());
    State().wcnModelName = u"XY-200";
    auto p = printer(u"Corvane", u"XY-200", 1, c.updateMac);
    auto device = std::static_pointer_cast<ScriptedDevice>(p->device);
    device->mac = c.attributeMac;
    device->outcome = c.outcome;
    b.script.updates = {p};
    b.script.complete = c.complete;
    DWORD start = GetTickCount();
    EXPECT_EQ(SearchWcnDevice("01234565"), c.search);
    // A chosen printer signals the search at once.
    EXPECT_EQ(GetTickCount() - start, c.searchMs);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(State().deviceInfo.macAddress)), c.mac);
    start = GetTickCount();
    EXPECT_EQ(ConfigureWcnDevice(), c.configure);
    EXPECT_EQ(GetTickCount() - start, c.configureMs);
    // Where the search failed, as for the printer without a MAC, the device may not have been
    // given the PIN or the profile, so they are not compared.
    if (c.search == 0) {
      EXPECT_EQ(device->password, "01234565");
      EXPECT_EQ(device->profile, kProfile);
      // One search serves one configuration: the next fails at the wait.
      EXPECT_EQ(ConfigureWcnDevice(), 1);
      EXPECT_NE(b.trace().find("ERROR: WaitforconnectionResult returned the following error [0x1]"), std::string::npos);
    }
    // Neither the key nor the PIN reaches the trace log.
    EXPECT_EQ(b.trace().find("sekrit"), std::string::npos);
    EXPECT_EQ(b.trace().find("01234565"), std::string::npos);
  }
  {
    // Nothing found in the whole search wait.
    Backends b;
    b.connected();
    ASSERT_TRUE(CheckWirelessProfile());
    State().wcnModelName = u"XY-200";
    // No updates and no search-complete event, so nothing ends the wait before its limit of 120000
    // ms.
    b.script.complete = false;
    const DWORD start = GetTickCount();
    EXPECT_EQ(SearchWcnDevice("01234565"), 1);
    EXPECT_EQ(GetTickCount() - start, 120000u);
    EXPECT_NE(b.trace().find("ERROR: WCN Device was NOT found by Function Discovery"), std::string::npos);
    // A check after the search empties the PIN.
    EXPECT_EQ(ConfigureWcnDevice(), 1);
  }
}

// A failed second search must not leave the first printer behind, or the configuration would send
// the profile to a device that the last search did not choose.
TEST(WcnSetup, ASearchKeepsNothingOfAnEarlierOne) {
  Backends b;
  b.connected();
  ASSERT_TRUE(CheckWirelessProfile());
  State().wcnModelName = u"XY-200";
  auto first = printer(u"Corvane", u"XY-200", 1, {0x02, 0, 0x5E, 0x10, 0x20, 0x01});
  b.script.updates = {first};
  ASSERT_EQ(SearchWcnDevice("01234565"), 0);
  // The next search finds a printer without any MAC, then one that is passed over.
  auto second = printer(u"Corvane", u"XY-200", 1);
  b.script.updates = {second, printer(u"Corvane", u"XY-200", 2, {0x02, 0, 0x5E, 0x10, 0x20, 0x03})};
  // The chosen printer has no address, and the configured one that follows is passed over. Its
  // address ending in 03 may not be taken for the chosen printer, so the search fails.
  EXPECT_EQ(SearchWcnDevice("01234565"), 1);
  EXPECT_EQ(State().device, nullptr);
  EXPECT_EQ(ConfigureWcnDevice(), 1);
  EXPECT_EQ(std::static_pointer_cast<ScriptedDevice>(first->device)->connects, 0);
}

// The other searches get their updates before the wait begins. This one has the searcher really
// waiting when the update arrives from another thread, so it tests the signal itself.
TEST(WcnSetup, UpdatesArriveDuringTheWaitOnTheRealClock) {
  Backends b;
  // Has to come after the constructor, which sets the fake time.
  unsetenv("PEL_FAKE_TIME");
  b.connected();
  ASSERT_TRUE(CheckWirelessProfile());
  State().wcnModelName = u"XY-200";
  auto p = printer(u"Corvane", u"XY-200", 1, {0x02, 0, 0x5E, 0x10, 0x20, 0x44});
  b.script.updates = {p};
  // Long enough for the search to be waiting already when the update comes.
  b.script.lateMs = 100;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SearchWcnDevice("01234565"), 0);
  // Ended by the update's signal, not by the 120 s limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(State().device, p->device);
  EXPECT_EQ(State().wcnMacAddress, u"02005E102044");
}

// The whole way through the plug-in's interface: Get finds the profile, EnumTarget searches for
// each model, GetFirstTarget describes the printer and Set configures it. Each step relies on what
// the one before left in the shared state.
TEST(WcnSetup, ThroughThePlugIn) {
  Backends b;
  b.connected();
  auto p = printer(u"Corvane", u"XY-200", 1, {}, 3);
  std::static_pointer_cast<ScriptedDevice>(p->device)->mac = {0x02, 0, 0x5E, 0x10, 0x20, 0x7A};
  b.script.updates = {p};
  // The size passed with the buffer is in bytes: 4096 characters of 2 bytes are 8192.
  std::vector<WCHAR> buffer(4096);
  DWORD needed = 0;
  const std::u16string profile = u"<root><title>Available Wireless Profile</title></root>";
  ASSERT_TRUE(b.comm->Get(profile.c_str(), buffer.data(), 8192, &needed));
  EXPECT_NE(narrow(reinterpret_cast<const char16_t*>(buffer.data())).find("<string>lab</string>"), std::string::npos);
  // Found once: the check does not run again.
  b.wlan.networks.clear();
  ASSERT_TRUE(b.comm->Get(profile.c_str(), buffer.data(), 8192, &needed));
  EXPECT_EQ(b.comm->ProfileFound(), 1);
  // The models in order: XY-100 finds nothing, XY-200 its printer.
  testing::internal::CaptureStdout();
  EXPECT_EQ(b.enumWps(), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  // One query for each model. The first, for XY-100, is offered the XY-200 printer as well and has
  // to turn it down.
  EXPECT_EQ(b.script.queries, 2);
  EXPECT_EQ(out.find("sekrit"), std::string::npos);
  ASSERT_TRUE(b.comm->GetFirstTarget(buffer.data(), 8192, &needed));
  const std::string target = narrow(reinterpret_cast<const char16_t*>(buffer.data()));
  EXPECT_NE(target.find("<model>Corvane XY-200</model>"), std::string::npos) << target;
  // The target shows the address with colons, while the search keeps it as plain digits.
  EXPECT_NE(target.find("02:00:5e:10:20:7a"), std::string::npos) << target;
  EXPECT_EQ(b.comm->CurrentModel(), u"XY-200");
  EXPECT_TRUE(b.setProfile());
  // The PIN comes from the PinDummy line of the configuration file; the test itself does not pass
  // it in.
  EXPECT_EQ(std::static_pointer_cast<ScriptedDevice>(p->device)->password, "01234565");
  // The search result is used up by the first configuration, so a second one needs a new search.
  EXPECT_FALSE(b.setProfile());
  EXPECT_EQ(b.trace().find("sekrit"), std::string::npos);
}

// The PIN line is missing, has letters in it, or is too long with 11 digits. A matching printer
// and a valid profile are at hand, so the PIN alone is what keeps the search from starting.
TEST(WcnSetup, WithoutAStaticPinNothingIsSearched) {
  for (const char* pin : {"", "PinDummy=12ab\n", "PinDummy=99999999999\n"}) {
    SCOPED_TRACE(pin);
    Backends b(pin);
    b.connected();
    b.script.updates = {printer(u"Corvane", u"XY-100", 1, {0x02, 0, 0x5E, 0x10, 0x20, 0x7A})};
    ASSERT_TRUE(CheckWirelessProfile());
    EXPECT_EQ(b.enumWps(), 0);
    // Not even a query is started, which is more than finding no target.
    EXPECT_EQ(b.script.queries, 0);
  }
}

// With nothing scripted, listing, reading and setting all have to report failure in the ordinary
// way, and the trace has to name the step that failed.
TEST(WcnSetup, ThisSystemsBackendsAnswerNotAvailable) {
  Backends b("PinDummy=01234565\n", false);
  EXPECT_EQ(b.enumWps(), 0);
  std::vector<WCHAR> buffer(4096);
  DWORD needed = 0;
  EXPECT_FALSE(b.comm->Get(u"<root><title>Available Wireless Profile</title></root>", buffer.data(), 8192, &needed));
  EXPECT_FALSE(b.setProfile());
  // The search failed at its first step.
  EXPECT_NE(b.trace().find("ERROR: WlanOpenHandle failed with the following error code"), std::string::npos);
}

}  // namespace wcn_setup_test
