// The device check at sheet set-up: settings made for another model are
// brought in line with this one and every changed item is listed once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmFinish.h"
#include "CnstDEV.h"
#include "CnstHndlUi.h"
#include "PrnId.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "StampReg.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "cnstmsg_env.h"
#include "platform/winspool.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiDsp.h"
#include "uiTabDef.h"
#include "platform/present.h"

namespace cnstdev_test {

// Runs the device check over settings that do not suit the fixture model, alone and through the
// start-up warnings and the property sheet, and tries the conflict walk and the stamp limit on the
// same fixture. The fixture's set-up writes the unsuitable values into the job and printer data
// blocks before each test. The check corrects those blocks in place, so a second run over them
// finds nothing to report. Message boxes go to plain functions that note their texts in globals,
// which the tests read afterwards.
const char kTexts[] =
    "32767\tpelres.dll\n265\tConstraints\n427\tStamps full\n706\t<%s=%s>\n711\t711[%s]\n713\t713[%s]\n714\t714[%s]\n";

// Copies the text and frees the original, so a caller comparing live block counts must take the
// text first. A null text becomes "(none)", which no expected message equals.
std::u16string Take(WCHAR* text) {
  std::u16string s = text ? text : u"(none)";
  if (text) psmem_memfree(text, __FILE__, __LINE__);
  return s;
}

// A failed assertion in the set-up keeps the test body from running, so the tests can rely on
// these item values being stored.
struct DeviceCheck : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(e.ready && printer.ok());
    // Another model's settings: a built-in paper this model lacks and held
    // printing without its user name.
    ASSERT_TRUE(e.Set(8, 5) && e.Set(334, 1) && e.SetText(435, u"") && e.SetText(461, u"") &&
                e.SetText(476, u"Job"));
    // Landscape on one side, in the cross group, with item 267 derived already.
    ASSERT_TRUE(e.Set(7, 2) && e.Set(295, 1) && e.Set(325, 1) && e.Set(267, 5) && e.Set(326, 0) && e.Set(320, 0) &&
                e.Set(344, 0) && e.Set(341, 0));
  }
  // Must stay declared before the printer, whose constructor takes e.f; members are built in this
  // order and destroyed in reverse.
  MsgEnv e{kTexts, 0, true};
  FixturePrinter printer{e.f, "PW7905.DDD", "Device"};
};

TEST_F(DeviceCheck, AnotherModelsSettingsAreListedOnce) {
  // Counted before the check, so the later comparison holds only if the returned text is the sole
  // block left over, and that has been freed.
  const LONG live = psmem_GetLiveCount();
  WCHAR* text = nullptr;
  // The result 4 comes with a text. Each changed item is put through text 706, giving
  // "<Paper=A4>", and the joined pieces fill the %s of text 711.
  EXPECT_EQ(CnstDev_CheckDeviceSettings(1, e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 711,
                                        &text),
            4);
  const std::u16string shown = Take(text);
  // The layout items already hold their derived values: not listed.
  EXPECT_EQ(shown, u"711[<Paper=A4><Held printing=Print at once>]");
  EXPECT_EQ(TzDM_GetItemValue(e.job.data(), e.pd.data(), 8, 2), 9u);  // the model's default paper
  EXPECT_EQ(TzDM_GetItemValue(e.job.data(), e.pd.data(), 334, 3), 0u);
  EXPECT_EQ(TzDM_GetItemValue(e.job.data(), e.pd.data(), 7, 2), 2u);  // no actions: unchanged
  EXPECT_EQ(psmem_GetLiveCount(), live);
  // Now in line: nothing to change, no text.
  text = nullptr;
  // The same blocks go in again, now corrected, and the result is 3. The pointer was cleared
  // because its old text is already freed, and a stale value would spoil the null check.
  EXPECT_EQ(CnstDev_CheckDeviceSettings(1, e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 711,
                                        &text),
            3);
  EXPECT_EQ(text, nullptr);
  // Without a resource module the answer is 1, distinct from both results above.
  EXPECT_EQ(CnstDev_CheckDeviceSettings(1, nullptr, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 711,
                                        &text),
            1);
}

TEST_F(DeviceCheck, UserFormNamedLikeAPaperTakesItsIdSilently) {
  // Form sizes are in thousandths of a millimetre: 914000 is 914 mm, about 36 inches, in keeping
  // with the name.
  FORM_INFO_1W form{};
  form.Flags = FORM_USER;
  form.pName = const_cast<WCHAR*>(u"Roll 36 in");
  form.Size = {914000, 1000000};
  form.ImageableArea = {0, 0, 914000, 1000000};
  ASSERT_TRUE(AddFormW(printer.handle(), 1, reinterpret_cast<LPBYTE>(&form)));
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  // Only the count matters, so the list is freed at once. The count serves as the new form's
  // number in item 8, which the check then replaces with 257.
  ASSERT_EQ(TzFORM_EnumForms(printer.handle(), &forms, &bytes, &count), TZFORM_OK);
  psmem_memfree(forms, __FILE__, __LINE__);
  // The user name matters here: set-up left item 435 empty, which made the check turn held
  // printing off. With "Me" in it, item 334 stays 1 and no text results.
  ASSERT_TRUE(e.Set(8, count) && e.SetText(435, u"Me"));  // the last form
  WCHAR* text = nullptr;
  EXPECT_EQ(CnstDev_CheckDeviceSettings(1, e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 711,
                                        &text),
            3);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(TzDM_GetItemValue(e.job.data(), e.pd.data(), 8, 2), 257u);
  EXPECT_EQ(TzDM_GetItemValue(e.job.data(), e.pd.data(), 334, 3), 1u);
}

// The sheet's start-up check hands the device warning out first.
TEST_F(DeviceCheck, StartupWarnings) {
  UIWARNINGS* w = nullptr;
  // The call returns 1 with or without warnings; only the pointer tells the cases apart. It is
  // null the second time because the first call already corrected the settings.
  ASSERT_EQ(uiCom_BuildStartupWarnings(e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 1, 3, 1, 711,
                                       &w),
            1);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->texts[0], nullptr);
  EXPECT_EQ(std::u16string(w->texts[0]).rfind(u"711[", 0), 0u);
  EXPECT_EQ(w->texts[1], nullptr);  // the paper fits
  uiCom_FreeWarnings(&w);
  ASSERT_EQ(uiCom_BuildStartupWarnings(e.res, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 1, 3, 1, 711,
                                       &w),
            1);
  EXPECT_EQ(w, nullptr);
}

}  // namespace cnstdev_test

namespace cnstdev_test {

// The walk over items whose current value is in conflict: each such item
// is reported by two consecutive calls, then skipped.
TEST_F(DeviceCheck, ConflictWalk) {
  ASSERT_TRUE(e.Set(13, 1) && e.Set(286, 2));  // the fixture refuses 286 = 2 from source 1
  // Allocated before the live count is taken and freed after it is compared, so the list itself
  // does not count as a leak.
  CONFLICTWALKLIST* list = CdmDdm_AllocConflictDoneList();
  ASSERT_NE(list, nullptr);
  const LONG live = psmem_GetLiveCount();
  std::vector<WORD> reported;
  WORD item = 0;
  WORD* changed = nullptr;
  int rc = 0;
  // The list and the item carry the walk's position from call to call, so both live outside the
  // loop. The limit of 20 stops a walk that never ends, and the check for 1 then fails.
  for (int i = 0; i < 20 && (rc = CdmDdm_FindConflictingItem(e.res, printer.handle(), e.model.data, e.job.data(),
                                                                e.pd.data(), &changed, nullptr, list, &item)) == 2;
       ++i)
    reported.push_back(item);
  EXPECT_EQ(rc, 1);
  if (changed) psmem_memfree(changed, __FILE__, __LINE__);
  ASSERT_GE(reported.size(), 2u);
  size_t n286 = 0;
  for (WORD id : reported) n286 += id == 286;
  EXPECT_EQ(n286, 2u);
  // Steps by two to compare the reports in pairs: for a, a, b, b it compares the first with the
  // second and the third with the fourth.
  for (size_t i = 0; i + 1 < reported.size(); i += 2) EXPECT_EQ(reported[i], reported[i + 1]);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  CdmDdm_FreeConflictDoneList(list);
}

}  // namespace cnstdev_test

namespace cnstdev_test {

int g_boxes = 0;
std::u16string g_text;
// Answers OK at once, so no box waits for a user.
int CountBox(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  ++g_boxes;
  g_text = text ? text : u"";
  return IDOK;
}

// Storing a stamp: refused while fewer than 32 are stored; at 32 the
// warning says the store is full.
TEST_F(DeviceCheck, ThirtyThirdStamp) {
  BYTE id[16];
  ASSERT_TRUE(PRNID_Create(printer.handle(), id) && PRNID_Store(printer.handle(), id));
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  ASSERT_NE(c, nullptr);
  pel_set_msgbox_agent(CountBox);
  // A made-up handle that stands for no real window.
  HWND page = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
  WORD* out = nullptr;
  auto store = [&]() {
    return CnstHndl_HandleItemChange(page, printer.handle(), e.model.data, e.job.data(), e.pd.data(), 36865, 5,
                                     nullptr, &out, c);
  };
  EXPECT_EQ(store(), 3);  // the six built-in stamps
  EXPECT_EQ(g_boxes, 0);
  HKEY key = nullptr;
  ASSERT_EQ(StampReg_OpenStampKey(&key, printer.handle(), e.model.data), 1);
  DWORD count = 0;
  ASSERT_EQ(StampReg_CountStamps(printer.handle(), &count, e.model.data), 1);
  // With six stamps stored, i runs from 0 to 25 and the names end in A to Z. They must differ,
  // since setting an existing name would overwrite its value and leave the count short of 32.
  for (int i = 0; count + i < 32; ++i) {
    TZSTAMP extra{};
    const std::u16string name = u"User stamp " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, extra.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  ASSERT_EQ(StampReg_CountStamps(printer.handle(), &count, e.model.data), 1);
  ASSERT_EQ(count, 32u);
  EXPECT_EQ(store(), 10);
  EXPECT_EQ(g_boxes, 1);
  EXPECT_EQ(g_text, u"Stamps full");
  EXPECT_EQ(out, nullptr);
  pel_set_msgbox_agent(nullptr);
  CnstHndl_FreeConflictList(c);
}

// The sheet over another model's device mode: one box at the first paint
// lists what was changed; over the settings it handed back, no box.
std::vector<std::u16string> g_shown;
int Record(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  g_shown.push_back(text ? text : u"");
  return IDOK;
}
LRESULT Quiet(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) { return 0; }
const CONTROLDEF kQuiet[] = {{UI_NO_ID, 0, nullptr, 0, Quiet, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
TABINFO g_quietTab{kQuiet, 1, 0, nullptr, 0};
// A dialog procedure has no parameter for the tab, so this wrapper supplies index 0, the only
// entry in the tab list below.
INT_PTR QuietPage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 0); }
const PAGEDEF kQuietPage{902, QuietPage, 0, UI_NO_ID, nullptr, 0};
const TABDEF kQuietDef{0, &g_quietTab, &kQuietPage};
const TABDEF* const kQuietTabs[] = {&kQuietDef};
LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) { return DrvDocumentPropertySheets(info, lParam); }

TEST_F(DeviceCheck, SheetWarnsOnceAtItsFirstPaint) {
  HMODULE pages = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(pages, nullptr);
  // Copied into a string before setenv, which may invalidate the pointer getenv returned. An empty
  // copy means the variable is unset again at the end.
  const std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", (e.f.root() + "/..").c_str(), 1);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  pel_set_msgbox_agent(Record);
  uiTabDef_UseTestTabs(kQuietTabs, 1, pages);
  auto run = [&](std::vector<BYTE>& in, std::vector<BYTE>& out) {
    // Static so that the captureless script can reach it, and therefore set back to 0 by hand for
    // the second run.
    static int step;
    step = 0;
    pel_set_idle_script([](HWND s) {
      PelFrame f;
      switch (step++) {
        case 0: pel_render(s, f); return true;  // the first paint
        case 1: return true;
        case 2: SendMessageW(s, PSM_PRESSBUTTON, PSBTN_OK, 0); return true;
        default: return false;
      }
    });
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer.handle();
    header.pdmIn = reinterpret_cast<DEVMODEW*>(in.data());
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.cbOut = static_cast<DWORD>(out.size());
    header.fMode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
    DWORD result = 0;
    g_shown.clear();
    const LONG r = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
    pel_set_idle_script(nullptr);
    // A result of zero or less is passed on as it is, so a failed call cannot be mistaken for
    // CPSUI_OK, which is 1.
    return r > 0 ? static_cast<LONG>(result) : r;
  };
  std::vector<BYTE> in(e.job.begin(), e.job.begin() + TZ_DEVMODE_BYTES), out(TZ_DEVMODE_BYTES, 0);
  EXPECT_EQ(run(in, out), CPSUI_OK);
  // Copied now because the next run clears the recorded texts.
  const std::vector<std::u16string> first = g_shown;
  std::vector<BYTE> again(TZ_DEVMODE_BYTES, 0);
  EXPECT_EQ(run(out, again), CPSUI_OK);
  const std::vector<std::u16string> second = g_shown;
  // The global hooks and the environment are put back before the assertions below, which leave the
  // function on failure.
  uiTabDef_UseTestTabs(nullptr, 0, nullptr);
  pel_set_msgbox_agent(nullptr);
  if (oldTmp.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", oldTmp.c_str(), 1);
  FreeLibrary(pages);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], u"711[<Paper=A4><Held printing=Print at once>]");
  EXPECT_TRUE(second.empty());
}

}  // namespace cnstdev_test
