// The item data model and the page message layer's tables on their own:
// handler slots, the dispatch's result rule, the shared choice cache, the
// custom papers' texts, control ranges and the help path's bound.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CdmDdmChoice.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiPrpDat.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"

namespace {

// Answers 0 and has no effect of its own. Its address is what counts: the override test compares
// handler pointers with it.
LRESULT Dummy(HWND, UINT, WPARAM, LPARAM, INT, UIDISPATCH*) { return 0; }

// Each row names a message, a notify code and a page type with the default slot expected for them.
// WM_TIMER, PSN_QUERYCANCEL and PSN_APPLY stand for messages without a default handler, where the
// lookup has to answer 0.
TEST(UiMessageSlots, SlotsAndOverrides) {
  struct Case {
    UINT message, code;
    SHORT type;
    int slot;  // -1: no handler
  } cases[] = {
      {WM_COMMAND, 0, UI_PAGE_SHEET, 0},       {WM_INITDIALOG, 0, UI_PAGE_DIALOG, 1},
      {WM_NOTIFY, PSN_SETACTIVE, 1, 2},        {WM_NOTIFY, PSN_HELP, 3, 6},
      {WM_NOTIFY, PSN_QUERYCANCEL, 1, -1},     {WM_NOTIFY, PSN_APPLY, 2, -1},
      {UIM_WARNINGS, 0, UI_PAGE_SHEET, 22},    {WM_TIMER, 0, UI_PAGE_SHEET, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(static_cast<int>(c.code)));
    // Every row passes a header, but its code only sets the WM_NOTIFY rows apart; the others carry
    // code 0.
    NMHDR header{};
    header.code = c.code;
    UIPAGEHANDLER h = nullptr;
    int slot = -1;
    EXPECT_EQ(uiMsg_GetDefaultHandler(c.message, 0, &header, c.type, &h, &slot), c.slot >= 0 ? 1 : 0);
    // The slot is compared only where a handler is expected, so nothing is asserted about the
    // output slot after a failed lookup.
    if (c.slot >= 0) {
      EXPECT_EQ(slot, c.slot);
    }
  }
  // A message that is not a notification may come without a header, and a caller that does not
  // need the slot may pass null for it.
  UIPAGEHANDLER init = nullptr;
  ASSERT_EQ(uiMsg_GetDefaultHandler(WM_INITDIALOG, 0, nullptr, UI_PAGE_SHEET, &init, nullptr), 1);
  EXPECT_EQ(init, uiMsg_OnInitPage);
  // The handler held here belongs to slot 1, the last argument of the calls below. Slot 23, one
  // past the highest in the table above, is refused with 0. An override for slot 2 is accepted but
  // leaves the handler of slot 1 alone, and only the override for slot 1 replaces it.
  UIPAGEHANDLER h = init;
  EXPECT_EQ(uiMsg_OverrideHandler(Dummy, 23, &h, 1), 0);
  EXPECT_EQ(h, init);
  EXPECT_EQ(uiMsg_OverrideHandler(Dummy, 2, &h, 1), 1);
  EXPECT_EQ(h, init);
  EXPECT_EQ(uiMsg_OverrideHandler(Dummy, 1, &h, 1), 1);
  EXPECT_EQ(h, Dummy);
}

// Two fixed, different non-zero answers show which control's handler supplied the result of a
// dispatch.
LRESULT Two(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) { return 2; }
LRESULT Three(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) { return 3; }

// The entry in the middle has no handler and must be passed over without ending the walk or
// changing the answer. For WM_PAINT the later 3 replaces the earlier 2. For UIM_COMMIT the first
// non-zero answer stands, so a later control cannot hide that an earlier one refused.
TEST(UiMessageSlots, DispatchTakesTheLastAnswerButTheFirstRefusal) {
  const CONTROLDEF controls[] = {{1, 0, nullptr, 0, Two, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {UI_NO_ID, 0, nullptr, 0, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {2, 0, nullptr, 0, Three, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  UIMSGINFO info{};
  EXPECT_EQ(uiMsg_DispatchToControls(&info, WM_PAINT, 0, 0, controls, 3, 0), 3);
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, controls, 3, 0), 2);
  EXPECT_EQ(uiMsg_DispatchToControls(&info, WM_PAINT, 0, 0, controls, 1, 2), 2);
}

// Item 8 offers the fixture's papers and two custom slots, ids 262 and 288.
void AddCustomPaperChoices(const std::string& path) {
  // The new records get the ids n+1 and n+2, which relies on the existing ids of table 14 not
  // going beyond its length n. Their values are hex bytes with the low byte first: 0601 is 0x0106
  // = 262 and 2001 is 0x0120 = 288. Item 8 must list the new ids too, or the records would exist
  // without being offered.
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']\n"
      "n=len(r['14']); item=[i for i in r['4'] if i['id']==8][0]\n"
      "for k,(name,v) in enumerate((('User 1','0601'),('User 7','2001'))):\n"
      "  r['14'].append({'id':n+k+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':2,'value':v},'link':0})\n"
      "  item['choices'].append(n+k+1)\n"
      "json.dump(d,open(p,'w'))\n";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python starts. If the script fails, the data is overwritten with text that is no JSON,
  // so that the test cannot go on with unedited papers.
  std::ofstream(path + ".py") << edit;
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

// FALSE leaves each message to the dialog manager's default handling, so the page window brings no
// behaviour of its own into the tests.
INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A page of the module's own holding a record over sheet data with a cache.
struct Page {
  // The initialisers run in the order of declaration, and the order matters: the page needs both
  // the module, for its template, and the owner window.
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // Without the module there is no template to load. The page then stays null, which ok() reports
  // instead of the constructor failing.
  HWND page = module ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  explicit Page(HANDLE printer) {
    // The sheet gets its printer and access data before the record is created over it, because the
    // record is built from both the sheet and the settings pair.
    sheet.printer = printer;
    sheet.access = uiDataAc_Create(nullptr, 0);
    uiSetDat_Alloc(&pair);
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    // This ties the window to the record. Most calls in the tests are given the page window alone
    // and have to find the record, and through it the sheet, from there.
    if (page) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  }
  // Teardown runs against the order of creation: the record goes before the settings pair and the
  // access data it was built over. Destroying the owner takes the page with it, and the module is
  // released last because the dialog came from its resources.
  ~Page() {
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
  // Tests check this before they use the page, since the constructor carries on when a step has
  // failed.
  bool ok() const { return page && record && sheet.access; }
};

TEST(UiChoices, SharedCacheAndCustomPaperTexts) {
  DddFixture f("7905", AddCustomPaperChoices);
  FixturePrinter printer(f, "PW7905.DDD", "Choices");
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && printer.ok() && model.data);
  Page p(printer.handle());
  ASSERT_TRUE(p.ok());
  // The custom slots' stored sizes and names: slot 0 (262) and slot 6 (288).
  void* dm = p.record->current.settings;
  void* pd = p.record->current.printerData;
  // Slot n keeps its width in item 5407+n, its height in 5417+n and its name in 5427+n, so slot 6
  // uses 5413, 5423 and 5433. Sizes are tenths of a millimetre: 8410 x 11890 is shown as 841 x
  // 1189 mm. They are stored before the first acquire, because the list built there carries the
  // finished texts.
  for (auto [slot, w, h, name] : {std::tuple{0, 2000, 3000, u"Plan"}, std::tuple{6, 8410, 11890, u"Wall A0"}}) {
    ASSERT_EQ(TzUD_SetNumber(dm, pd, static_cast<WORD>(5407 + slot), static_cast<uint64_t>(w)), 1);
    ASSERT_EQ(TzUD_SetNumber(dm, pd, static_cast<WORD>(5417 + slot), static_cast<uint64_t>(h)), 1);
    ASSERT_EQ(TzUD_SetText(dm, pd, static_cast<WORD>(5427 + slot), name), 1);
  }
  ITEMCHOICES* first = nullptr;
  ITEMCHOICES* second = nullptr;
  ASSERT_EQ(uiDoc_AcquireItemChoices(p.page, nullptr, model.data, 8, nullptr, nullptr, &first), 0);
  ASSERT_EQ(uiDoc_AcquireItemChoices(p.page, nullptr, model.data, 8, nullptr, nullptr, &second), 0);
  // The same pointer and a single cache node show that the second acquire added a reference
  // instead of building another list.
  EXPECT_EQ(first, second);
  EXPECT_EQ(uiCom_GetListCount(p.sheet.access->choiceCache), 1);
  std::vector<std::u16string> texts;
  for (INT i = 0; i < CdmDdm_GetChoiceCount(first); ++i) texts.push_back(CdmDdm_GetChoiceText(first, i));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"A4", u"Roll", u"Custom", u"Plan (200 x 300 mm)",
                                                 u"Wall A0 (841 x 1189 mm)"}));
  // Two acquires need two releases. The first leaves the node in place for the other holder, the
  // second takes it out, and a third finds nothing and answers 0.
  EXPECT_EQ(uiDoc_ReleaseItemChoices(p.page, 8), 1);
  EXPECT_EQ(uiCom_GetListCount(p.sheet.access->choiceCache), 1);
  EXPECT_EQ(uiDoc_ReleaseItemChoices(p.page, 8), 1);  // the node's removal
  EXPECT_EQ(uiCom_GetListCount(p.sheet.access->choiceCache), 0);
  EXPECT_EQ(uiDoc_ReleaseItemChoices(p.page, 8), 0);
  // An item without choices in the data file.
  ITEMCHOICES* none = nullptr;
  // An item without choices has its own answer, -2, and there is no release for it afterwards
  // because no reference was taken.
  EXPECT_EQ(uiDoc_AcquireItemChoices(p.page, nullptr, model.data, 385, nullptr, nullptr, &none), -2);
  // The copies are the driver's own range: 1 to the model's copy limit (999), step 1.
  ITEMCHOICES* copies = nullptr;
  ASSERT_EQ(uiDoc_AcquireItemChoices(p.page, nullptr, model.data, 12, nullptr, nullptr, &copies), 0);
  EXPECT_EQ(CdmDdm_GetChoiceListType(copies), UI_CHOICES_RANGE);
  // In a range list the three entries are not rows to choose from but the minimum, the maximum and
  // the step, in that order: 1, 999, 1.
  ASSERT_EQ(CdmDdm_GetChoiceCount(copies), 3);
  EXPECT_EQ(copies->valueType, 2);
  EXPECT_EQ(CdmDdm_GetChoiceEntry(copies, 0)->value, 1u);
  EXPECT_EQ(CdmDdm_GetChoiceEntry(copies, 1)->value, 999u);
  EXPECT_EQ(CdmDdm_GetChoiceEntry(copies, 2)->value, 1u);
  EXPECT_EQ(uiDoc_ReleaseItemChoices(p.page, 12), 1);
}

TEST(UiChoices, ControlRanges) {
  TestRoot root;
  // No printer is opened in this test. The handle is just the value 1, and the one list that is
  // needed goes into the cache by hand.
  Page p(reinterpret_cast<HANDLE>(1));
  ASSERT_TRUE(p.ok());
  // A seven-entry list of item 14, put into the cache as a build would.
  auto* list = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
  *list = ITEMCHOICES{14, nullptr, UI_CHOICES_LIST, 2, 7, nullptr};
  // The node starts with one reference, which the single release at the end of the test gives
  // back.
  auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
  *node = CHOICECACHENODE{14, list, 1};
  ASSERT_EQ(uiCom_AddKeyedNode(p.sheet.access->choiceCache, 14, UI_ANY_SUBKEY, node), 1);
  const ITEMBINDING b385[] = {{385, 3}}, b14[] = {{14, 3}}, b7[] = {{7, 3}};
  const CONTROLDEF combo385{1, 1, b385, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      list14{2, 1, b14, 2, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      combo7{3, 1, b7, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      edit7{4, 1, b7, 4, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
  UIMSGINFO info{};
  info.page = p.page;
  // Item 385 yields 50 to 240 although neither a data file nor a cached list is supplied. The
  // seven-entry list of item 14 yields its positions counted from 1, so 1 to 7. Item 7 has
  // neither: the control of type 1 still answers 1, the one of type 4 answers 0, and both leave
  // the outputs alone.
  struct Case {
    const CONTROLDEF* control;
    int answer;
    INT minimum, maximum;
  } cases[] = {{&combo385, 1, 50, 240}, {&list14, 1, 1, 7}, {&combo7, 1, -9, -9}, {&edit7, 0, -9, -9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->controlId);
    // The value -9 lies outside the expected ranges, so an output that was not written can be told
    // from one that was.
    INT lo = -9, hi = -9;
    EXPECT_EQ(uiDoc_GetControlRange(&info, c.control, &lo, &hi), c.answer);
    EXPECT_EQ(lo, c.minimum);
    EXPECT_EQ(hi, c.maximum);
  }
  EXPECT_EQ(uiDoc_ReleaseItemChoices(p.page, 14), 1);
}

// A help path longer than the sheet's field counts as no help file.
TEST(UiChoices, HelpPathIsBounded) {
  TestRoot root;
  const std::string folder = root.root() + "/../drv";
  std::filesystem::create_directories(folder);
  // One character per file is enough, since the driver entry below needs the files by name and not
  // their contents.
  for (const char* file : {"/pelrender.dll", "/pelui.dll"}) std::ofstream(folder + file) << "x";
  // The same help file in a spooler root of 0 and 230 more characters.
  struct Case {
    size_t depth;
    bool kept;
  } cases[] = {{0, true}, {230, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // The separator counts as one of the extra characters: for 230 it is a slash and 229 letters,
    // which keeps the folder's own name below the usual limit of 255.
    const std::string spoolRoot = root.root() + (c.depth ? "/" + std::string(c.depth - 1, 'd') : "");
    std::filesystem::create_directories(spoolRoot);
    // The spooler root has to change before the driver and printer are added, because the help
    // path found later starts from it.
    setenv("PEL_ROOT", spoolRoot.c_str(), 1);
    const std::string help = "pelhelp.chm";
    std::ofstream(folder + "/" + help) << "help";
    pel::SpoolDriver d;
    d.name = "Help " + std::to_string(c.depth);
    d.driver_path = "pelrender.dll";
    d.config_file = "pelui.dll";
    d.data_file = "pelrender.dll";
    d.help_file = help;
    pel::SpoolPrinter pr;
    pr.name = d.name;
    pr.driver = d.name;
    pr.port = "FILE:";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, folder, &error)) << error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(pr, &error)) << error;
    std::u16string name(pr.name.begin(), pr.name.end());
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    WCHAR* path = uiPrpDat_GetHelpFilePath(h);
    ASSERT_NE(path, nullptr);
    const size_t length = std::char_traits<char16_t>::length(path);
    // This checks the row's own premise: 259 characters and the terminator still fit in 260, one
    // more character does not. The lookup itself returns the long path in full.
    EXPECT_EQ(length < 260, c.kept) << length;
    SHEETDATA sheet{};
    sheet.printer = h;
    // The bound is applied here. A path that does not fit gives 0 and an empty field, not a
    // shortened path that would name another file.
    EXPECT_EQ(uiDataAc_InitHelpPath(nullptr, &sheet), c.kept ? 1 : 0);
    EXPECT_EQ(std::u16string(sheet.helpPath), c.kept ? std::u16string(path) : u"");
    // The caller owns the returned path and gives it back to the allocator it came from, after the
    // comparison above has read it.
    psmem_memfree(path, __FILE__, __LINE__);
    ClosePrinter(h);
  }
  // The folder of the second row must not stay the spooler root for tests that run later in the
  // same process.
  setenv("PEL_ROOT", root.root().c_str(), 1);
}

// A tab's states: one reference of each binding's choices, an item state
// per item that has choices, the value's choice, and nothing left after
// the removal, also when the tab is removed twice (Apply, then Cancel).
TEST(UiChoices, TabStatesHoldOneReferencePerBinding) {
  DddFixture f("7905");
  FixturePrinter printer(f, "PW7905.DDD", "States");
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && printer.ok() && model.data);
  Page p(printer.handle());
  ASSERT_TRUE(p.ok());
  const ITEMBINDING paperAndZoom[] = {{8, 3}, {385, 3}}, paper[] = {{8, 3}};
  // Item 8 is bound by both controls and item 385 by the first one alone. This is why two
  // references to the choices of item 8 are expected below.
  const CONTROLDEF controls[] = {{1, 2, paperAndZoom, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {2, 1, paper, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {UI_NO_ID, 0, nullptr, 0, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  TABINFO tab{controls, 3, 0, nullptr, 0};
  // The tab's number is 4. It has to agree with the tabIndex in the message info and with the
  // number given to the refresh call further down.
  const TABDEF def{4, &tab, nullptr};
  const TABDEF* const defs[] = {&def};
  // The page was built with access data that knows no tabs, so it is exchanged for one with this
  // definition. The old one is destroyed first, and the page's destructor takes care of the new
  // one.
  uiDataAc_Destroy(p.sheet.access);
  p.sheet.access = uiDataAc_Create(defs, 1);
  p.sheet.dataFile = model.data;
  UIMSGINFO info{};
  info.page = p.page;
  info.tabIndex = 4;
  info.dataFile = model.data;
  info.settings = p.record->current.settings;
  info.printerData = p.record->current.printerData;
  // A missing cache node counts as 0 references, so an item never acquired and one fully released
  // look the same here.
  auto references = [&](WORD item) {
    auto* node = static_cast<CHOICECACHENODE*>(uiCom_FindKeyedNode(p.sheet.access->choiceCache, item, UI_ANY_SUBKEY));
    return node ? static_cast<int>(node->references) : 0;
  };
  ASSERT_EQ(uiDocMng_CreateControlStates(p.page, &info, p.record, controls, 3), 1);
  EXPECT_EQ(references(8), 2);
  EXPECT_EQ(references(385), 0);  // no choices: no state either
  EXPECT_EQ(uiDoc_FindItemState(p.page, 385), nullptr);
  ITEMCHOICES* choices = uiDoc_FindItemChoices(&info, 8);
  ASSERT_NE(choices, nullptr);
  ASSERT_NE(uiDoc_FindItemState(p.page, 8), nullptr);
  EXPECT_EQ(uiDoc_FindItemState(p.page, 8)->choiceCount, CdmDdm_GetChoiceCount(choices));
  // Before the states are computed: a single binding is binding 0, two are none.
  EXPECT_EQ(uiDoc_GetCurrentBindingIndex(p.page, &controls[1]), 0);
  EXPECT_EQ(uiDoc_GetCurrentBindingIndex(p.page, &controls[0]), UI_NO_BINDING);
  EXPECT_EQ(uiDoc_GetCurrentChoices(p.page, &controls[1]), choices);
  // Until the states are computed there is no current value, and -1 says so even though the
  // choices are already there.
  EXPECT_EQ(uiDoc_GetCurrentValue(p.page, &controls[1]), -1);
  EXPECT_EQ(uiDoc_GetCurrentBinding(p.page, &controls[1]), nullptr);
  // The paper set to the second choice is that choice once computed.
  const CHOICEENTRY* second = CdmDdm_GetChoiceEntry(choices, 1);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 8, static_cast<WORD>(choices->valueType), second->value),
            DMITEM_OK);
  // The order matters: the new paper was written to the settings, the reload brings it into the
  // bindings, and the computation then derives the states from them. The current value is the
  // position in the choice list, here 1 for the second entry, not the stored paper number.
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, controls, 3), 1);
  ASSERT_EQ(uiDocMng_ComputeControlStates(&info, controls, 3), 1);
  EXPECT_EQ(uiDoc_GetCurrentValue(p.page, &controls[1]), 1);
  EXPECT_EQ(uiDoc_GetCurrentItemId(p.page, &controls[0]), 8);
  // The first control has two bindings, so 0 and 1 are valid and 2 is refused. Binding 1 can be
  // made current although its item 385 has no choices and no state.
  EXPECT_EQ(uiDoc_SetCurrentBindingIndex(p.page, &controls[0], 2), 0);
  EXPECT_EQ(uiDoc_SetCurrentBindingIndex(p.page, &controls[0], 1), 1);
  EXPECT_EQ(uiDoc_GetCurrentItemId(p.page, &controls[0]), 385);
  // An item's conflict kinds, of its value and of a choice.
  WORD kind = 9;
  EXPECT_EQ(uiDoc_SetChoiceStatus(p.page, 8, 1, 6), 1);
  EXPECT_EQ(uiDoc_GetChoiceStatus(p.page, 8, 1, &kind, nullptr), 1);
  EXPECT_EQ(kind, 6);
  // Choice positions run from 0 to the count less one, so the count itself is the first position
  // without a conflict entry.
  EXPECT_EQ(uiDoc_GetChoiceConflict(p.page, 8, CdmDdm_GetChoiceCount(choices)), nullptr);
  // Setting kind 6 on one choice leaves the item's own kind at 0, as the two are kept apart.
  EXPECT_EQ(uiDoc_GetItemStatus(p.page, 8, &kind, nullptr), 1);
  EXPECT_EQ(kind, 0);
  // A state that already exists is not created a second time; the answer 2 tells this case from a
  // new one.
  EXPECT_EQ(uiDoc_CreateItemState(p.page, 8, 3), 2);
  // One item built again while the other holder keeps the same choices.
  EXPECT_EQ(uiDoc_RefreshItemChoices(p.page, 4, 8), 1);
  EXPECT_EQ(uiDoc_FindItemChoices(&info, 8), choices);
  EXPECT_EQ(references(8), 2);
  EXPECT_EQ(uiDoc_RefreshItemChoices(p.page, 5, 8), 0);  // no such tab
  // Removed twice: the references go once, nothing is left.
  ASSERT_EQ(uiDocMng_RemoveControlStates(&info, controls, 3), 1);
  ASSERT_EQ(uiDocMng_RemoveControlStates(&info, controls, 3), 1);
  EXPECT_EQ(uiCom_GetListCount(p.sheet.access->choiceCache), 0);
  EXPECT_EQ(uiCom_GetListCount(p.record->lists->controlStates), 0);
  EXPECT_EQ(uiCom_GetListCount(p.record->lists->itemStates), 0);
  // Removing a state that is no longer there still counts as success, which is what lets a tab be
  // removed twice.
  EXPECT_EQ(uiDoc_RemoveItemState(8, p.record->lists->itemStates), 1);
  // The data belongs to the opened model, so the sheet lets go of its pointer before the page is
  // torn down.
  p.sheet.dataFile = nullptr;
}

// Labels follow their items: the choices' caption, hidden for state 6,
// shown disabled for 1, only listed items in only-listed mode, item 36903
// clears its label; a read-only page keeps only always-enabled controls
// (the Defaults button is not one of them).
TEST(UiChoices, LabelsAndReadOnlyFollowTheStates) {
  DddFixture f("7905");
  FixturePrinter printer(f, "PW7905.DDD", "Labels");
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && printer.ok() && model.data);
  Page p(printer.handle());
  ASSERT_TRUE(p.ok());
  p.sheet.dataFile = model.data;
  const ITEMBINDING resolution[] = {{14, 3}}, cleared[] = {{36903, 3}};
  const BYTE always = 0x01;
  // The first two controls name a label beside them, 1078 and 1107. The third has neither binding
  // nor label but carries the flag byte that keeps it enabled on a read-only page.
  const CONTROLDEF controls[] = {{1081, 1, resolution, 1, nullptr, nullptr, 1078, UI_NO_ID, nullptr},
                                 {1103, 1, cleared, 4, nullptr, nullptr, 1107, UI_NO_ID, nullptr},
                                 {1765, 0, nullptr, 6, nullptr, nullptr, UI_NO_ID, UI_NO_ID, &always}};
  UIMSGINFO info{};
  info.page = p.page;
  info.pageMode = 1;
  info.dataFile = model.data;
  info.settings = p.record->current.settings;
  info.printerData = p.record->current.printerData;
  // The refresh in the loop works from finished states, so they are created, loaded from the
  // settings and computed once beforehand. Each row then changes just the conflict kind of item
  // 14.
  ASSERT_EQ(uiDocMng_CreateControlStates(p.page, &info, p.record, controls, 3), 1);
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, controls, 3), 1);
  ASSERT_EQ(uiDocMng_ComputeControlStates(&info, controls, 3), 1);
  HWND label = GetDlgItem(p.page, 1078);
  auto text = [](HWND w) {
    WCHAR t[64] = {};
    GetWindowTextW(w, t, 64);
    return std::u16string(t);
  };
  struct Case {
    const char* name;
    WORD kind;
    bool onlyListed;
    std::u16string caption;
    bool visible, enabled;
  } cases[] = {{"no conflict", 0, false, u"Resolution", true, true},
               {"hidden", 6, false, u"Resolution", false, false},
               {"disabled", 1, false, u"Resolution", true, false},
               {"not listed", 0, true, u"kept", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caption is put back for each row, so "Resolution" proves that the refresh wrote it and
    // "kept" that it did not. Visibility and enabling carry over from the row before: the last row
    // starts with a disabled label and expects it enabled, so only-listed mode still updates that
    // part.
    SetWindowTextW(label, u"kept");
    ASSERT_EQ(uiDoc_SetItemStatus(p.page, 14, c.kind), 1);
    ASSERT_EQ(uiMsg_RefreshControlStates(&info, controls, 3, c.onlyListed), 1);
    EXPECT_EQ(text(label), c.caption);
    EXPECT_EQ((GetWindowLongPtrW(label, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
    EXPECT_EQ(IsWindowEnabled(label) != FALSE, c.enabled);
  }
  EXPECT_EQ(text(GetDlgItem(p.page, 1107)), u"");
  // Read-only: only the always-enabled button stays; the locked id is shown disabled.
  const INT locked[] = {1575, UI_NO_ID};
  // The locked ids end with UI_NO_ID in place of a count. They reach windows such as 1575 that
  // have no entry in the control table.
  TABINFO tab{controls, 3, 0, locked, 0};
  ASSERT_EQ(uiMsg_ApplyReadOnlyState(&info, controls, 3, &tab), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p.page, 1081)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p.page, 1765)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p.page, 1090)));  // the page's Defaults button
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p.page, 1575)));
  ASSERT_EQ(uiDocMng_RemoveControlStates(&info, controls, 3), 1);
  EXPECT_EQ(uiCom_GetListCount(p.sheet.access->choiceCache), 0);
  p.sheet.dataFile = nullptr;
}

// PSN_HELP opens the tab's topic in the driver's help folder; a help id
// without a topic (2300) opens nothing.
TEST(UiMessageSlots, HelpOpensTheTabsTopic) {
  TestRoot root;
  Page p(reinterpret_cast<HANDLE>(1));
  ASSERT_TRUE(p.ok());
  const std::string folder = root.root() + "/../help";
  std::filesystem::create_directories(folder + "/html");
  std::ofstream(folder + "/html/IDH_T_BASIC.htm") << "<p>basic</p>";
  std::u16string wide(folder.begin(), folder.end());
  // The length includes the terminator. The folder is written straight into the sheet's field, so
  // this test does not depend on a printer's help file.
  std::memcpy(p.sheet.helpPath, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  TABINFO basic{nullptr, 0, 1000, nullptr, 0}, tray{nullptr, 0, 1100, nullptr, 0}, none{nullptr, 0, 2300, nullptr, 0};
  const TABDEF d0{0, &basic, nullptr}, d1{1, &tray, nullptr}, d2{2, &none, nullptr};
  const TABDEF* const defs[] = {&d0, &d1, &d2};
  uiDataAc_Destroy(p.sheet.access);
  p.sheet.access = uiDataAc_Create(defs, 3);
  // The program started for a topic does nothing and reports success, so no viewer opens during
  // the test.
  setenv("PEL_LAUNCHER", "/bin/true", 1);
  NMHDR help{};
  help.code = static_cast<UINT>(PSN_HELP);
  // The handler answers 1 in all three cases, so the last error has to tell them apart. The topic
  // of tab 0 exists, the one of tab 1 has no file in the folder, and for tab 2 no opening is
  // tried, which leaves the 12345 set beforehand.
  struct Case {
    INT tab;
    DWORD error;
  } cases[] = {{0, ERROR_SUCCESS}, {1, ERROR_FILE_NOT_FOUND}, {2, 12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    SetLastError(12345);
    EXPECT_EQ(uiMsg_HelpHandler(p.page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help), c.tab, nullptr), 1);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The variable belongs to the whole process and would otherwise redirect the launcher for later
  // tests.
  unsetenv("PEL_LAUNCHER");
}

// Control data nodes: kept per control id in the sheet data in the order
// they came, the first of an id found, one removed with its objects.
TEST(UiChoices, ControlDataNodesKeepTheirOrder) {
  TestRoot root;
  Page p(reinterpret_cast<HANDLE>(1));
  ASSERT_TRUE(p.ok());
  HWND resolution = GetDlgItem(p.page, 1081), brightness = GetDlgItem(p.page, 1103);
  ASSERT_TRUE(resolution && brightness);
  // The brush is handed over to the node and goes with it, so the test does not delete it. The
  // last two numbers come back as values[0] and values[1].
  EXPECT_EQ(uiDataAc_AddControlNode(resolution, CreateSolidBrush(0x0000FF), nullptr, 1, 2), 1);
  EXPECT_EQ(uiDataAc_AddControlNode(brightness, CreateSolidBrush(0x00FF00), nullptr, 3, 4), 1);
  EXPECT_EQ(uiDataAc_AddControlNode(resolution, nullptr, nullptr, 5, 6), 1);
  // The sheet is not passed but found from the window through its page, so a window outside a page
  // has nowhere to put a node and gets 0.
  EXPECT_EQ(uiDataAc_AddControlNode(p.owner, nullptr, nullptr, 0, 0), 0);  // no page around it
  std::vector<DWORD> ids;
  for (const CONTROLDATANODE* n = p.sheet.controlNodes; n; n = n->next) ids.push_back(n->controlId);
  EXPECT_EQ(ids, (std::vector<DWORD>{1081, 1103, 1081}));
  ASSERT_NE(uiDataAc_FindControlNode(resolution), nullptr);
  EXPECT_EQ(uiDataAc_FindControlNode(resolution)->values[0], 1u);
  // Only the first node of the id goes. The second one, with the values 5 and 6, is then the one
  // found for 1081, and the node between them is untouched.
  uiDataAc_RemoveControlNode(&p.sheet, 1081);
  EXPECT_EQ(uiDataAc_FindControlNode(resolution)->values[0], 5u);
  EXPECT_EQ(uiDataAc_FindControlNode(brightness)->values[1], 4u);
  uiDataAc_FreeControlNodes(p.sheet.controlNodes);
  // The nodes are gone, so the head is cleared to keep the page's teardown from following it.
  p.sheet.controlNodes = nullptr;
}

}  // namespace
