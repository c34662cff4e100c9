// Fonts added from memory: refusals, and the font lists before, while and
// after a face is added.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/winerror.h"
#include "platform/wingdi.h"

namespace {

// Checks adding a font from memory: which input is refused and with which error, and what font
// enumeration shows before the add, while the font is held and after its removal. The tests load a
// real OpenType file with read_bytes and query the font lists through listed, which gathers the
// face and charset of each enumerated entry. The list test needs the face to be unknown to the
// system until it is added.
const char* const kUrwGothic = "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf";

// A file that cannot be opened yields an empty vector, which the list test takes as its cue to
// skip.
std::vector<unsigned char> read_bytes(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

struct Listed {
  std::u16string face;
  BYTE charset;
};

// The family must leave room in lfFaceName for a terminator, which the zeroed structure supplies.
// DEFAULT_CHARSET keeps the charset from narrowing the match.
std::vector<Listed> listed(const std::u16string& family) {
  LOGFONTW lf{};
  std::copy(family.begin(), family.end(), lf.lfFaceName);
  lf.lfCharSet = DEFAULT_CHARSET;
  std::vector<Listed> out;
  HDC dc = CreateCompatibleDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW* l, const TEXTMETRICW*, DWORD, intptr_t p) {
        reinterpret_cast<std::vector<Listed>*>(p)->push_back({std::u16string(l->lfFaceName), l->lfCharSet});
        // Nonzero asks for the next face; zero would end the enumeration after the first.
        return 1;
      },
      reinterpret_cast<intptr_t>(&out), 0);
  DeleteDC(dc);
  return out;
}

TEST(MemoryFonts, BadDataAndArgumentsAreRefused) {
  const std::string bdf =  // a bitmap font FreeType reads, but no TrueType or OpenType one
      "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 1\nSTARTCHAR a\nENCODING 97\n"
      "SWIDTH 500 0\nDWIDTH 1 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
  std::vector<unsigned char> font = read_bytes(kUrwGothic);
  std::vector<unsigned char> cut(font.begin(), font.begin() + static_cast<long>(std::min<size_t>(font.size(), 400)));
  // The 65 MiB case claims 68,157,440 bytes over this 4096-byte buffer, so reading the claimed
  // size would run past its end.
  std::string junk(4096, 'x');
  // Nonzero at the start, so the zero expected after the first refusal has to be written by the
  // call.
  DWORD n = 7;
  struct Case {
    const char* what;
    const void* data;
    DWORD size;
    DWORD* count;
    DWORD error;
  } cases[] = {
      {"no data", nullptr, 10, &n, ERROR_INVALID_PARAMETER},
      {"no size", junk.data(), 0, &n, ERROR_INVALID_PARAMETER},
      {"no count", font.data(), static_cast<DWORD>(font.size()), nullptr, ERROR_INVALID_PARAMETER},
      // Over the cap: refused before a byte is read or copied.
      {"65 MiB", junk.data(), 65u << 20, &n, ERROR_NOT_ENOUGH_MEMORY},
      {"junk", junk.data(), static_cast<DWORD>(junk.size()), &n, ERROR_INVALID_DATA},
      {"a BDF font", bdf.data(), static_cast<DWORD>(bdf.size()), &n, ERROR_INVALID_DATA},
      {"a cut OpenType font", cut.data(), static_cast<DWORD>(cut.size()), &n, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(AddFontMemResourceEx(const_cast<void*>(c.data), c.size, nullptr, c.count), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    if (c.count) {
      EXPECT_EQ(*c.count, 0u) << c.what;
    }
  }
  EXPECT_FALSE(RemoveFontMemResourceEx(nullptr));
  EXPECT_FALSE(RemoveFontMemResourceEx(reinterpret_cast<HANDLE>(&n)));
}

TEST(MemoryFonts, ListsShowPinnedAndAddedFaces) {
  std::vector<unsigned char> font = read_bytes(kUrwGothic);
  if (font.empty()) GTEST_SKIP() << kUrwGothic << " is missing (fonts-urw-base35)";
  struct Pin {
    const char16_t* face;
    BYTE charset;
  } pins[] = {{u"Segoe UI", ANSI_CHARSET}, {u"Microsoft Sans Serif", ANSI_CHARSET}, {u"Meiryo", SHIFTJIS_CHARSET}};
  for (const Pin& p : pins) {
    auto got = listed(p.face);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].face, p.face);
    EXPECT_EQ(got[0].charset, p.charset);
  }
  EXPECT_TRUE(listed(u"URW Gothic").empty());  // the tests' fontconfig does not see it
  DWORD count = 0;
  HANDLE h = AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), nullptr, &count);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(count, 1u);
  std::fill(font.begin(), font.end(), 0);  // the data was copied
  // The name is matched without regard to case, but the entry carries the font's own spelling.
  auto faces = listed(u"urw gothic");
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].face, u"URW Gothic");
  std::set<std::u16string> all;
  // An empty name lists every family; the set folds faces reported more than once.
  for (const Listed& l : listed(u"")) all.insert(l.face);
  for (const char16_t* f : {u"URW Gothic", u"Segoe UI", u"Microsoft Sans Serif", u"Meiryo", u"DejaVu Sans"})
    EXPECT_TRUE(all.count(f)) << std::string(f, f + std::char_traits<char16_t>::length(f));
  EXPECT_TRUE(RemoveFontMemResourceEx(h));
  EXPECT_TRUE(listed(u"URW Gothic").empty());
  // The first removal used the handle up, so a second one must fail.
  EXPECT_FALSE(RemoveFontMemResourceEx(h));
}

}  // namespace
