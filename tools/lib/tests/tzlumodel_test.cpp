// The model catalogue over the model-data stand-in and a SUT.INI of the
// test's own: selection, lookups without case, the support lists, the
// getters without a model, and copies that share the library.
#include <gtest/gtest.h>

#include <string>

#include "lu/tzlumodel.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/programpath.h"

namespace {

// Family 0 has two entries, of which the second leaves out DeviceDLL, SysObjectID and FormName;
// family 1 has none, which makes it a valid family without models.
const char kSutIni[] =
    "[Common]\nVersion=1.00\nFamilies=2\nSpecial=-1\n"
    "[Family0]\nNames=PELWIDE,PELWIDECHK\nKinds=TIFF\nOsVersions=,,,1.00,1.00\nEntries=2\n"
    "[Family0.Entry0]\nDrvKind=0\nDrvType=1\nDeviceDLL=peldevdata.dll\nSysObjectID=1.3.6.1.4.1.61040.1.7905\n"
    "Param=7905\nDispModel=PEL Wide 7905\nInfModel=PEL Wide 7905\nFormName=A0\n"
    "[Family0.Entry1]\nDrvKind=0\nDrvType=1\nParam=2817\nDispModel=PEL Wide 2817\nInfModel=PEL Wide 2817\n"
    "[Family1]\nNames=EMPTY,EMPTYCHK\nKinds=TIFF\nEntries=0\n";

// The program folder holds the SUT.INI for the test's time.
struct CatalogueFolder {
  // Must exist before the CTzLuModel under test, which finds SUT.INI through the program path.
  // Only the folder part matters; no file called "tool" is made.
  CatalogueFolder() {
    put_file(dir / "SUT.INI", kSutIni);
    program = dir / "tool";
    pel_set_program_path(program.c_str());
  }
  // Runs before the members are destroyed, so the program path never names a folder already
  // removed.
  ~CatalogueFolder() { pel_set_program_path(nullptr); }
  TempDir dir;
  std::string program;
};

// Each name ends with a semicolon, so an empty list gives an empty string.
std::string items(const CStringList* l) {
  std::string out;
  for (const auto& s : *l) out += n(s.c_str()) + ";";
  return out;
}

TEST(ModelCatalogue, SelectionAndLookups) {
  CatalogueFolder folder;
  CTzLuModel m;
  ASSERT_NE(m.GetSUTINIData(), nullptr);
  struct {
    // Valid families are 0 and 1. Family 1 can be chosen although it has no entries, while 2 and
    // -1 lie outside and give -6.
    int family, result;
  } selections[] = {{2, -6}, {-1, -6}, {1, 0}, {0, 0}};
  for (const auto& s : selections) EXPECT_EQ(m.SetModelNo(s.family), s.result) << s.family;

  struct Lookup {
    const char* by;
    const char16_t* name;
    int result, family;
    const char* infModel;
  } lookups[] = {
      {"inf", u"pel wide 7905", 0, 0, "PEL Wide 7905"},
      {"param", u"2817", 0, 0, "PEL Wide 2817"},
      {"display", u"PEL WIDE 2817", 0, 0, "PEL Wide 2817"},
      {"inf", u"PEL Wide 9999", -4, -1, nullptr},
  };
  for (const Lookup& l : lookups) {
    // Starts at -1, the value expected after a failed lookup.
    int family = -1;
    const std::string by = l.by;
    const int r = by == "inf"     ? m.GetModelNoByInfModel(l.name, &family)
                  : by == "param" ? m.GetModelNoByParam(l.name, &family)
                                  : m.GetModelNoByDispModel(l.name, &family);
    EXPECT_EQ(r, l.result) << n(l.name);
    EXPECT_EQ(family, l.family) << n(l.name);
    // A null name marks the row that finds nothing. After the others GetInfModel works at once,
    // because a successful lookup also selects the entry it found.
    if (!l.infModel) continue;
    const WCHAR* text = nullptr;
    ASSERT_EQ(m.GetInfModel(&text), 0);
    EXPECT_EQ(n(text), l.infModel);  // in the entry's own case
  }
  struct {
    int family, result;
    const char* models;
  } lists[] = {{0, 0, "PEL Wide 7905;PEL Wide 2817;"}, {1, -13, ""}, {7, -13, ""}};
  for (const auto& l : lists) {
    CStringList* list = nullptr;
    // Family 1 without entries and family 7 outside the catalogue both give -13, but the caller
    // still receives a list, an empty one, and never a null pointer.
    EXPECT_EQ(m.GetSupportModelList(l.family, &list), l.result) << l.family;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(list), l.models) << l.family;
  }
}

TEST(ModelCatalogue, WithoutAModelEveryGetterAnswersMinusOne) {
  CatalogueFolder folder;
  CTzLuModel m;
  // The marker values prove that a refused call writes nothing to its output. A caller that
  // ignores the -1 goes on with its old value.
  int number = 77;
  const WCHAR* text = u"untouched";
  WCHAR form[TZLU_MAX_PATH] = u"untouched";
  DWORD help = 77;
  // Braced initialisers run from left to right, so the calls happen in the order written. SetCheck
  // is among them: a setter needs a model too.
  const int answers[] = {m.GetModelNo(&number),  m.GetDrvKind(&number),     m.GetDrvType(&number),
                         m.GetComboNum(&number), m.GetCheckNum(&number),    m.GetDeviceDLL(&text),
                         m.GetSysObjectID(&text), m.GetDispModel(&text),    m.GetInfModel(&text),
                         m.GetFormName(form),    m.GetModelForVersion(&text), m.GetComboInfo(0, &number, &text),
                         m.GetCheckHelpID(0, &help), m.SetCheck(0, 1),     m.GetRadioCheck(0, &number)};
  for (int a : answers) EXPECT_EQ(a, -1);
  EXPECT_EQ(number, 77);
  EXPECT_EQ(n(text), "untouched");
  EXPECT_EQ(n(form), "untouched");
  EXPECT_EQ(help, 77u);
  // A family chosen but no entry looked up is no model either.
  ASSERT_EQ(m.SetModelNo(0), 0);
  EXPECT_EQ(m.GetDrvKind(&number), -1);
}

TEST(ModelCatalogue, CopiesReleaseTheSharedLibraryOnce) {
  CatalogueFolder folder;
  // Created with new so that the test can end each copy at a chosen moment, the original first.
  auto* first = new CTzLuModel;
  int family = -1;
  ASSERT_EQ(first->GetModelNoByInfModel(u"PEL Wide 7905", &family), 0);
  // Choosing the family that the lookup returned keeps the entry it selected, as the getters on
  // the copies show. lusetup makes these two calls in the same order.
  ASSERT_EQ(first->SetModelNo(family), 0);
  auto* second = new CTzLuModel(*first);
  CTzLuModel third;
  // Assignment to an existing object is tried as well as copy construction, since each has to take
  // its own share in the library.
  third = *first;
  delete first;
  const WCHAR* text = nullptr;
  // The original is gone, so this answer needs the copy's own hold on the library and the selected
  // entry.
  ASSERT_EQ(second->GetSysObjectID(&text), 0);
  EXPECT_EQ(n(text), "1.3.6.1.4.1.61040.1.7905");
  delete second;
  WCHAR form[TZLU_MAX_PATH] = {};
  // The last holder must still work after two releases; one release too many would have unloaded
  // the library under it.
  ASSERT_EQ(third.GetFormName(form), 0);
  EXPECT_EQ(n(form), "A0");
}

// The INFs beside the program are families after the catalogue's own, and
// lookups find their models.
TEST(ModelCatalogue, TheProgramsInfsAreFurtherFamilies) {
  LuMedia media;
  const std::string disk = media.generate("m", "plain");
  ASSERT_FALSE(disk.empty());
  put_file(disk + "/SUT.INI",
           "[Common]\nVersion=1.00\nFamilies=1\nSpecial=-1\n"
           "[Family0]\nNames=OTHER,OTHERCHK\nKinds=TIFF\nOsVersions=,,,1.00,1.00\nEntries=1\n"
           "[Family0.Entry0]\nDrvKind=0\nDrvType=1\nParam=1\nDispModel=Other\nInfModel=Other\n");
  const std::string program = disk + "/tool";
  pel_set_program_path(program.c_str());
  {
    // The inner block ends the model before the program path is reset.
    CTzLuModel m;
    ASSERT_NE(m.GetSUTINIData(), nullptr);
    // One family comes from SUT.INI and one from the INF on the disk. SUT.INI knows only the model
    // "Other", so finding PEL Wide 2817 in family 1 proves the INF was read.
    EXPECT_EQ(m.GetSUTINIData()->GetFamilyCount(), 2);
    int family = -1;
    EXPECT_EQ(m.GetModelNoByInfModel(u"PEL Wide 2817", &family), 0);
    EXPECT_EQ(family, 1);
    CStringList* list = nullptr;
    EXPECT_EQ(m.GetSupportModelList(1, &list), 0);
    EXPECT_EQ(items(list), "PEL Wide 7905;PEL Wide 2817;");
  }
  pel_set_program_path(nullptr);
}

}  // namespace
