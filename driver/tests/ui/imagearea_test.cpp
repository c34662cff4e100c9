// The image-area check of margins against a paper, the custom papers that
// became too small for their stored margins, and the message about them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CnstUtil.h"
#include "CrUsrReg.h"
#include "PrnId.h"
#include "UM/PpMgnReg.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiCnstIA.h"
#include "uiCom.h"
#include "PrpSheet.h"
#include "uiLParam.h"
#include "uiSetDat.h"
#include "platform/winuser.h"

namespace imagearea_test {

// Rows of number, tab and text that serve as string resources. The doubled backslashes in 706 are
// typed characters here; the finished messages have a line break and a tab in their place.
const char kStrings[] =
    "460\tmm\n706\t\\n\\t%s: %s\n729\tis smaller than its margins\n734\tx\n711\tPapers changed:%s\n"
    "731\tGothic\n733\tDEVGOTHIC\n436\t(device font)\n";

// ctx points into e and printer is built from e.f, so e has to stay the first member: members are
// built in the order of declaration and destroyed in reverse.
struct Area : ::testing::Test {
  MsgEnv e{kStrings, 0, false, "custom_papers.json"};
  FixturePrinter printer{e.f, "PW7905.DDD", "Margins"};
  UICHECKCONTEXT ctx{e.model.data, e.job.data(), e.pd.data()};
  bool hasId = false;
  std::u16string base;
  // Gives the printer a stored identifier and fetches the base name that Store passes to the
  // margin writer. The fetched string is allocated memory, so it is copied and freed here.
  void SetUp() override {
    BYTE id[16];
    hasId = printer.ok() && PRNID_Create(printer.handle(), id) && PRNID_Store(printer.handle(), id);
    WCHAR* text = nullptr;
    if (DAccess_GetTableString(e.model.data->main, 31, 0, &text) == DF_OK && text) {
      base = text;
      psmem_memfree(text, __FILE__, __LINE__);
    }
    ASSERT_TRUE(e.ready && hasId && !base.empty());
  }
  bool Store(WORD paper, LONG each) {
    const LONG m[4] = {each, each, each, each};
    return PpMgnReg_WriteMargins(printer.handle(), base.c_str(), paper, m) == 1;
  }
};

// A margin pair must stay below the extent: 46 + 46 = 92 fails on 92 (-1) and passes on 93 (1). An
// unknown paper answers 0, so the result has three values and is no plain truth value.
TEST_F(Area, MarginsAgainstTheExtent) {
  // Slot 0 (paper 262) is 92 wide and 200 long.
  ASSERT_TRUE(e.Set(5407, 92) && e.Set(5417, 200));
  const MARGINS m{{46, 46, 46, 46}};
  struct Row {
    INT orientation;
    int index;
    INT width, length;
    int answer;
  };
  // In orientation 1, index 0 goes against the width and index 1 against the length. Orientation 2
  // swaps them: 92 x 200 then passes at index 0 and fails at index 1.
  for (const Row& r : {Row{1, 0, 92, 200, -1}, Row{1, 0, 93, 200, 1}, Row{1, 1, 92, 200, 1},
                       Row{2, 0, 200, 92, -1},  // landscape: 0 and 2 against the length
                       Row{2, 0, 92, 200, 1}, Row{2, 1, 92, 200, -1}}) {
    ASSERT_TRUE(e.Set(7, static_cast<uint64_t>(r.orientation)) && e.Set(5407, static_cast<uint64_t>(r.width)) &&
                e.Set(5417, static_cast<uint64_t>(r.length)));
    EXPECT_EQ(uiCnstIA_TestImageArea(printer.handle(), &ctx, 262, r.index, &m, nullptr, 0), r.answer)
        << r.orientation << " " << r.index << " " << r.width << "x" << r.length;
  }
  EXPECT_EQ(uiCnstIA_TestImageArea(printer.handle(), &ctx, 4711, 0, &m, nullptr, 0), 0);  // unknown paper

  // Mode 1: a new extent against the stored margins (46 each by default);
  // asking writes nothing into the user's store.
  ASSERT_TRUE(e.Set(7, 1));
  WCHAR user[260];
  ASSERT_TRUE(CrUsrReg_GetPaperMarginKeyPath(printer.handle(), user, 260));
  // The new extent comes in as a PAPERSIZE, the width in its first field for index 0 and the
  // length in its second for index 1; the field not under test stays 0.
  for (const auto& [extent, answer] : {std::pair{92, -1}, std::pair{93, 1}}) {
    const PAPERSIZE width{static_cast<WORD>(extent), 0}, length{0, static_cast<WORD>(extent)};
    EXPECT_EQ(uiCnstIA_TestImageArea(printer.handle(), &ctx, 262, 0, nullptr, &width, 1), answer) << extent;
    EXPECT_EQ(uiCnstIA_TestImageArea(printer.handle(), &ctx, 262, 1, nullptr, &length, 1), answer) << extent;
  }
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, user, 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key) RegCloseKey(key);
}

// The finder answers -1 when it lists a paper and 1 when it lists none, so the second search after
// the reset proves that the stored margins were really changed.
TEST_F(Area, TooSmallPapersKeepTheirPositions) {
  ASSERT_TRUE(e.Set(7, 1));
  // The fixture's papers of a chosen size, in order: 257, 256, 256, 262.
  CNSTCHECK k{};
  k.printer = printer.handle();
  k.data = e.model.data;
  k.devmode = e.job.data();
  k.printerData = e.pd.data();
  DWORD w = 0, l = 0;
  ASSERT_EQ(CnstUtil_GetPaperSize(&k, 256, &w, &l), 1);
  ASSERT_TRUE(e.Set(5407, 420) && e.Set(5417, 594));
  // Half the shorter side plus one makes two margins exceed it even when the division drops a
  // half: a side of 297 gives 149, and 298 > 297. Margins of 0 keep 257 and 262 off the list.
  ASSERT_TRUE(Store(257, 0) && Store(256, static_cast<LONG>((w < l ? w : l) / 2 + 1)) && Store(262, 0));
  WORD list[UI_CUSTOM_PAPER_SLOTS];
  // The filler exposes a slot that the finder leaves unwritten; fitting and unused slots must be
  // set to 0.
  std::fill(std::begin(list), std::end(list), 0xBEEF);
  EXPECT_EQ(uiCnstIA_FindTooSmallCustomPapers(printer.handle(), e.job.data(), e.pd.data(), e.model.data, list), -1);
  const WORD expected[UI_CUSTOM_PAPER_SLOTS] = {0, 256, 256, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < UI_CUSTOM_PAPER_SLOTS; ++i) EXPECT_EQ(list[i], expected[i]) << i;

  ASSERT_EQ(uiCnstIA_ResetCustomPaperMargins(printer.handle(), &ctx, list), 1);
  EXPECT_EQ(uiCnstIA_FindTooSmallCustomPapers(printer.handle(), e.job.data(), e.pd.data(), e.model.data, list), 1);
}

// At sheet start the too-small papers' margins are reset and the user told once.
TEST_F(Area, StartupWarningOfTooSmallCustomPaper) {
  ASSERT_TRUE(e.Set(7, 1) && e.Set(5407, 420) && e.Set(5417, 594));
  // Two margins of 300 make 600, more than either side of the 420 x 594 paper, so 262 fails in
  // both directions.
  ASSERT_TRUE(Store(257, 0) && Store(256, 0) && Store(262, 300));
  UIWARNINGS* w = nullptr;
  ASSERT_EQ(uiCom_BuildStartupWarnings(e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 1, 0, 1,
                                       711, &w),
            1);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->texts[0], nullptr);
  EXPECT_EQ(std::u16string(w->texts[0]).rfind(u"Papers changed:", 0), 0u);
  EXPECT_EQ(w->texts[1], nullptr);
  uiCom_FreeWarnings(&w);
  // The answer is 1 with or without a warning; the pointer tells whether there is something to
  // show.
  ASSERT_EQ(uiCom_BuildStartupWarnings(e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 1, 0, 1,
                                       711, &w),
            1);
  EXPECT_EQ(w, nullptr);  // reset: nothing to tell the second time
}

// With a last argument of 0 the function allocates the text and the caller frees it; with 1 it
// appends to the caller's buffer.
TEST_F(Area, MarginMessageCutToTheCallersRoom) {
  ASSERT_TRUE(e.Set(5407, 420) && e.Set(5417, 594));
  const WORD list[UI_CUSTOM_PAPER_SLOTS] = {262};
  WCHAR* made = nullptr;
  ASSERT_EQ(uiCnstIA_BuildMarginMessage(e.res, &ctx, 711, list, &made, 0, 0), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::u16string(made), u"Papers changed:\n\tBanner (42x59mm) is smaller than its margins: 4.6 mm");
  psmem_memfree(made, __FILE__, __LINE__);

  // Appending stops at the size the caller gives, on a character boundary.
  WCHAR room[24] = u"Start:";
  WCHAR* text = room;
  // The size counts the terminator: 6 characters of "Start:", 2 for break and tab and 15 of the
  // paper make 23, plus one is 24. The id -3 adds no heading.
  ASSERT_EQ(uiCnstIA_BuildMarginMessage(e.res, &ctx, -3, list, &text, 24, 1), 1);
  EXPECT_EQ(std::u16string(room), u"Start:\n\tBanner (42x59mm");
  // Never half of a surrogate pair.
  ASSERT_TRUE(e.SetText(5427, u"B\U0001F600x"));
  // The text up to B takes 9 of 11 places. The pair would need two more and the terminator one, 12
  // in all, so the pair is dropped whole.
  WCHAR small[11] = u"Start:";
  text = small;
  ASSERT_EQ(uiCnstIA_BuildMarginMessage(e.res, &ctx, -3, list, &text, 11, 1), 1);
  EXPECT_EQ(std::u16string(small), u"Start:\n\tB");
  text = room;
  // A list of zeros succeeds and adds nothing, not even heading 711, while a paper that is not a
  // custom one fails with 0.
  const WORD none[UI_CUSTOM_PAPER_SLOTS] = {};
  EXPECT_EQ(uiCnstIA_BuildMarginMessage(e.res, &ctx, 711, none, &text, 24, 1), 1);
  EXPECT_EQ(std::u16string(room), u"Start:\n\tBanner (42x59mm");
  const WORD notCustom[UI_CUSTOM_PAPER_SLOTS] = {9};
  EXPECT_EQ(uiCnstIA_BuildMarginMessage(e.res, &ctx, 711, notCustom, &made, 0, 0), 0);
}

TEST(ImageAreaUtilities, TenfoldScalingAndFontNames) {
  struct Row {
    int direction;
    WORD item;
    INT value;
    int scaled;
    INT out;
  };
  // Direction 1 multiplies by ten. Direction 2 divides item 268, toward zero (-15 gives -1), but
  // leaves 351 as it is. Item 12 has no scaling: the answer is 0, yet the value is still passed
  // on.
  for (const Row& r : {Row{1, 351, 12, 1, 120}, Row{2, 351, 120, 1, 120}, Row{2, 268, -15, 1, -1},
                       Row{1, 268, 19, 1, 190}, Row{1, 12, 7, 0, 7}}) {
    INT out = 0;
    EXPECT_EQ(uiCnstIA_ScaleItemValue(r.direction, r.item, 5, &r.value, &out), r.scaled) << r.item;
    EXPECT_EQ(out, r.out) << r.item << " " << r.direction;
  }
  INT value = 5;
  EXPECT_EQ(uiCnstIA_ScaleItemValue(1, 351, 5, nullptr, &value), 0);
}

// The stored name DEVGOTHIC is shown as text 731. Another name takes the fourth argument if there
// is one, else text 436.
TEST_F(Area, FontDisplayNames) {
  WCHAR buffer[32];
  ASSERT_EQ(uiCnstIA_LocaliseFontName(e.res, buffer, u"DEVGOTHIC", nullptr), 1);
  EXPECT_EQ(std::u16string(buffer), u"Gothic");
  ASSERT_EQ(uiCnstIA_LocaliseFontName(e.res, buffer, u"Other", nullptr), 1);
  EXPECT_EQ(std::u16string(buffer), u"(device font)");
  ASSERT_EQ(uiCnstIA_LocaliseFontName(e.res, buffer, u"Other", u"Given"), 1);
  EXPECT_EQ(std::u16string(buffer), u"Given");
  EXPECT_EQ(uiCnstIA_LocaliseFontName(e.res, nullptr, u"x", nullptr), 0);
}

}  // namespace imagearea_test

namespace imagearea_test {

// The display's TrueType families, then the data file's device fonts once each.
TEST_F(Area, FontListOfTheStampPages) {
  FONTLIST* list = uiCom_BuildFontList(e.model.data);
  ASSERT_NE(list, nullptr);
  INT n = 0;
  for (UIFONTNODE* f = list->trueType; f; f = f->next, ++n) EXPECT_EQ(f->font.lfWidth, 0);
  EXPECT_EQ(n, list->count);
  EXPECT_GT(list->count, 0);
  ASSERT_EQ(list->deviceCount, 2);
  EXPECT_EQ(std::u16string(list->deviceNames[0]), u"Courier");
  // Comparing neighbours is enough to find a repeated name here because the list was just asserted
  // to hold two.
  for (INT i = 1; i < list->deviceCount; ++i)
    EXPECT_NE(std::u16string(list->deviceNames[i]), std::u16string(list->deviceNames[i - 1]));
  uiCom_FreeFontList(list);
  EXPECT_EQ(uiCom_BuildFontList(nullptr), nullptr);
}

}  // namespace imagearea_test

namespace imagearea_test {

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The stamp page's font for the face name an item holds: the name itself,
// a device font by its display name, or the printer font's entry.
TEST(PageFonts, FaceNameDeviceFontOrPrinterFont) {
  MsgEnv e{kStrings, 0, false, "page_fonts.json"};
  ASSERT_TRUE(e.ready);
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = module ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
  ASSERT_TRUE(page);
  SHEETDATA sheet{};
  sheet.dataFile = e.model.data;
  UISETDAT pair{};
  uiSetDat_Alloc(&pair);
  PAGERECORD* record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
  ASSERT_NE(record, nullptr);
  // The font search gets a window and no record, so the record has to hang on the page before the
  // first call.
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  std::memcpy(record->current.settings, e.job.data(), e.job.size());
  std::memcpy(record->current.printerData, e.pd.data(), e.pd.size());
  LOGFONTW fonts[3] = {};
  const char16_t* faces[3] = {u"Arial", u"Gothic", u"(device font)"};
  for (int i = 0; i < 3; ++i)
    std::memcpy(fonts[i].lfFaceName, faces[i], (std::char_traits<char16_t>::length(faces[i]) + 1) * sizeof(WCHAR));
  // Leaving out "Gothic" forces the case of a device font whose display name is not in the table.
  const LOGFONTW noGothic[2] = {fonts[0], fonts[2]};
  const FONTTABLE all{3, fonts}, withoutGothic{2, noGothic}, arialOnly{1, fonts};
  struct Row {
    const char16_t* stored;
    const FONTTABLE* table;
    INT kind;
    const char16_t* found;  // null: none
    BYTE charSet, pitch;    // of a device font (kind 3)
  };
  // Kind 1 is a face found by its own name, 3 a device font found by its display name (DEVGOTHIC
  // as Gothic), 4 a device font that falls back to "(device font)", 2 an unknown name with the
  // same fallback. Without that entry the kind is 0 and the result null.
  for (const Row& r : {Row{u"Arial", &all, 1, u"Arial", 0, 0}, Row{u"DEVGOTHIC", &all, 3, u"Gothic", 0, 0x32},
                       Row{u"Odd", &all, 3, u"(device font)", 128, 0x21},
                       Row{u"Unknown", &all, 2, u"(device font)", 0, 0},
                       Row{u"DEVGOTHIC", &withoutGothic, 4, u"(device font)", 0, 0x32},
                       Row{u"Unknown", &arialOnly, 0, nullptr, 0, 0}}) {
    SCOPED_TRACE(std::string(r.stored, r.stored + std::char_traits<char16_t>::length(r.stored)));
    const WCHAR* text = r.stored;
    // The item takes the address of the text pointer, and its size is in bytes with the terminator
    // included.
    ASSERT_EQ(TzDM_SetItem(358, record->current.settings, record->current.printerData, 6,
                           static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR)), &text),
              DMITEM_OK);
    INT kind = -1;
    BYTE charSet = 0xEE, pitch = 0xEE;
    const LOGFONTW* f = uiCom_FindPageFont(page, r.table, 358, &kind, &charSet, &pitch);
    EXPECT_EQ(kind, r.kind);
    if (!r.found) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::u16string(f->lfFaceName), std::u16string(r.found));
    // A pitch of 0 in the row means that character set and pitch are not checked.
    if (r.pitch) {
      EXPECT_EQ(charSet, r.charSet);
      EXPECT_EQ(pitch, r.pitch);
    }
  }
  INT kind = 0;
  BYTE charSet = 0, pitch = 0;
  EXPECT_EQ(uiCom_FindPageFont(page, &all, 358, nullptr, &charSet, &pitch), nullptr);
  EXPECT_EQ(uiCom_FindPageFont(nullptr, &all, 358, &kind, &charSet, &pitch), nullptr);
  EXPECT_EQ(kind, 0);
  // The record goes before the pair it was created with, and the module last, after the window
  // made from its template is gone.
  uiLParam_Destroy(&record);
  uiSetDat_Free(&pair);
  DestroyWindow(owner);
  FreeLibrary(module);
}

}  // namespace imagearea_test
