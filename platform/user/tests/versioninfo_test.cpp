// pelrc's VERSIONINFO: the block it compiles is what the platform's version
// calls read back, and scripts it cannot turn into a block are refused.
#include <cstring>

#include "harness.h"
#include "platform/utf.h"
#include "platform/winver.h"

namespace {

// Helper for both tests. The callback answers false and fills in nothing, so each script here has
// to stand alone. The compiled resource in res is dropped, and callers look only at the version
// block and the error text.
bool compile(const std::string& script, std::string& block, std::string& error) {
  std::string res;
  return pel::rc::compile(script, [](const std::string&, std::string&) { return false; }, res, &error, &block);
}

std::string text_at(const std::string& block, const char16_t* path) {
  void* p = nullptr;
  UINT n = 0;
  if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(path), &p, &n) || n == 0) return "(none)";
  std::string s;
  pel::utf16_to_utf8(std::u16string(static_cast<const char16_t*>(p), n - 1), s);
  return s;
}

// Mixes the number forms on purpose of coverage: four version parts and two, hex with an L suffix,
// and a Translation with one hex and one decimal number. The tests below depend on these exact
// values.
const char* kScript =
    "1 VERSIONINFO\nFILEVERSION 1,10,0,0\nPRODUCTVERSION 2,0\nFILEFLAGSMASK 0x3fL\nFILETYPE 0x3L\n"
    "BEGIN\n"
    "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"041104B0\"\n    BEGIN\n"
    "      VALUE \"FileVersion\", \"1.10.0.0\"\n      VALUE \"FileDescription\", \"ドライバー\"\n"
    "      VALUE \"Empty\", \"\"\n"
    "    END\n  END\n"
    "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x411, 1200\n  END\n"
    "END\n";

TEST(PelrcVersionInfo, CompilesWhatTheVersionCallsRead) {
  std::string block, error;
  ASSERT_TRUE(compile(kScript, block, error)) << error;
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block.size() % 2, 0u);
  void* p = nullptr;
  UINT n = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(u"\\"), &p, &n));
  ASSERT_EQ(n, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  // Copied out rather than cast, because p points into a string's bytes and need not be aligned
  // for the structure.
  std::memcpy(&fixed, p, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  // The first two version parts share one DWORD, the first in the high half: 1,10 gives 0x0001 and
  // 0x000A.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x0001000Au);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(fixed.dwFileType, 3u);
  ASSERT_TRUE(VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(u"\\VarFileInfo\\Translation"), &p, &n));
  ASSERT_EQ(n, 4u);
  DWORD translation;
  std::memcpy(&translation, p, 4);
  // The language is the first WORD in memory, so it lands in the low half: 0x0411 below, and 1200
  // = 0x04B0 above. The block name "041104B0" spells the same pair with the language first.
  EXPECT_EQ(translation, 0x04B00411u);
  // Covers lookups in another letter case, an empty value against a missing one, and a language
  // block that is not there.
  struct Case {
    const char16_t* path;
    const char* text;
  } cases[] = {
      {u"\\StringFileInfo\\041104B0\\FileVersion", "1.10.0.0"},
      {u"\\stringfileinfo\\041104b0\\fileversion", "1.10.0.0"},
      {u"\\StringFileInfo\\041104B0\\FileDescription", "ドライバー"},
      {u"\\StringFileInfo\\041104B0\\Empty", ""},
      {u"\\StringFileInfo\\040904B0\\FileVersion", "(none)"},
      {u"\\StringFileInfo\\041104B0\\ProductName", "(none)"},
      {u"\\StringFileInfo", "(none)"},  // a block has no value
  };
  for (const Case& c : cases) EXPECT_EQ(text_at(block, c.path), c.text);
}

TEST(PelrcVersionInfo, RefusedWithTheLine) {
  const std::string deep = "1 VERSIONINFO\nBEGIN\n" + std::string(
      "BLOCK \"a\"\nBEGIN\nBLOCK \"b\"\nBEGIN\nBLOCK \"c\"\nBEGIN\nBLOCK \"d\"\nBEGIN\nBLOCK \"e\"\nBEGIN\nBLOCK \"f\"\nBEGIN\n");
  struct Case {
    const char* what;
    std::string script;
    std::string error;
  } cases[] = {
      {"another id", "2 VERSIONINFO\nBEGIN\nEND\n", "line 1: VERSIONINFO must have id 1"},
      {"twice", "1 VERSIONINFO\nBEGIN\nEND\n1 VERSIONINFO\nBEGIN\nEND\n", "line 4: VERSIONINFO given twice"},
      {"unknown field", "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nFILECOLOUR 3\nBEGIN\nEND\n",
       "line 3: unknown VERSIONINFO field FILECOLOUR"},
      {"version part above 65535", "1 VERSIONINFO\nFILEVERSION 1,70000,0,0\nBEGIN\nEND\n",
       "line 2: version part 70000 is outside 0..65535"},
      {"something else in a block", "1 VERSIONINFO\nBEGIN\n  STRING \"x\"\nEND\n", "line 3: expected BLOCK or VALUE"},
      {"cut short", "1 VERSIONINFO\nBEGIN\nBLOCK \"a\"\nBEGIN\n", "line 5: expected END"},
      {"nested too deep", deep, "line 12: BLOCKs nested too deep"},
      {"more than 65535 bytes",
       "1 VERSIONINFO\nBEGIN\nVALUE \"a\", \"" + std::string(40000, 'x') + "\"\nVALUE \"b\", \"" +
           std::string(40000, 'y') + "\"\nEND\n",
       "line 1: version block larger than 65535 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string block, error;
    EXPECT_FALSE(compile(c.script, block, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
