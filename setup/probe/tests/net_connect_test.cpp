// PJL over TCP against a fake printer on loopback: replies whole however
// they are cut, the three attempts, batches, and the connection check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/trace_log.h"
#include "device/net_connect.h"
#include "documents/pjl_secrets.h"
#include "fake_printer.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe::testutil;
using Lines = std::vector<std::u16string>;

const std::string kUel = "\x1b%-12345X";

std::vector<std::string> Bytewise(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) out.push_back(std::string(1, c));
  return out;
}

TEST(NetConnect, CommandExchanges) {
  const std::string id = "@PJL INFO ID\r\n\"MODEL X\"\r\n\f";
  struct Case {
    const char* name;
    std::u16string command;
    PrinterScript script;
    bool result;
    Lines lines;
    uint64_t fakeMs;
  } cases[] = {
      {"INFO ID", u"@PJL INFO ID\r\n", {{id}, true}, true, {u"\"MODEL X\""}, 0},
      {"one-byte segments", u"@PJL INFO ID\r\n", {Bytewise(id), false}, true, {u"\"MODEL X\""}, 0},
      {"two segments, no form feed, then closed", u"@PJL INFO ID\r\n",
       {{"@PJL INFO ID\r\n\"MO", "DEL\"\r\n"}, true}, true, {u"\"MODEL\""}, 0},
      {"silent printer: three waits and pauses", u"@PJL INFO ID\r\n", {{}, false}, false, {}, 3 * 10000 + 3 * 1000},
      {"wrong echo, then closed: three attempts", u"@PJL INFO ID\r\n", {{"@PJL INFO STATUS\r\nX\r\n\f"}, true},
       false, {}, 3 * 1000},
      {"anything answers ECHO", u"@PJL ECHO 123\r\n", {{"@PJL ECHO 12\r\n\f"}, true}, true, {}, 0},
      {"a reply over 1 MiB is refused", u"@PJL INFO ID\r\n",
       {{"@PJL INFO ID\r\n" + std::string(1 << 20, 'x') + "\f"}, true}, false, {}, 3 * 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter printer(c.script);
    FakeClockConnection connection(&printer);
    Lines lines = {u"old"};
    EXPECT_EQ(connection.SendCommand(u"127.0.0.1", c.command, &lines), c.result);
    if (c.result) {
      EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(connection.FakeMs(), c.fakeMs);
    EXPECT_EQ(printer.Request(), kUel + u8(c.command) + kUel);
  }
}

TEST(NetConnect, FaxInquiryBatch) {
  const std::string country = "@PJL DINQUIRE FAX_SET_COUNTRY\r\nJAPAN\r\n\f";
  const std::string line = "@PJL DINQUIRE FAX_SET_LINETYPE\r\nPSTN\r\n?\r\nX\r\n\f";
  struct Case {
    const char* name;
    PrinterScript script;
    bool result;
    uint64_t fakeMs;
  } cases[] = {
      {"frames in order, in pieces", {{country.substr(0, 20), country.substr(20) + line.substr(0, 5), line.substr(5)},
                                       false}, true, 1000},
      {"frames the other way round", {{line, country}, false}, true, 1000},
      {"one frame, then silence", {{country}, false}, false, 3 * 1000 + 3 * 10000},
      {"one frame, then closed", {{country}, true}, false, 3 * 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter printer(c.script);
    FakeClockConnection connection(&printer);
    probe::PjlCommandBatch batch = {{u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", {}},
                                    {u"@PJL DINQUIRE FAX_SET_LINETYPE\r\n", {}}};
    EXPECT_EQ(connection.SendCommands(u"127.0.0.1", &batch), c.result);
    EXPECT_EQ(connection.FakeMs(), c.fakeMs);
    EXPECT_EQ(printer.Request(),
              kUel + "@PJL DINQUIRE FAX_SET_COUNTRY\r\n@PJL DINQUIRE FAX_SET_LINETYPE\r\n" + kUel);
    if (c.result) {
      EXPECT_EQ(batch[0].replies, Lines{u"JAPAN"});
      EXPECT_EQ(batch[1].replies, Lines{u"PSTN"});
    }
  }
}

TEST(NetConnect, CheckConnection) {
  FakePrinter printer({{}, true});
  FakeClockConnection open(&printer);
  EXPECT_EQ(open.CheckConnection(u"127.0.0.1"), 0);
  // A port nobody listens on: taken from the printer's, then freed.
  uint16_t closedPort;
  {
    FakePrinter gone({{}, true});
    closedPort = gone.Port();
  }
  probe::CNetConnect refused;
  refused.SetPort(closedPort);
  EXPECT_EQ(refused.CheckConnection(u"127.0.0.1"), 2);
  // A label of 64 characters: the resolver refuses it without asking a name server.
  EXPECT_EQ(refused.CheckConnection(u"unresolvable-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.invalid"), 2);
}

TEST(NetConnect, TraceLeavesOutWirelessKeys) {
  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  std::filesystem::create_directories(setup + "/ComDLL/SubDLL");
  std::filesystem::create_directories(env.root());
  const std::string ini = setup + "/ComDLL/SubDLL/pelprobe.ini";
  writeFile(ini, "[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
  probe::CTraceLog trace(u16(ini), u"pelprobe.log", u16(setup + "/pelinstall"));
  FakePrinter printer({{}, true});
  FakeClockConnection connection(&printer, &trace);
  const std::u16string command =
      u"@PJL SETPREWLPARAMSSECURITY SECURITY=WPAPSKAES PASSPHRASE=\"sec ret\"\r\n"
      u"@PJL SETPREWLPARAMSSECURITY SECURITY=WEP TRANSMITKEY=1 WEPKEY=\"k3y99\"\r\n";
  ASSERT_TRUE(connection.SendOnly(u"127.0.0.1", command));
  EXPECT_NE(printer.Request().find("PASSPHRASE=\"sec ret\""), std::string::npos);
  const std::string log = read_file(setup + "/ComDLL/trace.log");
  EXPECT_NE(log.find("sSendMsg: "), std::string::npos);
  EXPECT_EQ(log.find("sec ret"), std::string::npos) << log;
  EXPECT_EQ(log.find("k3y99"), std::string::npos) << log;
  EXPECT_NE(log.find("PASSPHRASE=\"\""), std::string::npos) << log;
}

TEST(PjlSecrets, ValuesLeftOut) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"SECURITY=WPAPSKAES PASSPHRASE=\"a b\"\r\nNEXT=1", u"SECURITY=WPAPSKAES PASSPHRASE=\"\"\r\nNEXT=1"},
      {u"WEPKEY=\"with\"quote\" X\r\n", u"WEPKEY=\"\" X\r\n"},
      {u"wepkey=plain TRANSMITKEY=1", u"wepkey= TRANSMITKEY=1"},
      {u"PASSPHRASE=\"unclosed\r\nB", u"PASSPHRASE=\"\"\r\nB"},
      {u"SSID=\"PASSPHRASE\"", u"SSID=\"PASSPHRASE\""},
  };
  for (const Case& c : cases) EXPECT_EQ(probe::RedactPjlSecrets(c.in), c.out) << u8(c.in);
}

}  // namespace
