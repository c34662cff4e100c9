// The engine's INF search over the driver folders, the model-name lists and
// the selected model.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/programpath.h"

namespace {

// The tools run from media/prog; families 2 and 5 know "Two" and "Five".
class Catalog {
 public:
  Catalog() : prog(media.folder("prog")), program(prog + "/tool") {
    pel_set_program_path(program.c_str());
  }
  ~Catalog() { pel_set_program_path(nullptr); }

  void inf(const std::string& name, const std::string& model, const std::string& extra = "",
           const std::string& signature = "$Windows NT$") const {
    put_file(prog + "/" + name, "[Version]\nSignature=\"" + signature + "\"\n" + extra +
                                    "[Manufacturer]\nPEL=PEL,NTamd64\n[PEL.NTamd64]\n\"" + model +
                                    "\" = INST\n[INST]\nCopyFiles=@a.gpd\n");
  }
  void engine_for(CTzLuInst& e) {
    e.SetSilentMode(1);
    e.OS = TZLU_OS_WIN64;
    lu_two_and_five(e, &families);
  }
  // The INF list as paths below the program folder, sorted.
  std::vector<std::string> found() const {
    std::vector<std::string> out;
    for (const auto& s : *CTzLuInst::InfList()) out.push_back(n(s.c_str()).substr(prog.size() + 1));
    std::sort(out.begin(), out.end());
    return out;
  }

  LuMedia media;
  LuFamilies families{6};
  std::string prog, program;
};

}  // namespace

TEST(InfCatalog, SearchFilters) {
  Catalog c;
  c.inf("a/good.inf", "Two");
  c.inf("b/chicago.inf", "Two", "", "$CHICAGO$");
  c.inf("c/d/e/deep.inf", "Five");
  c.inf("f/devbad.inf", "Two", "[DEVMODE]\nVersion=9.99\n");
  c.inf("g/devok.inf", "Two", "[DEVMODE]\nVersion=1.00\n");
  c.inf("h/unknown.inf", "Nobody");
  c.inf("i/UPPER.INF", "Five");
  c.inf("i/other.txt", "Five");
  struct Row {
    const char* name;
    int os, kind;
    std::vector<std::string> infs;
  } rows[] = {
      {"every family", TZLU_OS_WIN64, -1, {"a/good.inf", "c/d/e/deep.inf", "g/devok.inf", "i/UPPER.INF"}},
      {"family 5 only", TZLU_OS_WIN64, 5, {"c/d/e/deep.inf", "i/UPPER.INF"}},
      {"NT 4.0", TZLU_OS_NT40, 2, {"a/good.inf", "g/devok.inf"}},
      {"kind 1 takes $CHICAGO$", TZLU_OS_WIN98, -1, {"b/chicago.inf"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CTzLuInst e;
    c.engine_for(e);
    e.OS = r.os;
    e.SetDrvKind(r.kind);
    DWORD used = 7;
    EXPECT_EQ(e.SetDriverPath(0, &used), 1);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(c.found(), r.infs);
  }

  // PATH.INI names the folders, unless the flag says to ignore it.
  put_file(c.prog + "/PATH.INI", "[English]\nWIN64=a, ;old,c\\\n");
  CTzLuInst e;
  c.engine_for(e);
  e.SetUserLangID(1033);
  DWORD used = 7;
  ASSERT_EQ(e.SetDriverPath(0, &used), 1);
  EXPECT_EQ(used, 1u);
  EXPECT_EQ(c.found(), (std::vector<std::string>{"a/good.inf", "c/d/e/deep.inf"}));
  ASSERT_EQ(e.SetDriverPath(1, &used), 1);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(c.found().size(), 4u);
}

// The catalogue's INF list: signature alone decides (no family or device
// mode), the caller's list grows without repeats, and no program folder
// answers false.
TEST(InfCatalog, DrvInfListAppends) {
  Catalog c;
  c.inf("a/good.inf", "Two");
  c.inf("b/chicago.inf", "Two", "", "$CHICAGO$");
  c.inf("f/devbad.inf", "Two", "[DEVMODE]\nVersion=9.99\n");
  c.inf("h/unknown.inf", "Nobody");
  CTzLuInst e;
  c.engine_for(e);
  e.SetDrvKind(5);
  CStringList list;
  list.AddTail(u"kept");
  list.AddTail(w(c.prog + "/a/good.inf"));
  ASSERT_TRUE(e.GetDrvInfList(list));
  std::vector<std::string> got;
  for (const auto& s : list) got.push_back(n(s.c_str()));
  std::sort(got.begin() + 1, got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"kept", c.prog + "/a/good.inf", c.prog + "/f/devbad.inf",
                                           c.prog + "/h/unknown.inf"}));

  CStringList empty;
  pel_set_program_path((c.prog + "/nowhere/tool").c_str());
  EXPECT_FALSE(e.GetDrvInfList(empty));
  EXPECT_TRUE(empty.IsEmpty());
}

// A link back up the tree: the search ends and finds each INF once.
TEST(InfCatalog, LinkLoopIsSearchedOnce) {
  Catalog c;
  c.inf("a/good.inf", "Two");
  std::filesystem::create_directory_symlink(c.prog, c.prog + "/a/up");
  std::filesystem::create_directory_symlink("../a", c.prog + "/a/up2");
  CTzLuInst e;
  c.engine_for(e);
  DWORD used = 0;
  ASSERT_EQ(e.SetDriverPath(0, &used), 1);
  EXPECT_EQ(CTzLuInst::InfList()->GetCount(), 1u);
}

// Hostile INFs are no usable INFs: the search fails with exit code 2.
TEST(InfCatalog, DamagedInfsAreNotUsable) {
  struct Row {
    const char* name;
    std::string text;
  } rows[] = {
      {"unterminated header", "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=PEL\n[PEL\n\"Two\" = INST\n"},
      {"200 KB line",
       "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=PEL\n[PEL]\n\"Two\" = INST," +
           std::string(200 * 1024, 'x') + "\n"},
      {"2000-character Manufacturer",
       "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=" + std::string(2000, 'P') +
           ",NTamd64\n[PEL.NTamd64]\n\"Two\" = INST\n"},
      {"unclosed quote", "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=PEL\n[PEL]\n\"Two = INST\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Catalog c;
    put_file(c.prog + "/bad.inf", r.text);
    CTzLuInst e;
    c.engine_for(e);
    TzLu_SetExitCode(0);
    DWORD used = 7;
    EXPECT_EQ(e.SetDriverPath(0, &used), 0);
    EXPECT_EQ(TzLu_GetExitCode(), 2);
    EXPECT_EQ(used, 7u);
    EXPECT_TRUE(CTzLuInst::InfList()->IsEmpty());
  }
}

TEST(InfCatalog, ModelNamesSelectionAndASecondSearch) {
  Catalog c;
  c.inf("first/one.inf", "Two");
  c.inf("second/two.inf", "Five");
  put_file(c.prog + "/PATH.INI", "[English]\nWIN64=first\n");
  CTzLuInst e;
  c.engine_for(e);
  e.SetUserLangID(1033);
  DWORD used = 0;
  ASSERT_EQ(e.SetDriverPath(0, &used), 1);
  ASSERT_EQ(e.GetModelNameList()->GetCount(), 1u);
  // The same search again over other folders pairs names with those only.
  put_file(c.prog + "/PATH.INI", "[English]\nWIN64=second\n");
  ASSERT_EQ(e.SetDriverPath(0, &used), 1);
  const CStringList* names = e.GetModelNameList();
  ASSERT_EQ(names->GetCount(), 1u);
  EXPECT_EQ(n(names->GetAt(0).c_str()), "Five");
  EXPECT_EQ(n(CTzLuInst::ModelInfList()->GetAt(0).c_str()), c.prog + "/second/two.inf");

  ASSERT_EQ(e.SelectModelName(u"Five"), 1);
  EXPECT_EQ(n(e.ModelName), "Five");
  EXPECT_EQ(n(e.InfPath), c.prog + "/second/two.inf");
  EXPECT_EQ(n(e.InfDir), c.prog + "/second");
  EXPECT_EQ(n(e.InfFileName), "two.inf");
  EXPECT_EQ(e.DrvKind, 5);
  // Another letter case is another name: the paths go, the model and kind stay.
  EXPECT_EQ(e.SelectModelName(u"FIVE"), 0);
  EXPECT_EQ(n(e.ModelName), "Five");
  EXPECT_EQ(n(e.InfPath), "");
  EXPECT_EQ(n(e.InfDir), "");
  EXPECT_EQ(n(e.InfFileName), "");
  EXPECT_EQ(e.DrvKind, 5);
}

// pellu lists a generated medium's models as the generator listed them, and
// a model's file rows; a model it does not have ends with exit code 2.
TEST(InfCatalog, PelluModelsAndFiles) {
  LuMedia media;
  const std::string disk = media.generate("cli", "mixed", "--infs 2 --models 4");
  ASSERT_FALSE(disk.empty());
  const std::string pellu = quoted(bin_folder() + "/pellu");
  int status = -1;
  const std::string listed = run(pellu + " models " + quoted(disk), &status);
  EXPECT_EQ(status, 0);
  // Folders come in the order the file system lists them.
  const auto sorted_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_EQ(sorted_lines(listed), sorted_lines(read_file(disk + "/models.txt")));
  const auto models = LuMedia::models(disk);
  ASSERT_EQ(models.size(), 4u);
  const std::string rows = run(pellu + " files " + quoted(disk) + " " + quoted(models[1].first), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6);
  EXPECT_NE(rows.find("\t" + media.colour_folder() + "\t"), std::string::npos);
  run(pellu + " files " + quoted(disk) + " 'No such model' 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
}
