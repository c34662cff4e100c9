/*
 * Checks how a display text is found from a name, a resource id and a language. The fixture gives
 * each test a small resource module and empties the shared string tables, then the tests load XML
 * files into those tables and look up texts directly or through dialog controls. A lookup tries
 * the tables first and the module's resources last, so the module must be set before a lookup that
 * can fall through to it. Separate tests check the id-to-name map, the folding of language ids and
 * the choice of a language from the environment.
 */
#include "app/localize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/resourcenames.h"
#include "app/stringtables.h"
#include "testdir.h"

namespace {

// The five prefix counts add up to the total, 523 + 40 + 9 + 3 + 2 = 577, so a name with some
// other prefix would upset them. The set of distinct names catches one name given to two ids,
// which the map's own size would not show.
TEST(ResourceNames, MapHasEveryNameOnce) {
  std::map<UINT, std::u16string> names = BuildResourceNameMap();
  EXPECT_EQ(names.size(), 577u);
  EXPECT_EQ(names.begin()->first, 307u);
  EXPECT_EQ(names.rbegin()->first, 1851u);
  std::set<std::u16string> distinct;
  std::map<std::u16string, int> prefixes;
  for (const auto& [id, name] : names) {
    distinct.insert(name);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
    // and not a search.
    for (const char16_t* p : {u"IDS_", u"MSG_", u"WM_MESSAGE_", u"IDC_", u"SELECT_"})
      if (name.rfind(p, 0) == 0) ++prefixes[p];
  }
  EXPECT_EQ(distinct.size(), 577u);
  std::map<std::u16string, int> want = {{u"IDS_", 523}, {u"MSG_", 40}, {u"WM_MESSAGE_", 9}, {u"IDC_", 3},
                                        {u"SELECT_", 2}};
  EXPECT_EQ(prefixes, want);
  EXPECT_EQ(names[406], u"MSG_START_ERROR");
  EXPECT_EQ(names.count(1852), 0u);
}

// Each odd entry has a name of its own, so a wrong lookup points to one rule: names that differ
// only in case, an item without text, a block without a code, and a block that has a code but the
// wrong element name.
const char kMain[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<strings>\n"
    " <lan><code>1033</code>\n"
    "  <item><name>IDS_A</name><localizeString>A main en</localizeString></item>\n"
    "  <item><name>IDS_ENONLY</name><localizeString>English only</localizeString></item>\n"
    "  <item><name>IDS_case</name><localizeString>lower case</localizeString></item>\n"
    "  <item><name>IDS_CASE</name><localizeString>upper case</localizeString></item>\n"
    "  <item><name>IDS_NOTEXT</name></item>\n"
    "  <item><name>IDS_AMP</name><localizeString>Tom &amp; Jerry</localizeString></item>\n"
    " </lan>\n"
    " <LAN><code>1041</code>\n"
    "  <item><name>IDS_A</name><localizeString>A main ja</localizeString></item>\n"
    " </LAN>\n"
    " <lan>\n"
    "  <item><name>IDS_NOCODE</name><localizeString>no code</localizeString></item>\n"
    " </lan>\n"
    " <other><code>1033</code><item><name>IDS_OTHER</name><localizeString>x</localizeString></item></other>\n"
    "</strings>\n";

// Overrides IDS_A for 1041 only, so the 1033 text must still come from the main table. The root
// element differs from the main table's, and the file is expected to load all the same.
const char kUnique[] =
    "<t><lan><code>1041</code>\n"
    "  <item><name>IDS_A</name><localizeString>A unique ja</localizeString></item>\n"
    "</lan></t>\n";

class Localize : public ::testing::Test {
 protected:
  // The tables outlive a single test, so they are emptied here and again in TearDown. Only ids 406
  // and 518 have a resource text, which makes any other id a sure miss at the last step.
  void SetUp() override {
    WizardStringTables().Clear();
    dir_.Write("res.res", "406\tSetup cannot start.\n518\t&OK\n");
    module_ = LoadLibraryExW(Wide(dir_.path() + "/res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    SetStringResourceModule(module_);
  }
  void TearDown() override {
    // The module is withdrawn before it is freed, so that no lookup is left with a freed handle.
    SetStringResourceModule(nullptr);
    FreeLibrary(module_);
    WizardStringTables().Clear();
  }
  TestDir dir_;
  HMODULE module_ = nullptr;
};

// Id 0 has no resource text, so in those rows the tables alone decide. IDS_ENONLY in 1041 misses
// the unique file and the main table's 1041 block, then takes the 1033 text. IDS_NOTEXT has no
// text in the table and goes on to resource 518.
TEST_F(Localize, TextsComeFromTablesThenEnglishThenResources) {
  LoadStringTableFile(Wide(dir_.Write("main.xml", kMain)), FALSE);
  LoadStringTableFile(Wide(dir_.Write("uniq.xml", kUnique)), TRUE);
  struct Case {
    const char16_t* name;
    UINT id;
    LANGID lang;
    BOOL found;
    const char16_t* text;
  } cases[] = {
      {u"IDS_A", 0, 1041, TRUE, u"A unique ja"},          // unique file wins
      {u"IDS_A", 0, 1033, TRUE, u"A main en"},
      {u"IDS_ENONLY", 0, 1041, TRUE, u"English only"},    // falls back to English
      {u"IDS_ENONLY", 0, 1036, TRUE, u"English only"},
      {u"IDS_case", 0, 1033, TRUE, u"lower case"},         // case counts
      {u"IDS_CASE", 0, 1033, TRUE, u"upper case"},
      {u"IDS_Case", 0, 1033, FALSE, u""},
      {u"IDS_NOCODE", 0, 1033, FALSE, u""},                // "lan" without "code"
      {u"IDS_NOTEXT", 518, 1033, TRUE, u"&OK"},            // item with only a name
      {u"IDS_OTHER", 0, 1033, FALSE, u""},                 // not a "lan"
      {u"IDS_AMP", 0, 1041, TRUE, u"Tom & Jerry"},
      {u"MSG_START_ERROR", 406, 1041, TRUE, u"Setup cannot start."},
      {u"", 406, 1033, TRUE, u"Setup cannot start."},
      {u"IDS_A", 0, 0, TRUE, u"A main en"},                // no language: English still answers
      {u"IDS_NONE", 9999, 1033, FALSE, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + " " + std::to_string(c.lang));
    // The old content shows that a failed lookup empties the string, since the rows that are not
    // found expect an empty text.
    std::u16string text = u"stale";
    EXPECT_EQ(LoadLocalizedString(c.name, c.id, &text, c.lang), c.found);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_FALSE(LoadLocalizedString(u"IDS_A", 0, nullptr, 1033));
  EXPECT_EQ(LookupLocalizedString(u"IDS_A", 0), u"");
}

// An absent file, a directory, unclosed XML and an empty path must each load nothing and do no
// harm: 406 still answers from the module, and 700, which is in neither place, gives an empty
// text.
TEST_F(Localize, MissingOrBrokenFilesLeaveTheResources) {
  LoadStringTableFile(Wide(dir_.path() + "/none.xml"), FALSE);
  LoadStringTableFile(Wide(dir_.path()), FALSE);
  LoadStringTableFile(Wide(dir_.Write("broken.xml", "<strings><lan><code>1033</code>")), TRUE);
  LoadStringTableFile(u"", FALSE);
  EXPECT_EQ(GetLocalizedString(u"MSG_START_ERROR", 406, 1041), u"Setup cannot start.");
  EXPECT_EQ(GetLocalizedString(u"IDS_A", 700, 1033), u"");
}

// A found text replaces the control's; none leaves the template text.
TEST_F(Localize, DialogItemsTakeFoundTextsOnly) {
  LoadStringTableFile(Wide(dir_.Write("main.xml", kMain)), FALSE);
  HWND top = CreateWindowExW(0, u"STATIC", u"page", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  struct Case {
    const char16_t* name;
    UINT id;
    const char16_t* shown;
  } cases[] = {
      {u"IDS_ENONLY", 0, u"English only"},
      {u"MSG_START_ERROR", 406, u"Setup cannot start."},
      {u"IDS_NONE", 9999, u"template"},
  };
  // Each case gets a new control with its own id, 100 to 102, so a text set by one case cannot
  // pass for the result of the next.
  int control = 100;
  for (const Case& c : cases) {
    HWND item = CreateWindowExW(0, u"STATIC", u"template", WS_CHILD, 0, 0, 50, 20, top,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(control)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    SetLocalizedDlgItemText(top, control, c.name, c.id, 1041);
    WCHAR shown[64] = {};
    GetDlgItemTextW(top, control, shown, 64);
    EXPECT_EQ(std::u16string(shown), c.shown) << Narrow(c.name);
    ++control;
  }
  // Destroying the parent also destroys the child controls made in the loop.
  DestroyWindow(top);
}

// Most variants fold into one id per language: 2057 is 0x0809 and becomes 0x0409, which is 1033.
// Chinese folds into two, 1028 and 2052, and Portuguese keeps 2070 apart from 1046. For Spanish
// the target is 3082, so 1034 changes although its sublanguage is already 1.
TEST(UiLanguage, NormalizesLanguageIds) {
  struct Case {
    LANGID in, out;
  } cases[] = {
      {3076, 1028}, {1028, 1028}, {5124, 1028}, {4100, 2052}, {2052, 2052}, {31748, 31748},
      {2070, 2070}, {1046, 1046}, {2057, 1033}, {1033, 1033}, {3082, 3082}, {1034, 3082},
      {2060, 1036}, {1041, 1041}, {2055, 1031}, {1054, 1054}, {2077, 1053}, {0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeLanguageId(c.in), c.out);
  }
}

TEST(UiLanguage, ChoosesTheUsersLanguageWhenListed) {
  const char* old = std::getenv("LANG");
  // A copy is needed because setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  // Both variables take precedence over LANG in the usual locale rules and would hide the values
  // set in the loop.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::vector<LANGID> list;
    LANGID chosen;
  } cases[] = {
      {"ja_JP.UTF-8", {1033, 1041}, 1041},
      {"ja_JP.UTF-8", {1036, 1033}, 1033},  // the system's language (default 1033)
      {"zh_HK.UTF-8", {1033, 1028}, 1028},
      {"pt_PT.UTF-8", {1033, 1046}, 1033},
      {"pt_PT.UTF-8", {1036, 2070}, 2070},
      {"de_DE.UTF-8", {1036, 1040}, 1036},  // neither: the first listed
      {"ja_JP.UTF-8", {}, 1033},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(ChooseUiLanguage(c.list), c.chosen);
  }
  if (old) setenv("LANG", saved.c_str(), 1);
  else unsetenv("LANG");
}

}  // namespace
