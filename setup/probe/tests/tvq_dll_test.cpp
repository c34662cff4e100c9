// The binding's search sequences against a stand-in library that logs its
// calls, and the network helpers that need no network of their own: the
// subnet comparison and the trace of a failed interface-table read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/trace_log.h"
#include "device/tvq_dll.h"
#include "probe_test_util.h"
#include "probe_trace.h"
#include "root_env.h"

namespace {

using namespace probe::testutil;

TEST(TvqDll, SearchSequences) {
  const HMODULE fake =
      LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(PEL_FAKE_VDM).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(fake, nullptr);
  auto calls = reinterpret_cast<const char* (*)()>(GetProcAddress(fake, "FakeVdmLog"));
  auto clear = reinterpret_cast<void (*)()>(GetProcAddress(fake, "FakeVdmClear"));
  ASSERT_TRUE(calls && clear);
  struct Case {
    const char* what;
    int32_t protocol, mode;
    const char* community;
    int32_t selector;  // -2: the SNMPEx form
    uint16_t count;
    const char* libraryCalls;
    std::vector<std::string> traced, notTraced;
  } cases[] = {
      {"unusable protocol", 3, 0, "walnut", -2, 0, "", {"TransportAvailable start"},
       {"TransportAvailable end", "FindDeviceSNMPEx start"}},
      {"empty community: the library's own stays", 1, 0, "", -2, 3,
       "FindEx 255.255.255.255 protocol=1 version=0 level=0 auth=0 priv=0 user= timeout=1000 retries=0\n",
       {"TransportAvailable end", "FindDeviceSNMPEx start", "protocol: IPV4", "snmp ver: 1/2",
        "pszIpAddress: 255.255.255.255", "nNumPrinter: 3", "FindDeviceSNMPEx End"},
       {}},
      {"community set first", 1, 0, "walnut", -2, 3,
       "CmdSetCommunityFind=walnut\n"
       "FindEx 255.255.255.255 protocol=1 version=0 level=0 auth=0 priv=0 user= timeout=1000 retries=0\n",
       {"nNumPrinter: 3"}, {}},
      {"community refused", 1, 0, "refuse", -2, 0, "CmdSetCommunityFind=refuse\n", {"TransportAvailable end"},
       {"FindDeviceSNMPEx start", "nNumPrinter"}},
      {"mode 1: USM defaults, version text 1/2", 5, 1, "walnut", -2, 3,
       "FindEx ff02::1 protocol=5 version=1 level=2 auth=1 priv=1 user= timeout=1000 retries=0\n",
       {"protocol: IPV6", "snmp ver: 1/2"}, {}},
      {"generic form, mode 2", 1, 2, "walnut", 4, 3,
       "FindGeneric 255.255.255.255 protocol=1 version=2 level=2 auth=1 priv=1 user= timeout=1000 retries=0 "
       "selector=4\n",
       {"FindDeviceSNMPGeneric start", "snmp ver: 3", "FindDeviceSNMPGeneric End"}, {"FindDeviceSNMPEx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    Trace t;
    probe::CTvqDll dll(u16(PEL_FAKE_VDM), &t.trace);
    uintptr_t handle = 0;
    ASSERT_EQ(dll.Init(&handle), 0);
    const std::string address = c.protocol == 5 ? "ff02::1" : "255.255.255.255";
    const uint16_t count = c.selector == -2
                               ? dll.FindDeviceSNMPEx(c.community, handle, c.protocol, c.mode, address)
                               : dll.FindDeviceSNMPGeneric(c.community, handle, c.protocol, c.mode, c.selector, address);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(std::string(calls()), c.libraryCalls);
    const std::string text = t.Text();
    for (const std::string& line : c.traced) EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << "\n" << text;
    for (const std::string& part : c.notTraced) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
    dll.UnInit(handle);
  }
  FreeLibrary(fake);
}

TEST(TvqDll, IsSameSubnet) {
  struct Case {
    const char *address, *adapter, *mask;
    bool same;
  } cases[] = {
      {"192.0.2.73", "192.0.2.1", "255.255.255.0", true},
      {"192.0.3.73", "192.0.2.1", "255.255.255.0", false},
      {"192.0.3.73", "192.0.2.1", "255.255.0.0", true},
      {"192.0.2.1", "192.0.2.1", "255.255.255.255", true},
      {"192.0.2.2", "192.0.2.1", "255.255.255.255", false},
      {"192.0.2.130", "192.0.2.129", "255.255.255.128", true},
      {"192.0.2.127", "192.0.2.129", "255.255.255.128", false},
      // No adapter address (GetAdaptersInfo's "0.0.0.0") and the empty mask match nothing.
      {"198.51.100.7", "0.0.0.0", "0.0.0.0", false},
      {"0.0.0.0", "0.0.0.0", "0.0.0.0", false},
      // Texts that are no IPv4 address.
      {"printer.example", "192.0.2.1", "255.255.255.0", false},
      {"192.0.2.73", "192.0.2.1", "255.255.255", false},
      {"fd00:2::73", "192.0.2.1", "255.255.255.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.adapter + "/" + c.mask);
    EXPECT_EQ(probe::IsSameSubnet(c.address, c.adapter, c.mask), c.same);
  }
}

// The loopback adapter is not of a kind the search takes.
TEST(TvqDll, LoopbackIsNoAdapterForTheIndex) {
  EXPECT_EQ(probe::GetInfIndexFromIP(u"127.0.0.1"), 0u);
  EXPECT_EQ(probe::GetInfIndexFromIP(u"no address"), 0u);
}

TEST(TvqDll, FailedInterfaceTableIsTracedWithTheSystemText) {
  Trace t;
  probe::CTvqDll dll(u"/nonexistent/pelmgmt.so", &t.trace);
  // Family 5 is no family the table knows.
  EXPECT_EQ(dll.GetMacAddrFromIP(u"192.0.2.73", 5), u"");
  const std::string log = t.Text();
  const size_t start = log.find("    CTvqDll::GetMacAddrFromIP start\r\n");
  const size_t text = log.find("A parameter is not valid.\r\n");
  const size_t end = log.find("    CTvqDll::GetMacAddrFromIP end\r\n");
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(text, std::string::npos) << log;
  ASSERT_NE(end, std::string::npos) << log;
  EXPECT_LT(start, text);
  EXPECT_LT(text, end);
  EXPECT_EQ(log.find("Num Entries"), std::string::npos) << log;
  // The text's own line end is not doubled.
  EXPECT_EQ(log.find("\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
