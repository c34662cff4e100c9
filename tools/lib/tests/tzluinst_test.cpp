// The installation engine: languages, sorting, the shared lists' lifetime,
// custom form names and form numbers from the spooler stand-in.
#include <gtest/gtest.h>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/spool_store.h"
#include "platform/winerror.h"

namespace {

// A catalogue whose family 0 is a Qrl2 family and family 1 an iVqr one.
class FakeData : public LuFamilies {
 public:
  FakeData() : LuFamilies(2, 1, 0) {}
};

// Turns the list into narrow strings, so that a failed comparison prints readable text.
std::vector<std::string> items(const CStringList& l) {
  std::vector<std::string> out;
  for (const auto& s : l) out.push_back(n(s.c_str()));
  return out;
}

// Keeps the order given, which lets two lists be paired by position.
CStringList list_of(std::initializer_list<const char*> texts) {
  CStringList l;
  for (const char* t : texts) l.AddTail(w(t));
  return l;
}

}  // namespace

TEST(TzLuInst, LanguagesMapOntoTheSupportedSet) {
  struct Row {
    // The mapped and the stored language can differ: 1049 maps to 1033, yet SetUserLangID keeps
    // 1049. British English, 2057, becomes 1033 in both.
    WORD given, mapped, stored;
  } rows[] = {{2057, 1033, 1033}, {1031, 1031, 1031}, {1049, 1033, 1049},
              {4100, 1033, 4100}, {1046, 1046, 1046}, {2070, 1033, 2070}};
  CTzLuInst engine;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.given);
    EXPECT_EQ(CTzLuInst::MapLanguage(r.given), r.mapped);
    engine.SetUserLangID(r.given);
    EXPECT_EQ(engine.GetUserLangID(), r.stored);
  }
}

TEST(TzLuInst, LanguageOverrideInWendelIni) {
  RootEnv env;
  std::filesystem::create_directories(env.root());
  CTzLuInst engine;
  // With no override stored the answer is 0, which lusetup takes as the sign to use the user's
  // language instead.
  EXPECT_EQ(engine.GetLangEnv(), 0);
  engine.SetUserLangID(1031);
  // Passing 0 stores the engine's current user language, so SetUserLangID has to come first; a
  // nonzero value is stored as given.
  ASSERT_EQ(engine.SetLangEnv(0), 1);
  EXPECT_EQ(engine.GetLangEnv(), 1031);
  ASSERT_EQ(engine.SetLangEnv(1041), 1);
  EXPECT_EQ(engine.GetLangEnv(), 1041);
}

TEST(TzLuInst, SortIsStableByCodeUnitsAndCarriesTheCompanion) {
  // Capitals sort before small letters: A is 65, B 66, a 97, b 98. The two equal "a" entries show
  // stability, as their companions 3 and 5 must keep that order.
  CStringList names = list_of({"b", "A", "a", "B", "a"});
  CStringList paths = list_of({"1", "2", "3", "4", "5"});
  CTzLuInst::SortStringList(names, paths);
  EXPECT_EQ(items(names), (std::vector<std::string>{"A", "B", "a", "a", "b"}));
  EXPECT_EQ(items(paths), (std::vector<std::string>{"2", "4", "3", "5", "1"}));
  // Beyond ASCII the code unit decides, not a locale.
  CStringList wide = list_of({"\xC3\xA9", "z", "Z"});
  // The accented letter is code unit 233 and z is 122, so it comes last, where many locales would
  // put it near e.
  CTzLuInst::SortStringList(wide);
  EXPECT_EQ(items(wide), (std::vector<std::string>{"Z", "z", "\xC3\xA9"}));
}

// A catalogue's temporary engine going must not empty what the tool's own
// engine has set.
TEST(TzLuInst, ListsLiveUntilTheLastEngineGoes) {
  CStringList out;
  {
    // The support lists belong to all live engines together. This one stays alive while the
    // temporary one comes and goes, so its list must survive.
    CTzLuInst tool;
    tool.SetSupportModelList(3, list_of({"PEL Wide 7905"}));
    { CTzLuInst temporary; }
    tool.GetSupportModelList(3, out);
    EXPECT_EQ(items(out), (std::vector<std::string>{"PEL Wide 7905"}));
    // Setting a family again replaces its list.
    tool.SetSupportModelList(3, list_of({"PEL Wide 2817"}));
    // The list passed in is replaced, not extended: it still held the 7905 entry from the call
    // before.
    tool.GetSupportModelList(3, out);
    EXPECT_EQ(items(out), (std::vector<std::string>{"PEL Wide 2817"}));
  }
  CTzLuInst later;
  // With no engine left the lists were dropped, so a new engine finds none for family 3 and
  // empties the caller's list as well.
  later.GetSupportModelList(3, out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(TzLuInst, PredicatesAskTheCatalogue) {
  // Declared before the engine, so that the catalogue outlives the engine that is handed its
  // address.
  FakeData data;
  CTzLuInst engine;
  EXPECT_EQ(engine.IsQrl2Driver(0), 0);  // no catalogue yet
  EXPECT_EQ(engine.GetUserPaperForm(0), 1);
  engine.SetSUTINIDataIntercace(&data);
  EXPECT_EQ(engine.IsQrl2Driver(0), 1);
  EXPECT_EQ(engine.IsQrl2Driver(1), 0);
  // Family 7 is outside the catalogue's two and gets the same answers as an engine without a
  // catalogue: 0 here and 1 for the paper form.
  EXPECT_EQ(engine.IsQrl2Driver(7), 0);
  EXPECT_EQ(engine.GetUserPaperForm(7), 1);
  engine.SetDrvKind(1);
  EXPECT_EQ(engine.IsFavorite(0), 0);
  engine.SetDrvKind(0);
  EXPECT_EQ(engine.IsFavorite(1), 1);
  // Only the models of Qrl2 families are gathered, so V1 of family 1 must not appear in the
  // result.
  engine.SetSupportModelList(0, list_of({"Q1", "Q2"}));
  engine.SetSupportModelList(1, list_of({"V1"}));
  CStringList out;
  engine.GetQrl2ModelList(out);
  EXPECT_EQ(items(out), (std::vector<std::string>{"Q1", "Q2"}));
  // The GUID is compared without regard to case; the second one differs in its last digit alone
  // and is refused.
  EXPECT_EQ(CTzLuInst::CheckGUID(u"{d20ea372-dd35-4950-9ed8-a6335afe79f0}"), 1);
  EXPECT_EQ(CTzLuInst::CheckGUID(u"{D20EA372-DD35-4950-9ED8-A6335AFE79F1}"), 0);
}

TEST(TzLuInst, CustomFormsAreNumberedOneToTwenty) {
  RootEnv env;
  std::filesystem::create_directories(env.root());
  CTzLuInst engine;
  ASSERT_NE(engine.GetResHandle(), nullptr);
  // The rows probe the edges: 1 and 20 are in, 0 and 21 are out, case does not matter, and the
  // blank before the number is required.
  struct Row {
    const char* form;
    int custom;
  } rows[] = {{"User Defined 1", 1}, {"user defined 20", 1}, {"User Defined 21", 0},
              {"User Defined 0", 0}, {"User Defined1", 0},  {"A4", 0}};
  for (const Row& r : rows) EXPECT_EQ(engine.IsPrinterCustomForms(w(r.form).c_str()), r.custom) << r.form;
  // Japanese names carry the number after a blank as well.
  ASSERT_EQ(engine.SetLangEnv(1041), 1);
  // The same engine follows the language override just set, without being created again.
  EXPECT_EQ(engine.IsPrinterCustomForms(u"ユーザー定義 3"), 1);
}

// Sets up a spooler in a temporary root with one driver, one printer and one user form, then gives
// the engine a catalogue. The order matters: the module files are written before the driver that
// lists them is added, and the driver is added before the printer that names it.
class PaperIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env_.ok());
    std::filesystem::create_directories(env_.root());
    const std::string src = env_.root() + "/driver-src";
    put_file(src + "/pelrm.so", "render module");
    put_file(src + "/model.dat", "data file");
    put_file(src + "/pelui.so", "interface module");
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    pel::SpoolPrinter p;
    p.name = "Plotter";
    p.driver = "PEL Wide";
    p.port = "FILE:";
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    pel::SpoolForm f;
    // This is the name that the pattern "Custom %d" yields for number 3, which ties the form to
    // the table in the first test.
    f.name = "Custom 3";
    f.width = 100000;
    f.height = 100000;
    f.right = f.width;
    f.bottom = f.height;
    ASSERT_EQ(pel::SpoolStore::add_form(f), 0u);
    // User forms follow the built-in ones.
    user_form_ = static_cast<int>(pel::SpoolStore::forms().size());
    engine_.SetSUTINIDataIntercace(&data_);
    engine_.SetSilentMode(1);
  }
  // Members are destroyed in reverse order, so the root and the catalogue are still there while
  // the engine goes.
  RootEnv env_;
  FakeData data_;
  CTzLuInst engine_;
  int user_form_ = 0;
};

TEST_F(PaperIdTest, FormsByNameAndQrl2UserForms) {
  // With family 0 the trailing 3 of the Japanese name is put into "Custom %d", giving "Custom 3",
  // the form from SetUp. With family 1 the Japanese name itself is looked up, is not found and
  // falls back to 9, which is A4. An unknown name is therefore no error: the call still returns 1.
  struct Row {
    int family;
    const char* formName;
    const char* form;
    int rc, number;
  } rows[] = {
      {1, "", "A3", 1, 8},
      {1, "", "No such form", 1, 9},
      {0, "Custom %d", "ユーザー定義3", 1, -1},
      // Not a Qrl2 family: the name is taken as it is.
      {1, "Custom %d", "ユーザー定義3", 1, 9},
      // The catalogue's text is data: a string conversion fails the step.
      {0, "Custom %s", "ユーザー定義3", 0, 9},
      {0, "Custom %d %d", "ユーザー定義3", 0, 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.formName) + " / " + r.form);
    engine_.SetDrvKind(r.family);
    engine_.SetFormName(w(r.formName).c_str());
    int number = 0;
    EXPECT_EQ(engine_.GetPaperID(u"Plotter", w(r.form).c_str(), &number), r.rc);
    // A row's -1 stands for the user form's number, known only at run time. In the failing rows
    // the number is 9 although it began as 0, so the fallback is set even when the call returns 0.
    EXPECT_EQ(number, r.number < 0 ? user_form_ : r.number);
  }
}

TEST_F(PaperIdTest, PrintersAndDriversAreListed) {
  EXPECT_EQ(engine_.IsExistPrinter(nullptr), 1);
  EXPECT_EQ(engine_.IsExistPrinter(u"plotter"), 1);
  // The whole name has to match; sharing the beginning with an existing printer is not enough.
  EXPECT_EQ(engine_.IsExistPrinter(u"Plotter 2"), 0);
  EXPECT_EQ(engine_.IsExistPrinterDriver(u"pel wide"), 1);
  // This call fills the static printer and driver name lists read below, so it has to run first.
  ASSERT_EQ(engine_.GetPrinterList(nullptr, nullptr, 0), 1);
  EXPECT_EQ(items(*CTzLuInst::PrinterList()), (std::vector<std::string>{"Plotter"}));
  EXPECT_EQ(items(*CTzLuInst::PrinterDriverNameList()), (std::vector<std::string>{"PEL Wide"}));
  CStringList users;
  ASSERT_EQ(engine_.GetPrinterUsePrinterDriver(u"PEL WIDE", users), 1);
  EXPECT_EQ(items(users), (std::vector<std::string>{"Plotter"}));
  // Starts at 1 so that the 0 below proves the call wrote it. The return value tells success, not
  // whether the printer is shared.
  int shared = 1;
  ASSERT_EQ(engine_.IsNetworkSharedPrinter(u"Plotter", &shared), 1);
  EXPECT_EQ(shared, 0);
}
