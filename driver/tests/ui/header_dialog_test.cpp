// The header dialog (tab 27, template 536) opened directly over sheet data
// of the test's own, as the stamp page's button opens it: locked on a
// document sheet by item 463 (every control disabled, a double click in the
// element list switching nothing), hidden elements left out of the list,
// and a stored face that is not installed replaced by the usable font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "pages_env.h"
#include "uiCtrTbl.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDsp.h"
#include "uiDspCom.h"
#include "uiDspHdr.h"
#include "uiLParam.h"
#include "uiSetDat.h"
#include "uiTabCtl.h"
#include "platform/present.h"
#include "platform/winmodule.h"
#include "platform/winuser.h"

namespace header_dialog_test {

namespace fs = std::filesystem;
using pages_env::Narrow;
using pages_env::StateOf;

// The header's items (on/off items list On first): six elements (1296 on), their positions, seven
// colours, two faces, two sizes, weight and italic, and the lock 463.
std::string HeaderItems() {
  std::string items = "[(463,0,1,[('Open',8,'00'),('Locked',8,'01')]),";
  for (int id = 1296; id <= 1301; ++id)
    items += "(" + std::to_string(id) + ",0," + (id == 1296 ? "1" : "2") + ",[('On',1,1),('Off',1,0)]),";
  for (int id = 351; id <= 356; ++id)
    items += "(" + std::to_string(id) +
             ",0,1,[('Top left',5,'01010000'),('Top centre',5,'01020000'),('Top right',5,'01030000'),"
             "('Bottom left',5,'03010000'),('Bottom centre',5,'03020000'),('Bottom right',5,'03030000')]),";
  items += "(373,0,1,[('Red',5,'ff330000'),('Orange',5,'ff990000'),('Yellow',5,'ffcc0000'),('Green',5,'63896500'),"
           "('Blue',5,'3366cc00'),('Purple',5,'8d519300'),('Black',5,'00000000')]),";
  items += "(358,0,1,[('DejaVu Sans',6,'DejaVu Sans'),('Liberation Serif',6,'Liberation Serif')]),";
  items += "(359,0,1,[('8',10,8),('10',10,10)]),";
  items += "(360,0,2,[('Bold',10,700),('Normal',10,400)]),";
  items += "(361,0,2,[('Italic',8,'01'),('Upright',8,'00')])]";
  return items;
}

// The sheet data a sheet of `kind` keeps, with the fixture model's default
// settings, tab 27 in its tab table and the driver's resource module found
// as the driver finds it.
struct Env {
  DddFixture f{"7905", pages_env::Model(HeaderItems(), 0x800000, 7905)};
  OpenModel model{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Header"};
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  HMODULE self = nullptr;
  HWND owner = nullptr;
  SHEETDATA sheet{};
  PAGERECORD* record = nullptr;
  WCHAR printerName[16] = u"PEL Header";
  const TABDEF tab27{27, &uiTabCtl_Tabs[27], nullptr};
  LOGFONTW usable{};
  FONTTABLE fonts{1, &usable};
  bool ready = false;

  explicit Env(WORD kind) {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    const std::u16string path = f.wide(f.dir() + "/pelrender.dll");
    self = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(self, path.c_str());
    owner = CreateWindowExW(0, u"Static", u"PEL Header Document Properties", WS_POPUP, 0, 0, 480, 360, nullptr,
                            nullptr, nullptr, nullptr);
    const bool defaults = model.data && CdmDdm_BuildDefaults(model.data, job.data(), pd.data(), u"P");
    const TABDEF* tabs[] = {&tab27};
    sheet.dataFile = model.data;
    sheet.printer = printer.handle();
    sheet.access = uiDataAc_Create(tabs, 1);
    sheet.kind = kind;
    sheet.mayChange = 1;
    sheet.printerName = printerName;
    // The fonts the stamp page finds installed: the usable one is the first.
    std::memcpy(usable.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    usable.lfPitchAndFamily = 0x22;
    sheet.fontTable = &fonts;
    sheet.defaultFont = &usable;
    UISETDAT pair{job.data(), pd.data()};
    record = defaults ? uiLParam_Create(nullptr, &sheet, &pair, nullptr) : nullptr;
    if (record) record->dataWindow = owner;
    ready = !ec && f.ok() && printer.ok() && TzPD_GetResourceModule() && owner && record && sheet.access;
  }
  ~Env() {
    pel_set_idle_script(nullptr);
    if (owner) DestroyWindow(owner);
    uiDataAc_FreeControlNodes(sheet.controlNodes);
    uiDspCom_DeleteCheckFonts(&sheet);
    uiLParam_Destroy(&record);
    uiDataAc_Destroy(sheet.access);
    TzPD_ReleaseModulePaths();
    if (self) FreeLibrary(self);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // The settings the dialog works on: the record's own copy.
  void* settings() { return record->current.settings; }
  void* printerData() { return record->current.printerData; }
  bool Set(WORD id, INT value) { return TzUD_SetNumber(settings(), printerData(), id, static_cast<uint64_t>(value)) == 1; }
  bool SetFace(const WCHAR* face) {
    const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(face) + 1) * sizeof(WCHAR));
    return TzDM_SetItem(358, settings(), printerData(), 6, bytes, &face) == DMITEM_OK;
  }
  // The dialog opened; `inDialog` runs once it waits for the user, then Cancel.
  void Open(const std::function<void(HWND)>& inDialog) {
    bool done = false;
    pel_set_idle_script([&](HWND dialog) {
      if (!done) inDialog(dialog);
      done = true;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
      return true;
    });
    DialogBoxParamW(TzPD_GetResourceModule(), MAKEINTRESOURCEW(536), owner, uiDsp_Tab27Proc,
                    reinterpret_cast<LPARAM>(record));
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(done) << "the dialog did not open";
  }
};

INT Item(HWND dialog, WORD id) {
  void* settings = nullptr;
  void* printerData = nullptr;
  return uiLParam_GetSettings(dialog, &settings, &printerData) ? CdmDdm_GetItemInt(settings, printerData, id) : -99;
}

std::vector<std::string> Rows(HWND dialog) {
  HWND list = GetDlgItem(dialog, 1578);
  std::vector<std::string> rows;
  for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    WCHAR text[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(Narrow(text));
  }
  return rows;
}

// Every control but the list, which stays for looking.
const INT kLockedControls[] = {1369, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613,
                               1587, 1588, 1589, 1590, 1591, 1592, 1593, 1581, 1583, 1584, 1585, 1614};

TEST(HeaderDialog, LockedOnADocumentSheetOnly) {
  struct Row {
    const char* what;
    WORD kind;
    INT lock;
    const char* state;
    INT afterDoubleClick;
  } rows[] = {
      {"document sheet, item 463 = 1: locked", UI_SHEET_DOCUMENT, 1, "disabled", 1},
      {"document sheet, item 463 = 0", UI_SHEET_DOCUMENT, 0, "shown", 0},
      {"printing defaults, item 463 = 1", UI_SHEET_PREFERENCES, 1, "shown", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Env e(row.kind);
    ASSERT_TRUE(e.ready);
    ASSERT_TRUE(e.Set(463, row.lock) && e.Set(1296, 1));
    std::string states, expected;
    INT before = -1, after = -1;
    std::vector<std::string> listed;
    e.Open([&](HWND dialog) {
      for (INT id : kLockedControls) {
        states += std::to_string(id) + " " + StateOf(dialog, id) + "|";
        expected += std::to_string(id) + " " + row.state + "|";
      }
      listed = Rows(dialog);
      HWND list = GetDlgItem(dialog, 1578);
      SendMessageW(list, LB_SETCURSEL, 0, 0);
      before = Item(dialog, 1296);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1578, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
      after = Item(dialog, 1296);
    });
    EXPECT_EQ(states, expected);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0], "Item 1296\tOn\tTop left");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, row.afterDoubleClick);
  }
}

TEST(HeaderDialog, HiddenElementsLeftOutOfTheList) {
  Env e(UI_SHEET_DOCUMENT);
  ASSERT_TRUE(e.ready);
  ASSERT_TRUE(e.Set(463, 0) && e.Set(1296, 1) && e.Set(1300, 0));
  std::vector<std::string> some, none;
  e.Open([&](HWND dialog) {
    const CONTROLDEF* list = uiCtrTbl_FindControl(dialog, 27, 1578);
    ASSERT_TRUE(list && list->extra);
    auto fill = [&](std::vector<std::string>& out) {
      SendDlgItemMessageW(dialog, 1578, LB_RESETCONTENT, 0, 0);
      UIMSGINFO info{};
      uiMsgInf_Init(&info, dialog, nullptr, 27, UIM_REFRESH);
      uiLParam_GetSettings(dialog, &info.settings, &info.printerData);
      info.dataFile = e.model.data;
      EXPECT_EQ(uiDspHdr_FillElementList(&info, list, static_cast<const LCBXDEF*>(list->extra), 0), 1);
      out = Rows(dialog);
    };
    // 1297 hidden, 1299 disabled: both left out.
    uiDoc_SetItemStatus(dialog, 1297, 6);
    uiDoc_SetItemStatus(dialog, 1299, 1);
    fill(some);
    for (WORD id = 1296; id <= 1301; ++id) uiDoc_SetItemStatus(dialog, id, 6);
    fill(none);
  });
  EXPECT_EQ(some, (std::vector<std::string>{"Item 1296\tOn\tTop left", "Item 1298\tOff\t", "Item 1300\tOff\t",
                                            "Item 1301\tOff\t"}));
  EXPECT_EQ(none, (std::vector<std::string>{"There are no settings to show."}));
}

TEST(HeaderDialog, FaceNotInstalledReplacedByTheUsableFont) {
  struct Row {
    const WCHAR* stored;
    const char* shown;
  } rows[] = {{u"Nowhere Sans", "DejaVu Sans"}, {u"Liberation Serif", "Liberation Serif"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    Env e(UI_SHEET_DOCUMENT);
    ASSERT_TRUE(e.ready);
    ASSERT_TRUE(e.Set(463, 0) && e.SetFace(row.stored));
    std::string face, combo;
    e.Open([&](HWND dialog) {
      void* settings = nullptr;
      void* printerData = nullptr;
      ASSERT_TRUE(uiLParam_GetSettings(dialog, &settings, &printerData));
      WCHAR text[40] = {};
      TzUD_GetText(settings, printerData, 358, text, 40);
      face = Narrow(text);
      combo = pages_env::TextOf(GetDlgItem(dialog, 1581));
    });
    EXPECT_EQ(face, row.shown);
    EXPECT_EQ(combo, row.shown);
  }
}

// The check box and the position radios edit the element picked in the list.
TEST(HeaderDialog, CheckAndPositionFollowTheList) {
  Env e(UI_SHEET_DOCUMENT);
  ASSERT_TRUE(e.ready);
  // Element 1297 off, placed bottom right (item 352, value 0x0303).
  ASSERT_TRUE(e.Set(463, 0) && e.Set(1296, 1) && e.Set(1297, 0) && e.Set(352, 0x0303));
  std::string seen;
  e.Open([&](HWND dialog) {
    auto checked = [&] {
      std::string out = IsDlgButtonChecked(dialog, 1369) == BST_CHECKED ? "on" : "off";
      for (INT id = 1603; id <= 1608; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) out += " " + std::to_string(id);
      return out;
    };
    seen = checked() + "|";
    HWND list = GetDlgItem(dialog, 1578);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1578, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    seen += checked();
  });
  EXPECT_EQ(seen, "on 1603|off 1608");
}

// A position clicked goes to the element picked in the list, not to the
// one picked before.
TEST(HeaderDialog, APositionClickedPlacesTheElementPickedInTheList) {
  Env e(UI_SHEET_DOCUMENT);
  ASSERT_TRUE(e.ready);
  ASSERT_TRUE(e.Set(463, 0) && e.Set(1296, 1) && e.Set(1300, 1) && e.Set(351, 0x0101) && e.Set(355, 0x0101));
  std::string seen;
  e.Open([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 1578);
    // The date (row 4) at top right, the user name (row 0) at bottom left and
    // bottom centre (beyond the first two choices, which are no bounds), the
    // date at top centre.
    for (const auto& [row, radio] : std::vector<std::pair<int, INT>>{{4, 1605}, {0, 1606}, {0, 1607}, {4, 1604}}) {
      SendMessageW(list, LB_SETCURSEL, row, 0);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1578, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      SendMessageW(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
      char text[32];
      std::snprintf(text, sizeof text, "%x %x|", TzUD_GetNumber(e.settings(), e.printerData(), 351),
                    TzUD_GetNumber(e.settings(), e.printerData(), 355));
      seen += text;
    }
  });
  EXPECT_EQ(seen, "101 301|103 301|203 301|203 201|");
}

// Swatches 1594 to 1600 show the seven colours of item 373, left to right.
TEST(HeaderDialog, SwatchesShowTheColours) {
  Env e(UI_SHEET_DOCUMENT);
  ASSERT_TRUE(e.ready);
  ASSERT_TRUE(e.Set(463, 0));
  std::vector<uint32_t> seen;
  e.Open([&](HWND dialog) {
    UpdateWindow(dialog);
    PelFrame frame;
    ASSERT_TRUE(pel_render(dialog, frame));
    RECT d{};
    GetWindowRect(dialog, &d);
    for (INT id = 1594; id <= 1600; ++id) {
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      const int x = (r.left + r.right) / 2 - d.left, y = (r.top + r.bottom) / 2 - d.top;
      seen.push_back(frame.pixels[static_cast<size_t>(y) * frame.width + x]);
    }
  });
  // 0x00RRGGBB of the stamp colours 0x000033FF ... 0x00000000.
  EXPECT_EQ(seen, (std::vector<uint32_t>{0xFF3300, 0xFF9900, 0xFFCC00, 0x638965, 0x3366CC, 0x8D5193, 0x000000}));
}

}  // namespace header_dialog_test
