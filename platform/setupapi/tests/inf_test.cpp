// The INF reader's rules, through the SetupAPI calls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/expand.h"
#include "platform/parse_cache.h"
#include "platform/winprofile.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "setupapi_fixture.h"

using namespace setupapi_test;

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so this suits ASCII text only. The paths
// passed here must therefore be ASCII.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string utf8(const std::u16string& w) { return pel::setup::to_utf8(w); }

// Opens the bytes as an INF file of a folder of its own.
class Inf {
 public:
  // GetLastError is read straight after the open, before another call can overwrite it. A failed
  // open does not throw: the object then holds INVALID_HANDLE_VALUE and the error, which lets the
  // tests of broken files use the same class.
  explicit Inf(const std::string& bytes) {
    write_all(dir_ / "t.inf", bytes);
    h_ = SetupOpenInfFileW(wide(dir_ / "t.inf").c_str(), nullptr, INF_STYLE_WIN4, &line_);
    error_ = h_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  // The body runs before dir_ is destroyed, so the handle is closed while the folder object still
  // exists.
  ~Inf() {
    if (h_ != INVALID_HANDLE_VALUE) SetupCloseInfFile(h_);
  }
  HINF h() const { return h_; }
  DWORD error() const { return error_; }
  UINT line() const { return line_; }
  // The fields of the first line with that key, joined by '|'; "-" when none.
  std::string fields(const char16_t* section, const char16_t* key) const {
    INFCONTEXT c{};
    // A missing section and a missing key both give "-".
    if (!SetupFindFirstLineW(h_, section, key, &c)) return "-";
    std::string out;
    // Fields count from 1, because index 0 is the line's key. "k = a b , c" thus gives "a b|c"
    // without the "k".
    for (DWORD i = 1; i <= SetupGetFieldCount(&c); ++i) {
      WCHAR buf[512];
      DWORD need = 0;
      // A field that does not fit the 512 units, its NUL included, makes the whole result "?", so
      // a row cannot match on part of its fields.
      if (!SetupGetStringFieldW(&c, i, buf, 512, &need)) return "?";
      out += (i > 1 ? "|" : "") + utf8(buf);
    }
    return out;
  }

 private:
  TempFolder dir_;
  HINF h_ = INVALID_HANDLE_VALUE;
  // Stays 0 when the error belongs to no line, as for the UTF-16 text of odd length below.
  UINT line_ = 0;
  DWORD error_ = 0;
};

// Some rows hold two rules at once. In "continuation" the backslash still joins lines when a
// comment follows it. In "strings in one pass" %LOOP% turns into the text %Deep%, which is not
// resolved again, while the unknown %none% stays as written and %% becomes one percent sign.
TEST(InfReader, ReadsValuesWithTheSystemsRules) {
  struct Case {
    const char* what;
    // A std::string and not a char pointer, since the UTF-16 row contains zero bytes and has to be
    // built with its length, 22.
    std::string text;
    const char16_t* section;
    const char16_t* key;
    std::string fields;
  } cases[] = {
      {"names without case", "[version]\nSIGNATURE = \"$Windows NT$\"\n", u"Version", u"signature", "$Windows NT$"},
      {"doubled quotes", "[S]\nk = \"say \"\"hi\"\"\", \" padded \"\n", u"S", u"K", "say \"hi\"| padded "},
      {"blanks around fields go", "[S]\nk =   a b  ,  c\t\n", u"S", u"k", "a b|c"},
      {"comments", "[S] ; a section\nk = v ; note\nq = \"v;x\" ;\n", u"S", u"k", "v"},
      {"semicolon in quotes", "[S]\nq = \"v;x\" ; note\n", u"S", u"q", "v;x"},
      {"continuation", "[S]\nCopyFiles = a, \\\n   b,\\ ; note\n c\n", u"S", u"copyfiles", "a|b|c"},
      {"strings in one pass",
       "[Strings]\nMaker = \"P%%E\"\nLoop = \"%Deep%\"\nDeep = deep\n[S]\nk = %maker% Wide, %LOOP%, %none%, 100%%\n",
       u"S", u"k", "P%E Wide|%Deep%|%none%|100%"},
      {"string keys in quotes", "[Strings]\nm = Maker\n[S]\nk = \"%m%'s\"\n", u"S", u"k", "Maker's"},
      {"a key from a string", "[Strings]\nname = PEL Wide\n[S]\n%name% = x\n", u"S", u"PEL Wide", "x"},
      {"sections named twice merge", "[S]\na = 1\n[T]\n[s]\nb = 2\n", u"S", u"b", "2"},
      {"CR LF line ends", "[S]\r\nk = v\r\nm = \"q\"\r\n", u"S", u"m", "q"},
      {"UTF-16LE with its mark",
       std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0,\0\xD7\x30\n\0", 22), u"S", u"k", "\xC3\xA9|\xE3\x83\x97"},
      // Code page 932: the second byte of U+30BD is '\', which does not join lines.
      {"ANSI code page", "[S]\nk = \x83\x76\x83\x8A\x83\x93\x83\x5E\x83\x5C\nm = 1\n", u"S", u"k",
       "\xE3\x83\x97\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xBF\xE3\x82\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Inf inf(c.text);
    // ASSERT leaves the whole test, so later rows do not run after a failed open; a wrong value
    // below only marks its own row. std::hex stays set, so the line number is printed in
    // hexadecimal too.
    ASSERT_NE(inf.h(), INVALID_HANDLE_VALUE) << std::hex << inf.error() << " line " << inf.line();
    EXPECT_EQ(inf.fields(c.section, c.key), c.fields);
  }
}

// The section suffix is the language number in four hex digits: 1033 is 0409 and 1041 is 0411. For
// 2057, which is 0809, no section of its own exists, so the primary language 09 selects
// [Strings.0009], and that still comes before the plain [Strings].
TEST(InfReader, StringsOfTheSystemLanguageComeFirst) {
  TempFolder root;
  const std::string config = root / "root/config";
  // The language comes from config/platform.ini below this root, so the variable has to be set
  // before the first INF is opened.
  setenv("PEL_ROOT", (root / "root").c_str(), 1);
  std::filesystem::create_directories(config);
  struct Case {
    const char* what;
    const char* language;  // the system's, "" for the default (1033)
    std::string text;
    std::string fields;
  } cases[] = {
      {"a locale section alone", "", "[Strings.0409]\nm = PEL\n[S]\nk = %m%\n", "PEL"},
      {"the locale's before [Strings]", "", "[Strings]\nm = any\nn = base\n[strings.0409]\nm = PEL\n[S]\nk = %m%,%n%\n",
       "PEL|base"},
      {"another locale's is not taken", "", "[Strings.0411]\nm = J\n[Strings]\nm = E\n[S]\nk = %m%\n", "E"},
      {"the system's language", "1041", "[Strings.0409]\nm = E\n[Strings.0411]\nm = J\n[S]\nk = %m%\n", "J"},
      {"the primary language", "2057", "[Strings.0009]\nm = en\n[Strings]\nm = x\n[S]\nk = %m%\n", "en"},
      {"neither: the reference stays", "1041", "[Strings.0409]\nm = E\n[S]\nk = %m%\n", "%m%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream is a temporary: it is closed at the end of the statement, so the setting is on
    // disk before the INF is opened. Each round replaces the whole file.
    std::ofstream(config + "/platform.ini") << "[System]\nLanguage=" << c.language << "\n";
    Inf inf(c.text);
    ASSERT_NE(inf.h(), INVALID_HANDLE_VALUE) << std::hex << inf.error() << " line " << inf.line();
    EXPECT_EQ(inf.fields(u"S", u"k"), c.fields);
  }
  // The environment belongs to the process, so tests that run later would otherwise still look in
  // this test's folder.
  unsetenv("PEL_ROOT");
}

TEST(InfReader, RefusesBrokenFilesWithTheLine) {
  std::string long_line = "[S]\nk = " + std::string(200 * 1024, 'x') + "\n";
  struct Case {
    const char* what;
    std::string text;
    DWORD error;
    UINT line;
  } cases[] = {
      {"unterminated quote", "[S]\na = 1\nk = \"open\n", ERROR_GENERAL_SYNTAX, 3},
      {"200 KB line", long_line, ERROR_GENERAL_SYNTAX, 2},
      {"long line by continuations", "[S]\n" + [] {
         std::string s = "k = a";
         for (int i = 0; i < 5000; ++i) s += ",bcd\\\n";
         return s + "e\n";
       }(), ERROR_GENERAL_SYNTAX, 2},
      {"string naming itself", "[S]\nk = %a%\n[Strings]\nb = 1\na = \"x%A%\"\n", ERROR_GENERAL_SYNTAX, 5},
      {"line before a section", "k = v\n[S]\n", ERROR_EXPECTED_SECTION_NAME, 1},
      {"section without ']'", "[S]\n[T\n", pel::setup::ERROR_BAD_SECTION_NAME_LINE, 2},
      {"UTF-16 of odd length", std::string("\xFF\xFE[\0S\0]", 7), ERROR_NO_UNICODE_TRANSLATION, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Inf inf(c.text);
    EXPECT_EQ(inf.h(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(inf.error(), c.error);
    EXPECT_EQ(inf.line(), c.line);
  }
  std::string why;
  pel::setup::InfFile f;
  // The parser takes the bytes directly here, with no file or handle, to check the message text,
  // which SetupOpenInfFileW does not return.
  EXPECT_EQ(f.parse("[S]\nk = \"open\n", nullptr, &why), ERROR_GENERAL_SYNTAX);
  EXPECT_EQ(why, "line 2: a quoted value is not closed on its line");
}

TEST(InfCalls, LinesFieldsAndBuffers) {
  Inf inf(
      "[Version]\nClass=Printer\n[Files]\na.dll\nb.dat, src.dat , , 2\nkey = \"x\", -12, 0x1F, z\n"
      "key = second\n[Empty]\n");
  ASSERT_NE(inf.h(), INVALID_HANDLE_VALUE);
  // Lines without a key count as well: a.dll, b.dat and the two named key make 4. An empty section
  // gives 0, which callers can tell from the -1 of a missing one.
  EXPECT_EQ(SetupGetLineCountW(inf.h(), u"files"), 4);
  EXPECT_EQ(SetupGetLineCountW(inf.h(), u"Empty"), 0);
  EXPECT_EQ(SetupGetLineCountW(inf.h(), u"None"), -1);
  EXPECT_EQ(GetLastError(), ERROR_SECTION_NOT_FOUND);

  INFCONTEXT c{};
  // A null key accepts the first line whatever it holds, here a.dll. The step after it uses one
  // context as both input and output, moving it to the b.dat line.
  ASSERT_TRUE(SetupFindFirstLineW(inf.h(), u"Files", nullptr, &c));
  ASSERT_TRUE(SetupFindNextLine(&c, &c));
  DWORD need = 0;
  // With no buffer and size 0 the call succeeds and only reports the length needed.
  ASSERT_TRUE(SetupGetLineTextW(&c, nullptr, nullptr, nullptr, nullptr, 0, &need));
  EXPECT_EQ(need, 17u);  // "b.dat,src.dat,,2" and its NUL
  std::vector<WCHAR> text(need);
  // One unit short must fail, which shows that the NUL counts. The failed call must not lower
  // need, as the next call passes it as the buffer size.
  EXPECT_FALSE(SetupGetLineTextW(&c, nullptr, nullptr, nullptr, text.data(), need - 1, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(SetupGetLineTextW(&c, nullptr, nullptr, nullptr, text.data(), need, &need));
  // The text is put together from the parsed fields: the blanks around them are gone, while the
  // empty third field remains as two adjoining commas.
  EXPECT_EQ(utf8(text.data()), "b.dat,src.dat,,2");

  ASSERT_TRUE(SetupFindFirstLineW(inf.h(), u"Files", u"KEY", &c));
  EXPECT_EQ(SetupGetFieldCount(&c), 4u);
  INT v = 0;
  EXPECT_TRUE(SetupGetIntField(&c, 2, &v));
  EXPECT_EQ(v, -12);
  EXPECT_TRUE(SetupGetIntField(&c, 3, &v));
  EXPECT_EQ(v, 31);
  // Field 4 is "z", which is no number, so the call fails instead of giving 0.
  EXPECT_FALSE(SetupGetIntField(&c, 4, &v));
  WCHAR multi[32];
  // The list runs from field 3 to the end of the line: 5 units for "0x1F" and its NUL, 2 for "z"
  // and its NUL, and 1 that closes the list, 8 in all.
  ASSERT_TRUE(SetupGetMultiSzFieldW(&c, 3, multi, 32, &need));
  EXPECT_EQ(need, 8u);  // "0x1F\0z\0\0"
  WCHAR key[8];
  ASSERT_TRUE(SetupGetStringFieldW(&c, 0, key, 8, &need));
  EXPECT_EQ(utf8(key), "key");
  ASSERT_TRUE(SetupFindNextMatchLineW(&c, u"Key", &c));
  // Line counts from 0 within the section, so the second key line, the fourth of [Files], is 3.
  EXPECT_EQ(c.Line, 3u);
  EXPECT_FALSE(SetupFindNextMatchLineW(&c, u"Key", &c));
  EXPECT_EQ(GetLastError(), ERROR_LINE_NOT_FOUND);
  EXPECT_FALSE(SetupFindFirstLineW(inf.h(), u"Nowhere", nullptr, &c));
  EXPECT_EQ(GetLastError(), ERROR_SECTION_NOT_FOUND);

  // The class asked for must be the file's.
  TempFolder dir;
  write_all(dir / "p.inf", "[Version]\nClass=Printer\n");
  HINF p = SetupOpenInfFileW(wide(dir / "p.inf").c_str(), u"printer", INF_STYLE_WIN4, nullptr);
  EXPECT_NE(p, INVALID_HANDLE_VALUE);
  SetupCloseInfFile(p);
  // The refused open gives no handle, so there is nothing to close.
  EXPECT_EQ(SetupOpenInfFileW(wide(dir / "p.inf").c_str(), u"Net", INF_STYLE_WIN4, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_MISMATCH);
}

}  // namespace

// The profile functions and the SetupAPI reader read a file through one
// cache: each view is parsed once while the file stays as it was, keeps its
// own rules, and sees a replaced file at once.
TEST(ParseCache, OneCacheForProfileAndInfReadsEachWithItsRules) {
  TempFolder dir;
  const std::string path = dir / "shared.inf";
  write_all(path, "[Version]\r\nDriverVer=\"07/01/2026, 3.1.0.0\"\r\nName=%Title%\r\n"
                  "Name=second\r\n[Strings]\r\nTitle=\"PEL Wide\"\r\n");
  // Files changed in the last seconds are never kept: let this one settle.
  ::sleep(3);
  // Entries left by earlier tests would change the number of builds. The counters are compared as
  // differences, so their starting values do not matter.
  pel::setup::clear_parse_cache();
  const auto before = pel::setup::parse_cache_stats();
  const std::u16string file = wide(path);
  WCHAR buf[128];
  struct Row {
    const char16_t* key;
    const char* profile;  // quotes lost, no %strings%, first duplicate
    const char* inf;      // fields joined by '|', %strings% resolved
  } rows[] = {
      {u"DriverVer", "07/01/2026, 3.1.0.0", "07/01/2026, 3.1.0.0"},
      {u"Name", "%Title%", "PEL Wide"},
  };
  for (const Row& r : rows) {
    for (int round = 0; round < 3; ++round) {
      DWORD n = GetPrivateProfileStringW(u"Version", r.key, u"", buf, 128, file.c_str());
      EXPECT_EQ(utf8(std::u16string(buf, n)), r.profile);
      INFCONTEXT c{};
      HINF h = SetupOpenInfFileW(file.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      ASSERT_TRUE(SetupFindFirstLineW(h, u"Version", r.key, &c));
      ASSERT_TRUE(SetupGetStringFieldW(&c, 1, buf, 128, nullptr));
      EXPECT_EQ(utf8(buf), r.inf);
      // Closing the handle in each round means that the next open can only save its parse through
      // the cache, not through an INF still open.
      SetupCloseInfFile(h);
    }
  }
  const auto after = pel::setup::parse_cache_stats();
  EXPECT_EQ(after.builds - before.builds, 2u);  // one lexed text, one INF parse
  // 2 keys, 3 rounds and 2 views make 12 reads; 2 of them build, which leaves 10 hits.
  EXPECT_EQ(after.hits - before.hits, 10u);
  // Replaced under its name: both views read the new file.
  write_all(dir / "next.inf", "[Version]\nName=next\n");
  ASSERT_EQ(std::rename((dir / "next.inf").c_str(), path.c_str()), 0);
  DWORD n = GetPrivateProfileStringW(u"Version", u"Name", u"", buf, 128, file.c_str());
  EXPECT_EQ(utf8(std::u16string(buf, n)), "next");
  Inf again(read_all(path));
  EXPECT_EQ(again.fields(u"Version", u"Name"), "next");
}

// A kept file read again unchanged is checked by its status and not opened;
// each change to it is seen at the next read, by both views. A file changed
// in the last seconds is kept with its bytes and compared until it settles.
TEST(ParseCache, AKeptFileIsNotOpenedAgainYetEachChangeIsSeen) {
  TempFolder dir;
  struct Case {
    const char* file;
    // Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only the
    // lambda, and the checks after the change still run.
    std::function<void(const std::string&)> change;
    const char* name;  // Name of [Version] afterwards; null: the file cannot be read
  };
  // The "in-place" text is as long as the first one, so size alone cannot reveal the change. The
  // "mode" row alters only the status, yet it must cause a new read although the content is the
  // same.
  const std::vector<Case> cases = {
      {"unchanged.inf", [](const std::string&) {}, "first"},
      {"in-place.inf", [](const std::string& p) { write_all(p, "[Version]\r\nName=other\r\n"); }, "other"},
      {"mode.inf", [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0600), 0); }, "first"},
      {"renamed-over.inf",
       [](const std::string& p) {
         write_all(p + ".new", "[Version]\r\nName=renamed over\r\n");
         ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
       },
       "renamed over"},
      {"removed.inf", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, nullptr},
      {"folder.inf",
       [](const std::string& p) {
         // The path still exists afterwards, but as a folder, so finding the name is not enough to
         // go on using the kept text.
         ASSERT_EQ(::unlink(p.c_str()), 0);
         ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
       },
       nullptr},
  };
  // All files are written before the single sleep further down, so one wait settles every case.
  for (const Case& c : cases) write_all(dir / c.file, "[Version]\r\nName=first\r\n");
  WCHAR buf[128];
  // Both views of the file: the profile's Name and the INF's, "-" for none.
  auto views = [&](const std::u16string& file) {
    DWORD n = GetPrivateProfileStringW(u"Version", u"Name", u"-", buf, 128, file.c_str());
    // The profile's value is copied out here because the INF view reuses buf.
    std::string profile = utf8(std::u16string(buf, n)), inf = "-";
    HINF h = SetupOpenInfFileW(file.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    INFCONTEXT ctx{};
    if (h != INVALID_HANDLE_VALUE && SetupFindFirstLineW(h, u"Version", u"Name", &ctx) &&
        SetupGetStringFieldW(&ctx, 1, buf, 128, nullptr))
      inf = utf8(buf);
    if (h != INVALID_HANDLE_VALUE) SetupCloseInfFile(h);
    return profile + " / " + inf;
  };
  // Fresh: kept, each read opens it and compares its bytes (none parsed
  // again), and a rewrite of the same size within the same second is seen.
  const std::u16string fresh = wide(dir / "fresh.inf");
  write_all(dir / "fresh.inf", "[Version]\r\nName=fresh\r\n");
  pel::setup::clear_parse_cache();
  ASSERT_EQ(views(fresh), "fresh / fresh");
  const auto made = pel::setup::parse_cache_stats();
  ASSERT_EQ(views(fresh), "fresh / fresh");
  const auto compared = pel::setup::parse_cache_stats();
  EXPECT_EQ(compared.builds - made.builds, 0u);
  // One open for each view, to fetch the bytes for comparison; no builds means that the kept
  // parses were used.
  EXPECT_EQ(compared.opens - made.opens, 2u);
  write_all(dir / "fresh.inf", "[Version]\r\nName=fre5h\r\n");
  EXPECT_EQ(views(fresh), "fre5h / fre5h");
  EXPECT_EQ(pel::setup::parse_cache_stats().builds - compared.builds, 2u);
  // Let the files settle: from then on a read of an unchanged one opens nothing.
  ::sleep(3);
  // This first read after the wait may still open the file, so the counters are taken only after
  // it.
  ASSERT_EQ(views(fresh), "fre5h / fre5h");
  const auto settledRead = pel::setup::parse_cache_stats();
  EXPECT_EQ(views(fresh), "fre5h / fre5h");
  EXPECT_EQ(pel::setup::parse_cache_stats().opens - settledRead.opens, 0u);
  pel::setup::clear_parse_cache();
  for (const Case& c : cases) {
    const std::string path = dir / c.file;
    const std::u16string file = wide(path);
    ASSERT_EQ(views(file), "first / first") << c.file;
    const auto kept = pel::setup::parse_cache_stats();
    ASSERT_EQ(views(file), "first / first") << c.file;
    const auto again = pel::setup::parse_cache_stats();
    EXPECT_EQ(again.opens - kept.opens, 0u) << c.file;
    EXPECT_EQ(again.hits - kept.hits, 2u) << c.file;
    c.change(path);
    const std::string want = c.name ? std::string(c.name) + " / " + c.name : "- / -";
    EXPECT_EQ(views(file), want) << c.file;
    const auto after = pel::setup::parse_cache_stats();
    // Unchanged, it is still not opened; changed, each view reads it anew.
    EXPECT_EQ(after.opens - again.opens, std::string(c.file) == "unchanged.inf" ? 0u : 2u) << c.file;
  }
}
