#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "CdmDdmCustom.h"
#include "TzLibSvc.h"
#include "TzMd5.h"
#include "psmem.h"
#include "test_env.h"

namespace {

std::string Hex(const uint8_t* d, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

// The digest of md5sum over the same bytes.
std::string Md5sum(const std::string& data) {
  char path[] = "/tmp/pel-md5-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) return {};
  close(fd);
  std::string cmd = std::string("md5sum ") + path;
  FILE* p = popen(cmd.c_str(), "r");
  char out[64] = {};
  if (p) {
    if (!fgets(out, sizeof out, p)) out[0] = 0;
    pclose(p);
  }
  unlink(path);
  return std::string(out).substr(0, 32);
}

std::string Digest(const std::string& data, size_t piece) {
  TZMD5_CTX c;
  MD5_Init(&c);
  for (size_t i = 0; i < data.size(); i += piece)
    MD5_Update(&c, data.data() + i, std::min(piece, data.size() - i));
  if (data.empty()) MD5_Update(&c, "", 0);
  uint8_t d[16];
  MD5_Final(&c, d);
  return Hex(d, 16);
}

TEST(TzMd5, Rfc1321VectorsAndPieces) {
  struct {
    std::string in;
    const char* want;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto& r : rows) {
    EXPECT_EQ(Md5sum(r.in), r.want) << r.in;
    for (size_t piece : {1, 7, 63, 64, 65, 1000}) EXPECT_EQ(Digest(r.in, piece), r.want) << r.in << " by " << piece;
  }
  std::mt19937 rng(19);
  for (size_t len : {55, 56, 63, 64, 65, 127, 128, 1000}) {
    std::string data(len, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    const std::string want = Md5sum(data);
    ASSERT_EQ(want.size(), 32u);
    for (size_t piece : {3, 60, 64, 70}) EXPECT_EQ(Digest(data, piece), want) << len << " by " << piece;
  }
  // Two contexts in flight do not disturb each other.
  TZMD5_CTX a, b;
  MD5_Init(&a);
  MD5_Init(&b);
  MD5_Update(&a, "abc", 3);
  MD5_Update(&b, "a", 1);
  uint8_t da[16], db[16];
  MD5_Final(&a, da);
  MD5_Final(&b, db);
  EXPECT_EQ(Hex(da, 16), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(db, 16), "0cc175b9c0f1b6a831c399e269772661");
}

TEST(TzLib, CustomPapers) {
  struct {
    WORD id;
    WORD index;
  } rows[] = {{261, 0xFFFF}, {262, 0}, {266, 4}, {267, 0xFFFF}, {286, 0xFFFF}, {287, 5}, {291, 9}, {292, 0xFFFF}};
  for (auto& r : rows) {
    EXPECT_EQ(tzLib_GetCustomPaperIndex(r.id), r.index) << r.id;
    EXPECT_EQ(tzLib_IsCustomPaperId(r.id), r.index != 0xFFFF ? 1 : 0) << r.id;
  }
  WCHAR name[32] = {};
  EXPECT_EQ(tzLib_FormatCustomPaperName(0, name), 1);
  EXPECT_EQ(std::u16string(name), u"Custom Size1");
  EXPECT_EQ(tzLib_FormatCustomPaperName(9, name), 1);
  EXPECT_EQ(std::u16string(name), u"Custom Size10");
  EXPECT_EQ(tzLib_FormatCustomPaperName(0, nullptr), 0);
  // No resource module loaded: the built-in base text.
  EXPECT_EQ(tzLib_LoadCustomPaperName(4, name), 1);
  EXPECT_EQ(std::u16string(name), u"Custom Size5");
}

// A custom paper's width, height and name items and its slot's default
// name, from the paper id in the type its item gives.
TEST(TzLib, CustomPaperItems) {
  struct {
    WORD type;
    DWORD id;
    int mapped;
    WORD width, height, name;
    const char16_t* text;
  } rows[] = {
      {3, 262, 1, 5407, 5417, 5427, u"Custom Size1"},   {2, 266, 1, 5411, 5421, 5431, u"Custom Size5"},
      {1, 287, 1, 5412, 5422, 5432, u"Custom Size6"},   {3, 291, 1, 5416, 5426, 5436, u"Custom Size10"},
      {3, 267, 0, 0, 0, 0, u""},                         {3, 9, 0, 0, 0, 0, u""},
      {1, 0x10000 + 262, 0, 0, 0, 0, u""},              {6, 262, 0, 0, 0, 0, u""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    WORD w = 0, h = 0, n = 0;
    WCHAR text[32] = {};
    EXPECT_EQ(CdmDdm_MapCustomPaperItems(&r.id, r.type, &w, &h, &n, text), r.mapped);
    EXPECT_EQ(w, r.width);
    EXPECT_EQ(h, r.height);
    EXPECT_EQ(n, r.name);
    EXPECT_EQ(std::u16string(text), r.text);
  }
  const WORD id = 288;
  WORD h = 0;
  EXPECT_EQ(CdmDdm_MapCustomPaperItems(&id, 3, nullptr, &h, nullptr, nullptr), 1);
  EXPECT_EQ(h, 5423);
  EXPECT_EQ(CdmDdm_MapCustomPaperItems(nullptr, 3, nullptr, &h, nullptr, nullptr), 0);
}

TEST(TzLib, LabelText) {
  TestRoot root;
  struct {
    int flags;
    const char16_t* label;
    const char16_t* user;
    const char16_t* want;  // null: checked by shape
  } rows[] = {
      {0, u"L", u"U", u""},
      {1 | 8, u"", u"bob", u"bob"},
      {1 | 8, u"Draft", u"bob", u"Draft bob"},
      {1, u"Draft", u"bob", u"Draft"},
      {8, u"Draft", u"bob", u"bob"},
  };
  WCHAR out[65];
  for (auto& r : rows) {
    ASSERT_EQ(tzLib_BuildLabelText(r.flags, r.label, r.user, out), 1);
    EXPECT_EQ(std::u16string(out), r.want) << r.flags;
  }
  std::u16string seventy(70, u'q');
  ASSERT_EQ(tzLib_BuildLabelText(1, seventy.c_str(), u"", out), 1);
  EXPECT_EQ(std::u16string(out), std::u16string(64, u'q'));
  ASSERT_EQ(tzLib_BuildLabelText(6, u"", u"", out), 1);
  std::u16string s(out);
  ASSERT_EQ(s.size(), 16u);  // (yy/mm/dd hh:mm)
  EXPECT_EQ(s[0], u'(');
  EXPECT_EQ(s[3], u'/');
  EXPECT_EQ(s[9], u' ');
  EXPECT_EQ(s[12], u':');
  EXPECT_EQ(s[15], u')');
  ASSERT_EQ(tzLib_BuildLabelText(1 | 8 | 4, u"A", u"B", out), 1);
  EXPECT_EQ(std::u16string(out).substr(0, 4), u"A B(");
}

TEST(TzLib, PrintableNameFilter) {
  struct {
    int codePage;
    const char16_t* name;
    int limit;
    int status;
    const char16_t* kept;
  } rows[] = {
      {1252, u"alice", 256, 0, u"alice"},
      {1252, u"   ", 256, 1, u""},
      {1252, u"", 256, 1, u""},
      {1252, u"ren\u00e9", 256, 1, u""},       // 0xE9 on a single-byte page
      {1252, u"ab\u0001", 256, 1, u""},
      {1252, u"abcdef", 5, 2, u""},
      {932, u"\u3000\u3000", 256, 1, u""},     // only double-byte spaces
      {932, u"\u5c71\u7530", 256, 0, u"\u5c71\u7530"},
      {932, u"\uff71", 256, 0, u"\uff71"},     // half-width kana 0xB1
      {932, u"\u0416", 256, 0, u"\u0416"},     // Cyrillic in 932: 0x84 0x47
      {1252, u"\u5c71", 256, 1, u""},          // not in the page
  };
  for (auto& r : rows) {
    TestRoot root;
    root.setAnsiCodePage(r.codePage);
    WCHAR out[300] = {};
    EXPECT_EQ(tzLib_FilterPrintableName(r.name, r.limit, out), r.status) << r.codePage;
    if (r.status == 0) {
      EXPECT_EQ(std::u16string(out), r.kept);
    }
  }
}

TEST(TzLib, UserNameIsTheProcesssOwn) {
  TestRoot root;
  WCHAR name[40] = {};
  DWORD size = 40;
  ASSERT_EQ(tzLib_GetUserName(name, &size), 1);
  EXPECT_GT(size, 1u);
  WCHAR printable[257] = {};
  EXPECT_EQ(tzLib_GetPrintableUserName(256, printable), 1);
  EXPECT_NE(std::u16string(printable), u"");
}

TEST(TzLib, CodePagesAndVersion) {
  TestRoot root;
  root.setAnsiCodePage(1252);
  EXPECT_EQ(WMStr_GetCodePage(0), 1252u);
  EXPECT_EQ(WMStr_GetCodePage(12345), 1252u);
  EXPECT_EQ(WMStr_GetCodePage(932), 932u);
  const LONG live = psmem_GetLiveCount();
  int count = 0;
  WCHAR* w = WMStr_ToWide(0, "caf\xe9", &count);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"caf\u00e9");
  EXPECT_EQ(count, 5);
  psmem_memfree(w, __FILE__, __LINE__);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  WORD kind = 0, level = 0;
  EXPECT_EQ(tzLib_GetOsKind(&kind), 1);
  EXPECT_EQ(kind, 514);
  EXPECT_EQ(tzLib_GetOsLevel(&level), 1);
  EXPECT_EQ(level, 512);
  EXPECT_EQ(tzLib_GetOsKind(nullptr), -1);
  EXPECT_TRUE(tzLib_IsOsAtLeast(6, 0));
  EXPECT_FALSE(tzLib_IsOsAtLeast(11, 0));
  EXPECT_TRUE(IsOsVersion6OrLater());
}

}  // namespace
