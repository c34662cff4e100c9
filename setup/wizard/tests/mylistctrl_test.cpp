// The pages' lists: a localized heading in the list's language, and the
// access-point list's extended styles and centred image column.
#include "app/mylistctrl.h"

#include <gtest/gtest.h>

#include "app/localize.h"
#include "app/stringtables.h"
#include "platform/present.h"
#include "testdir.h"

namespace {

// The window h belongs to top, and list is only attached to it, so destroying top in TearDown ends
// both windows while the list object still exists.
class PageLists : public ::testing::Test {
 protected:
  void SetUp() override {
    WizardStringTables().Clear();
    const std::string table = dir_.Write(
        "main.xml",
        "<strings><lan><code>1033</code><item><name>IDS_BTN_APPLY</name><localizeString>Apply</localizeString></item>"
        "</lan><lan><code>1041</code><item><name>IDS_BTN_APPLY</name><localizeString>適用</localizeString></item>"
        "</lan></strings>");
    // Widens the path one byte at a time, which is right only for ASCII paths.
    LoadStringTableFile(std::u16string(table.begin(), table.end()), FALSE);
    top = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // Columns belong to the report view, hence LVS_REPORT.
    HWND h = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 280, 180, top,
                             reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_TRUE(list.SubclassWindow(h));
  }
  void TearDown() override {
    DestroyWindow(top);
    WizardStringTables().Clear();
  }
  TestDir dir_;
  HWND top = nullptr;
  CMyImageListCtrl list;
};

// The language counts at the moment of insertion: column 0 keeps its Japanese heading after the
// member changes to 1033. Id 505 must lead to the name IDS_BTN_APPLY, as the table holds nothing
// else.
TEST_F(PageLists, LocalizedHeadingInTheListsLanguage) {
  list.m_wUILanguage = 1041;
  EXPECT_EQ(list.InsertLocalizedColumn(505, 0, 80, LVCFMT_LEFT), 0);
  list.m_wUILanguage = 1033;
  EXPECT_EQ(list.InsertLocalizedColumn(505, 1, 60, LVCFMT_RIGHT), 1);
  std::u16string text(32, u'\0');
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = text.data();
  // The size includes the terminator. The string stays 32 units long, so c_str() is used below to
  // cut it at the first null.
  c.cchTextMax = 32;
  ASSERT_TRUE(list.GetColumn(0, &c));
  EXPECT_EQ(std::u16string(text.c_str()), u"適用");
  EXPECT_EQ(c.cx, 80);
  ASSERT_TRUE(list.GetColumn(1, &c));
  EXPECT_EQ(std::u16string(text.c_str()), u"Apply");
}

TEST_F(PageLists, InitStylesAddsSubItemImagesAndGridLines) {
  list.InitStyles();
  // The mask leaves other extended styles out of the comparison, yet both of these bits must be
  // set.
  EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES),
            LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
}

}  // namespace
