// The identifier dialog (tab 23) that the printer properties' user page
// opens: the boxes follow the mode and the kind, a new kind empties the
// second box, the longer identifiers of some models, the identifier that
// must be given, and the dialog of a user who may not change the printer.
#include <gtest/gtest.h>

#include <string>

#include "pages_env.h"
#include "platform/winsysinfo.h"

namespace id_dialog_test {

using namespace pages_env;

// The mode (4645), the kind (4647, "Other" = 7 by default), the identifier
// texts, the radio items and a switch of each set.
std::string IdItems() {
  std::string items = "[(4645,0,1,[('First',8,'00'),('Second',8,'01')]),";
  items += "(4647,0,2,[('User',3,'0000'),('Other',3,'0700')]),(4648,0,2,[('User',3,'0000'),('Other',3,'0700')]),";
  items += "(4656,0,1,[('Given',8,'00'),('None',8,'01')]),(4657,0,1,[('Given',8,'00'),('None',8,'01')]),";
  for (auto [id, most] : {std::pair{4649, "2000"}, {4650, "2000"}, {4654, "2000"}, {4655, "2000"}, {4651, "0c00"},
                          {4636, "0c00"}, {4652, "2800"}, {4653, "2800"}})
    items += "(" + std::to_string(id) + ",6,3,[('Least',3,'0100'),('Most',3,'" + most + "'),('Text',6,'')]),";
  for (int id : {4658, 4659, 4660, 4661, 4662, 4663}) items += Flag(id) + ",";
  items += "]";
  return items;
}

// The dialog as the user opens it from the user page: `inDialog` runs on
// each idle turn of the dialog until it answers false; then Cancel.
struct DialogRun {
  std::string seen;
  int turns = 0;
};
void OpenDialog(Sheets& s, DialogRun& run, const std::function<bool(HWND, int)>& inDialog, bool permission = true) {
  HWND first = nullptr;
  bool done = false;
  s.Properties(
      [&](HWND modal) {
        if (!first) first = modal;
        if (modal != first) {
          if (!done && inDialog(modal, run.turns++)) return true;
          done = true;
          SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
          return true;
        }
        HWND page = CurrentPage(modal);
        if (!done && page) SendMessageW(page, WM_COMMAND, MAKEWPARAM(5381, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(GetDlgItem(page, 5381)));
        else SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        done = true;
        return true;
      },
      permission);
}

std::string Typed(HWND dialog, INT id, const char16_t* text) {
  HWND box = GetDlgItem(dialog, id);
  SetWindowTextW(box, text);
  return TextOf(box);
}

// A new kind in combo 5399 empties the second box (item 4651); kind 0
// (feature 0x80000) shows the logged-on user in the first.
TEST(IdDialog, NewKindEmptiesTheSecondBox) {
  Sheets s(IdItems(), 0x80000, 7905);
  ASSERT_TRUE(s.ok());
  DialogRun run;
  OpenDialog(s, run, [&](HWND dialog, int) {
    run.seen += StateOf(dialog, 5405) + " " + StateOf(dialog, 5407) + " " + Typed(dialog, 5407, u"B-204") + "|";
    if (!Pick(dialog, 5399, u"User")) run.seen += "no row|";
    run.seen += "\"" + TextOf(GetDlgItem(dialog, 5407)) + "\" " + std::to_string(ItemOf(dialog, 4647));
    WCHAR stored[16] = {u'x'};
    void* settings = nullptr;
    void* printerData = nullptr;
    uiLParam_GetSettings(dialog, &settings, &printerData);
    TzUD_GetText(settings, printerData, 4651, stored, 16);
    run.seen += " \"" + Narrow(stored) + "\"|";
    // Kind 0: the first box shows the logged-on user's name, read-only.
    HWND id = GetDlgItem(dialog, 5405);
    run.seen += TextOf(id) + ((GetWindowLongPtrW(id, GWL_STYLE) & ES_READONLY) ? " read-only" : " writable");
    return false;
  });
  WCHAR user[64] = {};
  DWORD n = 64;
  ASSERT_TRUE(GetUserNameW(user, &n));
  EXPECT_EQ(run.seen, "shown shown B-204|\"\" 0 \"\"|" + Narrow(user) + " read-only");
}

// Box 5407 takes 12 characters, 40 with feature 0x200000 (item 4652).
TEST(IdDialog, LongerSecondIdentifier) {
  const std::u16string forty(40, u'7'), twelve(12, u'7');
  struct Case {
    DWORD features;
    std::string seen;
  } cases[] = {{0, "12 12"}, {0x200000, "12 40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    Sheets s(IdItems(), c.features, 7905);
    ASSERT_TRUE(s.ok());
    DialogRun run;
    OpenDialog(s, run, [&](HWND dialog, int) {
      HWND box = GetDlgItem(dialog, 5407);
      SetWindowTextW(box, twelve.c_str());
      run.seen += std::to_string(GetWindowTextLengthW(box)) + " ";
      SetWindowTextW(box, forty.c_str());
      run.seen += std::to_string(GetWindowTextLengthW(box));
      return false;
    });
    EXPECT_EQ(run.seen, c.seen);
  }
}

std::string g_box;

// Feature 0x100000, the radio item 0 and an empty identifier: OK shows
// message 4733 and the dialog stays.
TEST(IdDialog, IdentifierMustBeGiven) {
  Sheets s(IdItems(), 0x100000, 7905);
  ASSERT_TRUE(s.ok());
  g_box.clear();
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    g_box += Narrow(text) + "|";
    return IDOK;
  });
  DialogRun run;
  OpenDialog(s, run, [&](HWND dialog, int turn) {
    if (turn == 0) {
      run.seen += Typed(dialog, 5405, u"") + "|";
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(5436, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5436)));
      return true;
    }
    run.seen += "still open";
    return false;
  });
  EXPECT_EQ(run.seen, "|still open");
  EXPECT_EQ(g_box, "Give the user ID: it may not be left empty.|");
}

// Without permission and in mode 0 every control of the dialog is disabled.
TEST(IdDialog, ReadOnlyWithoutPermission) {
  Sheets s(IdItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  DialogRun run;
  OpenDialog(
      s, run,
      [&](HWND dialog, int) {
        for (INT id : {5399, 5405, 5407, 5409, 5401, 5402, 5403, 5397, 5400, 5437, 5436})
          run.seen += StateOf(dialog, id) == "shown" ? std::to_string(id) + " enabled " : "";
        run.seen += "done";
        return false;
      },
      false);
  EXPECT_EQ(run.seen, "done");
}

}  // namespace id_dialog_test

namespace id_dialog_test {

// Without permission the user page's defaults button resets its ten items
// and no other (the name of item 4609 stays); the name source is shown
// disabled.
TEST(UserPageDefaults, WithoutPermissionResetTheirItemsOnly) {
  std::string items = IdItems();
  items.pop_back();
  for (int id : {4644, 4641, 4677}) items += Flag(id) + ",";
  for (int id : {4615, 4628, 4620}) items += "(" + std::to_string(id) + ",0,1,[('Zero',3,'0000'),('One',3,'0100')]),";
  items += "(4646,0,1,[('Zero',8,'00'),('One',8,'01')]),";
  for (int id : {4609, 4638}) items += "(" + std::to_string(id) + ",6,3,[('Least',3,'0100'),('Most',3,'1f00'),('Text',6,'')]),";
  items += "]";
  Sheets s(items, 0, 7905);
  ASSERT_TRUE(s.ok());
  const WORD numbers[] = {4644, 4645, 4615, 4628, 4620, 4616, 4641, 4646, 4677};
  std::string before, after;
  int step = 0;
  s.Properties(
      [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        if (step++ == 0 && page) {
          void* settings = nullptr;
          void* printerData = nullptr;
          uiLParam_GetSettings(page, &settings, &printerData);
          // 4616 (the PJL device) is on by default in the demo model.
          for (WORD id : numbers) TzUD_SetNumber(settings, printerData, id, id == 4616 ? 0 : 1);
          TzUD_SetText(settings, printerData, 4638, u"Other");
          TzUD_SetText(settings, printerData, 4609, u"Keep");
          before = StateOf(page, 1062) + " ";
          SendMessageW(page, WM_COMMAND, MAKEWPARAM(1090, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1090)));
          for (WORD id : numbers) after += std::to_string(ItemOf(page, id)) + " ";
          WCHAR text[40] = {};
          TzUD_GetText(settings, printerData, 4638, text, 40);
          after += "\"" + Narrow(text) + "\" ";
          TzUD_GetText(settings, printerData, 4609, text, 40);
          after += "\"" + Narrow(text) + "\"";
        }
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return true;
      },
      false);
  EXPECT_EQ(before, "disabled ");
  EXPECT_EQ(after, "0 0 0 0 0 1 0 0 0 \"\" \"Keep\"");
}

}  // namespace id_dialog_test
