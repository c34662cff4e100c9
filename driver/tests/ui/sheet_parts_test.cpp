// The sheets' parts on their own: tab lists by model, page records and
// their kept data, the direct-fax form, and the temporary files' clean-up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PrpSheet.h"
#include "RegFile.h"
#include "TzDmItem.h"
#include "TZUD.h"
#include "test_env.h"
#include "uiKpData.h"
#include "uiLParam.h"
#include "uiNonDev.h"
#include "uiPrpDat.h"
#include "W2KDPrp.h"
#include "uiTabDef.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winreg.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole page-building path for one sheet and returns the dialog template numbers in page
// order. A failed step gives an empty list, which matches no case below, as each expects at least
// one page.
std::vector<WORD> Templates(int type, const SHEETDATA& sheet) {
  int count = 0;
  const TABDEF** tabs = uiTabDef_AllocTabList(type, &sheet, &count);
  std::vector<WORD> out;
  if (!tabs || !uiTabDef_FillTabList(type, &sheet, tabs)) return out;
  int pages = 0;
  PROPSHEETPAGEW* p = uiPrpDat_BuildPages(tabs, count, &pages);
  // pszTemplate carries a resource number in place of a string address, so it is converted back to
  // a number and never read as text.
  for (int i = 0; p && i < pages; ++i) out.push_back(static_cast<WORD>(reinterpret_cast<uintptr_t>(p[i].pszTemplate)));
  uiPrpDat_FreePages(p);
  uiTabDef_FreeTabList(tabs);
  return out;
}

TEST(UiTabLists, PagesByModel) {
  struct Case {
    const char* name;
    int type;
    DWORD caps;
    // jobMonitor puts page 539 where 502 would stand; extra appends 529 after 502. Type 1 ignores
    // both, and the capability bits too: its case sets everything and still expects 501 alone.
    DWORD jobMonitor, extra;
    std::vector<WORD> templates;
  } cases[] = {
      {"both bits", 2, 0x400000 | 0x800000, 0, 0, {520, 521, 505, 524, 869, 502}},
      {"stamp bit", 2, 0x800000, 0, 0, {520, 521, 505, 524, 502}},
      {"finishing bit", 2, 0x400000, 0, 0, {520, 521, 505, 869, 502}},
      {"neither", 2, 0, 0, 0, {520, 521, 505, 502}},
      {"job monitor", 2, 0, 1, 0, {520, 521, 505, 539}},
      {"extra tab", 2, 0, 0, 1, {520, 521, 505, 502, 529}},
      {"device sheet", 1, 0x400000 | 0x800000, 1, 1, {501}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SHEETDATA sheet{};
    sheet.capabilities = c.caps;
    sheet.jobMonitor = c.jobMonitor;
    sheet.showExtra = c.extra;
    // Whole vectors are compared, so a page in the wrong place fails just as a missing one does.
    EXPECT_EQ(Templates(c.type, sheet), c.templates);
  }
  // The models that show the extra tab, by their model code.
  for (auto [model, shown] : {std::pair{2818, 1}, std::pair{2823, 1}, std::pair{2826, 1}, std::pair{2829, 1},
                              std::pair{2817, 0}, std::pair{2819, 0}, std::pair{7905, 0}})
    EXPECT_EQ(uiTabDef_ModelHasExtraTab(model), shown) << model;
  // Capability bit 0x200 keeps the stamp page but drops its title.
  SHEETDATA titled{}, untitled{};
  titled.capabilities = 0x800000;
  untitled.capabilities = 0x800000 | 0x200;
  for (auto [sheet, flags] : {std::pair{&titled, PSP_HASHELP | PSP_USETITLE}, std::pair{&untitled, PSP_HASHELP}}) {
    int count = 0, pages = 0;
    const TABDEF** tabs = uiTabDef_AllocTabList(2, sheet, &count);
    ASSERT_TRUE(tabs && uiTabDef_FillTabList(2, sheet, tabs));
    PROPSHEETPAGEW* p = uiPrpDat_BuildPages(tabs, count, &pages);
    ASSERT_EQ(pages, 5);
    // With only 0x800000 of the two page bits set, the order is 520, 521, 505, 524, 502, so index
    // 3 is the stamp page 524. The count is asserted first because a shorter list would make this
    // index wrong.
    EXPECT_EQ(p[3].dwFlags, static_cast<DWORD>(flags));
    uiPrpDat_FreePages(p);
    uiTabDef_FreeTabList(tabs);
  }
}

// Owns one settings pair for a scope: allocated on construction and freed on destruction, also
// when an ASSERT leaves the test early.
struct Pair {
  UISETDAT pair{};
  Pair() { uiSetDat_Alloc(&pair); }
  ~Pair() { uiSetDat_Free(&pair); }
};

// FALSE leaves every message to the dialog manager's own handling, so nothing here touches the
// page's DWLP_USER.
INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(UiPageRecords, KeptDataAndSettingsPairs) {
  TestRoot root;
  // A page of the module's own, which keeps its record in DWLP_USER.
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  ASSERT_NE(module, nullptr);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0);
  ASSERT_NE(page, nullptr);
  HICON header = LoadIconW(module, MAKEINTRESOURCEW(0xFA52));  // the sheets' header icon
  EXPECT_NE(header, nullptr);
  if (header) DestroyIcon(header);
  SHEETDATA sheet{};
  Pair given;
  // Set before the record is created, because the record takes its starting values from this pair;
  // the restores below come back to this 1.
  TzDM_SetItemValue(given.pair.settings, given.pair.printerData, 7, 2, 1);  // portrait
  PAGERECORD* record = uiLParam_Create(nullptr, &sheet, &given.pair, nullptr);
  ASSERT_NE(record, nullptr);
  // The uiKpData calls below are given the window, not the record, so the record must be attached
  // before the first of them.
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  int a = 1, b = 2;
  struct Step {
    int kind, key;
    uintptr_t subKey;
    void* data;
    // 0 means stored, 2 that this kind, key and subkey are already present, -1 that the entry is
    // refused, as for kind 3 or null data. Key 5 with subkey 2, or the same key under kind 2,
    // counts as a separate entry.
    int answer;
  } steps[] = {
      {0, 5, 1, &a, 0},  {0, 5, 1, &b, 2},  {0, 5, 2, &b, 0}, {2, 5, 1, &b, 0},
      {3, 5, 1, &a, -1}, {0, 6, 1, nullptr, -1},
  };
  for (const Step& s : steps) EXPECT_EQ(uiKpData_AddEntry(s.kind, page, s.key, s.subKey, s.data), s.answer);
  EXPECT_EQ(uiKpData_FindNode(0, page, 5, 1), &a);  // the first is kept
  // Kind 0 holds subkey 1 with a and subkey 2 with b at this point; the wildcard answers with the
  // one added later.
  EXPECT_EQ(uiKpData_FindNode(0, page, 5, UI_ANY_SUBKEY), &b);
  for (auto [kind, key, sub] : {std::tuple{0, 5, 1}, std::tuple{0, 5, 2}, std::tuple{2, 5, 1}})
    EXPECT_EQ(uiKpData_RemoveEntry(kind, page, key, sub), 1);
  // Removing an entry that is already gone answers 0, not an error.
  EXPECT_EQ(uiKpData_RemoveEntry(0, page, 5, 1), 0);

  // Reset restores the saved pair; after an Apply the third.
  auto orientation = [&] { return TzUD_GetNumber(record->current.settings, record->current.printerData, 7); };
  TzDM_SetItemValue(record->current.settings, record->current.printerData, 7, 2, 2);
  EXPECT_EQ(uiLParam_RestoreSettings(record, 0), 1);
  EXPECT_EQ(orientation(), 1);
  TzDM_SetItemValue(record->current.settings, record->current.printerData, 7, 2, 2);
  // The saved value becomes 2 here. Current is then set to 1, so that the next restore has a
  // change to undo and must bring back 2.
  EXPECT_EQ(uiLParam_SaveCurrentSettings(record), 1);
  TzDM_SetItemValue(record->current.settings, record->current.printerData, 7, 2, 1);
  EXPECT_EQ(uiLParam_RestoreSettings(record, 0), 1);
  EXPECT_EQ(orientation(), 2);
  // Argument 1 picks the values from the record's creation, which the save left at 1, while
  // argument 0 picks the last saved ones.
  EXPECT_EQ(uiLParam_RestoreSettings(record, 1), 1);
  EXPECT_EQ(orientation(), 1);
  // Destroy takes the pointer's address so that it can null it. A second call on the nulled
  // pointer still answers 1; only a null address answers 0.
  EXPECT_EQ(uiLParam_Destroy(&record), 1);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(uiLParam_Destroy(&record), 1);
  EXPECT_EQ(uiLParam_Destroy(nullptr), 0);
  // Destroying the owner takes the page with it, and this comes before the module that supplied
  // the page's template is unloaded.
  DestroyWindow(owner);
  FreeLibrary(module);
}

// Builds a block by hand: magic at byte 0, count at 16, two texts at 18 and 100, then the entries.
// Entry i starts with the value i * 31 (0, 31, 62), so swapped or shifted entries show up in a
// comparison.
std::vector<BYTE> FaxBlock(WORD count) {
  std::vector<BYTE> block(UI_DFAX_HEADER + UI_DFAX_ENTRY * count, 0);
  const char16_t magic[8] = u"DFAX001";
  // Seven characters and the terminating zero make 16 bytes, which end exactly where the count
  // begins.
  std::memcpy(block.data(), magic, sizeof magic);
  std::memcpy(block.data() + 16, &count, 2);
  const char16_t first[] = u"To the plan room", second[] = u"Three sheets follow";
  std::memcpy(block.data() + 18, first, sizeof first);
  std::memcpy(block.data() + 100, second, sizeof second);
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < UI_DFAX_ENTRY; ++j) block[UI_DFAX_HEADER + UI_DFAX_ENTRY * i + j] = BYTE(i * 31 + j);
  return block;
}

TEST(UiNonDev, DirectFaxBlockRoundTripAndStatedCount) {
  const std::vector<BYTE> block = FaxBlock(3);
  UIDFAXFORM form{};
  ASSERT_EQ(uiNonDev_FromBlock(block.data(), static_cast<DWORD>(block.size()), &form), 1);
  EXPECT_EQ(uiCom_GetListCount(form.entries), 3);
  // Filled with 0xEE, so any byte that ToBlock fails to write differs from the original, even
  // where the original holds zero.
  std::vector<BYTE> back(block.size(), 0xEE);
  ASSERT_EQ(uiNonDev_ToBlock(3, &form, back.data()), 1);
  EXPECT_EQ(back, block);
  // The form holds three entries, so asking for four is refused although the buffer has room for
  // them.
  EXPECT_EQ(uiNonDev_ToBlock(4, &form, std::vector<BYTE>(UI_DFAX_HEADER + 4 * UI_DFAX_ENTRY).data()), 0);
  uiNonDev_FreeForm(&form);

  // A count the block cannot hold is refused, never read past.
  struct Case {
    WORD stated;
    size_t bytes;
    int answer;
  } cases[] = {{3, UI_DFAX_HEADER + 3 * UI_DFAX_ENTRY, 1},
               {4, UI_DFAX_HEADER + 3 * UI_DFAX_ENTRY, 0},
               {0xFFFF, UI_DFAX_HEADER + 3 * UI_DFAX_ENTRY, 0},
               {0, UI_DFAX_HEADER - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    std::vector<BYTE> b = FaxBlock(3);
    std::memcpy(b.data() + 16, &c.stated, 2);
    // Copied to a vector of exactly the tested size, so that a read past the stated bytes leaves
    // the allocation instead of landing in spare data.
    std::vector<BYTE> exact(b.begin(), b.begin() + static_cast<long>(std::min(c.bytes, b.size())));
    UIDFAXFORM f{};
    EXPECT_EQ(uiNonDev_FromBlock(exact.data(), static_cast<DWORD>(exact.size()), &f), c.answer);
    uiNonDev_FreeForm(&f);
  }
}

// A settings file as an application's sheet leaves it, recorded for the
// process `pid` (0: a process that has ended).
TEST(UiTempFiles, CleanUpTakesOnlyTheFilesOfEndedProcesses) {
  TestRoot root;
  const std::string tmp = root.root() + "/../tmp";
  fs::create_directories(tmp);
  const char* old = getenv("TMPDIR");
  // Copied at once, since setenv may invalidate the pointer from getenv; afterwards old only tells
  // whether the variable was set.
  const std::string oldTmp = old ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  WCHAR folder[MAX_PATH] = {};
  // The folder is taken from the call itself, so the recorded paths are spelled as it spells them,
  // including the closing separator that dir + c.name relies on.
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  std::string dir;
  ASSERT_TRUE(pel::utf16_to_utf8(folder, dir));
  const std::string outside = root.root() + "/../kept.txt";
  std::ofstream(outside) << "not ours";
  struct Case {
    const char* name;
    bool link, ended;
    bool gone;
  } cases[] = {
      {"TZF1.tmp", false, true, true},   // its process ended
      {"TZF2.tmp", false, false, false},  // ours, still running
      {"TZF3.tmp", true, true, false},   // a link: never followed
      {"other.tmp", false, true, false},  // not a settings file
  };
  for (const Case& c : cases) {
    const std::string path = dir + c.name;
    if (c.link) fs::create_symlink(outside, path);
    else std::ofstream(path) << "settings";
    std::u16string wide;
    ASSERT_TRUE(pel::utf8_to_utf16(path, wide));
    if (!c.ended) {
      ASSERT_EQ(RegFile_RegisterTempFile(nullptr, wide.c_str(), 2), 1);
      continue;
    }
    const pid_t child = fork();
    // The child records the file under its own process id. It leaves by _exit, so it does not run
    // the destructor of TestRoot, which the parent still needs.
    if (child == 0) _exit(RegFile_RegisterTempFile(nullptr, wide.c_str(), 2) == 1 ? 0 : 1);
    int status = 0;
    // The wait also reaps the child; until then its process id would still exist and it could pass
    // for a running process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
  }
  RegFile_CleanUp();
  // symlink_status looks at the link itself. A call that follows links would report on the target
  // instead.
  for (const Case& c : cases)
    EXPECT_EQ(fs::symlink_status(dir + c.name).type() == fs::file_type::not_found, c.gone) << c.name;
  EXPECT_TRUE(fs::exists(outside));
  // The ended processes' records went with them; our own stays.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\ZEZE Dozaz Uvazor\\DirectFax\\TempFile", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD values = 0;
  for (;; ++values) {
    WCHAR name[64];
    DWORD chars = 64;
    if (RegEnumValueW(key, values, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  // Only the record of TZF2.tmp is left. Those of TZF3.tmp and other.tmp are gone too, though
  // their files stayed.
  EXPECT_EQ(values, 1u);
  if (old) setenv("TMPDIR", oldTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

// The sheet kind from the owner's title: the defaults' words count only
// beyond the printer's own name; an application's sheet is never the defaults.
TEST(UiTabLists, SheetKindFromTheOwnersTitle) {
  struct Case {
    const char16_t* printer;
    const char16_t* title;
    WORD kind;
    // 2 stands for the printing defaults, 1 for the preferences and 0 for a document sheet. A
    // printer called "Printing Defaults 2" gets 2 only when the words occur again after its name.
    int answer;
  } cases[] = {
      {u"Plotter", u"Plotter Printing Defaults", UI_SHEET_PREFERENCES, 2},
      {u"Plotter", u"Plotter \u6a19\u6e96\u306e\u8a2d\u5b9a", UI_SHEET_PREFERENCES, 2},
      {u"Plotter", u"Plotter Printing Preferences", UI_SHEET_PREFERENCES, 1},
      {u"Printing Defaults 2", u"Printing Defaults 2 Printing Preferences", UI_SHEET_PREFERENCES, 1},
      {u"Printing Defaults 2", u"Printing Defaults 2 Printing Defaults", UI_SHEET_PREFERENCES, 2},
      {u"Plotter", u"Plotter Printing Defaults", UI_SHEET_DOCUMENT, 0},
  };
  for (const Case& c : cases) {
    // The title under test is on the owner; the sheet's own title is the same in every case and
    // cannot decide the answer.
    HWND owner = CreateWindowExW(0, u"Static", c.title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND sheet = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 1, 1, owner, nullptr, nullptr, nullptr);
    EXPECT_EQ(W2KDPrp_GetSheetKind(sheet, c.printer, c.kind), c.answer) << c.answer << " " << c.kind;
    // The sheet goes first, because destroying the owner would destroy it as well and leave this
    // handle stale.
    DestroyWindow(sheet);
    DestroyWindow(owner);
  }
}

}  // namespace
