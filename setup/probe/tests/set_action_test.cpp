// Set and Action through the communication object over a medium of the
// test's own: settings stored in the selected device, the installation
// language, and the software launches with set-up programs of the test's
// own (python scripts that log their arguments and exit with their case's
// code).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "probe_test_util.h"
#include "protocol/communication.h"
#include "root_env.h"

namespace set_action_test {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

std::u16string doc(const std::u16string& title, const std::u16string& body) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>" + body + u"</root>";
}

struct Medium {
  RootEnv env;
  std::string medium = env.dir() / "medium";
  std::string launches = env.dir() / "launches.txt";
  std::unique_ptr<CCommunicationIml> comm;
  explicit Medium(const std::string& software = "", bool fakeCore = false) {
    fs::create_directories(medium + "/setup/ComDLL/SubDLL");
    if (fakeCore) fs::copy_file(PEL_FAKE_SETUPCORE, medium + "/setup/ComDLL/SubDLL/pelsetupcore.so");
    fs::create_directories(env.root());
    writeFile(medium + "/setup/ComDLL/pelprobe.ini",
              "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\nMODEL_NAME_NUM=1\nMODEL_NAME_0=PEL Model A\n"
              "SUPPORT_MANUFACTURER=PEL\n[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\nNET_TYPE=WIRED\n"
              "[Net Prn Search]\nSYSOBJECTID_NUM=1\nSYSOBJECTID_0=1.2.3\n[USB Prn Search]\nLOCATION_INFO_NUM=1\n"
              "LOCATION_INFO_0=Port_#0009\nUSB_ID_NUM=1\nUSB_ID_0=\"PEL Model A\"\n"
              "[LANGUAGE]\nlan1=1033\n[Logging]\nLogEnabled=ON\nLogFile=trace.log\n" + software);
    writeFile(medium + "/pelmn.ini",
              "[Setting]\nPrinter=A\nA=PEL Model A\n[PEL Model A]\nOID_PRINTER=1.2.3\nPDL=TIFF\nTIFF=PEL Model A\n");
    writeFile(medium + "/peljp.ini", "[Setting]\nPrinter=J\nJ=PEL Model J\n[PEL Model J]\nOID_PRINTER=1.2.4\n");
    comm = std::make_unique<CCommunicationIml>(u16(medium + "/setup/ComDLL/pelprobe.so"),
                                               u16(medium + "/setup/pelinstall"));
    EXPECT_TRUE(comm->Initialize());
  }
  int enumTarget(const std::u16string& title) { return comm->EnumTarget(doc(title, u"").c_str()); }
  // A typed network printer, the selected device.
  BOOL select(const std::u16string& ip) {
    enumTarget(u"Use an Existing Port");
    const std::u16string d = doc(u"", u"<device><model>PEL Model A</model><ip><string>" + ip + u"</string></ip></device>");
    return comm->SetTarget(d.c_str(), nullptr, 0, nullptr);
  }
  BOOL set(const std::u16string& title, const std::u16string& body) { return comm->Set(doc(title, body).c_str()); }
  BOOL action(const std::u16string& title, const std::u16string& body = u"") {
    return comm->Action(doc(title, body).c_str());
  }
  // A set-up program in medium/sw/NAME that logs "NAME ARGS..." and exits
  // with `code`.
  void program(const std::string& name, int code) {
    const std::string dir = medium + "/sw/" + name;
    fs::create_directories(dir);
    // "setup.exe" starts the program "setup" beside it.
    for (const char* file : {"/setup", "/setup.exe"}) {
      writeFile(dir + file, "#!/usr/bin/env python3\nimport sys\nopen('" + launches + "', 'a').write('" + name +
                                " ' + ' '.join(repr(a) for a in sys.argv[1:]) + '\\n')\nsys.exit(" +
                                std::to_string(code) + ")\n");
      chmod((dir + file).c_str(), 0755);
    }
  }
};

std::u16string ipRequest(const std::u16string& address) {
  return u"<ip_address_settings><mode>IPV4</mode><ipv4_settings><mode>Fixed IP</mode><fixed_ipv4><ip_address><string>" +
         address +
         u"</string></ip_address><subnet_mask><string>255.255.255.0</string></subnet_mask>"
         u"<default_gateway><string>192.168.1.1</string></default_gateway></fixed_ipv4></ipv4_settings>"
         u"</ip_address_settings>";
}

TEST(SetRequest, StoresInTheSelectedDevice) {
  Medium m;
  // Before any SetTarget: FALSE, yet the send flag is set.
  EXPECT_FALSE(m.set(u"Set IP Address Settings", ipRequest(u"192.168.1.20")));
  EXPECT_TRUE(m.comm->DeviceSetting().sendFlags & kSendTcpip);
  ASSERT_TRUE(m.select(u"192.0.2.5"));
  struct Case {
    std::u16string address;
    uint32_t stored;
  } cases[] = {{u"192.168.1.20", 0xC0A80114u}, {u"192.168.1.256", 0}, {u"192.168.1", 0}, {u"192.168.1.20x", 0xC0A80114u}};
  for (const Case& c : cases) {
    EXPECT_TRUE(m.set(u"Set IP Address Settings", ipRequest(c.address)));
    ASSERT_NE(m.comm->SelectedDevice(), nullptr);
    EXPECT_EQ(m.comm->SelectedDevice()->ip.ipv4Address, c.stored);
    EXPECT_EQ(m.comm->SelectedDevice()->ip.subnetMask, 0xFFFFFF00u);
    EXPECT_EQ(m.comm->SelectedDevice()->networkKind, 0);
  }
  // A mode word it does not know: nothing stored, no wireless flag.
  m.comm->DeviceSetting().sendFlags = 0;
  EXPECT_FALSE(m.set(u"Set Wireless Network Settings",
                     u"<wireless_network_settings><ssid><string>lab</string></ssid><security><encryption>open"
                     u"</encryption></security></wireless_network_settings><ip_address_settings><mode>IPV5</mode>"
                     u"</ip_address_settings>"));
  EXPECT_EQ(m.comm->DeviceSetting().sendFlags, 0u);
  EXPECT_TRUE(m.set(u"Set Fax Settings", u"<fax_settings><header_name><string>Bench</string></header_name></fax_settings>"));
  EXPECT_TRUE(m.comm->DeviceSetting().sendFlags & kSendFax);
  EXPECT_EQ(std::u16string(m.comm->SelectedDevice()->fax.headerName), u"Bench");
  EXPECT_TRUE(m.set(u"Set Panel Language", u"<panel_language><language><id>1036</id></language></panel_language>"));
  EXPECT_EQ(m.comm->SelectedDevice()->languageId, 1036);
  EXPECT_FALSE(m.set(u"No Such Title", u""));
}

TEST(SetRequest, InstallationLanguageSwitchesTheModelFile) {
  Medium m;
  EXPECT_EQ(m.comm->Printer().Info().Models().count(u"PEL Model A"), 1u);
  EXPECT_TRUE(m.set(u"Installation Language",
                    u"<installation_language><language><id>0x0411</id></language></installation_language>"));
  EXPECT_EQ(m.comm->Language(), 1041);
  EXPECT_EQ(m.comm->DriverIniFile(), u"peljp.ini");
  EXPECT_EQ(m.comm->InstallationLanguageFlag(), 1);
  EXPECT_EQ(m.comm->Printer().Info().Models().count(u"PEL Model J"), 1u);
}

TEST(ActionRequest, SendSettingsAfterAWpsSearchSendsNothing) {
  Medium m;
  m.enumTarget(u"WPS Static-PIN Connection");
  EXPECT_TRUE(m.action(u"Send Settings"));
  EXPECT_TRUE(m.action(u"Print Testpage"));
  EXPECT_FALSE(m.action(u"Reboot Device"));
  EXPECT_FALSE(m.action(u"Install Printer Driver", u"<settings/>"));  // no selected device
  EXPECT_EQ(m.comm->InstallCount(), 1);
}

TEST(ActionRequest, SetupCommandsTakeOnlyAnAddress) {
  struct Case {
    const char* name;
    std::u16string ip, entry;
    std::u16string program, path, arguments;
  } cases[] = {
      {"address", u"192.0.2.5", u"..\\sw\\a\\setup.exe /s /ip=\"$$address$$\" /l$$LANGID$$", u"..\\sw\\a\\setup.exe",
       u"", u"/s /ip=\"192.0.2.5\" /l0x409"},
      {"text that is no address", u"192.0.2.5\" /x", u"a.exe /ip=\"$$address$$\" /q", u"a.exe", u"", u"/ip=\" /q"},
      {"path up to its quote", u"", u"a.exe /path=\"$$TARGET$$\\Tool\" /s", u"a.exe", u"\"/path=T\\Tool\"", u"/s"},
      {"no switches", u"", u"a.exe", u"a.exe", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Medium m;
    ASSERT_TRUE(m.select(c.ip));
    const CCommunicationIml::SetupCommand s = m.comm->BuildSetupCommand(c.entry, u"T", true);
    EXPECT_EQ(s.program, c.program);
    EXPECT_EQ(s.pathArgument, c.path);
    EXPECT_EQ(s.arguments, c.arguments);
  }
}

TEST(ActionRequest, InstallAndUpdateSoftware) {
  Medium m("[Install Software Win7]\nCount=3\n"
           "Software_0=..\\..\\sw\\one\\setup.exe /s /l$$LANGID$$\n"
           "Software_1=..\\..\\sw\\two\\setup.exe /path=\"$$TARGET$$\\Two\" /s\n"
           "Software_2=..\\..\\sw\\three\\setup.exe /s /clone_wait\n"
           "Software_UPDATE_0=NULL\nSoftware_UPDATE_1=..\\..\\sw\\two\\setup.exe /update\nSoftware_UPDATE_2=NULL\n");
  m.program("one", 0);
  m.program("two", 1);
  m.program("three", 0);
  ASSERT_TRUE(m.set(u"Installation Language",
                    u"<installation_language><language><id>0x0411</id></language></installation_language>"));
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // Every entry runs; the failing second one makes the whole FALSE.
  EXPECT_FALSE(m.action(u"Install Software", u"<settings><path><string></string></path><id>-1</id></settings>"));
  const std::string log = read_file(m.launches);
  EXPECT_NE(log.find("one '/v"), std::string::npos) << log;
  EXPECT_NE(log.find("'/l0x411'"), std::string::npos) << log;
  EXPECT_NE(log.find("two "), std::string::npos) << log;
  EXPECT_NE(log.find("three "), std::string::npos) << log;
  // The path, blanks and all, is one argument.
  EXPECT_NE(log.find("'/path=" + m.env.root() + "/Program Files\\\\Two'"), std::string::npos) << log;
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_EQ(std::string(before), std::string(after));
  EXPECT_TRUE(m.action(u"Install Software", u"<settings><id>2</id></settings>"));
  EXPECT_FALSE(m.action(u"Install Software", u"<settings><id>3</id></settings>"));
  // Before feature version 4 the update runs every install entry with its
  // known switches; the last launch gives the result.
  fs::remove(m.launches);
  EXPECT_TRUE(m.action(u"Update Software", u"<settings><id>0</id></settings>"));
  EXPECT_EQ(read_file(m.launches).find("'/l0x411'"), std::string::npos);
  EXPECT_NE(read_file(m.launches).find("three '/v"), std::string::npos);
}

// The scanner actions run the medium's scanner set-up program (one of the
// test's own) from a work copy: its result file gives the outcome. The
// package is found beside the medium's "/" folder.
TEST(ActionRequest, ScannerSoftware) {
  Medium m;
  const std::string package = m.env.dir() / "Software/Scan/i386_amd64/Common";
  fs::create_directories(package);
  for (const char* file : {"/setup", "/setup.exe"}) {
    writeFile(package + file, "#!/usr/bin/env python3\nimport os, sys\nhere = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
                              "open('" + m.launches + "', 'a').write(' '.join(repr(a) for a in sys.argv[1:]) + '\\n')\n"
                              "open(os.path.join(here, 'update_log.txt'), 'w').write("
                              "'-1' if '/update' in sys.argv else '0')\n");
    chmod((package + file).c_str(), 0755);
  }
  // No selected device: nothing runs.
  EXPECT_FALSE(m.action(u"Install Scanner Driver"));
  EXPECT_FALSE(fs::exists(m.launches));
  ASSERT_TRUE(m.select(u"192.0.2.5"));
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  EXPECT_TRUE(m.action(u"Install Scanner Driver"));
  // A typed port's device passes no address.
  EXPECT_EQ(read_file(m.launches), "'/v' '/s' '/clone_wait'\n");
  fs::remove(m.launches);
  // The update's result file says -1: a failure.
  EXPECT_FALSE(m.action(u"Update Scanner Driver"));
  EXPECT_EQ(read_file(m.launches), "'/v' '/s' '/clone_wait' '/update'\n");
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_EQ(std::string(before), std::string(after));
  EXPECT_TRUE(fs::exists(package + "/setup"));
}

// A typed QPU port, installed twice in one plug-in life: the core library
// is loaded again before the second installation, so it makes only the
// second batch.
TEST(ActionRequest, SecondInstallationReloadsTheCoreLibrary) {
  const std::string log = fs::temp_directory_path() / ("core-" + std::to_string(getpid()) + ".log");
  setenv("PEL_FAKE_CORE_LOG", log.c_str(), 1);
  fs::remove(log);
  {
    Medium m("", true);
    ASSERT_TRUE(m.select(u"192.0.2.5"));
    const std::u16string settings =
        u"<settings><printer_name><string>Typed</string></printer_name><port_name><string>QPU_1</string>"
        u"</port_name><port_type><string>QPU</string></port_type><manual><mode>ON</mode></manual>"
        u"<default_printer><mode>ON</mode></default_printer><driver_type><string>TIFF</string></driver_type>"
        u"</settings>";
    EXPECT_TRUE(m.action(u"Install Printer Driver", settings));
    EXPECT_TRUE(m.action(u"Install Printer Driver", settings));
    EXPECT_EQ(m.comm->InstallCount(), 2);
    EXPECT_EQ(m.comm->Installer().InstalledPrinters().size(), 2u);
    EXPECT_TRUE(m.action(u"Print Testpage"));
    // A page that did not reach its printer is the action's failure.
    setenv("PEL_FAKE_CORE_TESTPAGE_FAILS", "1", 1);
    EXPECT_FALSE(m.action(u"Print Testpage"));
    unsetenv("PEL_FAKE_CORE_TESTPAGE_FAILS");
  }
  unsetenv("PEL_FAKE_CORE_LOG");
  const std::string text = read_file(log);
  fs::remove(log);
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("unload\n"), 2) << text;
  EXPECT_EQ(count("load\n") - count("unload\n"), 2) << text;
  // The update object's binding calls nothing through the unloaded library.
  EXPECT_EQ(count("FreeINFFile"), 2) << text;
  EXPECT_EQ(count("GetInstallNumber 1 -> 1"), 2) << text;
  // The typed QPU port's record carries naming kind 2; the given name is used.
  EXPECT_EQ(count("[QPU_1 reserved=2 valid=1] {Typed type=8192 selected=1 default=1"), 2) << text;
  EXPECT_EQ(count("PrintTestPageWithArray count=2 Typed Typed"), 2) << text;
}

}  // namespace set_action_test
