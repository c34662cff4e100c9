// The plug-in INI: general settings, feature record and fax defaults over
// small files, one behaviour per table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/fax_defaults.h"
#include "config/plugin_setting.h"
#include "config/support_setting.h"
#include "config/trace_log.h"
#include "device/fax_tables.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// A plug-in at dir/pelprobe.so with its INI beside it.
struct Plugin {
  // Must stay ahead of ini: members are initialised in the order of declaration, and ini is built
  // from env.dir().
  RootEnv env;
  std::string ini = env.dir() / "pelprobe.ini";
  explicit Plugin(const std::string& text) {
    fs::create_directories(env.root());
    writeFile(ini, text);
  }
  // No library is made at this path; it serves to find the INI of the same name beside it. Each
  // call gives a fresh object with nothing loaded.
  CPluginSetting settings() const { return CPluginSetting(u16(env.dir() / "pelprobe.so")); }
};

// The first row shows the defaults. A count of 2 with one name present gives "A" and an empty
// entry, so the list keeps the length of the count; without a count there is one name, from
// ModelName or the fallback. NET_TYPE ignores case, and the unknown word "cable" falls back to 2.
// In the languages a word that is no number is skipped, but an empty value ends the list: lan2
// after an empty lan1 is not read.
TEST(PluginSetting, GeneralSettings) {
  struct Case {
    const char* ini;
    int32_t models, singleModel, timeout, netType, pjl;
    std::vector<std::u16string> names;
    std::vector<int32_t> languages;
  } cases[] = {
      {"[Setting]\n", 0, 1, -1000, 2, 1, {u"Unspecified Model"}, {}},
      {"[Setting]\nMODEL_NAME_NUM=2\nMODEL_NAME_0=A\nSearchTimeOut=30\n[General Setting]\nNET_TYPE=wireless\n"
       "SEND_PJL_VERIFICATION=off\n",
       2, 0, 30, 1, 0, {u"A", u""}, {}},
      {"[Setting]\nModelName=Solo\n[General Setting]\nNET_TYPE=cable\n[LANGUAGE]\nlan1=1041\nlan2=word\nlan3=1033\n",
       0, 1, -1000, 2, 1, {u"Solo"}, {1041, 1033}},
      {"[General Setting]\nNET_TYPE=WIRED\n[LANGUAGE]\nlan1=\nlan2=1033\n", 0, 1, -1000, 0, 1,
       {u"Unspecified Model"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Plugin p(c.ini);
    CPluginSetting s = p.settings();
    ASSERT_TRUE(s.LoadGeneralSetting());
    EXPECT_EQ(s.modelCount, c.models);
    EXPECT_EQ(s.singleModel, c.singleModel);
    EXPECT_EQ(s.searchTimeout, c.timeout);
    EXPECT_EQ(s.netType, c.netType);
    EXPECT_EQ(s.pjlVerification, c.pjl);
    EXPECT_EQ(s.modelNames, c.names);
    EXPECT_EQ(s.languages, c.languages);
  }
  // No file: nothing read.
  Plugin none("");
  // The constructor has written an empty file, so it must be removed to test a missing one.
  fs::remove(none.ini);
  CPluginSetting s = none.settings();
  EXPECT_FALSE(s.LoadGeneralSetting());
}

TEST(PluginSetting, IniFolderAndOverlongValues) {
  // The same file serves as the plug-in's settings and as the configuration of the trace log,
  // which is why it also has a [Logging] section.
  Plugin p(std::string("[Setting]\nModelName=") + std::string(300, 'M') + "\n[Logging]\nLogEnabled=ON\nLogFile=t.log\n");
  CPluginSetting s = p.settings();
  EXPECT_EQ(u8(s.IniPath()), p.ini);
  // The log is written to ComDLL beside the host path given to CTraceLog, not beside the INI, and
  // the LogFile key replaces the default name pelprobe.log.
  fs::create_directories(p.env.dir() / "host/ComDLL");
  CTraceLog log(u16(p.ini), u"pelprobe.log", u16(p.env.dir() / "host/pelinstall"));
  s.SetTraceLog(&log);
  ASSERT_TRUE(s.LoadGeneralSetting());
  // Cut to the field, and the cut traced.
  ASSERT_EQ(s.modelNames.size(), 1u);
  EXPECT_EQ(s.modelNames[0], std::u16string(259, u'M'));
  std::u16string missing;
  // The missing key is asked for while the log is attached, because the error line it leaves is
  // checked below.
  EXPECT_FALSE(s.GetString(u"Setting", u"Nothing", true, &missing));
  const std::string trace = read_file(p.env.dir() / "host/ComDLL/t.log");
  EXPECT_NE(trace.find("\"ModelName\", section \"Setting\" has 300 characters, cut to 259"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("    Error: Cannot get value from key \"Nothing\", section \"Setting\"\r\n"), std::string::npos)
      << trace;

  // Another folder: its INI, named after the module.
  fs::create_directories(p.env.dir() / "other");
  writeFile(p.env.dir() / "other/pelprobe.ini", "[Setting]\nModelName=Other\n");
  CPluginSetting t = p.settings();
  // Has to come before loading. Only the folder changes; the file name pelprobe.ini still follows
  // from the module.
  t.SetIniFolder(u16(p.env.dir() / "other/"));
  ASSERT_TRUE(t.LoadGeneralSetting());
  EXPECT_EQ(t.modelNames, std::vector<std::u16string>{u"Other"});
}

// A count no file's list holds is cut, not read out key by key: absent keys
// would each make an entry.
TEST(PluginSetting, CountsBeyondTheCapAreCut) {
  struct Case {
    const char* ini;
    const char* trace;
    // A pointer to member lets each row name the list its count fills, so one loop can check all
    // three.
    std::vector<std::u16string> CPluginSetting::*list;
    // The expected last entry, made from a key the file does not have: empty for the names, but
    // the text NULL for the USB identifiers.
    std::u16string entry;
  } cases[] = {
      {"[Setting]\nMODEL_NAME_NUM=5000\nMODEL_NAME_0=A\n",
       "count of key \"MODEL_NAME_NUM\", section \"Setting\" is 5000, cut to 1024", &CPluginSetting::modelNames, u""},
      {"[Setting]\nDEFAULT_NAME_NUM=3000\n", "count of key \"DEFAULT_NAME_NUM\", section \"Setting\" is 3000, cut to 1024",
       &CPluginSetting::defaultNames, u""},
      {"[USB Prn Search]\nUSB_ID_NUM=4000\n",
       "count of key \"USB_ID_NUM\", section \"USB Prn Search\" is 4000, cut to 1024", &CPluginSetting::usbIds, u"NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Plugin p(std::string(c.ini) + "[Logging]\nLogEnabled=ON\nLogFile=t.log\n");
    fs::create_directories(p.env.dir() / "host/ComDLL");
    CTraceLog log(u16(p.ini), u"pelprobe.log", u16(p.env.dir() / "host/pelinstall"));
    CPluginSetting s = p.settings();
    s.SetTraceLog(&log);
    ASSERT_TRUE(s.LoadGeneralSetting());
    const std::vector<std::u16string>& list = s.*c.list;
    // Asserted, since back() below is undefined on an empty list.
    ASSERT_EQ(list.size(), 1024u);
    EXPECT_EQ(list.back(), c.entry);
    const std::string trace = read_file(p.env.dir() / "host/ComDLL/t.log");
    EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
  }
}

TEST(SupportSetting, FeatureRecord) {
  // One [General Setting] only: the profile functions read the first.
  auto usbNet = [](const char* features) {
    // The feature list is placed in the same section as the connection types, because a second
    // [General Setting] would not be read. The sections after it give the USB and network searches
    // one entry for each list.
    return std::string("[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\nSUPPORT_FEATURE=") + features +
           "\n[USB Prn Search]\nLOCATION_INFO_NUM=1\nLOCATION_INFO_0=L\nUSB_ID_NUM=1\nUSB_ID_0=U\n"
                             "[Net Prn Search]\nSYSOBJECTID_NUM=1\nSYSOBJECTID_0=1.3.6.1.4.1.99\n";
  };
  struct Case {
    const char* name;
    std::string ini;
    // Load can fail and still leave what it has read: without the interval the result is FALSE,
    // yet the IP feature and test mode 2 are set. A row therefore checks all fields whatever the
    // result.
    BOOL loaded;
    // The words of SUPPORT_CONNECT_TEST are taken in order and NONE clears those before it:
    // "NONE,LUSBWL" gives 2, "MUSBWL,NONE" gives 0. Feature words ignore case, and unknown ones
    // such as scan and copy set no bit.
    uint32_t features, connectTest;
    // The file gives seconds and the record holds milliseconds: an interval of 3 becomes 3000 and
    // a total of 25 becomes 25000. Where the keys are absent, 5000 and 90000 stand.
    int32_t intervalMs, totalMs;
    // Unsupported codes are left out without failing the load: of 1033 and 1050 only 1033 remains.
    // In the same way "1,,2,9" gives the line types 1 and 2, with the empty item and the 9
    // dropped.
    std::vector<uint16_t> panel;
    std::vector<int32_t> lineTypes;
  } cases[] = {
      {"ip and panel in lower case", usbNet("ip,panel") + "[Check IP Setting]\nSUPPORT_CONNECT_TEST=NONE,LUSBWL\nCONNECTTEST_INTERVAL=3\n"
       "[Panel Language Setting]\nSUPPORT_PANEL_LANG_NUM=2\nPANEL_LANG_0=1033\nPANEL_LANG_1=1050\n",
       TRUE, kFeatureIp | kFeaturePanel, 2, 3000, 90000, {1033}, {}},
      {"unknown features", usbNet("scan,copy"), TRUE, 0, 0, 5000, 90000, {}, {}},
      {"MUSBWL then NONE", usbNet("IP") + "[Check IP Setting]\nSUPPORT_CONNECT_TEST=MUSBWL,NONE\n", TRUE, kFeatureIp, 0, 5000, 90000, {}, {}},
      {"interval required", usbNet("IP") + "[Check IP Setting]\nSUPPORT_CONNECT_TEST=LUSBWL\n", FALSE, kFeatureIp, 2, 5000, 90000, {}, {}},
      {"no connection type", "[General Setting]\nSUPPORT_FEATURE=IP\n", FALSE, kFeatureIp, 0, 5000, 90000, {}, {}},
      {"other connection word", "[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,BT\n", FALSE, 0, 0, 5000, 90000, {}, {}},
      {"wireless time-outs", usbNet("Wireless") + "[Wireless Setting]\n"
       "CHECK_WPS_PBC=on\nCHECK_WLAN_ICON=OFF\nAP_USB_DISCOVERY=ON\nCHECK_WLSTICK=OFF\nCHECK_WIRELESS_SETTING=ON\n"
       "CHECK_WIRELSEE_TIMEOUT_SEND=1\nWAITTIME_FOR_GET_PREWLSTATUS=2\nCHECK_WIRELSEE_TIMEOUT_TOTAL=25\n"
       "CHECK_WIRELSEE_TIMEOUT_INITIAL=4\nCHECK_WIRELSEE_TIMEOUT_SCANNING=5\nCHECK_WIRELSEE_TIMEOUT_CONNECTING=0\n",
       FALSE, kFeatureWireless, 0, 5000, 25000, {}, {}},
      {"fax lists", usbNet("FAX") + "[Fax Setting]\nFAX_COUNTRY_NUM=2\n"
       "COUNTRY_0=244\nCOUNTRY_1=5\nFAX_LINE_TYPE=1,,2,9\nFAX_TONE_PULSE=2,1\nFAX_RECIEVE_MODE=2\nFAX_DRPD_PATTERN=4\n",
       TRUE, kFeatureFax, 0, 5000, 90000, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plugin p(c.ini);
    CPluginSetting s = p.settings();
    SupportSetting r;
    EXPECT_EQ(r.Load(s), c.loaded);
    EXPECT_EQ(r.features, c.features);
    EXPECT_EQ(r.connectTestModes, c.connectTest);
    EXPECT_EQ(r.connectTestIntervalMs, c.intervalMs);
    EXPECT_EQ(r.timeoutTotalMs, c.totalMs);
    EXPECT_EQ(r.panelLanguages, c.panel);
    EXPECT_EQ(r.faxLineTypes, c.lineTypes);
  }
}

TEST(SupportSetting, NumberedListMayBeEmptyOnlyForAMakersFile) {
  // None of the rows has the list's count key. That is accepted only when SUPPORT_MANUFACTURER is
  // set and no model names are counted; a maker together with one model fails like a file with
  // neither.
  struct Case {
    const char* setting;
    BOOL ok;
  } cases[] = {
      {"[Setting]\nSUPPORT_MANUFACTURER=Maker\n", TRUE},
      {"[Setting]\nSUPPORT_MANUFACTURER=Maker\nMODEL_NAME_NUM=1\nMODEL_NAME_0=A\n", FALSE},
      {"[Setting]\n", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Plugin p(c.setting);
    CPluginSetting s = p.settings();
    ASSERT_TRUE(s.LoadGeneralSetting());
    // The old entry shows that the list is emptied in every row, including those where the call
    // fails.
    std::vector<std::u16string> list{u"stale"};
    EXPECT_EQ(s.GetNumberedList(u"Net Prn Search", u"SYSOBJECTID_NUM", u"SYSOBJECTID_", &list, false), c.ok);
    EXPECT_TRUE(list.empty());
  }
}

// The medium's own file, with the fax feature switched on as a fax model's
// medium would: every country of the table and every code of the four lists
// are offered, and the defaults are its own.
TEST(SupportSetting, TheShippedFileCarriesTheFaxSettings) {
  std::string text = read_file(PEL_PROBE_SHIPPED_INI);
  const size_t at = text.find("SUPPORT_FEATURE=IP\n");
  // Asserted, because replace() throws when given npos as its start.
  ASSERT_NE(at, std::string::npos);
  // 19 is the length of the searched text with its line feed, so the whole line is exchanged and
  // the new text brings its own line feed.
  text.replace(at, 19, "SUPPORT_FEATURE=IP,FAX\n");
  Plugin p(text);
  CPluginSetting s = p.settings();
  ASSERT_TRUE(s.LoadGeneralSetting());
  SupportSetting r;
  ASSERT_TRUE(r.Load(s));
  size_t count = 0;
  const FaxTableEntry* table = FaxCountryTable(&count);
  std::vector<int32_t> countries;
  for (size_t i = 0; i < count; ++i) countries.push_back(table[i].code);
  // The vectors are compared in order, so the file has to list the countries in the order of the
  // table, not merely name them all.
  EXPECT_EQ(r.faxCountries, countries);
  EXPECT_EQ(r.faxLineTypes, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.faxDialTypes, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(r.faxReceiveModes, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.faxDrpdPatterns, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  FaxSettings fax;
  // The defaults depend on the supported lists, so r has to be loaded before this call.
  ASSERT_TRUE(LoadFaxDefaults(&fax, &s, &r));
  EXPECT_EQ(fax.countryCode, 244);
  EXPECT_EQ(fax.lineTypeCode, 1);
  EXPECT_EQ(fax.dialTypeCode, 1);
  EXPECT_EQ(fax.receiveModeCode, 2);
  EXPECT_EQ(fax.drpdPatternCode, 4);
}

// A default from the file is used when the supported list holds it: 94 is in the list and is
// taken, 84 is not and the first entry, 244, takes its place. Without a key the first supported
// code is used, so {2, 1} gives dial type 2. With no list, the built-in values apply, -1 for the
// country and 1 for the dial type, but a key in the file still counts, as the receive mode 9
// shows.
TEST(FaxDefaults, FromTheFileOrTheFirstSupported) {
  struct Case {
    const char* keys;
    std::vector<int32_t> countries, dialTypes;
    int32_t country, dialType, receiveMode;
  } cases[] = {
      {"", {}, {2, 1}, -1, 2, 2},
      {"", {}, {}, -1, 1, 2},
      {"FAX_COUNTRY_DEFAULT=94\nFAX_RECIEVEMODE_DEFAULT=9\n", {244, 94}, {}, 94, 1, 9},
      {"FAX_COUNTRY_DEFAULT=84\n", {244, 94}, {}, 244, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Plugin p(std::string("[Fax Setting]\n") + c.keys);
    CPluginSetting s = p.settings();
    SupportSetting r;
    // The lists are set directly and Load is not called, so a row needs no complete, loadable INI.
    r.faxCountries = c.countries;
    r.faxDialTypes = c.dialTypes;
    FaxSettings fax;
    ASSERT_TRUE(LoadFaxDefaults(&fax, &s, &r));
    EXPECT_EQ(fax.faxFunction, 1);
    EXPECT_EQ(fax.countryCode, c.country);
    EXPECT_EQ(fax.dialTypeCode, c.dialType);
    EXPECT_EQ(fax.receiveModeCode, c.receiveMode);
    EXPECT_EQ(fax.drpdPatternCode, 4);
  }
  // Null pointers give FALSE, not a crash.
  EXPECT_FALSE(LoadFaxDefaults(nullptr, nullptr, nullptr));
}

}  // namespace
