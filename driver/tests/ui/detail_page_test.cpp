// The detail page (tab 4) on the real driver: the boxes and the picture
// that follow the setting picked in the list, the range message of the
// scale box and the defaults button of a sheet without permission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages_env.h"

namespace detail_page_test {

using namespace pages_env;

// The eighteen items the defaults button resets, each in the model (the
// flags off, the others 0 by default), and the scale (item 11, 25 to 400 %).
std::string DetailItems() {
  std::string items = "[";
  for (int id : {1341, 1343, 1324, 1321, 1342, 1345, 1346, 1348, 1349, 1293}) items += Flag(id) + ",";
  for (int id : {464, 466, 465, 485}) items += "(" + std::to_string(id) + ",0,1,[('Zero',3,'0000'),('One',3,'0100')]),";
  for (int id : {463, 405, 390}) items += "(" + std::to_string(id) + ",0,1,[('Zero',8,'00'),('One',8,'01')]),";
  items += "(484,4,1,[('least',3,'0000'),('most',3,'0a00')]),(11,4,1,[('least',2,'1900'),('most',2,'9001')])]";
  return items;
}

// The list's rows, and a row picked as the user does by the start of its text.
std::vector<std::string> Rows(HWND page) {
  std::vector<std::string> rows;
  HWND list = GetDlgItem(page, 1032);
  for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    WCHAR text[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(Narrow(text));
  }
  return rows;
}
bool Select(HWND page, const std::string& start) {
  const std::vector<std::string> rows = Rows(page);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].rfind(start, 0) == 0) {
      HWND list = GetDlgItem(page, 1032);
      SendMessageW(list, LB_SETCURSEL, i, 0);
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(1032, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return true;
    }
  return false;
}

constexpr LPARAM kDetailPage = 3;  // the fixture model's sheet: paper, layout, quality, detail

// Picture 5454 and the density box come with item 1349, enabled while its
// flag is set; the percentage box with item 1324; any other item hides both.
// Without the job monitor the list offers no item 1321.
TEST(DetailPage, SelectedItemBringsItsBoxes) {
  Sheets s(DetailItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  struct Case {
    INT flag1324, flag1349;
    const char* row;
    const char* seen;  // picture, density box's label, percentage label, percent sign
  } cases[] = {
      {0, 1, "Item 1349", "shown shown hidden hidden"},
      {0, 0, "Item 1349", "shown disabled hidden hidden"},
      {1, 0, "Item 1324", "hidden hidden shown shown"},
      {0, 0, "Item 1324", "hidden hidden disabled disabled"},
      {1, 1, "Item 463", "hidden hidden hidden hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row + std::to_string(c.flag1324) + std::to_string(c.flag1349));
    std::vector<BYTE> dm = s.Devmode({{1324, c.flag1324}, {1349, c.flag1349}});
    ASSERT_FALSE(dm.empty());
    std::string seen, monitor;
    int step = 0;
    s.Show(dm, [&](HWND sheet) {
      if (step++ == 0) {
        SendMessageW(sheet, PSM_SETCURSEL, kDetailPage, 0);
        HWND page = CurrentPage(sheet);
        for (const std::string& row : Rows(page))
          if (row.rfind("Item 1321", 0) == 0) monitor = row;
        if (!Select(page, c.row)) seen = "no row ";
        for (INT id : {5454, 5450, 5372, 5375}) seen += StateOf(page, id) + " ";
      } else {
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      }
      return true;
    });
    EXPECT_EQ(seen, std::string(c.seen) + " ");
    EXPECT_EQ(monitor, "");
  }
}

std::string g_box;

// A scale above the range, then Tab: message 700 with the range, the focus
// back on the box, the item unchanged.
TEST(DetailPage, ScaleAboveTheRangeKeepsTheUserInTheBox) {
  Sheets s(DetailItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  std::vector<BYTE> dm = s.Devmode({{1324, 1}, {11, 100}});
  ASSERT_FALSE(dm.empty());
  g_box.clear();
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    g_box += Narrow(text) + "|";
    return IDOK;
  });
  std::string seen;
  int step = 0;
  s.Show(dm, [&](HWND sheet) {
    if (step++ == 0) {
      SendMessageW(sheet, PSM_SETCURSEL, kDetailPage, 0);
      HWND page = CurrentPage(sheet);
      if (!Select(page, "Item 1324")) seen = "no row ";
      HWND box = GetDlgItem(page, 5373);
      SetFocus(box);
      SetWindowTextW(box, u"401");
      SendMessageW(page, WM_NEXTDLGCTL, 0, FALSE);  // Tab
      seen += GetFocus() == box ? "focus on the box " : "focus on " + std::to_string(GetDlgCtrlID(GetFocus())) + " ";
      seen += "scale " + std::to_string(ItemOf(page, 11));
    } else {
      SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    return true;
  });
  EXPECT_EQ(seen, "focus on the box scale 100");
  EXPECT_EQ(g_box, "Item 11 must be between 25 and 400.|");
}

// Without permission the defaults button resets its eighteen items and no
// other (the copies and the scale keep their values).
TEST(DetailPage, DefaultsWithoutPermissionResetTheirItemsOnly) {
  Sheets s(DetailItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  const std::vector<WORD> reset = {1341, 1343, 464, 1324, 466, 465, 1321, 1342, 463,
                                   1345, 1346, 405, 390, 1348, 1349, 484, 485, 1293};
  std::vector<std::pair<WORD, INT>> set = {{12, 3}, {11, 150}};
  for (WORD id : reset) set.push_back({id, id == 484 ? 7 : 1});
  std::vector<BYTE> dm = s.Devmode(set);
  ASSERT_FALSE(dm.empty());
  std::string before, after;
  int step = 0;
  s.Show(
      dm,
      [&](HWND sheet) {
        if (step++ == 0) {
          SendMessageW(sheet, PSM_SETCURSEL, kDetailPage, 0);
          HWND page = CurrentPage(sheet);
          for (WORD id : reset) before += std::to_string(ItemOf(page, id)) + " ";
          SendMessageW(page, WM_COMMAND, MAKEWPARAM(1090, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1090)));
          for (WORD id : reset) after += std::to_string(ItemOf(page, id)) + " ";
          after += "copies " + std::to_string(ItemOf(page, 12)) + " scale " + std::to_string(ItemOf(page, 11));
        } else {
          SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
        return true;
      },
      DM_NOPERMISSION);
  EXPECT_EQ(before, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 7 1 1 ");
  EXPECT_EQ(after, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 copies 3 scale 150");
}

}  // namespace detail_page_test
