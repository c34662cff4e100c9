// pelrc's output and the resource reader.
#include "harness.h"
#include "platform/resfile.h"
#include "platform/resitems.h"

namespace {

#include "data/testdlg.h"

// Compiles a script held in memory and returns the compiled text, or an empty string when the
// compiler refuses it, so callers test for emptiness and read the reason from error. Files the
// script names are served by the reader below, which knows three names; a new test file has to be
// added there.
std::string compile(const std::string& script, std::string* error = nullptr) {
  std::string res;
  auto reader = [](const std::string& n, std::string& out) {
    if (n == "tiny.bmp") {
      // A 2x1 24-bit bitmap file.
      static const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                          1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
      // The length is given because the bitmap holds zero bytes: taken as a plain C string it
      // would end after the third byte.
      out.assign(reinterpret_cast<const char*>(bmp), sizeof bmp);
      return true;
    }
    if (n == "huge.bin") {
      // 16 << 20 is 16777216 bytes; the one more makes this the smallest size over the 16 MiB
      // limit that ErrorsNameTheLine checks.
      out.assign((size_t{16} << 20) + 1, 'x');
      return true;
    }
    if (n == "testdlg.h") {
      out = peltest::read_file(std::string(PEL_USER_TESTDATA) + "/" + n);
      return true;
    }
    return false;
  };
  if (!pel::rc::compile(script, reader, res, error)) return "";
  return res;
}

TEST(Pelrc, DialogsStringsMenusAndAccelerators) {
  std::string res = compile(peltest::read_file(std::string(PEL_USER_TESTDATA) + "/testdlg.rc"));
  ASSERT_FALSE(res.empty());
  pel::ResourceFile file;
  std::string error;
  ASSERT_TRUE(file.parse(res, &error)) << error;
  pel::DialogTemplate d;
  ASSERT_TRUE(pel::decode_dialog(*file.find(pel::ResType::Dialog, IDD_TEST), d));
  EXPECT_EQ(d.caption, u"Print Settings");
  EXPECT_EQ(d.face, u"MS Shell Dlg");
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.cx, 220);
  ASSERT_EQ(d.items.size(), 12u);
  EXPECT_EQ(d.items[5].className, u"ComboBox");
  // The low two bits hold the kind of combo box and CBS_DROPDOWNLIST sets both, so the masked
  // value is compared: a plain bit test would also pass for CBS_DROPDOWN.
  EXPECT_EQ(d.items[5].style & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
  EXPECT_TRUE(d.items[5].style & WS_TABSTOP);
  EXPECT_EQ(d.items[10].style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(d.items[3].id, 0xFFFFFFFFu);  // -1 as rc writes it
  // Strings by language: neutral and Japanese.
  const std::string* neutral = file.find(pel::ResType::String, IDS_TITLE, 0);
  const std::string* japanese = file.find(pel::ResType::String, IDS_TITLE, 0x0411);
  ASSERT_TRUE(neutral && japanese);
  EXPECT_NE(*neutral, *japanese);
  EXPECT_EQ(japanese->size(), 8u);  // four UTF-16 units
  // The plain string lines carry the first language, for LoadStringW.
  std::map<UINT, std::u16string> strings;
  ASSERT_TRUE(pel::parse_res_strings(res, strings, &error)) << error;
  EXPECT_EQ(strings[IDS_TITLE], u"Print Settings");
  std::vector<pel::MenuItem> menu;
  ASSERT_TRUE(pel::decode_menu(*file.find(pel::ResType::Menu, 1), menu));
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, u"&File");
  ASSERT_EQ(menu[0].items.size(), 3u);
  EXPECT_EQ(menu[0].items[1].flags, 0x800);
  EXPECT_EQ(menu[0].items[2].flags, 0x1);
  std::vector<pel::Accelerator> acc;
  ASSERT_TRUE(pel::decode_accelerators(*file.find(pel::ResType::Accelerators, 1), acc));
  ASSERT_EQ(acc.size(), 2u);
  // A control character is the letter's code less 0x40: P is 0x50, so ^P is stored as 0x10.
  EXPECT_EQ(acc[0].key, 0x10);  // ^P
  EXPECT_EQ(acc[1].flags, 1 | 16);
}

TEST(Pelrc, BitmapsLoadAsBitmaps) {
  peltest::TempDir dir;
  std::string res = compile("7 BITMAP \"tiny.bmp\"\n");
  ASSERT_FALSE(res.empty());
  peltest::write_file(dir.path() + "/bits.res", res);
  // No bits.dll is ever written: the load has to succeed from bits.res alone, found beside the
  // path asked for and under the same stem.
  HMODULE m = LoadLibraryExA((dir.path() + "/bits.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  HBITMAP bm = LoadBitmapW(m, MAKEINTRESOURCEW(7));
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2);
  // The DC goes first, since a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bm);
  // The module is good but has no bitmap 8, so this fails on the name alone. The error code is
  // read straight after, before another call can change it.
  EXPECT_EQ(LoadBitmapW(m, MAKEINTRESOURCEW(8)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  FreeLibrary(m);
}

TEST(Pelrc, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  WIDGET \"x\", 1, 0, 0, 1, 1\nEND\n", "line 3: unknown control WIDGET"},
      {"STRINGTABLE\nBEGIN\n  1 \"unterminated\nEND\n", "line 3: string without an end"},
      {"1 BITMAP \"../secret.bmp\"\n", "line 1: cannot read ../secret.bmp"},
      {"1 BITMAP \"/etc/passwd\"\n", "line 1: cannot read /etc/passwd"},
      {"#include \"../up.h\"\n", "line 1: cannot read ../up.h"},
      {"1 BINARY \"../secret.bin\"\n", "line 1: cannot read ../secret.bin"},
      {"1 BINARY \"huge.bin\"\n", "line 1: huge.bin is larger than 16 MiB"},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "line 5: resource given twice"},
      {"70000 MENU\nBEGIN\nEND\n", "line 1: id beyond 65535"},
      {"1 DIALOG 0, 0, 1, 1\nSTYLE UNKNOWN_STYLE\nBEGIN\nEND\n", "line 2: unknown name UNKNOWN_STYLE"},
      {"STRINGTABLE\nBEGIN\n 1 \"\xff\"\nEND\n", "line 4: text is not UTF-8"},
      // Scripts cut short end with an error instead of a parser that never stops.
      {"STRINGTABLE\n", "line 2: expected BEGIN"},
      {"1 MENU\n", "line 2: expected BEGIN"},
      {"1 ACCELERATORS\n", "line 2: expected BEGIN"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n", "line 3: expected END"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A refused script must give no output at all, not the resources compiled before the error.
    EXPECT_EQ(compile(c.script, &error), "") << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(ResourceReader, RejectsMalformedLines) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"RES\tDIALOG\t1\t0000\t0g\n", "line 1: bad hex data"},
      {"RES\tDIALOG\t1\t0000\t0\n", "line 1: odd hex data"},
      {"RES\tWIDGET\t1\t0000\t00\n", "line 1: unknown resource type"},
      {"# c\nRES\tMENU\t99999\t0000\t00\n", "line 2: id beyond 65535"},
      {"RES\tMENU\t1\t00\t00\n", "line 1: bad language"},
      {"RES\tMENU\t1\n", "line 1: too few fields"},
      {"RES\tMENU\t1\t0000\t00\nRES\tMENU\t1\t0000\t01\n", "line 2: repeated resource"},
  };
  for (const Case& c : cases) {
    pel::ResourceFile f;
    std::string error;
    EXPECT_FALSE(f.parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    // Parsing is all or nothing: in the repeated resource case the first record is good, yet the
    // file must still end up empty.
    EXPECT_EQ(f.size(), 0u);
  }
  // Short or lying records never decode.
  pel::DialogTemplate d;
  d.caption = u"x";
  // Two items make the encoding long enough for the cuts below to fall inside the header, inside
  // an item and between items.
  d.items.resize(2);
  std::string good = pel::encode_dialog(d);
  ASSERT_TRUE(pel::decode_dialog(good, d));
  // Tries each proper prefix, from no bytes to all but the last, so the decoder has to check what
  // is left before each field it reads. Running out exactly where an item ends is a failure too.
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(pel::decode_dialog(good.substr(0, cut), d)) << cut;
  // Bytes left over after the last item are refused as well: a record must be used up exactly.
  EXPECT_FALSE(pel::decode_dialog(good + "x", d));
  std::vector<pel::MenuItem> m;
  EXPECT_FALSE(pel::decode_menu(std::string("\xff\xff", 2), m));
}

}  // namespace
