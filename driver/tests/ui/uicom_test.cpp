// The pages' common helpers: numbers, fixed decimals, typed-text rules,
// units, ANSI lengths and keyed lists by position.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>

#include "psmem.h"
#include "uiCom.h"

namespace uicom_test {

// Calls the helpers directly with literal inputs, without a window or a printer. Most tests walk a
// table of rows and check both the return code and the output, because several helpers must leave
// the output alone when they refuse. Texts that a helper allocates are freed here with
// psmem_memfree. The keyed list test is a sequence in which each step relies on the nodes left by
// the one before.
TEST(PageHelpers, ParseIntBoundsAndItemTypes) {
  struct Row {
    const char* text;
    int ok;
    INT value;
  };
  // Unsigned values up to 4294967295 are accepted and land in the signed INT, so that one reads
  // back as -1; one more is refused. "00000000001" is refused for its eleven digits although its
  // value is 1.
  for (const Row& r : {Row{"4294967295", 1, -1}, Row{"4294967296", 0, 0}, Row{"-2147483648", 1, INT32_MIN},
                       Row{"-2147483649", 0, 0}, Row{"12a", 0, 0}, Row{"", 0, 0}, Row{"-", 0, 0},
                       Row{"+7", 1, 7}, Row{"00000000001", 0, 0}}) {
    INT v = 0;
    EXPECT_EQ(uiCom_ParseInt(r.text, &v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
  // Outside the bound item's type a number is out of range, never wrapped.
  struct Typed {
    const char* text;
    WORD type;
    int answer;
    INT value;
  };
  for (const Typed& t : {Typed{"65535", 2, 2, 0}, Typed{"32767", 2, 1, 32767}, Typed{"-32768", 2, 1, -32768},
                         Typed{"65535", 3, 1, 65535}, Typed{"-1", 3, 2, 0}, Typed{"256", 8, 2, 0},
                         Typed{"4294967295", 1, 2, 0}, Typed{"-2147483648", 1, 1, INT32_MIN},
                         Typed{"x", 2, 0, 0}}) {
    // 12345 must survive answers 0 and 2, which shows that the output is written on success alone.
    INT v = 12345;
    EXPECT_EQ(uiCom_ParseItemValue(t.text, t.type, &v), t.answer) << t.text << " type " << t.type;
    EXPECT_EQ(v, t.answer == 1 ? t.value : 12345) << t.text;
  }
}

std::u16string Fixed(INT decimals, int minus, DWORD flags, INT value) {
  WCHAR* t = nullptr;
  if (!uiCom_FormatFixed(&t, decimals, minus, flags, value)) return u"<none>";
  std::u16string s(t);
  psmem_memfree(t, __FILE__, __LINE__);
  return s;
}

TEST(PageHelpers, FixedDecimalsAndUnits) {
  EXPECT_EQ(Fixed(2, 1, 0x40, 5), u"0.05");
  EXPECT_EQ(Fixed(2, 1, 0x40, 500), u"5.00");
  // The added bit 0x100 drops decimals that are zero: 5.00 becomes 5.
  EXPECT_EQ(Fixed(2, 1, 0x140, 500), u"5");
  EXPECT_EQ(Fixed(1, 1, 0x40, -15), u"-1.5");
  EXPECT_EQ(Fixed(1, 1, 0x00, 15), u"<none>");  // only with 0x40
  EXPECT_EQ(uiCom_InchToMm(100), 254);
  EXPECT_EQ(uiCom_MmToInch(254), 100);
  // 1 divided by 2.54 is about 0.39 and gives 0, while 1 times 2.54 gives 3, so small values do
  // not survive a round trip.
  EXPECT_EQ(uiCom_MmToInch(1), 0);
  EXPECT_EQ(uiCom_InchToMm(1), 3);
  INT d = -9;
  EXPECT_EQ(uiCom_GetUnitDecimals(373, 1, &d), 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(uiCom_GetUnitDecimals(5426, 1, &d), 1);
  EXPECT_EQ(d, 2);
  // Item 12 has no answer here, and d keeps the 2 of the call before.
  EXPECT_EQ(uiCom_GetUnitDecimals(12, 1, &d), 0);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(uiCom_ScaleByDpi(nullptr, 15, 0), 15);
  INT m[4] = {46, 46, 46, 46}, a = 0, b = 0;
  // The third value, 70, is stored, but the 0 passed for the first is not: that margin still reads
  // 46. Outputs that are not wanted may be null.
  EXPECT_EQ(uiCom_SetMarginValues(m, 2, 0, 0, 70, 0), 1);
  EXPECT_EQ(uiCom_GetMarginValues(m, 4, &a, nullptr, &b, nullptr), 1);
  EXPECT_EQ(a, 46);
  EXPECT_EQ(b, 70);
}

TEST(PageHelpers, TypedTextRules) {
  // Ranges are low and high bounds ended by 0, with two bytes per bound for double-byte
  // characters: allDouble runs from 0x8140 to 0xFCFC. In noDouble the low bound 0xFFFF lies above
  // the high bound 0x0001, so no character fits.
  const BYTE printable[] = {0x20, 0x7E, 0}, digits[] = {0x30, 0x39, 0}, allDouble[] = {0x81, 0x40, 0xFC, 0xFC, 0},
             noDouble[] = {0xFF, 0xFF, 0x00, 0x01, 0}, fileChars[] = "\\/:*?\"<>|";
  struct Row {
    const char16_t* text;
    const BYTE *singles, *doubles, *forbidden;
    DWORD flags;
    INT decimals;
    int valid;
  };
  // The digits range contains neither a point nor a minus sign; the flags admit them. With 0x41
  // one point passes within the decimals given, and -5 passes with 0x11 but not with 0x21.
  for (const Row& r : {
           Row{u"   ", printable, nullptr, nullptr, 0x100, 0, 0},          // blanks only
           Row{u"\u3000", nullptr, allDouble, nullptr, 0x100, 0, 0},       // a double-byte blank
           Row{u" a ", printable, nullptr, nullptr, 0x100, 0, 1},
           Row{u"", printable, nullptr, nullptr, 0x200, 0, 1},             // empty allowed
           Row{u"", printable, nullptr, nullptr, 0, 0, 0},
           Row{u"a:b", printable, nullptr, fileChars, 0, 0, 0},
           Row{u"\u65e5\u672c", printable, allDouble, nullptr, 0, 0, 1},
           Row{u"\u65e5", printable, noDouble, nullptr, 0, 0, 0},
           Row{u"\uff71", printable, nullptr, nullptr, 0, 0, 0},           // half-width katakana: not printable ASCII
           Row{u"12.34", digits, nullptr, nullptr, 0x41, 1, 0},            // two decimals in a one-decimal edit
           Row{u"12.3", digits, nullptr, nullptr, 0x41, 1, 1},
           Row{u"1.2.3", digits, nullptr, nullptr, 0x41, 2, 0},
           Row{u"-5", digits, nullptr, nullptr, 0x11, 0, 1},
           Row{u"-5", digits, nullptr, nullptr, 0x21, 0, 0},
           Row{u"\u2603", printable, allDouble, nullptr, 0, 0, 0},          // no CP932 form
       }) {
    EXPECT_EQ(uiCom_ValidateText(r.text, r.singles, r.doubles, r.forbidden, nullptr, r.flags, r.decimals), r.valid)
        << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)).size() << " flags " << r.flags;
  }
}

TEST(PageHelpers, AnsiLengthsOfDoubleByteTexts) {
  const std::u16string seventeen(17, u'\u6f22');
  // Each of these characters takes two bytes: 17 give 34. Forty would need 80, but the answer
  // stops at 66.
  EXPECT_EQ(uiCom_AnsiLength(seventeen.c_str()), 34);
  const std::u16string forty(40, u'\u6f22');
  EXPECT_EQ(uiCom_AnsiLength(forty.c_str()), 66);  // the first 33 characters
  char* ansi = nullptr;
  INT length = 0;
  ASSERT_EQ(uiCom_WideToAnsi(u"a\u6f22", &ansi, &length), 1);
  EXPECT_EQ(length, 3);
  WCHAR* back = nullptr;
  ASSERT_EQ(uiCom_AnsiToWide(ansi, &back, &length), 1);
  EXPECT_EQ(std::u16string(back), u"a\u6f22");
  // Still 3, though back holds two characters.
  EXPECT_EQ(length, 3);
  // Freed before the next call gets the same pointer variable for its output.
  psmem_memfree(ansi, __FILE__, __LINE__);
  psmem_memfree(back, __FILE__, __LINE__);
  EXPECT_EQ(uiCom_WideToAnsi(u"\u2603", &ansi, &length), 0);
  // A writable array, because the characters are removed in place.
  WCHAR text[] = u"a\u6f22:b*";
  ASSERT_EQ(uiCom_RemoveChars(text, ":*"), 1);
  EXPECT_EQ(std::u16string(text), u"a\u6f22b");
}

TEST(PageHelpers, KeyedListPositions) {
  UIKEYEDLIST* list = uiCom_CreateList();
  ASSERT_NE(list, nullptr);
  // The nodes carry addresses of local variables, so the list must not free its data.
  int a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(uiCom_AddKeyedNode(list, 1, 10, &a), 1);  // position 0, the oldest
  ASSERT_EQ(uiCom_AddKeyedNode(list, 1, 11, &b), 1);
  ASSERT_EQ(uiCom_AddKeyedNode(list, 2, 10, &c), 1);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 0), &a);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 2), &c);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 3), nullptr);
  // Positions count from the oldest node, but a key search starts at the newest: a and b both have
  // key 1, and b was added later.
  EXPECT_EQ(uiCom_FindKeyedNode(list, 1, UI_ANY_SUBKEY), &b);  // the newest of the key
  EXPECT_EQ(uiCom_FindKeyedNode(list, 1, 10), &a);
  UIKEYEDNODE* prev = nullptr;
  ASSERT_NE(uiCom_FindNodeWithPrev(list, 2, UI_ANY_SUBKEY, &prev), nullptr);
  // The node with key 2 was added last, so the search meets it first and has no previous node.
  EXPECT_EQ(prev, nullptr);
  // The order is now a, d, b, c. Position 4 equals the count and is refused below.
  ASSERT_EQ(uiCom_InsertNodeAt(list, 1, 3, 0, &d), 1);
  EXPECT_EQ(uiCom_GetListCount(list), 4);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 0), &a);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 1), &d);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 2), &b);
  EXPECT_EQ(uiCom_InsertNodeAt(list, 4, 3, 0, &d), 0);
  EXPECT_EQ(uiCom_RemoveNodeAt(list, 3), 1);
  EXPECT_EQ(uiCom_GetNodeDataAt(list, 2), &b);
  EXPECT_EQ(uiCom_RemoveNodeAt(list, 3), 0);
  EXPECT_EQ(uiCom_FreeList(&list), 1);
  EXPECT_EQ(list, nullptr);
  // FreeList has set the pointer to null, and freeing again still answers 1.
  EXPECT_EQ(uiCom_FreeList(&list), 1);
  EXPECT_EQ(uiCom_GetListCount(nullptr), -1);
}

TEST(PageHelpers, FolderTestLeavesTheCurrentFolder) {
  const std::string before = std::filesystem::current_path().string();
  EXPECT_EQ(uiCom_FolderExists(u"/"), 1);
  EXPECT_EQ(uiCom_FolderExists(u"/no/such/folder/here"), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), before);
}

}  // namespace uicom_test

namespace uicom_test {

TEST(PageHelpers, FontTableLookups) {
  // Zeroed first, because the names are copied without their terminators.
  LOGFONTW fonts[2] = {};
  std::u16string a = u"Arial", b = u"Gothic";
  std::copy(a.begin(), a.end(), fonts[0].lfFaceName);
  std::copy(b.begin(), b.end(), fonts[1].lfFaceName);
  const FONTTABLE table{2, fonts};
  INT status = -1;
  EXPECT_EQ(uiCom_FindFontByName(&table, u"Gothic", &status), &fonts[1]);
  EXPECT_EQ(status, 0);
  // A name must match in full; "Goth" does not find "Gothic". The status tells the failures apart:
  // 11 for no match, 10 for no table, 2 for no name.
  EXPECT_EQ(uiCom_FindFontByName(&table, u"Goth", &status), nullptr);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(uiCom_FindFontByName(nullptr, u"Arial", &status), nullptr);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(uiCom_FindFontByName(&table, nullptr, &status), nullptr);
  EXPECT_EQ(status, 2);
}

}  // namespace uicom_test
