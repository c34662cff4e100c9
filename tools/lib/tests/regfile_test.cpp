// Registry text files: the lines a dump writes and what a load accepts.
#include "lu/regfile.h"

#include "settingstore_test.h"

namespace {

using namespace store_test;

const std::u16string kKey = u"Software\\RegFileTest";

std::string text_of(Lab& lab, const std::string& file) { return lab.file(file); }

TEST(RegFile, ValueLinesAndTheirReadBack) {
  struct Case {
    std::u16string name;
    DWORD type;
    std::string data;
    std::string line;  // the dump's text
  };
  const std::string thirty = bytes(30, 4);
  std::string wrapped = "\"b\"=hex:";
  // The expected text breaks after the 23rd byte. The start of the line takes 8 characters and 23
  // bytes with their commas take 69, so the backslash is the 78th character; the other 7 bytes
  // follow on a line indented by two spaces.
  for (size_t i = 0; i < 30; ++i) {
    char b[4];
    // Without the cast, a byte of 0x80 or more could be sign-extended and print as more than two
    // digits.
    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(thirty[i]));
    wrapped += b;
    if (i + 1 < 30) wrapped += ",";
    if (i == 22) wrapped += "\\\r\n  ";
  }
  // Strings are dumped as their raw UTF-16 bytes, so "A" and its zero become 41,00,00,00 with no
  // type prefix. A dword is written as a number, highest digit first, an unnamed value as @, and
  // quotes and backslashes in names are escaped. The explicit lengths keep the zero bytes in the
  // std::string data.
  const Case cases[] = {
      {u"s", REG_SZ, std::string("A\0\0\0", 4), "\"s\"=41,00,00,00\r\n"},
      {u"b", REG_BINARY, thirty, wrapped + "\r\n"},
      {u"say \"hi\"\\", REG_DWORD, le32(0xAB), "\"say \\\"hi\\\"\\\\\"=dword:000000ab\r\n"},
      {u"", REG_BINARY, "", "@=hex:\r\n"},
      {u"m", REG_MULTI_SZ, std::string("x\0\0\0", 4), "\"m\"=hex(7):78,00,00,00\r\n"},
  };
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    // Clears what an earlier case left under the key, so that the dump holds this case's value
    // alone.
    TzLu_DelRegKey(HKEY_CURRENT_USER, kKey.c_str());
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, c.name.c_str(), 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                             static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
    const std::u16string path = w((lab.folder / "X").string());
    CRegFile f;
    ASSERT_EQ(f.SaveKey(HKEY_CURRENT_USER, kKey.c_str(), path.c_str()), 1);
    // The dump has no header and does not name the saved key itself, which is why it can be loaded
    // under a different key below.
    EXPECT_EQ(text_of(lab, "X"), c.line) << n(c.name.c_str());
    DWORD size = 0;
    ASSERT_EQ(f.GetSavedFileSize(path.c_str(), &size), 1);
    EXPECT_EQ(size, c.line.size());

    ASSERT_EQ(f.LoadKey(HKEY_CURRENT_USER, u"Software\\RegFileCopy", path.c_str()), 1);
    HKEY copy = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\RegFileCopy", 0, KEY_READ, &copy), ERROR_SUCCESS);
    // got goes in as the buffer's capacity and comes back as the length of the data, which is 0
    // for the empty value.
    DWORD type = 0, got = 64;
    BYTE buffer[64] = {};
    ASSERT_EQ(RegQueryValueExW(copy, c.name.c_str(), nullptr, &type, buffer, &got), ERROR_SUCCESS);
    RegCloseKey(copy);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), c.data);
  }
}

TEST(RegFile, SubkeysExcludedNamesAndAKeyLineReplacingItsKey) {
  Lab lab(Kind::Other);
  const std::u16string key = kKey + u"\\K";
  lab.set_bin(HKEY_CURRENT_USER, key, u"keep", "1");
  lab.set_bin(HKEY_CURRENT_USER, key, u"Secret", "2");
  lab.set_bin(HKEY_CURRENT_USER, key + u"\\S\\T", u"deep", "3");
  lab.set_bin(HKEY_CURRENT_USER, key + u"\\S", u"secret", "4");
  const std::u16string path = w((lab.folder / "X").string());
  CRegFile f;
  const WCHAR* const names[] = {u"Secret"};
  f.SetExcludedValues(names, 1);
  ASSERT_EQ(f.SaveKey(HKEY_CURRENT_USER, key.c_str(), path.c_str()), 1);
  // Secret is left out at the saved key, while secret in S is still written. Key lines are
  // relative to the saved key and parents come before children; since a key line replaces its key
  // whole, [S] after [S\T] would wipe out T again.
  EXPECT_EQ(lab.file("X"), "\"keep\"=hex:31\r\n[S]\r\n\"secret\"=hex:34\r\n[S\\T]\r\n\"deep\"=hex:33\r\n");

  // Onto a key with values of its own: the saved key keeps them, a subkey
  // the file names is replaced whole.
  const std::u16string target = kKey + u"\\Target";
  lab.set_bin(HKEY_CURRENT_USER, target, u"Secret", "mine");
  // This value is not in the file, so it must be gone once the [S] line has replaced the subkey.
  lab.set_bin(HKEY_CURRENT_USER, target + u"\\S", u"stray", "x");
  ASSERT_EQ(f.LoadKey(HKEY_CURRENT_USER, target.c_str(), path.c_str()), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, u"Secret"), "mine");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target, u"keep"), "1");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\S", u"stray"), "<none>");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\S", u"secret"), "4");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, target + u"\\S\\T", u"deep"), "3");
}

TEST(RegFile, BadFilesChangeNothing) {
  // Several files start with a valid line or key, so a load that wrote as it read would leave a
  // trace. Others differ from valid text by one detail: a ninth character after a dword, a
  // trailing comma, three hex digits in a byte, or an empty part in a key path.
  const char* const files[] = {
      "REGEDIT4\r\n\"a\"=hex:01\r\n",
      "\"a\"=hex:01\r\nnot a line\r\n",
      "[]\r\n\"a\"=hex:01\r\n",
      "[A\\\\B]\r\n",
      "[A\\..]\r\n",
      "\"a\"=dword:12345678x\r\n",
      "\"unterminated=hex:01\r\n",
      "\"a\"=hex:01,0g,02\r\n",
      "\"a\"=hex:01,02,\r\n",
      "\"a\"=01,,02\r\n",
      "\"a\"=hex:012\r\n",
      "\"a\"=\"text\"\r\n",
      "[A]\r\n[A\\]\r\n",
      "[\\A]\r\n",
  };
  for (const char* text : files) {
    Lab lab(Kind::Other);
    // The good lines for "a" would change this value, so a partly applied file shows up in the
    // registry comparison.
    lab.set_bin(HKEY_CURRENT_USER, kKey, u"a", "old");
    put_file((lab.folder / "X").string(), text);
    const std::string before = registry_dump();
    CRegFile f;
    const std::u16string path = w((lab.folder / "X").string());
    EXPECT_EQ(f.LoadKey(HKEY_CURRENT_USER, kKey.c_str(), path.c_str()), 0) << text;
    EXPECT_NE(f.GetError(), 0);
    EXPECT_EQ(registry_dump(), before) << text;
  }
}

TEST(RegFile, NamesTheCodePageCannotHoldFailTheSave) {
  // U+00E9 is in no ANSI code page of 932; U+3042 and U+FF76 are.
  struct Case {
    std::u16string key, name;
    bool saved;
  };
  // The first case has the unfit character in a value name, the second in a subkey name, and the
  // third has names that fit in both places.
  const Case cases[] = {{u"", u"caf\u00e9", false}, {u"S\u00e9", u"v", false}, {u"\u3042", u"\uff76\u8868", true}};
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    const std::u16string key = c.key.empty() ? kKey : kKey + u"\\" + c.key;
    lab.set_bin(HKEY_CURRENT_USER, key, c.name, "1");
    const std::u16string path = w((lab.folder / "X").string());
    // An existing file shows both outcomes: a successful save replaces it, and a failed one must
    // leave its old text intact.
    put_file((lab.folder / "X").string(), "earlier");
    CRegFile f;
    EXPECT_EQ(f.SaveKey(HKEY_CURRENT_USER, kKey.c_str(), path.c_str()), c.saved ? 1 : 0) << n(c.name.c_str());
    if (c.saved) {
      ASSERT_EQ(f.LoadKey(HKEY_CURRENT_USER, u"Software\\RegFileCopy", path.c_str()), 1);
      EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, u"Software\\RegFileCopy\\" + c.key, c.name), "1");
      continue;
    }
    EXPECT_EQ(f.GetError(), static_cast<LONG>(ERROR_NO_UNICODE_TRANSLATION));
    // The failed name is the single value or subkey name that could not be converted, without the
    // path leading to it.
    EXPECT_EQ(f.GetFailedName(), c.key.empty() ? c.name : c.key);
    EXPECT_EQ(lab.file("X"), "earlier");
  }
}

}  // namespace
