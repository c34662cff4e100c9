// The fax road's tables and pages headless against the stand-in: the
// tables row by row, the telephone-line page's Next and Back by model and
// printer answers, the fax settings page's lists, its header name and
// number checks, what Next stores, Back, and the pages' golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/resourcenames.h"
#include "config/connecttelephonedlg.h"
#include "config/faxsettingdlg.h"
#include "config/faxtables.h"
#include "config/requestxml.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "shelltest.h"

namespace faxpagestest {

using namespace discoverytest;

// Reads one of the plug-in answer scripts kept beside the test folder. The scripts are plain text,
// so tests join several with + to give a single PlugIn the device, list and settings answers
// together.
std::string StandIn(const std::string& name) {
  return ReadFile(std::string(PEL_WIZ_APP_TESTS) + "/../standin/" + name);
}

// The search resumes one character past the last hit, so overlapping matches count separately:
// "aa" is found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The field must be 512 units long. Zeroing it first removes the tail of a longer earlier value
// and supplies the terminator, so the text may hold at most 511 units; nothing here checks that.
void Put(char16_t* field, const std::u16string& text) {
  std::fill(field, field + 512, u'\0');
  std::copy(text.begin(), text.end(), field);
}

// The result owns its own heap copy of the codes. An empty vector gives count 0, which is how the
// tests describe a printer that listed no choices.
CodeArray Codes(const std::vector<int>& codes) {
  CodeArray a;
  a.count = static_cast<int>(codes.size());
  a.codes = std::make_unique<int[]>(codes.size());
  std::copy(codes.begin(), codes.end(), a.codes.get());
  return a;
}

// The country rows as name, code and, where it differs, the label's name.
const char* const kCountries =
    "ALBANIA 6;ALGERIA 4;ARGENTINA 11;AUSTRALIA 12;AUSTRIA 14;BAHRAIN 17;BELARUS 29;BELGIUM 21;"
    "BRUNEI 37 BRUNEI_DARUSSAIAM;BRAZIL 32;BULGARIA 35;CAMBODIA 40;CANADA 39;CHILE 46;CHINA 45;COLOMBIA 51;"
    "COSTARICA 54;CROATIA 108;CYPRUS 59;CZECH 75 CZECH_REPUBLIC;DENMARK 61;DOMINICAN 65 DOMINICAN_REPUBLIC;EGYPT 67;"
    "ESTONIA 70;FINLAND 77;FRANCE 84;GERMANY 94;GREECE 98;GUATEMALA 99;HUNGARY 109;HONGKONG 104;INDIA 113;"
    "INDONESIA 111;ICELAND 110;IRELAND 68;ISRAEL 117;ITALY 118;JAMAICA 124;JAPAN 122;JORDAN 126;KAZAKHSTAN 137;"
    "SOUTHKOREA 134 KOREAN;KUWAIT 136;LATVIA 140;LAOS 138;LEBANON 139;LIECHTENSTEIN 145;LITHUANIA 141;"
    "LUXEMBOURG 147;MACEDONIA 19618;MALAYSIA 167;MALTA 163;MEXICO 166;MOROCCO 159;MYANMAR 27;"
    "NETHERLANDS 176 NETHERLANDS_EU;NEWZEALAND 183;NICARAGUA 182;NORWAY 177;OMAN 164;PHILIPINES 201;PAKISTAN 190;"
    "PANAMA 192;POLAND 191;PORTUGAL 193;PUERTORICO 202 PUERTO_RICO;QATAR 197;ROMANIA 200;RUSSIA 203;"
    "SAUDIARABIA 205 SAUDI_ARABIA;SERBIA 269;SINGAPORE 215;SLOVAKIA 143;SLOVENIA 212;SOUTHAFRICA 209 SOUTH_AFRICA;"
    "SPAIN 217;SRILANKA 42 SRI_LANKA;SWEDEN 221;SWITZERLAND 223;TAIWAN 237;THAILAND 227;"
    "TRINIDADANDTOBAGO 225 TRINIDAD_TOBAGO;TUNISIA 234;TURKEY 235;UAE 224;UKRAINE 241;"
    "UNITEDKINGDOM 242 UNITED_KINGDOM;UNITEDSTATES 244 UNITED_STATUS;UZBEKISTAN 247;VIETNAM 251;YEMEN 261";

// Compares each table with rows written out here, in order, and resolves each label id back to its
// resource name. A row that moves, or a label id that shifts by one, fails under the name of the
// row concerned.
TEST(FaxTables, RowsAndLabels) {
  const auto names = BuildResourceNameMap();
  // An id the map lacks becomes an empty string, so a missing label fails the comparison below
  // instead of dereferencing the end iterator.
  auto nameOf = [&](int label) {
    auto it = names.find(static_cast<UINT>(label));
    return it == names.end() ? std::string() : Narrow(it->second);
  };
  struct Row {
    int code, label;
    std::string name, labelName;
  };
  // The country rows come from kCountries, and their label ids are counted up instead of being
  // written in the string.
  std::vector<Row> countries;
  std::istringstream in(kCountries);
  int label = 1551;
  for (std::string item; std::getline(in, item, ';');) {
    std::istringstream words(item);
    Row r;
    // With only two words the third read fails and leaves labelName empty, so the row's name
    // serves: "JAPAN 122" expects IDS_COUNTRY_JAPAN, while "CZECH 75 CZECH_REPUBLIC" expects
    // IDS_COUNTRY_CZECH_REPUBLIC.
    words >> r.name >> r.code >> r.labelName;
    if (r.labelName.empty()) r.labelName = r.name;
    // Country labels run on from 1551 but leave out 1588: ITALY, the 37th row, has 1587 and
    // JAMAICA after it has 1589. The gap is why 91 rows end at 1642 and not at 1641.
    if (label == 1588) ++label;
    r.label = label++;
    r.labelName = "IDS_COUNTRY_" + r.labelName;
    countries.push_back(r);
  }
  const std::vector<Row> lineTypes = {{1, 1646, "PSTN", "IDS_LINETYPE_PSTN"}, {2, 1647, "PBX", "IDS_LINETYPE_PBX"}};
  const std::vector<Row> tonePulse = {{1, 1643, "PB", "IDS_TONE_PULSE_TONE"},
                                      {2, 1644, "DP10", "IDS_TONE_PULSE_DP10"},
                                      {3, 1645, "DP20", "IDS_TONE_PULSE_DP20"}};
  std::vector<Row> receive = {{1, 1648, "TEL", "IDS_RECEVEMODE_TEL"},
                              {2, 1649, "FAX", "IDS_RECEVEMODE_FAX"},
                              {3, 1650, "TELFAX", "IDS_RECEVEMODE_TELFAX"},
                              {4, 1651, "ANSFAX", "IDS_RECEVEMODE_ANSFAX"},
                              {5, 1652, "DRPD", "IDS_RECEVEMODE_DRPD"}};
  std::vector<Row> drpd;
  // Pattern labels follow straight on from the DRPD receive mode's 1652, so pattern 1 has 1653 and
  // pattern 7 has 1659.
  for (int i = 1; i <= 7; ++i)
    drpd.push_back({i, 1652 + i, "PAT" + std::to_string(i), "IDS_DRPD_PATTERN" + std::to_string(i)});
  const std::pair<int, const std::vector<Row>*> kinds[] = {{kFaxLineType, &lineTypes},
                                                           {kFaxTonePulse, &tonePulse},
                                                           {kFaxReceiveMode, &receive},
                                                           {kFaxDRPDPattern, &drpd},
                                                           {kFaxCountry, &countries}};
  // The size is asserted before back() is called, as back() on an empty vector is undefined. It
  // also catches a row lost while splitting the string.
  ASSERT_EQ(countries.size(), 91u);
  EXPECT_EQ(countries.back().label, 1642);
  for (const auto& [kind, rows] : kinds) {
    SCOPED_TRACE(kind);
    int count = 0;
    const FAX_TABLE_ENTRY* table = FaxTable(kind, &count);
    // This has to be fatal: the loop below indexes both the table and the expected rows with the
    // same i, and a longer table would run past the end of rows.
    ASSERT_EQ(count, static_cast<int>(rows->size()));
    for (int i = 0; i < count; ++i) {
      const Row& want = (*rows)[static_cast<size_t>(i)];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(table[i].code, want.code);
      EXPECT_EQ(table[i].label, want.label);
      EXPECT_EQ(Narrow(table[i].name), want.name);
      EXPECT_EQ(nameOf(table[i].label), want.labelName);
    }
  }
}

// Checks that the index lookup, the entry lookup and the older FindFaxTableIndex agree on known
// codes, and how each reports a code or a kind it does not know.
TEST(FaxTables, IndexFromCode) {
  // The last two rows give kinds that name no table. The lookups then search the countries: kind 9
  // with code 261 gives 90, the last country, and kind -1 with code 6 gives 0, the first.
  struct Row {
    int kind, code, index;
  } rows[] = {
      {kFaxLineType, 1, 0},      {kFaxLineType, 2, 1},      {kFaxLineType, 3, -1},     {kFaxTonePulse, 1, 0},
      {kFaxTonePulse, 3, 2},     {kFaxTonePulse, 0, -1},    {kFaxReceiveMode, 1, 0},   {kFaxReceiveMode, 5, 4},
      {kFaxReceiveMode, 6, -1},  {kFaxDRPDPattern, 1, 0},   {kFaxDRPDPattern, 7, 6},   {kFaxDRPDPattern, -1, -1},
      {kFaxCountry, 6, 0},       {kFaxCountry, 261, 90},    {kFaxCountry, 19618, 49},  {kFaxCountry, 0, -1},
      {9, 261, 90},              {-1, 6, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + " " + std::to_string(r.code));
    EXPECT_EQ(FaxTableIndexFromCode(r.kind, r.code), r.index);
    const FAX_TABLE_ENTRY* entry = FaxTableEntryFromCode(r.kind, r.code);
    // The two lookups must agree: the entry is null exactly when the index is -1.
    EXPECT_EQ(entry == nullptr, r.index < 0);
    if (entry) {
      EXPECT_EQ(entry->code, r.code);
    }
    // The older lookup knows the four option tables only.
    const bool option = r.kind >= kFaxLineType && r.kind <= kFaxDRPDPattern;
    EXPECT_EQ(FindFaxTableIndex(r.kind, r.code), option ? r.index : -1);
  }
}

// The pages take their input from theApp and gINIFile and leave their results in theApp, so this
// fixture clears that shared state around each test. A test then sets up a model with Offer,
// perhaps a printer's data with Printer, and drives a page through pages.Run or RunLooking.
class FaxPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so TearDown
    // must cope with a test that configured nothing.
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Reset();
  }
  void TearDown() override {
    // The fixture owns the configuration a test leaves in gINIFile. Deleting null is harmless, and
    // clearing the pointer keeps the next test from reaching a freed object.
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    Reset();
    // The golden test switches to 1041. Put back here, the language cannot leak into tests that
    // compare list items with English text.
    theApp.m_wUILanguage = 1033;
  }
  // Assigning an empty CodeArray frees the codes the old one owned. Tests that loop over rows call
  // this as well, so that one row's lists and settings do not reach the next.
  static void Reset() {
    theApp.m_flow = FLOW_CHANGE_FAX;
    theApp.m_nConnectMethod = 0;
    for (CodeArray* list : {&theApp.m_faxCountryList, &theApp.m_faxLineTypeList, &theApp.m_faxTonePulseList})
      *list = CodeArray{};
    theApp.m_currentFaxSettings = FAX_SETTINGS{};
  }
  // Configures a single model and sets its switches. Which connections it has decides where Next
  // on the telephone-line page and Back on the fax page lead; ip and wireless matter to the
  // telephone-line page's Back, and default to on for the tests that do not look at it.
  static void Offer(BOOL usb, BOOL network, BOOL ip = TRUE, BOOL wireless = TRUE) {
    Configure({{"PEL Wide 7905", 0x2000}});
    CModelSetting& s = gINIFile->m_mapModels.begin()->second;
    s.m_bFeatureIP = ip, s.m_bFeatureWireless = wireless, s.m_bFeatureFax = TRUE;
    s.m_bConnectionUSB = usb, s.m_bConnectionNET = network;
  }
  // The printer's lists and settings as the telephone-line page leaves them.
  static void Printer() {
    // Code 0 has no row in the country table, so these four codes make three list items. The
    // setting texts below, such as "JAPAN", "20PPS" and "PAT3", deliberately differ from the list
    // labels, which lets a test tell a stored label from the printer's own text.
    theApp.m_faxCountryList = Codes({201, 122, 0, 244});
    theApp.m_faxLineTypeList = Codes({1, 2});
    theApp.m_faxTonePulseList = Codes({1, 3});
    FAX_SETTINGS& s = theApp.m_currentFaxSettings;
    Put(s.country.szText, u"JAPAN"), s.country.nValue = 122;
    Put(s.lineType.szText, u"PBX"), s.lineType.nValue = 2;
    Put(s.tonePulse.szText, u"20PPS"), s.tonePulse.nValue = 3;
    Put(s.receiveMode.szText, u"DRPD"), s.receiveMode.nValue = 5;
    Put(s.drpdPattern.szText, u"PAT3"), s.drpdPattern.nValue = 3;
    Put(s.szHeaderName, u"Office");
    Put(s.szFaxNumber, u"+81 3 1234");
  }
  // Reads a combo box's items in display order. CB_GETLBTEXT is given no buffer size, so an item
  // must stay below 128 units to fit with its terminator.
  static std::vector<std::string> Items(HWND page, int id) {
    std::vector<std::string> out;
    HWND list = ::GetDlgItem(page, id);
    const LRESULT n = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char16_t text[128] = {};
      ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(Narrow(text));
    }
    return out;
  }
  // CB_GETCURSEL answers -1 when nothing is selected, so check the result before using it as an
  // index.
  static LRESULT Selected(HWND page, int id) { return ::SendMessageW(::GetDlgItem(page, id), CB_GETCURSEL, 0, 0); }
  // Runs the page; `look` sees it on its first turn.
  template <typename Page>
  std::string RunLooking(Page& page, const std::string& steps, const std::function<void(HWND)>& look) {
    bool looked = false;
    wizscript::Script script(steps);
    // The callback holds references to locals of this function, among them script and looked, so
    // it must be removed before returning.
    pel_set_idle_script([&](HWND modal) {
      // A message box opened by the page is modal under a different handle, so look is neither
      // called for it nor called a second time for the page.
      if (modal == page.m_hWnd && !looked) {
        looked = true;
        look(page.m_hWnd);
      }
      // The script takes its turn after look, so whatever look changed in the controls is in place
      // before the first scripted click.
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    // Checks placed inside look would pass unnoticed if the page never came up; this makes that
    // case fail.
    EXPECT_TRUE(looked);
    return script.seen;
  }
  Pages pages;
};

// The script's record of a message box: the word "box" followed by the text shown.
const std::string kNotGet = "box Failed to acquire the information.";

// Next by the first model's connections and the printer's answers.
TEST_F(FaxPagesTest, TelephoneLineNext) {
  // These three together answer a complete pass over USB: finding the printer, its three lists,
  // then its current settings.
  const std::string usbOne = StandIn("usb_one_device.script"), lists = StandIn("fax_lists.script"),
                    read = StandIn("fax_settings_read.script");
  // Each call in the plug-in's log contains "|", so listing "|" under unsent demands that nothing
  // was sent at all. The last three rows set the failures apart: when the settings' size query
  // gets no answer the page goes to the connection question without a box, but when the later call
  // fails, or the XML does not load, it shows the box and still goes on to the fax settings page.
  struct Row {
    const char* what;
    BOOL usb, network;
    std::string script;
    int next, method;
    std::vector<std::string> sent, unsent;
    bool box;
  } rows[] = {
      {"network only: the printer choice, nothing asked", FALSE, TRUE, usbOne, PAGE_SELECT_PRINTER, 4, {}, {"|"}, false},
      {"USB and network: the connection question", TRUE, TRUE, usbOne, PAGE_SELECT_METHOD, 0, {}, {"|"}, false},
      {"neither: the connection question", FALSE, FALSE, usbOne, PAGE_SELECT_METHOD, 0, {}, {"|"}, false},
      {"USB only, no printer", TRUE, FALSE, StandIn("usb_no_device.script"), PAGE_CONNECT, 1,
       {"<title>USB Connection</title>"}, {"GetFirstTarget", "Fax"}, false},
      {"USB only, lists and settings read", TRUE, FALSE, usbOne + lists + read, PAGE_FAX_SETTING, 1,
       {"SetTarget|<?xml", "USB001", "<title>Fax Country List</title>", "<title>Fax Line Type List</title>",
        "<title>Fax Tone Pulse List</title>", "<title>Current Fax Settings</title>"},
       {}, false},
      {"USB only, the settings' size query answers nothing", TRUE, FALSE,
       usbOne + lists + StandIn("fax_settings_no_size.script"), PAGE_SELECT_METHOD, 1, {"Current Fax Settings"}, {},
       false},
      {"USB only, the settings' second call fails", TRUE, FALSE,
       usbOne + lists + StandIn("fax_settings_second_fails.script"), PAGE_FAX_SETTING, 1,
       {"Current Fax Settings</title></root>|cb=200"}, {}, true},
      {"USB only, settings that do not load", TRUE, FALSE,
       usbOne + lists + "Get|<title>Current Fax Settings</title>|answer=<root><fax_settings>\n", PAGE_FAX_SETTING, 1,
       {}, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both resets come before the row is configured, so lists or settings read for an earlier row
    // cannot stand in for an answer this row expects to be asked for.
    ResetRoad();
    Reset();
    Offer(row.usb, row.network);
    PlugIn plugin(row.script);
    CConnectTelephoneDlg page;
    // Control 1027 is Next. Where a box is expected, the extra steps wait for it, close it with OK
    // and let the page carry on.
    const std::string seen = pages.Run(page, std::string("wait;click 1027") + (row.box ? ";wait;ok;wait" : ""));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_nConnectMethod, row.method);
    EXPECT_EQ(theApp.m_bBackPressed, FALSE);
    EXPECT_EQ(seen.find(kNotGet) != std::string::npos, row.box) << seen;
    const std::string calls = plugin.Calls();
    // The sent strings are looked for anywhere in the log, so their order is not checked here.
    for (const std::string& s : row.sent) EXPECT_NE(calls.find(s), std::string::npos) << s << "\n" << calls;
    for (const std::string& s : row.unsent) EXPECT_EQ(calls.find(s), std::string::npos) << s << "\n" << calls;
  }
}

// The lists once a run, the current settings on every pass; the country
// names as the table spells them, in lower case, and one it lacks.
TEST_F(FaxPagesTest, ListsOnceSettingsEveryPass) {
  // USB is the model's only connection, since that is the case in which Next reads from the
  // printer.
  Offer(TRUE, FALSE);
  PlugIn plugin(StandIn("usb_one_device.script") + StandIn("fax_lists.script") +
                StandIn("fax_settings_read.script"));
  for (int pass = 0; pass < 2; ++pass) {
    CConnectTelephoneDlg page;
    pages.Run(page, "wait;click 1027");
    EXPECT_EQ(page.m_nNextDlg, PAGE_FAX_SETTING);
    // Spoils the stored header name after the first pass. Finding "Office" again at the end proves
    // that the second pass overwrote the settings with a fresh reading.
    if (pass == 0) Put(theApp.m_currentFaxSettings.szHeaderName, u"changed");
  }
  // A reading starts with a size query, logged with cb=0, and is followed by a call with a real
  // buffer size. Counting the cb=0 lines therefore counts each reading once: one for each list and
  // two for the settings.
  const std::string calls = plugin.Calls();
  for (const char* list : {"Fax Country List", "Fax Line Type List", "Fax Tone Pulse List"})
    EXPECT_EQ(Count(calls, std::string("<title>") + list + "</title></root>|cb=0"), 1) << list;
  EXPECT_EQ(Count(calls, "<title>Current Fax Settings</title></root>|cb=0"), 2);
  EXPECT_EQ(Field(theApp.m_currentFaxSettings.szHeaderName), "Office");
  // Fatal, since the codes are indexed below. The name the table lacks stays in the list as code 0
  // instead of being dropped, so the count is 3.
  ASSERT_EQ(theApp.m_faxCountryList.count, 3);
  EXPECT_EQ(theApp.m_faxCountryList.codes[0], 201);
  EXPECT_EQ(theApp.m_faxCountryList.codes[1], 122);
  EXPECT_EQ(theApp.m_faxCountryList.codes[2], 0);
  ASSERT_EQ(theApp.m_faxTonePulseList.count, 2);
  EXPECT_EQ(theApp.m_faxTonePulseList.codes[1], 3);
  // The unknown country has no item on the fax page.
  CFAXSettingDlg fax;
  // Code 0 is left out when the combo box is filled, so three codes give two items, with Japan
  // still selected.
  RunLooking(fax, "wait", [&](HWND page) {
    EXPECT_EQ(Items(page, 1056), (std::vector<std::string>{"Philippines", "Japan"}));
    EXPECT_EQ(Selected(page, 1056), 1);
  });
}

// Back leads to the main menu only if the model has neither IP nor wireless; one of the two is
// enough for the welcome page. The empty plug-in log shows that leaving this way asks the printer
// nothing.
TEST_F(FaxPagesTest, TelephoneLineBack) {
  struct Row {
    BOOL ip, wireless;
    int next;
  } rows[] = {{FALSE, FALSE, PAGE_MAIN_MENU}, {TRUE, FALSE, PAGE_WELCOME}, {FALSE, TRUE, PAGE_WELCOME}};
  for (const Row& row : rows) {
    Offer(TRUE, FALSE, row.ip, row.wireless);
    PlugIn plugin("");
    CConnectTelephoneDlg page;
    pages.Run(page, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bBackPressed, TRUE);
    EXPECT_EQ(plugin.Calls(), "");
  }
}

// The lists from the printer's codes and the tables, each showing the
// current setting; a current code the list lacks selects the first item.
TEST_F(FaxPagesTest, ListsShowTheCurrentSettings) {
  Offer(TRUE, TRUE);
  Printer();
  // The printer offers tone codes 1 and 3, so a current code of 2 has no item and the selection
  // must fall to index 0, checked below.
  theApp.m_currentFaxSettings.tonePulse.nValue = 2;
  CFAXSettingDlg fax;
  RunLooking(fax, "wait", [&](HWND page) {
    EXPECT_EQ(Items(page, 1056), (std::vector<std::string>{"Philippines", "Japan", "United States"}));
    EXPECT_EQ(Items(page, 1060), (std::vector<std::string>{"PSTN", "PBX"}));
    // Items show the label's text and not the table's name: code 1 is "PB" in the table but "TONE"
    // here.
    EXPECT_EQ(Items(page, 1065), (std::vector<std::string>{"TONE", "DP20"}));
    // The printer sends no list for receive modes or patterns, so these two boxes hold their whole
    // tables, 5 and 7 items.
    EXPECT_EQ(Items(page, 1063).size(), 5u);
    EXPECT_EQ(Items(page, 1057).size(), 7u);
    EXPECT_EQ(Items(page, 1057).back(), "PATTERN7");
    EXPECT_EQ(Selected(page, 1056), 1);
    EXPECT_EQ(Selected(page, 1060), 1);
    EXPECT_EQ(Selected(page, 1065), 0);
    // Whole tables with codes counting from 1 put each code at index code - 1: receive mode 5 is
    // at 4, and pattern 3 is at 2.
    EXPECT_EQ(Selected(page, 1063), 4);
    EXPECT_EQ(Selected(page, 1057), 2);
    char16_t text[64] = {};
    ::GetDlgItemTextW(page, kFaxHeaderNameId, text, 64);
    EXPECT_EQ(Narrow(text), "Office");
    ::GetDlgItemTextW(page, kFaxNumberId, text, 64);
    EXPECT_EQ(Narrow(text), "+81 3 1234");
    // The edit limits match what IsValidFaxHeaderName and IsValidFaxNumber accept, 23 and 20
    // characters, so change them together.
    EXPECT_EQ(::SendDlgItemMessageW(page, kFaxHeaderNameId, EM_GETLIMITTEXT, 0, 0), 23);
    EXPECT_EQ(::SendDlgItemMessageW(page, kFaxNumberId, EM_GETLIMITTEXT, 0, 0), 20);
  });
}

// A printer whose lists name nothing the tables hold (a plug-in whose
// settings list no fax choices, or only unknown ones) still reports its own
// settings: the lists are the whole tables, each on the printer's value.
TEST_F(FaxPagesTest, ListsWithoutChoicesOfThePrinterShowTheWholeTables) {
  Offer(TRUE, TRUE);
  Printer();
  struct Case {
    const char* what;
    std::vector<int> countries, lineTypes, tonePulses;
  };
  // The second case lists codes, but none with a row in its table. What counts is whether an item
  // can be made, not whether the printer's list is empty.
  for (const Case& c : {Case{"empty lists", {}, {}, {}}, Case{"unknown codes", {0, 9999}, {7}, {0}}}) {
    SCOPED_TRACE(c.what);
    theApp.m_faxCountryList = Codes(c.countries);
    theApp.m_faxLineTypeList = Codes(c.lineTypes);
    theApp.m_faxTonePulseList = Codes(c.tonePulses);
    CFAXSettingDlg fax;
    RunLooking(fax, "wait", [&](HWND page) {
      int count = 0;
      FaxTable(kFaxCountry, &count);
      EXPECT_EQ(Items(page, 1056).size(), static_cast<size_t>(count));
      EXPECT_EQ(Items(page, 1060), (std::vector<std::string>{"PSTN", "PBX"}));
      EXPECT_EQ(Items(page, 1065).size(), 3u);
      // No selection gives -1, which would turn into a huge index when cast. Clamped to 0 it picks
      // the first item, so the comparison below reports a readable mismatch such as PSTN instead
      // of PBX.
      const auto pick = [&](int id) {
        return Items(page, id).at(static_cast<size_t>(std::max<LRESULT>(0, Selected(page, id))));
      };
      EXPECT_EQ(pick(1056), "Japan");
      EXPECT_EQ(pick(1060), "PBX");
      EXPECT_EQ(pick(1065), "DP20");
    });
  }
}

// Header name and fax number: what passes, and what is refused with its
// message, the page staying and the focus on the field.
TEST_F(FaxPagesTest, HeaderNameAndNumberRules) {
  const std::u16string k23(23, u'H'), k24(24, u'H');
  // An empty header and an empty number both pass, which lets most rows test one field alone. The
  // last row breaks both rules and expects only the header's box, as the header is checked first.
  struct Row {
    const char* what;
    std::u16string header, number;
    bool headerValid, numberValid;
    const char* box;
    int focus;
  } rows[] = {
      {"23 characters", k23, u"", true, true, nullptr, 0},
      {"24 characters", k24, u"", false, true, "box Incorrect Fax Header Name.", kFaxHeaderNameId},
      {"a space", u"Studio West", u"", true, true, nullptr, 0},
      {"a tab", u"Studio\tWest", u"", false, true, "box Incorrect Fax Header Name.", kFaxHeaderNameId},
      {"a letter past 126", u"Caf\u00e9", u"", false, true, "box Incorrect Fax Header Name.", kFaxHeaderNameId},
      {"a double quote", u"Studio \"West\"", u"", false, true, "box Incorrect Fax Header Name.", kFaxHeaderNameId},
      {"plus, digits and spaces", u"", u"+81 3 1234", true, true, nullptr, 0},
      {"20 digits", u"", u"01234567890123456789", true, true, nullptr, 0},
      {"21 digits", u"", u"012345678901234567890", true, false, "box Number must be less or equal to 20 digits",
       kFaxNumberId},
      {"a hyphen", u"", u"12-34", true, false, "box Number must be less or equal to 20 digits", kFaxNumberId},
      {"the header first", k24, u"12-34", false, false, "box Incorrect Fax Header Name.", kFaxHeaderNameId},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Offer(TRUE, TRUE);
    Printer();
    theApp.m_nConnectMethod = CONNECT_FAX_USB;
    // The rules are checked directly first and then through the page, so a failure shows whether
    // the rule or the page's use of it is wrong.
    EXPECT_EQ(CFAXSettingTemplateDlg::IsValidFaxHeaderName(row.header), row.headerValid);
    EXPECT_EQ(CFAXSettingTemplateDlg::IsValidFaxNumber(row.number), row.numberValid);
    PlugIn plugin("");
    CFAXSettingDlg page;
    // The edits' limits would cut what is too long: the rows go past them.
    const std::string seen =
        RunLooking(page, std::string("wait;click 1027") + (row.box ? ";wait;ok;wait;note" : ""), [&](HWND p) {
          for (auto [id, text] : {std::pair{kFaxHeaderNameId, &row.header}, std::pair{kFaxNumberId, &row.number}}) {
            ::SendDlgItemMessageW(p, id, EM_LIMITTEXT, 0, 0);
            ::SetDlgItemTextW(p, id, text->c_str());
          }
        });
    if (row.box) {
      EXPECT_NE(seen.find(row.box), std::string::npos) << seen;
      EXPECT_NE(seen.find("focus " + std::to_string(row.focus)), std::string::npos) << seen;
      // A refused Next must leave the next page unset.
      EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
    } else {
      EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
      EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
      // Printer put "Office" in the settings, so a row with an empty header also proves that Next
      // stores an empty field over an earlier value.
      EXPECT_EQ(Narrow(theApp.m_currentFaxSettings.szHeaderName), Narrow(row.header));
      EXPECT_EQ(Narrow(theApp.m_currentFaxSettings.szFaxNumber), Narrow(row.number));
    }
    EXPECT_EQ(plugin.Calls(), "");
  }
}

// Next stores each list's choice with its shown label (a printer that
// listed no countries gets the whole table, on its own country), and the
// typed header name and number.
TEST_F(FaxPagesTest, NextStores) {
  Offer(TRUE, TRUE);
  Printer();
  // Dropping the list makes the page show the whole country table, where it must still find and
  // select code 122.
  theApp.m_faxCountryList = CodeArray{};
  PlugIn plugin("");
  CFAXSettingDlg page;
  // Key 35 is End, so the typed text is appended: "Office" becomes "Office-2" and "+81 3 1234"
  // becomes "+81 3 12345".
  RunLooking(page, "wait;click 1075;key 35;text -2;click 1074;key 35;text 5;click 1027", [&](HWND p) {
    // A fatal check inside the lambda leaves only the lambda. It keeps a selection of -1 from
    // being cast to an index on the next line.
    ASSERT_GE(Selected(p, 1056), 0);
    EXPECT_EQ(Items(p, 1056).at(static_cast<size_t>(Selected(p, 1056))), "Japan");
    // The user picks PSTN and pattern 7.
    ::SendMessageW(::GetDlgItem(p, 1060), CB_SETCURSEL, 0, 0);
    ::SendMessageW(::GetDlgItem(p, 1057), CB_SETCURSEL, 6, 0);
  });
  EXPECT_EQ(page.m_nNextDlg, PAGE_CONFIRM_CONFIG);
  // A reference to the application's own settings, so the request built further down comes from
  // exactly what Next stored.
  const FAX_SETTINGS& s = theApp.m_currentFaxSettings;
  EXPECT_EQ(Field(s.country.szText), "Japan");
  EXPECT_EQ(s.country.nValue, 122);
  EXPECT_EQ(Field(s.lineType.szText), "PSTN");
  EXPECT_EQ(s.lineType.nValue, 1);
  // Printer set this text to "20PPS". Seeing "DP20" shows that the label from the list replaces
  // the printer's wording even where the choice itself did not change.
  EXPECT_EQ(Field(s.tonePulse.szText), "DP20");
  EXPECT_EQ(s.tonePulse.nValue, 3);
  EXPECT_EQ(Field(s.receiveMode.szText), "DRPD");
  EXPECT_EQ(s.receiveMode.nValue, 5);
  EXPECT_EQ(Field(s.drpdPattern.szText), "PATTERN7");
  // Item index 6 is pattern 7, as indexes count from 0 and codes from 1.
  EXPECT_EQ(s.drpdPattern.nValue, 7);
  EXPECT_EQ(Field(s.szHeaderName), "Office-2");
  EXPECT_EQ(Field(s.szFaxNumber), "+81 3 12345");
  // The request the confirmation stages, as an independent reader sees it.
  std::u16string request;
  ASSERT_TRUE(BuildSetFaxSettingsXml(request, s));
  // The request is UTF-16 without a byte order mark, so FF FE is put in front to let an XML parser
  // recognise the encoding.
  const std::string file = pages.dir.Write("set_fax.xml", "\xFF\xFE" + Utf16Le(request));
  EXPECT_EQ(shelltest::Shell("python3 " PEL_WIZ_APP_TESTS "/../xml_values.py " + file),
            "title=Set Fax Settings\nfax_settings/country/string=Japan\nfax_settings/country/value=122\n"
            "fax_settings/line_type/string=PSTN\nfax_settings/line_type/value=1\n"
            "fax_settings/tone_palse/string=DP20\nfax_settings/tone_palse/value=3\n"
            "fax_settings/receive_mode/mode/string=DRPD\nfax_settings/receive_mode/mode/value=5\n"
            "fax_settings/receive_mode/drpd_pattern/string=PATTERN7\nfax_settings/receive_mode/drpd_pattern/value=7\n"
            "fax_settings/header_name/string=Office-2\nfax_settings/fax_number/string=+81 3 12345\n--\n");
}

// Back from the fax settings page retraces the way in, judged by the model's connections and the
// connection method.
TEST_F(FaxPagesTest, FaxSettingBack) {
  // In the first row USB is the sole connection, and Back goes to the telephone-line page even
  // though the method says network: the connections outweigh the method there. With both
  // connections and method 0 no page is chosen.
  struct Row {
    BOOL usb, network;
    int method, next;
  } rows[] = {{TRUE, FALSE, CONNECT_FAX_NETWORK, PAGE_CONNECT_TELEPHONE},
              {TRUE, TRUE, CONNECT_FAX_USB, PAGE_SELECT_METHOD},
              {FALSE, TRUE, CONNECT_FAX_NETWORK, PAGE_SELECT_PRINTER},
              {TRUE, TRUE, 0, PAGE_NONE}};
  for (const Row& row : rows) {
    Reset();
    Offer(row.usb, row.network);
    Printer();
    theApp.m_nConnectMethod = row.method;
    PlugIn plugin("");
    CFAXSettingDlg page;
    pages.Run(page, "wait;click 1011");
    EXPECT_EQ(page.m_nNextDlg, row.next);
    // Back stores nothing.
    EXPECT_EQ(theApp.m_currentFaxSettings.lineType.nValue, 2);
  }
}

TEST_F(FaxPagesTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    // Set before the pages are built, so that each picture is made in the language its file suffix
    // names.
    theApp.m_wUILanguage = language;
    Offer(TRUE, TRUE);
    Printer();
    // Filled in the order the pages run: the telephone-line picture is goldens[0], which the last
    // point check relies on, and the fax settings picture follows.
    std::vector<std::string> goldens;
    {
      CConnectTelephoneDlg page;
      RunLooking(page, "wait", [&](HWND p) {
        // The picture must be taken inside look, while the page's window still exists.
        goldens.push_back(goldentest::ExpectPictureEqualsGolden(p, pages.dir.path(), "telephoneline" + suffix));
      });
    }
    {
      CFAXSettingDlg page;
      RunLooking(page, "wait", [&](HWND p) {
        goldens.push_back(goldentest::ExpectPictureEqualsGolden(p, pages.dir.path(), "faxsetting" + suffix));
      });
    }
    // The size and colour checks need ImageMagick. Without it they are skipped for this language,
    // but the comparisons with the golden pictures have already been made.
    if (shelltest::Shell("command -v identify").empty()) continue;
    for (const std::string& golden : goldens) {
      EXPECT_EQ(shelltest::Shell("identify -format %wx%h " + golden), "1024x600") << golden;
      // The page band's teal.
      EXPECT_EQ(shelltest::Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << golden;
    }
    // The telephone-line picture where the page places it: its teal line
    // at the plug of the printer (picture point 200, 148).
    EXPECT_EQ(shelltest::Shell("convert " + goldens[0] + " -format '%[hex:p{517,410}]' info:"), "00838D");
  }
}

}  // namespace faxpagestest
