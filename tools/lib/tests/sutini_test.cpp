#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "lu/sutini.h"
#include "lu_test.h"
#include "platform/programpath.h"
#include "platform/winmodule.h"

namespace {

// Binds the stand-in as the catalogue does, with the program folder at
// `folder` for the time of the test.
class Catalogue {
 public:
  explicit Catalogue(const std::string& folder) {
    program_ = folder + "/ludll_tests";
    pel_set_program_path(program_.c_str());
    module_ = LoadLibraryW(w(bin_folder() + "/LuSUTINI.dll").c_str());
    auto create = module_ ? reinterpret_cast<PFN_CreateSUTINIData>(GetProcAddress(module_, "CreateSUTINIData")) : nullptr;
    if (create && create(&data_)) data_->Initialize(0);
  }
  ~Catalogue() {
    if (data_) data_->Terminate();
    if (module_) FreeLibrary(module_);
    pel_set_program_path(nullptr);
  }
  ITzLuINIData* operator->() const { return data_; }
  ITzLuINIData* get() const { return data_; }

 private:
  std::string program_;
  HMODULE module_ = nullptr;
  ITzLuINIData* data_ = nullptr;
};

TEST(SutIni, ShippedCatalogue) {
  Catalogue c(bin_folder());
  ASSERT_NE(c.get(), nullptr);
  ASSERT_EQ(c->GetFamilyCount(), 1);
  ITzLuModelFamily* f = c->GetFamily(0);
  ASSERT_NE(f, nullptr);
  TZLU_FAMILYINFO info{};
  ASSERT_TRUE(f->GetFamilyInfo(&info));
  EXPECT_EQ(n(info.Name1), "PELWIDE");
  EXPECT_EQ(n(info.Name2), "PELWIDECHK");
  EXPECT_TRUE(f->IsTIFF());
  EXPECT_FALSE(f->IsQrl2() || f->IsiVqr() || f->IsZelfax() || f->IsVPDL() || f->IsQwProduct() || f->IsQKV());
  ASSERT_EQ(f->GetEntryCount(), 2);
  EXPECT_EQ(n(f->GetEntry(0)->InfModel), "PEL Wide 7905");
  EXPECT_EQ(n(f->GetEntry(1)->DispModel), "PEL Wide 2817");
  EXPECT_EQ(f->GetEntry(2), nullptr);
  f->Release();
  WCHAR version[TZLU_MAX_PATH];
  ASSERT_TRUE(TzLu_GetVersionInfoFromIni(version, nullptr, 1033));
  EXPECT_EQ(n(version), "1.00");  // no resource module: text 287 is empty
}

TEST(SutIni, OwnFileAndCountsBeyondTheCap) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "SUT.INI",
           "[Common]\nFamilies=2\nSpecial=1\n"
           "[Family0]\nNames=A,B\nKinds=Qrl2,QwProduct\nUserPaperForm=0\nEntries=1\n"
           "[Family0.Entry0]\nDrvKind=3\nDrvType=2\nInfModel=Model A\nParam=a1\n"
           "[Family1]\nNames=Z\nKinds=iVqr\nOsVersions=a,b,c,d,e\nEntries=0\n");
  {
    Catalogue c(d.path());
    ASSERT_EQ(c->GetFamilyCount(), 2);
    EXPECT_EQ(c->GetSpecialFamily(), 1);
    ITzLuModelFamily* f = c->GetFamily(0);
    EXPECT_TRUE(f->IsQrl2() && f->IsQwProduct() && !f->IsTIFF());
    EXPECT_EQ(f->GetUserPaperForm(), 0);
    ITzLuModelEntry* e = f->GetEntry(0);
    EXPECT_EQ(e->DrvKind, 3);
    EXPECT_EQ(e->DrvType, 2);
    EXPECT_EQ(n(e->Param), "a1");
    EXPECT_EQ(n(e->SysObjectID), "");
    const WCHAR* versions[5];
    c->GetFamily(1)->GetOsVersions(versions);
    EXPECT_EQ(n(versions[4]), "e");
    const WCHAR* models[] = {u"Inf One", u"Inf Two"};
    EXPECT_TRUE(c->AddInfModels(u"/setup/x.inf", 7, models, 2, 3));
    EXPECT_EQ(n(c->GetFamily(3)->GetEntry(1)->InfModel), "Inf Two");
  }
  for (const char* counts : {"[Common]\nFamilies=100000\n", "[Common]\nFamilies=1\n[Family0]\nEntries=99999999\n",
                             "[Common]\nFamilies=-1\n"}) {
    put_file(d / "SUT.INI", counts);
    Catalogue c(d.path());
    EXPECT_EQ(c->GetFamilyCount(), 0) << counts;
  }
}

}  // namespace

namespace {

// A program file carrying the version resource of `strings` (VALUE lines),
// made as the build makes its own: pelrc's block put in by objcopy.
std::string program_with_version(const TempDir& dir, const std::string& name, const std::string& strings) {
  put_file(dir / (name + ".rc"), "1 VERSIONINFO\nFILEVERSION 2,1,0,0\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"
                                 "  BLOCK \"041104B0\"\n  BEGIN\n" + strings +
                                 "  END\n END\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x411, 1200\n"
                                 " END\nEND\n");
  const std::string program = dir / name;
  int status = -1;
  run(std::string(PEL_PELRC) + " --version-block " + quoted(dir / (name + ".rc")) + " " + quoted(dir / (name + ".bin")),
      &status);
  EXPECT_EQ(status, 0);
  run("objcopy --remove-section .pelversion --add-section .pelversion=" + quoted(dir / (name + ".bin")) + " " +
          quoted(bin_folder() + "/lu_fixture_program") + " " + quoted(program),
      &status);
  EXPECT_EQ(status, 0);
  return program;
}

TEST(VersionInfo, FromTheProgramsVersionResource) {
  TempDir dir;
  const std::string whole = program_with_version(dir, "Uplift", "   VALUE \"FileDescription\", \"Uplift tool\"\n"
                                                                "   VALUE \"FileVersion\", \"2.1.0\"\n"
                                                                "   VALUE \"LegalCopyright\", \"(C) Pelprint\"\n");
  WCHAR description[TZLU_MAX_PATH] = u"About ";
  WCHAR version[TZLU_MAX_PATH] = u"", legal[TZLU_MAX_PATH] = u"";
  EXPECT_EQ(TzLu_GetVersionInfo(w(whole).c_str(), description, version, legal, nullptr, 1033), 1);
  EXPECT_EQ(n(description), "About Uplift tool");
  EXPECT_EQ(n(version), n(TzLu_GetResString(nullptr, 1033, 287)) + "2.1.0");
  EXPECT_EQ(n(legal), "(C) Pelprint");
}

TEST(VersionInfo, DescriptionCutAtItsBuffer) {
  TempDir dir;
  // No copyright: 0, with what came before it written.
  const std::string cut = program_with_version(dir, "Long", "   VALUE \"FileDescription\", \"" + std::string(300, 'd') +
                                                             "\"\n   VALUE \"FileVersion\", \"2.1.0\"\n");
  WCHAR description[TZLU_MAX_PATH] = u"About ";
  WCHAR version[TZLU_MAX_PATH] = u"", legal[TZLU_MAX_PATH] = u"kept";
  EXPECT_EQ(TzLu_GetVersionInfo(w(cut).c_str(), description, version, legal, nullptr, 1033), 0);
  EXPECT_EQ(n(description), "About " + std::string(253, 'd'));
  EXPECT_EQ(n(version), n(TzLu_GetResString(nullptr, 1033, 287)) + "2.1.0");
  EXPECT_EQ(n(legal), "kept");
  // A file without a version resource, and none at all.
  put_file(dir / "Plain", "not a module");
  for (const std::string& base : {dir / "Plain", dir / "Missing"}) {
    WCHAR other[TZLU_MAX_PATH] = u"x";
    EXPECT_EQ(TzLu_GetVersionInfo(w(base).c_str(), other, version, legal, nullptr, 1033), 0) << base;
    EXPECT_EQ(n(other), "x");
  }
}

}  // namespace
