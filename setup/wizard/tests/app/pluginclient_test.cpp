// The plug-in client against the scripted stand-in: the trace of a fixed
// sequence, the secrets kept out of it, the log's place, a dispatcher that is
// missing, untrusted or short of an export, and one call at a time.
#include "app/pluginclient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "config/requestxml.h"
#include "platform/programpath.h"
#include "apptest.h"
#include "testdir.h"

namespace {

// A program folder holding `module` as the dispatcher, with a script.
struct ProgramFolder {
  TestDir dir;
  explicit ProgramFolder(const char* module = PEL_WIZ_STANDIN, const std::string& script = "") {
    // Whatever module is given, it is stored under the dispatcher's name. A null module leaves the
    // folder without a dispatcher.
    if (module) std::filesystem::copy_file(module, dir.path() + "/pelhub.so");
    dir.Write("standin.script", script);
  }
  // The trailing slash is part of the value, as the client is given a folder to put file names
  // after.
  std::u16string Folder() const { return Wide(dir.path() + "/"); }
  std::string Calls() const { return ReadFile(dir.path() + "/standin.calls"); }
  PluginClientSettings Settings(BOOL logging, const std::string& cmdLog) const {
    PluginClientSettings s;
    s.moduleDir = Folder();
    s.logEnabled = logging;
    s.cmdLogPath = cmdLog.empty() ? u"" : Wide(cmdLog);
    return s;
  }
};

// Each line gives the export, the request title it answers (* for any) and the outcome. EnumTarget
// gives 3, not 1, to show that the client hands the number through unchanged.
const char kScript[] =
    "Get|Model List|answer=<root><title>Model List</title><info_number>1</info_number>"
    "<data_1>Model A</data_1></root>\n"
    "SetTarget|*|result=1\n"
    "Is|*|result=1\n"
    "EnumTarget|*|result=3\n"
    "Set|*|result=1\n";

TEST(PluginClient, TraceOfAFixedSequenceKeepsTheSecretsOut) {
  ProgramFolder program(PEL_WIZ_STANDIN, kScript);
  const std::string log = program.dir.path() + "/trace.log";
  {
    // The client lives in a block of its own, so it is gone and its log complete before the trace
    // is read.
    CPluginClient client(program.Settings(TRUE, log));
    ASSERT_TRUE(client.HasModule());
    EXPECT_EQ(client.Initialize(), 1);

    CWirelessNetworkSettings wireless;
    wireless.strSSID = u"office";
    wireless.nEncryption = 3;
    wireless.strPassphrase = u"s3cret-key";
    wireless.ipSettings.nAddressMode = 2;
    wireless.ipSettings.nIPv4Mode = 1;
    std::u16string set;
    ASSERT_TRUE(BuildSetWirelessNetworkSettingsXml(set, wireless));
    // The passphrase must really be in the request; otherwise its absence from the trace would
    // prove nothing.
    ASSERT_NE(set.find(u"s3cret-key"), std::u16string::npos);
    EXPECT_EQ(client.Set(reinterpret_cast<const WCHAR*>(set.c_str())), 1);

    const std::u16string models = BuildTitleOnlyXml(u"Model List");
    DWORD needed = 0;
    // Asked without a buffer, Get answers 0 but still tells the size needed, in bytes.
    EXPECT_EQ(client.Get(reinterpret_cast<const WCHAR*>(models.c_str()), nullptr, 0, &needed), 0);
    ASSERT_GT(needed, 0u);
    // A WCHAR has two bytes, so needed / 2 + 1 units are just the needed + 2 bytes passed to the
    // second call.
    std::vector<WCHAR> answer(needed / 2 + 1, 0);
    EXPECT_EQ(client.Get(reinterpret_cast<const WCHAR*>(models.c_str()), answer.data(), needed + 2, &needed), 1);

    WIZARD_TARGET target{};
    // Eight units are the seven letters of "Model A" and the closing zero. The version below is
    // copied the same way, with 3 for "v1".
    std::char_traits<char16_t>::copy(target.szModel, u"Model A", 8);
    std::u16string device;
    ASSERT_TRUE(BuildDeviceXml(device, target));
    EXPECT_EQ(client.SetTarget(reinterpret_cast<const WCHAR*>(device.c_str()), nullptr, 0, nullptr), 1);

    const std::u16string is =
        u"<root><title>Is Installed</title><ro_community_name><string>c0mm</string></ro_community_name></root>";
    EXPECT_EQ(client.Is(reinterpret_cast<const WCHAR*>(is.c_str())), 1);

    ENUM_TARGET_SNMP_INFO snmp;
    snmp.dwConnection = 2;
    std::char_traits<char16_t>::copy(snmp.szVersion, u"v1", 3);
    snmp.options[u"community"] = u"pr1vate";
    std::u16string enumInfo;
    ASSERT_TRUE(BuildEnumTargetCommunityNameXml(enumInfo, u"192.168.0.0", snmp));
    EXPECT_EQ(client.EnumTarget(reinterpret_cast<const WCHAR*>(enumInfo.c_str())), 3);
    EXPECT_EQ(client.Terminate(), 1);
  }
  const std::string trace = ReadFile(log);
  // The time stamps are masked first, as they differ from run to run.
  EXPECT_EQ(Unstamped(trace), ReadFile(PEL_WIZ_APP_TESTS "/golden/plugin_trace.txt"));
  const std::string calls = program.Calls();
  // Each secret is looked for on both sides: absent from the trace, present in what the plug-in
  // received. The client must blank only the logged copy and never the request itself.
  for (const char* secret : {"s3cret-key", "c0mm", "pr1vate"}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    EXPECT_NE(calls.find(secret), std::string::npos) << secret;
  }
}

TEST(PluginClient, WithoutADispatcherEachCallLeavesOnlyItsStartLine) {
  // Missing, group-writable, a link: none is loaded.
  for (const char* kind : {"missing", "writable", "link"}) {
    SCOPED_TRACE(kind);
    ProgramFolder program(std::string(kind) == "missing" ? nullptr : PEL_WIZ_STANDIN);
    const std::string hub = program.dir.path() + "/pelhub.so";
    // The module is the same working one; only the group's write permission makes the client
    // refuse it.
    if (std::string(kind) == "writable") chmod(hub.c_str(), 0775);
    if (std::string(kind) == "link") {
      // The link leads to a good module in the same folder, so it is refused for being a link and
      // not for what it points to.
      std::filesystem::rename(hub, program.dir.path() + "/real.so");
      std::filesystem::create_symlink(program.dir.path() + "/real.so", hub);
    }
    const std::string log = program.dir.path() + "/trace.log";
    {
      CPluginClient client(program.Settings(TRUE, log));
      EXPECT_FALSE(client.HasModule());
      // An odd starting value shows that Get leaves the caller's size alone when there is no
      // dispatcher.
      DWORD needed = 7;
      EXPECT_EQ(client.Initialize(), 0);
      EXPECT_EQ(client.Get(u"<title>Model List</title>", nullptr, 0, &needed), 0);
      EXPECT_EQ(client.EnumTarget(u"x"), 0);
      EXPECT_EQ(needed, 7u);
    }
    EXPECT_EQ(Unstamped(ReadFile(log)),
              "YYYY/MM/DD hh:mm:ss    The pelhub.dll is missing or corrupt\r\n"
              "YYYY/MM/DD hh:mm:ss    Initialize start\r\n"
              "YYYY/MM/DD hh:mm:ss    Get start\r\n"
              "YYYY/MM/DD hh:mm:ss    EnumTarget start\r\n");
    EXPECT_EQ(program.Calls(), "");
  }
}

// Here the module is loaded and only one function is absent, so unlike the case above the call
// also logs its end line.
TEST(PluginClient, AMissingExportAnswersZeroWithItsTwoLines) {
  ProgramFolder program(PEL_HUB_WITHOUT_ACTION);
  const std::string log = program.dir.path() + "/trace.log";
  {
    CPluginClient client(program.Settings(TRUE, log));
    ASSERT_TRUE(client.HasModule());
    EXPECT_EQ(client.Action(u"<title>Print Testpage</title>"), 0);
  }
  EXPECT_EQ(Unstamped(ReadFile(log)),
            "YYYY/MM/DD hh:mm:ss    Action start\r\n"
            "                       Action function is not available\r\n"
            "YYYY/MM/DD hh:mm:ss    Action end, return value is FALSE\r\n");
}

TEST(PluginClient, LogPlaceByTheSwitchAndTheCommandLine) {
  struct Row {
    // With logging off, a path from the command line still yields a file, but an empty one. With
    // neither there is no file, and with logging alone the client makes the log folder and its
    // default file.
    BOOL logging;
    bool cmdLog;
    const char* file;  // where the trace lands, relative to the folder; null: nowhere
    bool written;
  };
  const Row rows[] = {
      {FALSE, false, nullptr, false},
      {FALSE, true, "given/trace.log", false},
      {TRUE, true, "given/trace.log", true},
      {TRUE, false, "log/pelsetupx.log", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file ? row.file : "none");
    ProgramFolder program;
    // Made beforehand because the client does not create the folder of a command-line path, as the
    // case after the loop shows.
    mkdir((program.dir.path() + "/given").c_str(), 0700);
    {
      CPluginClient client(program.Settings(row.logging, row.cmdLog ? program.dir.path() + "/given/trace.log" : ""));
      client.Initialize();
    }
    std::vector<std::string> files;
    // The whole folder is searched, so a log that also turned up in a second place would fail the
    // count below.
    for (const auto& e : std::filesystem::recursive_directory_iterator(program.dir.path()))
      if (e.is_regular_file() && e.path().extension() == ".log") files.push_back(e.path().string());
    if (!row.file) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], program.dir.path() + "/" + row.file);
    EXPECT_EQ(ReadFile(files[0]).empty(), !row.written);
  }
  // A command-line place in a folder that does not exist: the client makes none.
  ProgramFolder program;
  {
    CPluginClient client(program.Settings(TRUE, program.dir.path() + "/absent/trace.log"));
    client.Initialize();
  }
  EXPECT_FALSE(std::filesystem::exists(program.dir.path() + "/absent"));
  // A configured file that steps out of the program folder is no log.
  PluginClientSettings escaping = program.Settings(TRUE, "");
  // The backslash counts as a separator here, so the name leads one folder up and the client ends
  // with no log path.
  escaping.logFile = u"..\\escaped.log";
  CPluginClient client(escaping);
  client.Initialize();
  EXPECT_TRUE(client.LogPath().empty());
}

// Both threads sleep inside Get; without the client's lock their calls meet
// in the stand-in, which the control run shows.
TEST(PluginClient, TwoThreadsNeverMeetInThePlugin) {
  const char script[] = "Get|*|sleep=100;result=1\n";
  {
    ProgramFolder control(PEL_WIZ_STANDIN, script);
    void* module = dlopen((control.dir.path() + "/pelhub.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    auto get = reinterpret_cast<BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*)>(dlsym(module, "Get"));
    ASSERT_NE(get, nullptr);
    std::thread a([&] { get(u"a", nullptr, 0, nullptr); });
    std::thread b([&] { get(u"b", nullptr, 0, nullptr); });
    a.join();
    b.join();
    dlclose(module);
    EXPECT_NE(control.Calls().find("OVERLAP"), std::string::npos);
  }
  ProgramFolder program(PEL_WIZ_STANDIN, script);
  CPluginClient client(program.Settings(FALSE, ""));
  ASSERT_TRUE(client.HasModule());
  auto worker = [&] {
    for (int i = 0; i < 3; ++i) client.Get(u"<title>Model List</title>", nullptr, 0, nullptr);
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  const std::string calls = program.Calls();
  EXPECT_EQ(calls.find("OVERLAP"), std::string::npos);
  // Two threads make three calls each, and each call leaves a start and an end line: 2 * 3 * 2 =
  // 12. No call was lost while waiting for its turn.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 12);
}

// The real dispatcher beside the program, the stand-in in its ComDLL folder.
TEST(PluginClient, ThroughTheDispatcherToAPluginBehindIt) {
  ProgramFolder program(PEL_HUB_MODULE);
  std::filesystem::create_directory(program.dir.path() + "/ComDLL");
  std::filesystem::copy_file(PEL_WIZ_STANDIN, program.dir.path() + "/ComDLL/pelwiz_standin.so");
  program.dir.Write("ComDLL/standin.script", "Get|Model List|answer=<root><data_1>Model A</data_1></root>\n");
  // The dispatcher looks for its plug-ins beside the program, so the program's path is moved into
  // the test folder. It is set for the whole process and must be put back below.
  pel_set_program_path((program.dir.path() + "/pelsetup").c_str());
  {
    CPluginClient client(program.Settings(FALSE, ""));
    ASSERT_TRUE(client.HasModule());
    EXPECT_EQ(client.Initialize(), 1);
    DWORD needed = 0;
    EXPECT_EQ(client.Get(u"<title>Model List</title>", nullptr, 0, &needed), 0);
    std::vector<WCHAR> answer(needed / 2 + 1, 0);
    EXPECT_EQ(client.Get(u"<title>Model List</title>", answer.data(), needed + 2, &needed), 1);
    EXPECT_EQ(std::u16string(answer.data()), u"<root><data_1>Model A</data_1></root>");
    EXPECT_EQ(client.Terminate(), 1);
  }
  pel_set_program_path(nullptr);
  // The answer has 37 characters, 38 with the closing zero, so 76 bytes are needed and the second
  // call passes 76 + 2 = 78. The first call passes 0 and ends with 0.
  EXPECT_EQ(ReadFile(program.dir.path() + "/ComDLL/standin.calls"),
            "Initialize|-|cb=0\nInitialize end=1\n"
            "Get|<title>Model List</title>|cb=0\nGet end=0\n"
            "Get|<title>Model List</title>|cb=78\nGet end=1\n"
            "Terminate|-|cb=0\nTerminate end=1\n");
}

TEST(PluginClient, SecretsLeftOutOfTheLoggedCopy) {
  // Only the text inside goes: tags, attributes and the spaces before an inner tag stay. A longer
  // name such as shared_keys is no match, an element closed in itself stays as it is, and one that
  // is never closed loses everything to the end.
  const struct {
    const char16_t* in;
    const char16_t* out;
  } rows[] = {
      {u"<a><shared_key>    <string>k&amp;y</string></shared_key></a>",
       u"<a><shared_key>    <string></string></shared_key></a>"},
      {u"<ro_community_name><![CDATA[pub]]></ro_community_name>", u"<ro_community_name></ro_community_name>"},
      {u"<snmp_opt_attr name=\"c\">x</snmp_opt_attr><snmp_opt_attr name=\"d\">y</snmp_opt_attr>",
       u"<snmp_opt_attr name=\"c\"></snmp_opt_attr><snmp_opt_attr name=\"d\"></snmp_opt_attr>"},
      {u"<shared_keys>kept</shared_keys><shared_key/>", u"<shared_keys>kept</shared_keys><shared_key/>"},
      {u"<shared_key>never closed", u"<shared_key>"},
  };
  for (const auto& row : rows) EXPECT_EQ(LeaveOutSecrets(row.in), row.out) << Narrow(row.in);
}

}  // namespace
