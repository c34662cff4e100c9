// Which models section of an INF the engine reads, by the running system's
// platform, version and WOW64 answer.
#include <gtest/gtest.h>

#include "infdecoration.h"
#include "lu/tzluinst.h"
#include "lu_test.h"

namespace {

struct System {
  DWORD platform, major, minor;
  BOOL wow64;
  const char* name;
};

const System kXp32{2, 5, 1, FALSE, "5.1 32-bit"}, kXp64{2, 5, 1, TRUE, "5.1 64-bit"},
    kWin7_32{2, 6, 1, FALSE, "6.1 32-bit"}, kWin7_64{2, 6, 1, TRUE, "6.1 64-bit"},
    kWin10_32{2, 10, 0, FALSE, "10.0 32-bit"}, kWin10_64{2, 10, 0, TRUE, "10.0 64-bit"},
    kWin98{1, 4, 10, FALSE, "9x"};

std::string choose(const System& s, std::initializer_list<const char*> tokens) {
  CInfDecoration chooser(s.platform, s.major, s.minor, s.wow64);
  for (const char* t : tokens) chooser.Consider(w(t));
  return n(chooser.GetBest().c_str());
}

// Exposes the engine's lookup.
class Engine : public CTzLuInst {
 public:
  using CTzLuInst::GetModelSectionName;
};

}  // namespace

TEST(InfDecoration, ChoosesTheBestFittingToken) {
  struct Row {
    System system;
    std::initializer_list<const char*> tokens;
    const char* best;
  } rows[] = {
      {kXp32, {"NTx86", "NTamd64"}, "NTx86"},
      {kXp64, {"NTx86", "NTamd64"}, "NTamd64"},
      {kWin7_32, {"NTx86", "NTamd64"}, "NTx86"},
      {kWin7_64, {"NTx86", "NTamd64"}, "NTamd64"},
      {kWin10_32, {"NTx86", "NTamd64"}, "NTx86"},
      {kWin10_64, {"NTamd64", "NTx86"}, "NTamd64"},
      {kWin98, {"NTx86", "NTamd64", "NT"}, ""},
      // The later of a versioned and an unversioned token wins.
      {kWin7_32, {"NTx86", "NTx86.6.0"}, "NTx86.6.0"},
      {kWin7_32, {"NTx86.6.0", "NTx86"}, "NTx86"},
      // An exact major with a smaller minor score than the kept one loses.
      {kWin7_32, {"NTx86.5.1", "NTx86.6.0"}, "NTx86.5.1"},
      {kWin7_32, {"NTx86.10.0"}, ""},
      {kWin7_32, {"NTx86.6"}, "NTx86.6"},
      {kWin7_32, {"NTx86.6.2"}, ""},
      // An exact version scores -1 for its minor: below the starting 0, so
      // it wins only after an older token has set a lower minor score.
      {kXp32, {"NTx86.6.0", "NTx86.5.1"}, ""},
      {kWin7_32, {"NTx86.5.0", "NTx86.6.1"}, "NTx86.6.1"},
      {kWin10_64, {"NTamd64.6.1", "NTamd64.10.0"}, ""},
      {kWin10_64, {"NTamd64.6.3", "NTamd64.0xA"}, "NTamd64.0xA"},
      {kWin10_64, {"NTamd64.012.0"}, ""},  // octal 10 is 8: older than 10
      {kWin10_64, {"ntAMD64"}, "ntAMD64"},
      {kWin7_32, {"NT", "NTx86"}, "NTx86"},
      {kWin7_32, {"NTx86", "NT"}, "NTx86"},
      {kWin7_32, {"NT"}, "NT"},
      {kWin7_32, {"", "Win95", "NTia64"}, ""},
  };
  for (const Row& r : rows) {
    std::string tokens;
    for (const char* t : r.tokens) tokens += std::string(t) + ",";
    EXPECT_EQ(choose(r.system, r.tokens), r.best) << r.system.name << ": " << tokens;
  }
}

TEST(InfDecoration, FieldsAndScores) {
  std::u16string rest = u"NTx86.6.0.7";
  EXPECT_EQ(n(CInfDecoration::SplitField(rest).c_str()), "NTx86");
  EXPECT_EQ(n(rest.c_str()), "6.0.7");
  rest = u"NT";
  EXPECT_EQ(n(CInfDecoration::SplitField(rest).c_str()), "NT");
  EXPECT_TRUE(rest.empty());
  struct Row {
    const char* field;
    DWORD system;
    int score;
  } rows[] = {{"", 6, 1}, {"6", 6, -1}, {"7", 6, 0}, {"5", 6, -2}, {"4", 6, -3}, {"0x6", 6, -1}, {"0", 0, -1}};
  for (const Row& r : rows) EXPECT_EQ(CInfDecoration::ScoreVersion(w(r.field), r.system), r.score) << r.field;
}

// The platform's version setting and its WOW64 answer drive the lookup.
TEST(InfDecoration, EngineReadsTheModelsSectionOfThisSystem) {
  VersionEnv version("6.1");
  TempDir dir;
  const std::string inf = dir / "pel.inf";
  put_file(inf,
           "[Manufacturer]\n"
           "%PEL%=Models, NTx86 , NTamd64.6.0 ,NTamd64,\n"
           "[Models]\n\"PEL Wide 7905\"=Plain,PEL7905\n"
           "[Models.NTx86]\n\"PEL Wide 7905\"=X86Install,PEL7905\n"
           "[Models.NTamd64]\n\"PEL Wide 7905\"=Amd64Install,PEL7905 ; the last token wins\n"
           "\"PEL Wide 2817\"=Amd64Install,PEL2817\n");
  BOOL wow64 = FALSE;
  CInfDecoration system;
  wow64 = system.IsWow64();
  Engine engine;
  WCHAR out[260] = {};
  const int got = engine.GetModelSectionName(w(inf).c_str(), u"\"PEL Wide 7905\"", out, 260);
  const std::string expected = wow64 ? "Amd64Install,PEL7905" : "X86Install,PEL7905";
  EXPECT_EQ(n(out), expected);
  EXPECT_EQ(got, static_cast<int>(expected.size()));
  if (sizeof(void*) == 8) {
    EXPECT_TRUE(wow64) << "the 64-bit build chooses NTamd64 sections";
  }
  // A null key lists the model keys of that section.
  WCHAR names[260] = {};
  const int count = engine.GetModelSectionName(w(inf).c_str(), nullptr, names, 260);
  std::vector<std::string> keys;
  for (const WCHAR* p = names; *p; p += pel::wide_length(p) + 1) keys.push_back(n(p));
  ASSERT_GT(count, 0);
  if (wow64) {
    EXPECT_EQ(keys, (std::vector<std::string>{"\"PEL Wide 7905\"", "\"PEL Wide 2817\""}));
  }
  // No "Manufacturer", or no such model: nothing.
  put_file(inf, "[Models]\n\"A\"=B\n");
  EXPECT_EQ(engine.GetModelSectionName(w(inf).c_str(), u"\"A\"", out, 260), 0);
  EXPECT_EQ(engine.GetModelSectionName(w(dir / "missing.inf").c_str(), u"\"A\"", out, 260), 0);
}

// Hostile INFs give nothing, and read nothing outside the section.
TEST(InfDecoration, HostileManufacturerLinesFindNothing) {
  TempDir dir;
  const std::string inf = dir / "bad.inf";
  struct Row {
    const char* what;
    std::string text;
  } rows[] = {
      {"2,000-character Manufacturer", "[Manufacturer]\nPEL=" + std::string(2000, 'M') + ",NTamd64\n[" +
                                           std::string(2000, 'M') + ".NTamd64]\n\"A\"=B\n"},
      {"200 KB line", "[Manufacturer]\nPEL=Models," + std::string(200000, 'x') + "\n[Models.x]\n\"A\"=B\n"},
      {"only separators", "[Manufacturer]\nPEL=,,,,\n"},
  };
  Engine engine;
  for (const Row& r : rows) {
    put_file(inf, r.text);
    WCHAR out[260] = {};
    EXPECT_EQ(engine.GetModelSectionName(w(inf).c_str(), u"\"A\"", out, 260), 0) << r.what;
    EXPECT_EQ(out[0], 0) << r.what;
  }
}
