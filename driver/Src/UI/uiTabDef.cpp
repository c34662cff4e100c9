/*
 * Builds the flat list of tab records for a property sheet from constant tables: each group gives
 * its main tab, followed at once by the sub tabs of that tab's page. Sheet type and capability
 * bits choose the group list, and the sheet's data may swap a main tab for its variant or add the
 * extra tab. One walk both counts and fills, so the allocation and the fill must see the same
 * type, the same sheet data and the same test tabs. The lists hold pointers to the constant
 * records, so freeing a list leaves the records alone.
 */
#include "uiTabDef.h"

#include "PrpSheet.h"
#include "psmem.h"
#include "uiDsp.h"
#include "uiTabCtl.h"

namespace {

// A sub tab has a null page. Walk reads the page of every main tab, so these records belong in sub
// tab arrays and not in a TABGROUP.
constexpr TABDEF Sub(int tab) { return TABDEF{tab, &uiTabCtl_Tabs[tab], nullptr}; }
const TABDEF kT15 = Sub(15), kT30 = Sub(30), kT31 = Sub(31), kT32 = Sub(32), kT33 = Sub(33), kT10 = Sub(10),
             kT14 = Sub(14), kT20 = Sub(20), kT21 = Sub(21), kT22 = Sub(22), kT18 = Sub(18), kT19 = Sub(19),
             kT27 = Sub(27), kT8 = Sub(8), kT25 = Sub(25), kT26 = Sub(26), kT23 = Sub(23), kT24 = Sub(24);
const TABDEF* const kSubs0[] = {&kT15, &kT30, &kT31, &kT32, &kT33};
const TABDEF* const kSubs1[] = {&kT10, &kT14, &kT20, &kT21, &kT22};
const TABDEF* const kSubs17[] = {&kT18, &kT19, &kT27};
const TABDEF* const kSubs4[] = {&kT8};
const TABDEF* const kSubs5[] = {&kT25, &kT26, &kT23, &kT24};

// The last number must equal the length of the sub tab array before it, because Walk reads that
// many entries.
const PAGEDEF kPage0{520, uiDsp_Tab00Proc, 0, UI_NO_ID, kSubs0, 5};
const PAGEDEF kPage1{521, uiDsp_Tab01Proc, 1, UI_NO_ID, kSubs1, 5};
const PAGEDEF kPage2{505, uiDsp_Tab02Proc, 2, UI_NO_ID, nullptr, 0};
const PAGEDEF kPage17{524, uiDsp_Tab17Proc, 17, 481, kSubs17, 3};
// Differs from kPage17 only in having UI_NO_ID in place of 481.
const PAGEDEF kPage17Untitled{524, uiDsp_Tab17Proc, 17, UI_NO_ID, kSubs17, 3};
const PAGEDEF kPage3{869, uiDsp_Tab03Proc, 3, UI_NO_ID, nullptr, 0};
const PAGEDEF kPage4{502, uiDsp_Tab04Proc, 4, UI_NO_ID, kSubs4, 1};
const PAGEDEF kPage5{501, uiDsp_Tab05Proc, 5, UI_NO_ID, kSubs5, 4};
const PAGEDEF kPage16{529, uiDsp_Tab16Proc, 16, UI_NO_ID, nullptr, 0};
const PAGEDEF kPage9{539, uiDsp_Tab09Proc, 9, UI_NO_ID, nullptr, 0};

// A tab's number stands in its record, as its index into uiTabCtl_Tabs and in its page; the three
// must agree.
const TABDEF kTab0{0, &uiTabCtl_Tabs[0], &kPage0}, kTab1{1, &uiTabCtl_Tabs[1], &kPage1}, kTab2{2, &uiTabCtl_Tabs[2], &kPage2},
    kTab17{17, &uiTabCtl_Tabs[17], &kPage17}, kTab17Untitled{17, &uiTabCtl_Tabs[17], &kPage17Untitled},
    kTab3{3, &uiTabCtl_Tabs[3], &kPage3}, kTab4{4, &uiTabCtl_Tabs[4], &kPage4}, kTab5{5, &uiTabCtl_Tabs[5], &kPage5},
    kTab16{16, &uiTabCtl_Tabs[16], &kPage16}, kTab9{9, &uiTabCtl_Tabs[9], &kPage9};

// A group: its main tab, the kind that may replace it, and the variant.
struct TABGROUP {
  const TABDEF* main;
  // Picks the test that Chosen makes. With 0 no test applies, so the variant may be null.
  int kind;
  const TABDEF* variant;
};
const TABGROUP kG0{&kTab0, 0, nullptr}, kG1{&kTab1, 0, nullptr}, kG2{&kTab2, 0, nullptr},
    kG17{&kTab17, 17, &kTab17Untitled}, kG3{&kTab3, 0, nullptr}, kG4{&kTab4, 8, &kTab9}, kG5{&kTab5, 0, nullptr};
const TABGROUP kExtra{&kTab16, 0, nullptr};
constexpr int kExtraTab = 16;

struct GROUPLIST {
  const TABGROUP* const* groups;
  int count;
};
// The order here is the order on the sheet. Groups repeats each array's length by hand, so a group
// added here needs its count raised there.
const TABGROUP* const kBoth[] = {&kG0, &kG1, &kG2, &kG17, &kG3, &kG4};
const TABGROUP* const kStamp[] = {&kG0, &kG1, &kG2, &kG17, &kG4};
const TABGROUP* const kFinish[] = {&kG0, &kG1, &kG2, &kG3, &kG4};
const TABGROUP* const kNeither[] = {&kG0, &kG1, &kG2, &kG4};
const TABGROUP* const kDevice[] = {&kG5};

// The device sheet ignores the capability bits. For a document sheet, 0x800000 brings in tab 17
// and 0x400000 tab 3: with only 0x800000 set the main tabs are 0, 1, 2, 17 and 4.
GROUPLIST Groups(int type, DWORD caps) {
  if (type == 1) return {kDevice, 1};
  const bool b4 = caps & 0x400000, b8 = caps & 0x800000;
  if (b4 && b8) return {kBoth, 6};
  if (b8) return {kStamp, 5};
  if (b4) return {kFinish, 5};
  return {kNeither, 4};
}

const TABDEF* Chosen(const TABGROUP* g, const SHEETDATA* sheet) {
  if (g->kind == 8 && sheet->jobMonitor) return g->variant;
  if (g->kind == 17 && (sheet->capabilities & 0x200)) return g->variant;
  return g->main;
}

const TABDEF* const* g_testTabs = nullptr;
int g_testCount = 0;
HMODULE g_testResources = nullptr;

// Returns the same count whether or not out is null, and writes without a bound, so out must have
// room for that count. With neither capability bit and no extra tab the groups give 6 + 6 + 1 + 2
// = 15 records; a job monitor swaps tab 4 and its sub tab for tab 9 alone, which makes 14.
int Walk(int type, const SHEETDATA* sheet, const TABDEF** out) {
  if (g_testTabs) {
    for (int i = 0; out && i < g_testCount; ++i) out[i] = g_testTabs[i];
    return g_testCount;
  }
  const GROUPLIST list = Groups(type, sheet->capabilities);
  const bool extra = sheet->showExtra && type == 2;
  int n = 0;
  auto add = [&](const TABDEF* main) {
    if (out) out[n] = main;
    ++n;
    for (DWORD i = 0; i < main->page->subTabCount; ++i) {
      if (out) out[n] = main->page->subTabs[i];
      ++n;
    }
  };
  bool placed = false;
  for (int i = 0; i < list.count; ++i) {
    if (extra && !placed && list.groups[i]->main->tabId == kExtraTab) {
      add(kExtra.main);
      placed = true;
    }
    add(Chosen(list.groups[i], sheet));
  }
  // No group list holds tab 16, so the extra tab comes last.
  if (extra && !placed) add(kExtra.main);
  return n;
}

}  // namespace

const TABDEF** uiTabDef_AllocTabList(int type, const SHEETDATA* sheet, int* count) {
  if (!sheet || !count || (type != 1 && type != 2)) return nullptr;
  *count = Walk(type, sheet, nullptr);
  auto* list = static_cast<const TABDEF**>(psmem_memalloc(sizeof(TABDEF*) * *count, __FILE__, __LINE__));
  return list;
}

int uiTabDef_FillTabList(int type, const SHEETDATA* sheet, const TABDEF** list) {
  if (!sheet || !list) return 0;
  // The type is not checked here: any value but 1 walks a document list, so pass the one given to
  // uiTabDef_AllocTabList.
  Walk(type, sheet, list);
  return 1;
}

void uiTabDef_FreeTabList(const TABDEF** list) {
  if (list) psmem_memfree(const_cast<TABDEF**>(list), __FILE__, __LINE__);
}

int uiTabDef_ModelHasExtraTab(INT modelCode) {
  return modelCode == 2818 || modelCode == 2823 || modelCode == 2826 || modelCode == 2829;
}

void uiTabDef_UseTestTabs(const TABDEF* const* tabs, int count, HMODULE resources) {
  // Only the pointer is kept, so the array must outlive its use. A null array also clears the
  // count and the resources, whatever was passed for them.
  g_testTabs = tabs;
  g_testCount = tabs ? count : 0;
  g_testResources = tabs ? resources : nullptr;
}

HMODULE uiTabDef_TestResources() { return g_testResources; }
