// The binding's network helpers that need no network of their own: the
// subnet comparison and the trace of a failed interface-table read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/trace_log.h"
#include "device/tvq_dll.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe::testutil;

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
  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  std::filesystem::create_directories(setup + "/ComDLL/SubDLL");
  std::filesystem::create_directories(env.root());
  const std::string ini = setup + "/ComDLL/SubDLL/pelprobe.ini";
  writeFile(ini, "[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
  probe::CTraceLog trace(u16(ini), u"pelprobe.log", u16(setup + "/pelinstall"));
  probe::CTvqDll dll(u"/nonexistent/pelmgmt.so", &trace);
  // Family 5 is no family the table knows.
  EXPECT_EQ(dll.GetMacAddrFromIP(u"192.0.2.73", 5), u"");
  const std::string log = read_file(setup + "/ComDLL/trace.log");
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
