// The families the sheets' tables use besides edits and lists, on a test
// page over the fixture's items: check boxes, radio groups and the unit
// pair, choice and dependent texts, and the push buttons' actions: a
// dialog on a working copy, the common OK and Cancel, defaults, a chosen
// file taken into string items.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzRegdat.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiComUnit.h"
#include "uiCtBtn.h"
#include "uiCtEdit.h"
#include "uiCtIcon.h"
#include "uiCtLib.h"
#include "uiCtText.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiDspCom.h"
#include "uiDspGrp.h"
#include "uiDspOpt.h"
#include "uiTabCtl.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/codepage.h"
#include "platform/present.h"
#include "platform/winspool.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"
#include "platform/winsysinfo.h"

namespace controls_test {

// The texts the families load and the test dialog the buttons open.
std::string Resources() {
  std::string text =
      "265\tTest\n436\tPrinter font\n460\tmm\n461\tinch\n712\tChanged:%s\n710\t%s cannot:%s\n706\t\\n%s=%s\n4800\t%ICM%\\\\profiles\n4801\t%TEMP%\\\\x\n4802\tText files\n4803\t*.txt\n";
  std::ifstream in(PEL_UI_TESTPAGES);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("RES\tDIALOG\t910\t", 0) == 0 || line.rfind("RES\tDIALOG\t900\t", 0) == 0) text += line + "\n";
  std::string bin = PEL_UI_TESTPAGES;
  std::ifstream driver(bin.substr(0, bin.rfind('/')) + "/pelres.res");
  for (std::string line; std::getline(driver, line);)
    if (line.rfind("RES\tICON\t", 0) == 0) text += line + "\n";
  return text;
}

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The dialog's tab: a tab no sheet has.
constexpr int kDialogTab = 7;
INT_PTR DialogTab(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return uiDsp_RunPageProc(w, m, wp, lp, kDialogTab, UI_PAGE_DIALOG, nullptr, 0);
}

uint64_t Stored(void* settings, void* printerData, WORD item) {
  WORD type = 0;
  INT size = 0;
  uint64_t value = 0;
  TzDM_GetItem(item, settings, printerData, &type, &size, &value);
  return value;
}

struct ControlPage : ::testing::Test {
  MsgEnv e{Resources(), 0, true, "device_font.json"};
  FixturePrinter printer{e.f, "PW7905.DDD", "Controls"};
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = module ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  UIMSGINFO info{};
  void SetUp() override {
    ASSERT_TRUE(e.ready && page && printer.ok());
    uiSetDat_Alloc(&pair);
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    ASSERT_NE(record, nullptr);
    record->dataWindow = page;
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    std::memcpy(record->current.settings, e.job.data(), e.job.size());
    std::memcpy(record->current.printerData, e.pd.data(), e.pd.size());
    uiSetDat_Copy(&record->saved, &record->current);
    sheet.dataFile = e.model.data;
    sheet.printer = printer.handle();
    sheet.mayChange = 1;
    info.page = page;
    info.pageMode = 1;
    info.tabIndex = 4;
    info.dataFile = e.model.data;
    info.settings = record->current.settings;
    info.printerData = record->current.printerData;
  }
  void TearDown() override {
    pel_set_idle_script(nullptr);
    pel_set_chooser_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    if (controls) {
      Notify(PSN_APPLY);
      uiDocMng_RemoveControlStates(&info, controls, count);
    }
    psmem_memfree(info.itemIds, __FILE__, __LINE__);
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
  HWND Add(const char16_t* cls, INT id, DWORD style) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 20, page,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  // The page's tab (and the dialog's, when given) in the sheet's tab table.
  bool Bind(const CONTROLDEF* c, INT n, const CONTROLDEF* dialog = nullptr, INT dialogCount = 0) {
    controls = c;
    count = n;
    tab = TABINFO{c, static_cast<WORD>(n), 9999, nullptr, 0};
    dialogTab = TABINFO{dialog, static_cast<WORD>(dialogCount), 9999, nullptr, 0};
    defs[0] = TABDEF{info.tabIndex, &tab, nullptr};
    defs[1] = TABDEF{kDialogTab, &dialogTab, nullptr};
    const TABDEF* list[2] = {&defs[0], &defs[1]};
    if (!sheet.access) sheet.access = uiDataAc_Create(list, 2);
    return sheet.access && uiDocMng_CreateControlStates(page, &info, record, c, n) == 1 &&
           uiDoc_ReloadBindingValues(&info, c, n) == 1 && uiDoc_CheckControlChoices(&info, c, n, 1, nullptr) == 1 &&
           uiDocMng_ComputeControlStates(&info, c, n) == 1;
  }
  // Choices of our own for an item, in the page's choice cache before the tab binds it.
  bool Inject(WORD item, std::vector<std::pair<uint64_t, const char16_t*>> entries, SHORT listType = UI_CHOICES_LIST) {
    if (!sheet.access) {
      const TABDEF* list[2] = {&defs[0], &defs[1]};
      defs[0] = TABDEF{info.tabIndex, &tab, nullptr};
      defs[1] = TABDEF{kDialogTab, &dialogTab, nullptr};
      sheet.access = uiDataAc_Create(list, 2);
    }
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (!sheet.access || TzDM_GetItem(item, info.settings, info.printerData, &type, &size, &cell) != 0) return false;
    auto* choices = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
    auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
    if (!choices || !node) return false;
    *choices = ITEMCHOICES{};
    choices->itemId = item;
    choices->listType = listType;
    choices->valueType = static_cast<SHORT>(type ? type : 2);
    choices->count = static_cast<INT>(entries.size());
    choices->entries =
        static_cast<CHOICEENTRY*>(psmem_memalloc(entries.size() * sizeof(CHOICEENTRY), __FILE__, __LINE__));
    if (!choices->entries) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
      choices->entries[i] = CHOICEENTRY{};
      choices->entries[i].value = entries[i].first;
      const size_t n = std::char_traits<char16_t>::length(entries[i].second) + 1;
      choices->entries[i].text = static_cast<WCHAR*>(psmem_memalloc(n * sizeof(WCHAR), __FILE__, __LINE__));
      std::memcpy(choices->entries[i].text, entries[i].second, n * sizeof(WCHAR));
    }
    *node = CHOICECACHENODE{item, choices, 1};
    return uiCom_AddKeyedNode(sheet.access->choiceCache, item, 0, node) == 1;
  }
  LRESULT Notify(UINT code) {
    NMHDR h{page, 0, code};
    return uiMsg_DispatchToControls(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), controls, count, 0);
  }
  bool Reload(const CONTROLDEF* c, INT n) {
    return uiDoc_ReloadBindingValues(&info, c, n) == 1 && uiDocMng_ComputeControlStates(&info, c, n) == 1;
  }
  LRESULT Refresh() { return uiMsg_DispatchToControls(&info, UIM_REFRESH, 0, 0, controls, count, 0); }
  // A command as the page routes it: to the record of that id, else the common buttons.
  LRESULT Command(INT id, WORD code = BN_CLICKED) {
    UIDISPATCH d{&info, controls, count, UI_PAGE_SHEET};
    return uiMsg_RouteControlMessage(page, WM_COMMAND, MAKEWPARAM(id, code), 0, info.tabIndex, &d);
  }
  // The control's own visibility (the test page itself is never shown).
  bool Shown(INT id) { return (GetWindowLongPtrW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  bool Checked(INT id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  std::u16string Text(INT id) {
    WCHAR t[128] = {};
    GetDlgItemTextW(page, id, t, 128);
    return t;
  }
  void SetStored(WORD item, uint64_t value) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    TzDM_GetItem(item, info.settings, info.printerData, &type, &size, &cell);
    TzDM_SetItemValue(info.settings, info.printerData, item, type, value);
  }
  uint64_t Stored(WORD item) { return controls_test::Stored(info.settings, info.printerData, item); }
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  TABINFO tab{}, dialogTab{};
  TABDEF defs[2] = {};
};

const ITEMBINDING kCollate[] = {{18, 3}};

// Entry 0 is checked, entry 1 unchecked and any further entry checked; a
// click stores the entry of the new state.
TEST_F(ControlPage, CheckBoxShowsAndStoresByEntry) {
  ASSERT_TRUE(Add(u"Button", 3201, BS_AUTOCHECKBOX));
  static const CONTROLDEF c[] = {{3201, 1, kCollate, 7, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}, {2, u"Third"}}));
  SetStored(18, 2);
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  EXPECT_TRUE(Checked(3201));
  SetStored(18, 0);
  ASSERT_TRUE(Reload(c, 1));
  Refresh();
  EXPECT_FALSE(Checked(3201));
  // The user ticks it: entry 0 goes to the item through the constraint step.
  SendMessageW(GetDlgItem(page, 3201), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(uiCtBtn_CheckProc(&info, WM_COMMAND, MAKEWPARAM(3201, BN_CLICKED), 0, c, nullptr), 0);
  EXPECT_EQ(Stored(18), 1u);
  EXPECT_EQ(info.targetKind, 1);
  // Another notification than a click does nothing.
  EXPECT_EQ(uiCtBtn_CheckProc(&info, WM_COMMAND, MAKEWPARAM(3201, 5), 0, c, nullptr), 1);
}

// A choice in state 6 hides its button on every refresh; a click the
// constraint step does not take checks the stored choice again.
TEST_F(ControlPage, RadioGroupHidesChoicesAndRechecksARefusedClick) {
  for (INT id : {3211, 3212, 3213}) ASSERT_TRUE(Add(u"Button", id, BS_AUTORADIOBUTTON));
  static const INT ids[] = {3211, 3212, 3213};
  static const RADIODEF group{3, ids};
  static const CONTROLDEF c[] = {{3211, 1, kCollate, 5, nullptr, &group, UI_NO_ID, UI_NO_ID, nullptr},
                          {3212, 1, kCollate, 5, nullptr, &group, UI_NO_ID, UI_NO_ID, nullptr},
                          {3213, 1, kCollate, 5, nullptr, &group, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}, {2, u"Third"}}));
  SetStored(18, 0);
  ASSERT_TRUE(Bind(c, 3));
  Notify(PSN_SETACTIVE);
  EXPECT_FALSE(Checked(3211));
  EXPECT_TRUE(Checked(3212));
  EXPECT_FALSE(Checked(3213));
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 18, 2, 6), 1);
  for (int round = 0; round < 2; ++round) {
    Refresh();
    EXPECT_TRUE(Shown(3211)) << round;
    EXPECT_TRUE(Shown(3212)) << round;
    EXPECT_FALSE(Shown(3213)) << round;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 3213))) << round;
  }
  // Another change's box is open: the click is not taken.
  sheet.changeGuard = 1;
  SendMessageW(GetDlgItem(page, 3212), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(GetDlgItem(page, 3211), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Command(3211), 0);
  EXPECT_FALSE(Checked(3211));
  EXPECT_TRUE(Checked(3212));
  EXPECT_EQ(Stored(18), 0u);
  sheet.changeGuard = 0;
  // Taken: the first choice's value.
  SendMessageW(GetDlgItem(page, 3212), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(GetDlgItem(page, 3211), BM_SETCHECK, BST_CHECKED, 0);
  Command(3211);
  EXPECT_EQ(Stored(18), 1u);
  EXPECT_TRUE(Checked(3211));
  // A button the group does not list answers 1.
  static const CONTROLDEF stray{3299, 1, kCollate, 5, nullptr, &group, UI_NO_ID, UI_NO_ID, nullptr};
  EXPECT_EQ(uiCtLib_RadioProc(&info, WM_COMMAND, 3299, 0, &stray, &group), 1);
}

// The choice text, a fixed string and the description after a line feed.
TEST_F(ControlPage, TextsShowChoiceStringAndDescription) {
  for (INT id : {3221, 3222, 3223, 3224}) ASSERT_TRUE(Add(u"Static", id, 0));
  SetDlgItemTextW(page, 3223, u"kept");
  static const TEXTDEF choice{UI_TEXT_CHOICE, UI_NO_ID}, fixed{UI_TEXT_STRING, 265}, none{UI_TEXT_STRING, UI_NO_ID};
  static const CONTROLDEF c[] = {{3221, 1, kCollate, 10, nullptr, &choice, UI_NO_ID, UI_NO_ID, nullptr},
                          {3222, 1, kCollate, 10, nullptr, &fixed, UI_NO_ID, UI_NO_ID, nullptr},
                          {3223, 1, kCollate, 10, nullptr, &none, UI_NO_ID, UI_NO_ID, nullptr},
                          {3224, 1, kCollate, 11, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"Collated\nEach copy in order"}, {0, u"Uncollated"}}));
  SetStored(18, 1);
  ASSERT_TRUE(Bind(c, 4));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Text(3221), u"Collated\nEach copy in order");
  EXPECT_EQ(Text(3222), u"Test");
  EXPECT_EQ(Text(3223), u"kept");  // no string: only the state
  EXPECT_EQ(Text(3224), u"Each copy in order");
  SetStored(18, 0);
  ASSERT_TRUE(Reload(c, 4));
  Refresh();
  EXPECT_EQ(Text(3221), u"Uncollated");
  EXPECT_EQ(Text(3224), u"");  // no line feed: no description
  // A copy of a string definition with another string, and no copy of another mode.
  TEXTDEF* copy = nullptr;
  ASSERT_EQ(uiCtText_CopyDef(&fixed, 460, &copy), 1);
  EXPECT_EQ(copy->stringId, 460);
  EXPECT_EQ(uiCtText_FreeDef(copy), 1);
  EXPECT_EQ(uiCtText_CopyDef(&choice, 460, &copy), 0);
}

// Inches on tab 14: both unit labels say so and the tab's millimetre
// edits show their values in inches.
TEST_F(ControlPage, UnitPairSwitchesTheTabToInches) {
  info.tabIndex = UI_UNIT_TAB;
  for (INT id : {1757, 1758}) ASSERT_TRUE(Add(u"Button", id, BS_AUTORADIOBUTTON));
  for (INT id : {1208, 1209}) ASSERT_TRUE(Add(u"Static", id, 0));
  ASSERT_TRUE(Add(u"Edit", 1761, 0));
  static const ITEMBINDING group[] = {{36889, 3}}, length[] = {{373, 3}};
  static const INT ids[] = {1757, 1758};
  static const RADIODEF unit{2, ids};
  static NUMBERFORMAT format{0, 0};
  static EDITDEF def{UI_EDIT_NUMERIC | UI_EDIT_NO_SIGN | UI_EDIT_UNITS, 6, nullptr, &format, 0xFFFF};
  static EDITDEF* cell = &def;
  static const CONTROLDEF c[] = {{1757, 1, group, 14, uiCom_UnitRadioProc, &unit, UI_NO_ID, UI_NO_ID, nullptr},
                          {1758, 1, group, 14, uiCom_UnitRadioProc, &unit, UI_NO_ID, UI_NO_ID, nullptr},
                          {1761, 1, length, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(373, {{10, u"1"}, {30000, u"30000"}}, UI_CHOICES_RANGE));
  SetStored(373, 1501);
  ASSERT_TRUE(Bind(c, 3));
  EXPECT_EQ(uiMsg_DispatchToControls(&info, WM_INITDIALOG, 0, 0, c, 3, 0), 1);
  EXPECT_TRUE(Checked(1757));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Text(1761), u"1501");
  SendMessageW(GetDlgItem(page, 1757), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(GetDlgItem(page, 1758), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Command(1758), 0);
  EXPECT_EQ(sheet.inch, 1);
  EXPECT_EQ(Text(1208), u"inch");
  EXPECT_EQ(Text(1209), u"inch");
  EXPECT_EQ(Text(1761), u"59.1");
  EXPECT_EQ(Stored(373), 1501u);  // the unit changes the view, not the value
  Command(1757);
  EXPECT_EQ(sheet.inch, 0);
  EXPECT_EQ(Text(1208), u"mm");
  EXPECT_EQ(Text(1761), u"1501");
  // Elsewhere than on tab 14 the pair does nothing of its own.
  info.tabIndex = 4;
  EXPECT_EQ(uiCom_UnitRadioProc(&info, WM_INITDIALOG, 0, 0, &c[0], &unit), 1);
}

TEST(ButtonFamily, FolderVariables) {
  WCHAR system[261] = {};
  ASSERT_GT(GetSystemDirectoryW(system, 261), 0u);
  const std::u16string root(system);
  struct Case {
    const char16_t* text;
    const char16_t* expanded;  // null: refused
  };
  const std::u16string icm = root + u"/spool/drivers/color", driver = root + u"/spool/drivers/x64/3";
  const std::u16string longText(270, u'a'), inside = u"/srv/" + root;
  const Case cases[] = {{u"%ICM%\\profiles", icm.c_str()},
                        {u"%DRIVER%", driver.c_str()},
                        {u"%SYSTEM%", root.c_str()},
                        {u"/srv/%SYSTEM%/x", inside.c_str()},
                        {u"%TEMP%", nullptr},
                        {u"%ICM", nullptr},
                        {u"/srv/plain", u"/srv/plain"},
                        {longText.c_str(), nullptr}};
  for (const Case& c : cases) {
    WCHAR* out = nullptr;
    const int r = uiCtBtn_ExpandFolderVariable(c.text, &out);
    EXPECT_EQ(r, c.expanded ? 1 : 0);
    if (c.expanded && out) {
      EXPECT_EQ(std::u16string(out), std::u16string(c.expanded));
    }
    psmem_memfree(out, __FILE__, __LINE__);
  }
}

// A record without its action record does nothing with a command; the
// help button's action and the common buttons' routing.
TEST_F(ControlPage, ButtonWithoutActionDoesNothing) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  std::vector<BYTE> job(static_cast<BYTE*>(info.settings), static_cast<BYTE*>(info.settings) + e.job.size());
  EXPECT_EQ(Command(3231), 0);
  EXPECT_EQ(info.targetKind, 0);
  EXPECT_EQ(std::memcmp(job.data(), info.settings, job.size()), 0);
  EXPECT_EQ(uiCtBtn_ButtonProc(&info, WM_COMMAND, 3231, 0, c, nullptr), 0);
  // Any other message than activation and commands answers 0.
  EXPECT_EQ(uiCtBtn_ButtonProc(&info, WM_PAINT, 0, 0, c, &uiCtBtn_OkDef), 0);
}

// What the watcher records of the page and of the dialog hear, in order.
std::string g_trace;
LRESULT Tracing(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*, const void*) {
  std::string name;
  if (message == WM_INITDIALOG) name = "WM_INITDIALOG";
  else if (message == WM_NOTIFY && lParam) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    name = code == PSN_SETACTIVE ? "PSN_SETACTIVE" : code == PSN_KILLACTIVE ? "PSN_KILLACTIVE"
         : code == PSN_APPLY ? "PSN_APPLY" : code == PSN_RESET ? "PSN_RESET" : "WM_NOTIFY " + std::to_string(code);
  } else if (message == UIM_REFRESH || message == UIM_COMMIT || message == UIM_CANCEL) {
    name = std::to_string(message);
  } else {
    return 0;
  }
  g_trace += (info->tabIndex == kDialogTab ? "dialog " : "page ") + name + "\n";
  return 0;
}

// A page's button opens a dialog on a working copy: OK commits and
// applies it into the page, Cancel leaves the page as it was. The dialog's
// table lists neither button: the common ones answer. The messages both
// tables hear are the golden trace dialog_button.trace.
TEST_F(ControlPage, DialogOnAWorkingCopyOkAppliesCancelResets) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static const ITEMBINDING collate[] = {{18, 3}};
  static const CONTROLDEF inDialog[] = {{3201, 1, collate, 7, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                        {UI_NO_ID, 0, nullptr, 0, Tracing, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  static const DIALOGDEF dialogs[] = {{910, DialogTab, kDialogTab, UI_NO_ID}};
  static const DIALOGBUTTONDEF opens{dialogs, 1, UI_NO_ID, 0, UI_NO_ID};
  static const BUTTONDEF action{UI_BTN_DIALOG, &opens};
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, &action, UI_NO_ID, UI_NO_ID, nullptr},
                                 {UI_NO_ID, 0, nullptr, 0, Tracing, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}}));
  SetStored(18, 0);
  ASSERT_TRUE(Bind(c, 2, inDialog, 2));
  g_trace.clear();
  for (const INT button : {1091, 1092}) {
    static INT pressed;
    static int seen;
    pressed = button;
    seen = 0;
    g_trace += button == 1091 ? "-- Cancel\n" : "-- OK\n";
    // Tick the box in the dialog, then press the button.
    pel_set_idle_script([](HWND modal) {
      if (!modal || seen >= 2) return false;
      HWND box = GetDlgItem(modal, 3201);
      if (seen++ == 0) {
        if (!box) return false;
        SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(modal, WM_COMMAND, MAKEWPARAM(3201, BN_CLICKED), reinterpret_cast<LPARAM>(box));
      } else {
        SendMessageW(modal, WM_COMMAND, MAKEWPARAM(pressed, BN_CLICKED), 0);
      }
      return true;
    });
    EXPECT_EQ(Command(3231), 0);
    pel_set_idle_script(nullptr);
    EXPECT_EQ(seen, 2) << button;
    EXPECT_EQ(info.value, 1) << button;  // the dialog ran
    if (button == 1091) {
      EXPECT_EQ(Stored(18), 0u);
      EXPECT_FALSE(uiSetDat_IsValid(&record->third));
    } else {
      EXPECT_EQ(Stored(18), 1u);
      ASSERT_TRUE(uiSetDat_IsValid(&record->third));
      EXPECT_EQ(controls_test::Stored(record->third.settings, record->third.printerData, 18), 1u);
    }
  }
  const std::string golden = std::string(PEL_UI_TESTDATA) + "/dialog_button.trace";
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') std::ofstream(golden) << g_trace;
  std::ifstream in(golden);
  EXPECT_EQ(g_trace, std::string((std::istreambuf_iterator<char>(in)), {}));
  // The order that matters, from the trace itself: the OK's commit, the
  // dialog's apply, then the page shown again with the dialog's values.
  const size_t ok = g_trace.find("-- OK\n");
  ASSERT_NE(ok, std::string::npos);
  const size_t commit = g_trace.find("dialog 2526\n", ok), apply = g_trace.find("dialog PSN_APPLY\n", ok),
               shown = g_trace.find("page PSN_SETACTIVE\n", ok);
  EXPECT_TRUE(commit < apply && apply < shown) << g_trace;
  EXPECT_NE(g_trace.find("dialog PSN_RESET\n"), std::string::npos);
  EXPECT_LT(g_trace.find("dialog PSN_RESET\n"), ok);
}

INT_PTR SheetTab(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return uiDsp_RunPageProc(w, m, wp, lp, kDialogTab, UI_PAGE_SHEET, nullptr, 0);
}

// Action 5: a nested sheet of one page on the working copy; its Cancel
// answers 2 and the page takes back what the copy holds then.
TEST_F(ControlPage, NestedSheetCancelled) {
  static const ITEMBINDING collate[] = {{18, 3}};
  static const CONTROLDEF inSheet[] = {{3201, 1, collate, 7, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  static const DIALOGDEF pages[] = {{900, SheetTab, kDialogTab, UI_NO_ID}};
  static const DIALOGBUTTONDEF opens{pages, 1, 900, 0, UI_NO_ID};
  static const BUTTONDEF action{UI_BTN_SHEET, &opens};
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, &action, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}}));
  SetStored(18, 0);
  ASSERT_TRUE(Bind(c, 1, inSheet, 1));
  static int steps;
  steps = 0;
  pel_set_idle_script([](HWND modal) {
    if (!modal || steps++ > 0) return false;
    SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  });
  PAGERECORD* copy = uiLParam_Create(page, &sheet, &record->current, nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(uiCtBtn_RunNestedSheet(page, &info, &opens, copy), 2);
  uiLParam_Destroy(&copy);
  // Through the button: the sheet ran, the page shows the copy's values again.
  steps = 0;
  EXPECT_EQ(Command(3231), 0);
  EXPECT_EQ(info.value, 1);
  EXPECT_EQ(steps, 1);  // one Cancel: the sheet ran
  pel_set_idle_script(nullptr);
  EXPECT_EQ(Stored(18), 0u);
}

// Action 9 with the model's document (its string 30, a bare name): the
// shell opens it in the driver's folder.
TEST_F(ControlPage, DocumentOpensFromTheDriverFolder) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static const INT modelDocument = UI_NO_ID;
  static const BUTTONDEF action{UI_BTN_DOCUMENT, &modelDocument};
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, &action, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  // An opener of our own on PATH notes what it was given.
  const std::string tools = e.f.dir() + "/tools", noted = e.f.dir() + "/opened.txt";
  std::filesystem::create_directories(tools);
  std::ofstream(tools + "/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << noted << ".part' && mv '" << noted
                                     << ".part' '" << noted << "'\n";
  std::filesystem::permissions(tools + "/xdg-open", std::filesystem::perms::owner_all);
  // The document lies beside the driver.
  auto* driver = static_cast<DRIVER_INFO_3W*>(tzRegdat_GetDriverInfo(printer.handle(), 3));
  ASSERT_TRUE(driver && driver->pDriverPath);
  std::u16string folder(driver->pDriverPath);
  tzRegdat_FreeBuffer(driver);
  folder = folder.substr(0, folder.find_last_of(u'/') + 1);
  std::string local;
  ASSERT_TRUE(pel::wide_to_multibyte(CP_UTF8, folder, local));
  std::ofstream(local + "t30") << "document\n";
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (tools + ":" + path).c_str(), 1);
  EXPECT_EQ(Command(3231), 0);
  setenv("PATH", path.c_str(), 1);
  std::string opened;
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::ifstream in(noted);
    std::getline(in, opened);
    if (opened.empty()) usleep(10000);
  }
  EXPECT_EQ(opened, local + "t30");
}

// Action 8 scripted: the save chooser (no "must exist"), the extension
// dropped from the title, a title too long for its item without a message
// opens the chooser again, the folder variable and the folder item's
// folder as the start.
TEST_F(ControlPage, ChosenFileIntoStringItems) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static FILECHOOSERDEF def;
  def = FILECHOOSERDEF{4802, 4803, 1, 8, 128, 128, UI_NO_ID, 0, 0, 4800, 0, UI_NO_ID, -1, UI_NO_ID,
                     nullptr, 0, 4617, 375, UI_FILE_STRIP_EXTENSION | UI_FILE_TITLE_LENGTH, nullptr, nullptr};
  static const BUTTONDEF action{UI_BTN_FILE, &def};
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, &action, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  static std::vector<PelChooserRequest> asked;
  static std::vector<std::u16string> answers;
  asked.clear();
  pel_set_chooser_script([](const PelChooserRequest& rq, PelChooserAnswer& a) {
    asked.push_back(rq);
    if (answers.empty()) return PelChoice::Cancelled;
    a.path = answers.front();
    answers.erase(answers.begin());
    return PelChoice::Chosen;
  });
  static int boxes = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) {
    ++boxes;
    return IDOK;
  });
  WCHAR system[261] = {};
  GetSystemDirectoryW(system, 261);
  answers = {u"/srv/out/averyverylongname.txt", u"/srv/out/report.txt"};
  EXPECT_EQ(uiCtBtn_DoAction(&info, 3231, c, &action), 0);
  EXPECT_EQ(info.value, 1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(asked[0].kind, PelChooserKind::Save);
  EXPECT_EQ(asked[0].initialFolder, std::u16string(system) + u"/spool/drivers/color");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].second, u"*.txt");
  auto text = [&](WORD item) {
    const auto* t = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(Stored(item)));
    return t ? std::u16string(t) : std::u16string(u"(none)");
  };
  EXPECT_EQ(text(4617), u"report");
  EXPECT_EQ(text(375), u"/srv/out/report.txt");
  // A variable that is not known gives no start folder; cancel stores nothing.
  def.initialFolderId = 4801;
  asked.clear();
  answers.clear();
  EXPECT_EQ(uiCtBtn_ChooseFile(page, &info, 0, &def), 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initialFolder, u"");
  EXPECT_EQ(text(4617), u"report");
  // A folder item naming a folder that exists starts there; the process's
  // current folder stays where it was.
  char* before = getcwd(nullptr, 0);
  ASSERT_TRUE(before);
  const std::u16string folder = e.f.wide(e.f.dir());
  const WCHAR* p = folder.c_str();
  ASSERT_EQ(TzDM_SetItem(375, info.settings, info.printerData, 6, static_cast<INT>((folder.size() + 1) * 2), &p), 0);
  def.folderItemId = 375;
  asked.clear();
  EXPECT_EQ(uiCtBtn_ChooseFile(page, &info, 0, &def), 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initialFolder, folder);
  char* after = getcwd(nullptr, 0);
  EXPECT_STREQ(before, after);
  free(before);
  free(after);
}

// Defaults with a conflict left: item 286 chosen "Refused" conflicts with
// item 13 = 1. The walk resets what conflicts; the confirmation's Cancel
// puts back the settings as they were, byte for byte, and still redisplays.
TEST_F(ControlPage, DefaultsResolveConflictsAndCancelRestores) {
  ASSERT_TRUE(Add(u"Button", 3201, BS_AUTOCHECKBOX));
  ASSERT_TRUE(Add(u"Button", 1090, 0));
  static const CONTROLDEF c[] = {{3201, 1, kCollate, 7, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {1090, 0, nullptr, 6, nullptr, &uiCtBtn_DefaultsDef, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}}));
  SetStored(18, 0);
  SetStored(286, 2);
  ASSERT_TRUE(Bind(c, 2));
  static std::vector<std::u16string> boxes;
  static int answer;
  boxes.clear();
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    boxes.push_back(text);
    return answer;
  });
  const std::vector<BYTE> job(static_cast<BYTE*>(info.settings), static_cast<BYTE*>(info.settings) + e.job.size()),
      pd(static_cast<BYTE*>(info.printerData), static_cast<BYTE*>(info.printerData) + e.pd.size());
  answer = IDCANCEL;
  EXPECT_EQ(Command(1090), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::memcmp(job.data(), info.settings, job.size()), 0);
  EXPECT_EQ(std::memcmp(pd.data(), info.printerData, pd.size()), 0);
  EXPECT_EQ(Stored(18), 0u);
  answer = IDOK;
  boxes.clear();
  uiCtBtn_RestoreDefaults(&info, &c[1]);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(info.targetKind, 1);
  std::vector<WORD> ids;
  for (const WORD* id = info.itemIds; id && *id; ++id) ids.push_back(*id);
  EXPECT_EQ(ids, (std::vector<WORD>{18, 286})) << std::string(boxes[0].begin(), boxes[0].end());
  EXPECT_NE(Stored(286), 2u);
}

// A button that checks its item first: the apply step answers 10 (the
// choice cannot be selected, said once) and no dialog opens.
TEST_F(ControlPage, CheckFirstRefusedOpensNothing) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static const DIALOGDEF dialogs[] = {{910, DialogTab, kDialogTab, UI_NO_ID}};
  static const DIALOGBUTTONDEF opens{dialogs, 1, UI_NO_ID, 1, 286};
  static const BUTTONDEF action{UI_BTN_DIALOG, &opens};
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, nullptr, &action, UI_NO_ID, UI_NO_ID, nullptr}};
  SetStored(286, 7);  // "Cannot" while item 13 is 1
  ASSERT_TRUE(Bind(c, 1));
  static int dialogsOpened, boxes;
  dialogsOpened = boxes = 0;
  pel_set_idle_script([](HWND modal) {
    ++dialogsOpened;
    SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
    return true;
  });
  pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) {
    ++boxes;
    return IDOK;
  });
  EXPECT_EQ(Command(3231), 0);
  EXPECT_EQ(info.value, 1);
  EXPECT_EQ(dialogsOpened, 0);
  EXPECT_EQ(boxes, 1);
  // Without the conflict the dialog opens.
  SetStored(286, 0);
  EXPECT_EQ(Command(3231), 0);
  EXPECT_EQ(dialogsOpened, 1);
}

// The choice picture: subclassed at activation to the icon size, drawing
// the current choice's icon, its own palette change ignored, the old
// procedure back after apply.
TEST_F(ControlPage, PictureDrawsTheChoiceIcon) {
  HWND picture = Add(u"Static", 3241, SS_ICON);
  ASSERT_TRUE(picture);
  static const ICONDEF def{1, 0, 0};
  static const CONTROLDEF c[] = {{3241, 1, kCollate, 13, nullptr, &def, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(18, {{1, u"On"}, {0, u"Off"}}));
  ITEMCHOICES* choices = uiDoc_FindItemChoices(&info, 18);
  ASSERT_TRUE(choices);
  HICON on = LoadIconW(e.res, MAKEINTRESOURCEW(253)), off = LoadIconW(e.res, MAKEINTRESOURCEW(252));
  ASSERT_TRUE(on && off);
  choices->entries[0].icon = on;
  choices->entries[1].icon = off;
  SetStored(18, 1);
  ASSERT_TRUE(Bind(c, 1));
  sheet.currentTab = info.tabIndex;
  const LONG_PTR plain = GetWindowLongPtrW(picture, GWLP_WNDPROC);
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(GetWindowLongPtrW(picture, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&uiCtIcon_WndProc));
  RECT client{};
  GetClientRect(picture, &client);
  EXPECT_EQ(client.right - client.left, 32);
  EXPECT_EQ(client.bottom - client.top, 32);
  // Drawn as the window layer paints the page: the icon's pixels on the button face.
  ShowWindow(owner, SW_SHOW);
  ShowWindow(page, SW_SHOW);
  PelFrame frame;
  ASSERT_TRUE(pel_render(owner, frame));
  const uint32_t face = GetSysColor(COLOR_BTNFACE);
  const uint32_t faceRgb = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) drawn += frame.pixels[static_cast<size_t>(y * frame.width + x)] != faceRgb;
  EXPECT_GT(drawn, 20);
  HICON shown = nullptr;
  EXPECT_EQ(uiCtIcon_GetChoicePicture(page, c, uiDoc_GetCurrentValue(page, c), &shown), 1);
  EXPECT_EQ(shown, on);
  // No palette on a true-colour display: nothing mapped; the picture's own change is not answered.
  EXPECT_EQ(uiCtIcon_PictureProc(&info, 0x0311, reinterpret_cast<WPARAM>(picture), 0, c, &def), 0);
  EXPECT_EQ(uiCtIcon_PictureProc(&info, 0x030F, 0, 0, c, &def), 0);
  const void* asked = nullptr;
  EXPECT_EQ(uiCtIcon_PictureProc(&info, UIM_CONTROLDATA, 3241, reinterpret_cast<LPARAM>(&asked), c, &def), 0);
  EXPECT_EQ(asked, &def);
  EXPECT_EQ(uiCtIcon_PictureProc(&info, UIM_CONTROLDATA, 3241, 0, c, &def), 1);
  Notify(PSN_APPLY);
  EXPECT_EQ(GetWindowLongPtrW(picture, GWLP_WNDPROC), plain);
  DestroyIcon(on);
  DestroyIcon(off);
}

// The note of the media dialog shows only for item 332 = 1, 333 = 4, not
// one-sided and one of the media kinds 1, 2, 3, 6 to 9 and 12.
TEST_F(ControlPage, ConditionalNoteFollowsFourItems) {
  info.tabIndex = 21;
  for (INT id : {1572, 1573}) ASSERT_TRUE(Add(u"Static", id, 0));
  static const ITEMBINDING note[] = {{332, 3}};
  static const CONTROLDEF c[] = {{1572, 1, note, 11, uiDspCom_ConditionalNoteHandler, nullptr, UI_NO_ID, UI_NO_ID,
                                  nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  struct Case {
    uint64_t i332, i333, i16, i388;
    bool shown;
  };
  const Case cases[] = {{1, 4, 2, 1, true},  {1, 4, 2, 12, true},  {1, 4, 2, 4, false}, {1, 4, 2, 5, false},
                        {1, 4, 1, 1, false}, {0, 4, 2, 1, false},  {1, 3, 2, 1, false}, {1, 4, 3, 9, true}};
  for (const Case& k : cases) {
    SetStored(332, k.i332);
    SetStored(333, k.i333);
    SetStored(16, k.i16);
    SetStored(388, k.i388);
    ASSERT_EQ(Stored(388), k.i388);
    Refresh();
    EXPECT_EQ(Shown(1572), k.shown) << k.i332 << " " << k.i333 << " " << k.i16 << " " << k.i388;
    EXPECT_EQ(Shown(1573), k.shown);
  }
}

// The font the stamp or header dialog can use goes into its nine items: an
// installed name, or an unknown one shown as the printer font, with all
// nine; the model's device font (tests/ddd/device_font.json) keeps its face
// item and takes its record's character set (eight); a name nothing
// matches takes the page's default.
TEST_F(ControlPage, FontItemsFromThePagesFonts) {
  auto face = [](const char16_t* name, LONG width) {
    LOGFONTW f{};
    f.lfWidth = width;
    f.lfUnderline = 1;
    f.lfCharSet = 2;
    f.lfPitchAndFamily = 0x22;
    std::memcpy(f.lfFaceName, name, (std::char_traits<char16_t>::length(name) + 1) * sizeof(WCHAR));
    return f;
  };
  const LOGFONTW installed[] = {face(u"Arial", 7), face(u"Printer font", 9)}, fallback = face(u"Times", 5);
  const FONTTABLE withPrinterFont{2, installed}, withoutIt{1, installed};
  auto text = [&](WORD item) {
    const auto* t = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(Stored(item)));
    return t ? std::u16string(t) : std::u16string();
  };
  struct Case {
    const char16_t* stored;
    const FONTTABLE* table;
    const LOGFONTW* fallback;
    int kind;
    INT ids;
    const char16_t* face;  // the face item afterwards
    uint64_t width;
  };
  const Case cases[] = {{u"Arial", &withPrinterFont, &fallback, 1, 9, u"Arial", 7},
                        {u"Missing", &withPrinterFont, &fallback, 1, 9, u"Printer font", 9},
                        {u"Mincho", &withPrinterFont, &fallback, 1, 8, u"Mincho", 9},
                        {u"Missing", &withoutIt, &fallback, 2, 9, u"Times", 5},
                        {u"Missing", &withoutIt, nullptr, 1, 0, u"Missing", 0}};
  for (const Case& k : cases) {
    const WORD faceItem = k.kind == 1 ? 305 : 358, widthItem = k.kind == 1 ? 319 : 372;
    const WCHAR* stored = k.stored;
    ASSERT_EQ(TzDM_SetItem(faceItem, info.settings, info.printerData, 6,
                           static_cast<INT>((std::char_traits<char16_t>::length(stored) + 1) * 2), &stored),
              0);
    const INT zero = 0;
    ASSERT_EQ(TzDM_SetItem(widthItem, info.settings, info.printerData, 10, 4, &zero), 0);
    sheet.fontTable = k.table;
    sheet.defaultFont = k.fallback;
    WORD* ids = nullptr;
    INT count = -1;
    EXPECT_EQ(uiDspCom_ApplyFontItems(&info, &ids, &count, info.settings, info.printerData, k.kind), 1);
    EXPECT_EQ(count, k.ids) << std::string(k.stored, k.stored + 3);
    if (k.ids) {
      ASSERT_TRUE(ids);
      EXPECT_EQ(ids[k.ids - 1], widthItem);
      EXPECT_EQ(ids[0], k.ids == 9 ? faceItem : faceItem + 7);
    } else {
      EXPECT_EQ(ids, nullptr);
    }
    EXPECT_EQ(text(faceItem), k.face);
    EXPECT_EQ(Stored(widthItem), k.width);
    // The device font's set from its record, the others' from the font used.
    if (k.ids) {
      EXPECT_EQ(Stored(static_cast<WORD>(faceItem + 9)), k.ids == 8 ? 128u : 2u);
    }
    psmem_memfree(ids, __FILE__, __LINE__);
  }
  sheet.fontTable = nullptr;
  sheet.defaultFont = nullptr;
  WORD* ids = nullptr;
  INT count = 0;
  EXPECT_EQ(uiDspCom_ApplyFontItems(&info, &ids, &count, info.settings, info.printerData, 3), 0);
}

int g_overridden = 0;
LRESULT Overriding(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*) {
  ++g_overridden;
  return 7;
}
int g_reached = 0;
LRESULT Counting(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) {
  ++g_reached;
  return 0;
}

// A message without a slot reaches no control; an override of slot 1 is
// used for WM_INITDIALOG only; an override slot above 22 ends the call.
TEST_F(ControlPage, DialogProceduresPickTheirSlots) {
  ASSERT_TRUE(Add(u"Button", 3231, 0));
  static const CONTROLDEF c[] = {{3231, 0, nullptr, 6, Counting, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  const UIOVERRIDE init[] = {{Overriding, 1}}, bad[] = {{Overriding, 23}};
  g_overridden = g_reached = 0;
  EXPECT_EQ(uiDsp_RunPageProc(page, 0x0113, 0, 0, 4, UI_PAGE_SHEET, init, 1), 0);  // WM_TIMER
  EXPECT_EQ(g_reached, 0);
  uiDsp_RunPageProc(page, WM_COMMAND, MAKEWPARAM(3231, BN_CLICKED), 0, 4, UI_PAGE_SHEET, init, 1);
  EXPECT_EQ(g_overridden, 0);
  EXPECT_EQ(g_reached, 1);
  EXPECT_EQ(uiDsp_RunPageProc(page, WM_INITDIALOG, 0, 0, 4, UI_PAGE_DIALOG, init, 1), 7);
  EXPECT_EQ(g_overridden, 1);
  EXPECT_EQ(uiDsp_RunPageProc(page, WM_COMMAND, MAKEWPARAM(3231, BN_CLICKED), 0, 4, UI_PAGE_SHEET, bad, 1), 0);
  EXPECT_EQ(g_reached, 1);
}


// The paper source table: no page lists it, so its handlers run on this
// test tab. Activation puts source 1 in item 5492 and the three combos on
// its row; source 266 moves them to items 5445, 5460 and 5475; combo 1741
// showing 15 puts box 1752 on item 5484, enabled; showing 12 disables it.
TEST_F(ControlPage, PaperSourceTableFollowsTheSource) {
  const TABINFO& table = uiTabCtl_PaperSourceTab;
  ASSERT_EQ(table.controlCount, 7);
  EXPECT_EQ(table.helpTopicId, 9999u);
  std::vector<INT> ids;
  for (WORD i = 0; i < table.controlCount; ++i) ids.push_back(table.controls[i].controlId);
  EXPECT_EQ(ids, (std::vector<INT>{1046, 1310, 1739, 1743, 1744, 1741, 1752}));
  ASSERT_TRUE(Add(u"ListBox", 1739, LBS_NOTIFY));
  for (INT id : {1743, 1744, 1741}) ASSERT_TRUE(Add(u"ComboBox", id, CBS_DROPDOWNLIST));
  ASSERT_TRUE(Add(u"Edit", 1752, 0));
  ASSERT_TRUE(Add(u"Static", 1748, 0));
  // The real rows, less the flags list and the picture.
  const CONTROLDEF* rows = table.controls + 2;
  ASSERT_TRUE(Inject(5492, {{1, u"Tray 1"}, {266, u"Roll 2"}}));
  for (WORD item : {5437, 5445, 5452, 5460, 5467, 5475})
    ASSERT_TRUE(Inject(item, {{12, u"Plain"}, {15, u"Heavy"}}));
  SetStored(5492, 266);
  ASSERT_TRUE(Bind(rows, 5));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Stored(5492), 1u);
  const auto items = [&] {
    std::vector<WORD> shown;
    for (int i = 1; i < 5; ++i) shown.push_back(uiDoc_GetCurrentItemId(page, &rows[i]));
    return shown;
  };
  EXPECT_EQ(items()[0], 5437);
  struct Case {
    uint64_t value;
    WORD box;
    bool enabled;
  } cases[] = {{15, 5484, true}, {12, 0, false}};
  for (const Case& c : cases) {
    SetStored(5492, 266);
    SetStored(5475, c.value);
    ASSERT_TRUE(Reload(rows, 5));
    Refresh();
    const std::vector<WORD> shown = items();
    EXPECT_EQ(std::vector<WORD>(shown.begin(), shown.begin() + 3), (std::vector<WORD>{5445, 5460, 5475}));
    if (c.box) {
      EXPECT_EQ(shown[3], c.box);
    }
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, 1752)) != FALSE, c.enabled) << c.value;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, 1748)) != FALSE, c.enabled) << c.value;
  }
}

// The tray page's hidden finishing button: activation hides it; a change
// that sets item 320 to 9 opens its dialog at once, another value or a
// change without item 320 does not.
TEST_F(ControlPage, HiddenButtonOpensItsDialogForFinishing9) {
  info.tabIndex = 1;
  ASSERT_TRUE(Add(u"Button", 1003, 0));
  static const DIALOGDEF dialogs[] = {{910, DialogTab, kDialogTab, UI_NO_ID}};
  static const DIALOGBUTTONDEF opens{dialogs, 1, UI_NO_ID, 0, UI_NO_ID};
  static const BUTTONDEF action{UI_BTN_DIALOG, &opens};
  static const CONTROLDEF c[] = {
      {1003, 0, nullptr, 6, uiDspOpt_AutoOpenButtonHandler, &action, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  EXPECT_FALSE(Shown(1003));
  static int opened;
  pel_set_idle_script([](HWND modal) {
    if (!modal) return false;
    ++opened;
    SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
    return true;
  });
  struct Case {
    uint64_t value;
    WORD changed;
    int opens;
  } cases[] = {{9, 320, 1}, {5, 320, 0}, {9, 18, 0}};
  for (const Case& k : cases) {
    opened = 0;
    SetStored(320, k.value);
    auto* ids = static_cast<WORD*>(psmem_memalloc(2 * sizeof(WORD), __FILE__, __LINE__));
    ASSERT_TRUE(ids);
    ids[0] = k.changed;
    ids[1] = 0;
    uiMsgInf_SetItemIds(&info, ids);
    uiMsg_DispatchToControls(&info, UIM_REFRESH, 0, reinterpret_cast<LPARAM>(ids), controls, count, 0);
    EXPECT_EQ(opened, k.opens) << k.value << " " << k.changed;
  }
  pel_set_idle_script(nullptr);
}

// The feed direction dialog's two pictures by item 382's place among its
// choices and item 437; the margins dialog's three by items 413, 4616 and 437.
TEST_F(ControlPage, DirectionAndMarginIcons) {
  ASSERT_TRUE(Inject(382, {{0, u"A"}, {1, u"B"}, {2, u"C"}, {3, u"D"}}));
  ASSERT_TRUE(Inject(413, {{0, u"W"}, {1, u"X"}, {2, u"Y"}}));
  struct Case {
    INT control;
    uint64_t value, sides, device;
    int answer;
    INT icon;
  } cases[] = {
      {1645, 0, 1, 1, 0, 893}, {1645, 0, 2, 1, 0, 1003}, {1645, 1, 3, 1, 0, 1001}, {1646, 2, 1, 1, 0, 895},
      {1646, 3, 2, 1, 0, 888}, {1646, 1, 3, 1, 0, 898},  {1645, 4, 1, 1, 1, 0},    {5196, 2, 1, 1, 0, 5212},
      {5196, 3, 1, 1, 1, 0},   {5197, 0, 1, 0, 0, 5209}, {5197, 0, 3, 1, 0, 5207}, {5197, 0, 1, 1, 0, 5205},
      {5198, 0, 1, 0, 0, 5208}, {5198, 0, 3, 1, 0, 5206}, {5198, 0, 2, 1, 0, 5204},
  };
  for (const Case& k : cases) {
    SetStored(k.control == 1645 || k.control == 1646 ? 382 : 413, k.value);
    SetStored(437, k.sides);
    SetStored(4616, k.device);
    INT icon = 0;
    const int answer = k.control == 1645 || k.control == 1646
                           ? uiDspOpt_Tab31IconCallback(&info, 382, k.control, &icon)
                           : uiDspOpt_Tab15IconCallback(&info, 413, k.control, &icon);
    EXPECT_EQ(answer, k.answer) << k.control << " " << k.value << " " << k.sides;
    if (answer == 0) {
      EXPECT_EQ(icon, k.icon) << k.control << " " << k.value << " " << k.sides;
    }
  }
  // The fifth place has icons of its own though this item has four choices.
  EXPECT_EQ(uiDspOpt_GetTab31IconId(1645, 4, 3), 1005);
  EXPECT_EQ(uiDspOpt_GetTab31IconId(1646, 4, 1), 886);
  EXPECT_EQ(uiDspOpt_GetTab31IconId(1647, 0, 0), 0);
  UIMSGINFO empty{};
  INT icon = 0;
  EXPECT_EQ(uiDspOpt_Tab31IconCallback(&empty, 382, 1645, &icon), 6);
}


// The adjustment controls of the graphics page edit the set item 272
// names while flag 1314 is set, else always the last (items 274, 278, 282);
// a set beyond the bindings changes nothing.
TEST_F(ControlPage, AdjustmentSetByItems272And1314) {
  ASSERT_TRUE(Add(u"Static", 1150, 0));
  static const ITEMBINDING sets[] = {{283, 3}, {284, 3}, {285, 3}, {282, 3}};
  static const TEXTDEF state{UI_TEXT_STATE, UI_NO_ID};
  static const CONTROLDEF c[] = {{1150, 4, sets, 10, uiDspGrp_SetSelectHandler, &state, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(c, 1));
  struct Case {
    uint64_t set, flag;
    WORD item;
  } cases[] = {{1, 1, 284}, {2, 1, 285}, {1, 0, 282}, {0, 1, 283}, {4, 1, 283}};
  for (const Case& k : cases) {
    SetStored(272, k.set);
    SetStored(1314, k.flag);
    ASSERT_EQ(Stored(272), k.set);
    ASSERT_EQ(Stored(1314), k.flag);
    Notify(PSN_SETACTIVE);
    EXPECT_EQ(uiDoc_GetCurrentItemId(page, c), k.item) << k.set << " " << k.flag;
  }
}

}  // namespace controls_test
