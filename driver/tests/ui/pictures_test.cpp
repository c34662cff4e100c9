// The preview pictures on a page of the module's own: the layout, group,
// level, hardware and colour-adjustment pictures against golden PNGs (one
// table of settings each, checked for magenta by ImageMagick), the layout's
// placements, the hardware conditions, the captured background and the
// colour adjustments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DAccess.h"
#include "ColorMath.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "uiBitmap.h"
#include "uiBmpGrp.h"
#include "uiBmpHW.h"
#include "uiBmpLCC.h"
#include "uiBmpLay.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiSetDat.h"
#include "platform/present.h"
#include "platform/winmodule.h"
#include "platform/winuser.h"

namespace pictures_test {

namespace fs = std::filesystem;

// Answering FALSE to every message leaves the work to the default dialog procedure, so a page or
// template made with it shows just what its template holds, without the module's own handling.
INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Reads bytes unchanged, as binary. A file that cannot be opened reads as an empty string, so a
// missing golden compares unequal to the PNG just written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Collects standard output only and drops the exit status. The callers add 2>&1 so that the
// complaint of a tool that fails or is missing lands in the text they compare, and fails the test
// there.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// ItemsInForce puts these on the page. uiBmpLay_ReadSettings keeps the default of an item that is
// not in force, so a layout test that sets, say, item 295 must call ItemsInForce first; item 270
// is read either way.
const WORD kLayoutItems[] = {8,   262, 265, 294, 7,   18,   388, 16,  270, 295, 264, 321,
                             296, 1285, 297, 322, 1290, 320, 341, 342, 343, 327, 328, 437};

// A page (template 505 of the module) over sheet data whose settings are
// the fixture model's defaults, with the shipped resource module found as
// the driver finds it.
struct Env {
  // Stands before model, which is built from it. Members go in reverse order after the
  // destructor's body, so the fixture outlives the model and the modules loaded from its folder.
  DddFixture f;
  OpenModel model;
  // Both blocks start zeroed and are filled by CdmDdm_BuildDefaults. Their addresses go into the
  // pair given to uiLParam_Create, so neither vector may be resized afterwards.
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  HMODULE self = nullptr;
  HMODULE ui = nullptr;
  HWND owner = nullptr, page = nullptr;
  // The record is created over this sheet. The captured backgrounds hang on its controlNodes and
  // the colour sample on its colourSample, which is where the destructor and Sample find them.
  SHEETDATA sheet{};
  PAGERECORD* record = nullptr;
  // A constructor cannot return a failure, so it is gathered here. Each test asserts it before
  // anything else, because settings() and printerData() dereference record without a check.
  bool ready = false;

  // resources: writes a resource file of the test's own into the folder
  // and answers its text, for the shipped module.
  explicit Env(const std::function<void(const std::string&)>& edit = {},
               const std::function<std::string(const std::string&)>& resources = {})
      : f("7905", edit), model(f) {
    // Gathers the failure of either branch below: a failed copy sets it directly, a non-zero exit
    // of the resource compiler is turned into io_error. It is looked at only when ready is worked
    // out.
    std::error_code ec;
    if (!resources) {
      fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                    fs::copy_options::overwrite_existing, ec);
    } else {
      // The temporary stream closes at the end of this statement, so own.rc is complete on disk
      // before the compiler runs. The callback may also write files that the text refers to, as
      // SampleModule does with sample.bmp.
      std::ofstream(f.dir() + "/own.rc") << resources(f.dir());
      const std::string cmd = std::string(PEL_PELRC) + " " + f.dir() + "/own.rc " + f.dir() + "/pelres.res";
      if (std::system(cmd.c_str()) != 0) ec = std::make_error_code(std::errc::io_error);
    }
    // Written into the same folder, and before the module path below is handed on; its one line
    // pairs 32767 with the file name pelres.dll.
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    const std::u16string path = f.wide(f.dir() + "/pelrender.dll");
    // Loaded as a data file, the module is mapped for its resources and none of its code runs. The
    // same path goes to TzPD_InitModulePaths with the handle.
    self = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(self, path.c_str());
    ui = LoadLibraryA(PEL_UI_MODULE);
    // At 480 x 360 it is larger than the page's 470 x 350 placed at its corner, so a rendering of
    // the owner takes in the whole page and the pictures on it.
    owner = CreateWindowExW(0, u"Static", u"pictures", WS_POPUP, 0, 0, 480, 360, nullptr, nullptr, nullptr, nullptr);
    page = ui ? CreateDialogParamW(ui, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
    UISETDAT pair{job.data(), pd.data()};
    // The test of model.data comes first, so no defaults are built from a model that did not load;
    // record then stays null and ready false.
    const bool defaults = model.data && CdmDdm_BuildDefaults(model.data, job.data(), pd.data(), u"P");
    sheet.dataFile = model.data;
    sheet.access = uiDataAc_Create(nullptr, 0);
    record = defaults ? uiLParam_Create(nullptr, &sheet, &pair, nullptr) : nullptr;
    // Many picture functions are given only the page window. The record, and through it the sheet,
    // can be reached from this slot, so it has to be filled before any picture is made.
    if (page && record) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    if (page) {
      SetWindowPos(page, nullptr, 0, 0, 470, 350, SWP_NOZORDER);
      ShowWindow(page, SW_SHOW);
    }
    if (owner) ShowWindow(owner, SW_SHOW);
    // Everything the tests lean on is joined here: the resource file, the fixture, a resource
    // module that was found, the page and its record.
    ready = !ec && f.ok() && TzPD_GetResourceModule() && page && record;
  }
  ~Env() {
    // Windows go first: the page still points at the record and its controls still use procedures
    // of the picture code. The nodes, the record and the access object follow, and the modules
    // come last. The checks cover a constructor that got only part of the way.
    if (owner) DestroyWindow(owner);
    uiDataAc_FreeControlNodes(sheet.controlNodes);
    uiLParam_Destroy(&record);
    uiDataAc_Destroy(sheet.access);
    if (ui) FreeLibrary(ui);
    TzPD_ReleaseModulePaths();
    if (self) FreeLibrary(self);
  }
  // The destructor frees windows, records and modules, so a copy would free them a second time.
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  void* settings() { return record->current.settings; }
  void* printerData() { return record->current.printerData; }
  // Writes an item in its own type and reads it back. True means that the stored value equals v,
  // so a value that does not fit the item's width shows up as false.
  bool Set(WORD id, uint64_t v) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    // Called only to learn the item's type, and to refuse an item that cannot be read; the size
    // and the value it fetches are not used.
    if (TzDM_GetItem(id, settings(), printerData(), &type, &size, &cell) != DMITEM_OK) return false;
    // Some items answer for the items derived from them; the value itself
    // is what counts here.
    CdmDdm_SetItemTyped(settings(), printerData(), id, type, v);
    return TzDM_GetItemValue(settings(), printerData(), id, type) == v;
  }
  // The byte count takes in the terminator: "AB" is three units of two bytes, 6 in all. The setter
  // is handed the address of the pointer, not the text itself.
  bool SetText(WORD id, const WCHAR* text) {
    const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return TzDM_SetItem(id, settings(), printerData(), 6, bytes, &text) == DMITEM_OK;
  }
  // The layout items in force on the page, as its binding row puts them.
  void ItemsInForce() {
    for (WORD id : kLayoutItems) uiDoc_CreateItemState(page, id, 0);
  }
  // A picture control of the page, subclassed as the handler does at
  // WM_INITDIALOG.
  HWND Picture(INT id, int width, int height, int x = 10, int y = 10) {
    // The page's template may already hold a control of this number, as 505 does with 1282. It is
    // destroyed first so that GetDlgItem finds the new one from here on.
    if (HWND old = GetDlgItem(page, id)) DestroyWindow(old);
    HWND c = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, x, y, width, height, page,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    const CONTROLDEF row{id, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
    Message(row, WM_INITDIALOG, 0);
    return c;
  }
  // Hands the picture handler a message the way the page would. The settings, printer data and
  // model are assigned after the two calls that prepare info, so the fixture's own values stand
  // whatever those calls filled in.
  LRESULT Message(const CONTROLDEF& row, UINT message, LPARAM lParam) {
    UIMSGINFO info{};
    uiMsgInf_Init(&info, page, nullptr, 0, static_cast<INT>(message));
    uiMsgInf_GetSettings(&info, nullptr, nullptr);
    info.settings = settings();
    info.printerData = printerData();
    info.dataFile = model.data;
    return uiBitmap_PictureHandler(&info, message, 0, lParam, &row, nullptr);
  }
  // The control's pixels as the window layer composes them.
  PelFrame Shot(HWND control) {
    // The whole owner is rendered and the control cut out of it by the difference of their screen
    // positions. Nothing is clipped, so the control must lie wholly inside the owner; otherwise
    // the index below leaves the pixel array.
    PelFrame whole;
    pel_render(owner, whole);
    RECT c{}, o{};
    GetWindowRect(control, &c);
    GetWindowRect(owner, &o);
    PelFrame out;
    out.width = c.right - c.left;
    out.height = c.bottom - c.top;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.pixels.push_back(whole.pixels[static_cast<size_t>(y + c.top - o.top) * whole.width + (x + c.left - o.left)]);
    return out;
  }
};

// Pictures side by side, six a row, on white.
PelFrame Montage(const std::vector<PelFrame>& shots) {
  PelFrame m;
  if (shots.empty()) return m;
  // The cell size comes from the first picture plus a white margin of 2 pixels on each side, so no
  // later picture may be larger. Layout shots of 112 x 150 give cells of 116 x 154.
  const int w = shots[0].width + 4, h = shots[0].height + 4, columns = 6;
  const int n = static_cast<int>(shots.size());
  m.width = w * std::min(n, columns);
  // The number of rows is rounded up: 38 pictures give (38 + 5) / 6 = 7 rows, so with 154 high
  // cells the sheet is 1078 high and, six cells of 116 across, 696 wide.
  m.height = h * ((n + columns - 1) / columns);
  m.pixels.assign(static_cast<size_t>(m.width) * m.height, 0xFFFFFF);
  // Picture 7, counted from 0, goes to column 7 % 6 = 1 of row 7 / 6 = 1, moved in by the margin
  // of 2.
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < shots[i].height; ++y)
      for (int x = 0; x < shots[i].width; ++x)
        m.pixels[static_cast<size_t>((i / columns) * h + 2 + y) * m.width + (i % columns) * w + 2 + x] =
            shots[i].pixels[static_cast<size_t>(y) * shots[i].width + x];
  return m;
}

// The golden PNG of a table (written when PEL_UPDATE_GOLDEN=1); ImageMagick
// reads it and finds no magenta pixel.
void ExpectGolden(const Env& e, const std::string& name, const PelFrame& frame) {
  const std::string mine = e.f.root() + "/../" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
  ASSERT_TRUE(pel_write_png(frame, mine));
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  // The golden is replaced before the comparison, which therefore passes in an update run. The
  // size and magenta checks below still judge the new file.
  if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
  // Compared as a truth value, so a difference prints the short message and not the bytes of two
  // PNG files.
  EXPECT_TRUE(ReadFile(mine) == ReadFile(golden)) << name << " differs from the golden picture";
  const std::string size = Shell("identify -format '%w %h' '" + golden + "' 2>&1");
  EXPECT_EQ(size, std::to_string(frame.width) + " " + std::to_string(frame.height)) << name;
  // Lists each distinct colour once with its hex form. The search for a "#" proves that a listing
  // came back; without it, an error text from a missing tool would pass the magenta check that
  // follows.
  const std::string colours = Shell("convert '" + golden + "' -unique-colors txt:- 2>&1");
  EXPECT_NE(colours.find("#"), std::string::npos) << colours;
  EXPECT_EQ(colours.find("#FF00FF"), std::string::npos) << name << " holds a magenta pixel";
}

// One call of Env::Set. A picture is described by a list of these, applied in order over whatever
// the page holds.
struct Setting {
  WORD item;
  uint64_t value;
};

// ---------------------------------------------------------------- layout

LAYOUTSETTINGS Record(std::initializer_list<std::pair<INT LAYOUTSETTINGS::*, INT>> fields) {
  // Everything not named is zero, apart from a base of one portrait, one-sided page on paper 9.
  // The named fields are applied last and so win. The shown orientation is not derived here, so a
  // landscape row has to set shownOrientation itself.
  LAYOUTSETTINGS r{};
  r.orientation = r.shownOrientation = r.duplex = r.pagesPerSheet = 1;
  r.item265 = 7;
  r.tileGrid = 0x202;
  r.paperSize = 9;
  for (const auto& [field, value] : fields) r.*field = value;
  return r;
}

// Turns the placed parts into text such as "350@66,36 347@83,57": bitmap, x and y, in the order
// the composer gave them. A refused record is expected to yield an empty string along with its
// status.
std::string Parts(const LAYOUTSETTINGS& r, WORD* status = nullptr) {
  LAYOUTPART parts[24];
  size_t n = 0;
  const WORD s = uiBmpLay_Compose(&r, parts, 24, &n);
  if (status) *status = s;
  std::string out;
  for (size_t i = 0; i < n; ++i)
    out += (i ? " " : "") + std::to_string(parts[i].bitmap) + "@" + std::to_string(parts[i].x) + "," +
           std::to_string(parts[i].y);
  return out;
}

// Each row names only what differs from the base record, and the expected string fixes the order
// of the parts as well as their places. The last three rows hold out-of-range values, which must
// give status 1 and no parts at all.
TEST(LayoutPicture, LayersKeysAndPlaces) {
  using L = LAYOUTSETTINGS;
  struct Row {
    const char* what;
    LAYOUTSETTINGS r;
    WORD status;
    const char* parts;
  } rows[] = {
      {"one page: frame twice, the page and its image, the mark", Record({}), 0,
       "350@66,36 347@83,57 350@35,17 306@44,37 376@35,17"},
      {"collated: the stack first", Record({{&L::collate, 1}}), 0,
       "308@68,38 350@66,36 347@83,57 350@35,17 306@44,37 376@35,17"},
      {"two-sided long edge: the edge layer", Record({{&L::duplex, 2}}), 0,
       "350@66,36 347@83,57 350@35,17 306@44,37 314@16,12 376@35,17"},
      {"landscape key for two pages a sheet", Record({{&L::shownOrientation, 2}, {&L::pagesPerSheet, 2}}), 0,
       "351@52,52 404@64,57 323@61,63 351@25,27 404@38,32 353@38,32 375@24,27"},
      {"the third form with a paper mark: its offset replaces the sheet's",
       Record({{&L::collate, 1}, {&L::item321, 2}, {&L::item341, 5}, {&L::item320, 9}}), 0,
       "784@107,129 554@63,52 563@67,52 549@35,24 375@35,-3 604@13,13"},
      {"item 320 of 11: no sheet or frame entries", Record({{&L::collate, 1}, {&L::item320, 11}}), 0,
       "347@83,57 306@44,37 376@35,17"},
      {"a key the default table lacks leaves the pages out", Record({{&L::item294, 1}}), 0,
       "350@66,36 350@35,17 376@35,17"},
      {"tiles 0x303 with item 388 = 3", Record({{&L::item321, 1}, {&L::tileGrid, 0x303}, {&L::item388, 3}}), 0,
       "348@35,17 443@35,17"},
      {"duplex out of range", Record({{&L::duplex, 4}}), 1, ""},
      {"orientation out of range", Record({{&L::shownOrientation, 3}}), 1, ""},
      {"item 294 out of range", Record({{&L::item294, 3}}), 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WORD status = 99;
    EXPECT_EQ(Parts(row.r, &status), row.parts);
    EXPECT_EQ(status, row.status);
  }
}

// The layers' tables, their chosen entries and the offsets, before placing:
// as many bitmaps as the picture places, no table for a layer left out.
TEST(LayoutPicture, SelectLayersCountsWhatIsPlaced) {
  using L = LAYOUTSETTINGS;
  struct Row {
    const char* what;
    LAYOUTSETTINGS r;
    INT fullKey;
    bool sheetTable;
    POINT base;
  } rows[] = {
      {"one page", Record({}), 0, false, {0, 0}},
      {"collated, two pages a sheet", Record({{&L::collate, 1}, {&L::shownOrientation, 2}, {&L::pagesPerSheet, 2}}),
       1, true, {0, 0}},
      {"the third form with a paper mark",
       Record({{&L::collate, 1}, {&L::item321, 2}, {&L::item341, 5}, {&L::item320, 9}}), 0, true, {15, 0}},
      {"a key the pages lack", Record({{&L::item294, 1}}), 0x10, false, {0, 0}},
  };
  // The reference is not const because uiBmpLay_SelectLayers writes baseOffset into the record,
  // and that is checked further down.
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    const INT land = row.r.shownOrientation == 2 ? 1 : 0;
    // One key for each layer: most take 0 for portrait and 1 for landscape. The second adds 2 for
    // each step of duplex, so landscape with duplex 2 would be 1 + 2 * 1 = 3. The sixth, the page
    // layer, takes the key written out in the row.
    const INT keys[UI_LAYOUT_LAYERS] = {land, land + 2 * (row.r.duplex - 1), land, land, land, row.fullKey,
                                        land, land, land, land};
    const LAYOUTPLACE* chosen[UI_LAYOUT_LAYERS] = {};
    LAYOUTPLACE* tables[UI_LAYOUT_LAYERS] = {};
    const INT n = uiBmpLay_SelectLayers(&row.r, keys, UI_LAYOUT_LAYERS, chosen, tables);
    LAYOUTPART parts[24];
    size_t placed = 0;
    ASSERT_EQ(uiBmpLay_Compose(&row.r, parts, 24, &placed), 0);
    // The number of chosen entries must agree with what the full composition places from the same
    // record, so a layer selected but not drawn, or drawn but not selected, is caught.
    EXPECT_EQ(n, static_cast<INT>(placed));
    EXPECT_EQ(tables[0] != nullptr, row.sheetTable);
    EXPECT_TRUE(tables[3] && tables[5]) << "the frame and page layers always have a table";
    EXPECT_EQ(row.r.baseOffset.x, row.base.x);
    EXPECT_EQ(row.r.baseOffset.y, row.base.y);
    uiBmpLay_FreeTables(tables, UI_LAYOUT_LAYERS);
    // Freeing also has to clear the slots, so no pointer to a freed table is left in the array.
    EXPECT_EQ(tables[5], nullptr);
  }
}

TEST(LayoutPicture, SettingsDeriveTheShownOrientation) {
  Env e;
  ASSERT_TRUE(e.ready);
  LAYOUTSETTINGS r{};
  // Nothing in force on the page: the defaults, item 270 read all the same.
  ASSERT_TRUE(e.Set(270, 2) && e.Set(295, 2));
  ASSERT_EQ(uiBmpLay_ReadSettings(e.settings(), e.page, &r), 0);
  // Item 295 was set to 2 but is not in force, so the default of 1 comes out, while 270 comes
  // through as set.
  EXPECT_EQ(r.pagesPerSheet, 1);
  EXPECT_EQ(r.item270, 2);
  e.ItemsInForce();
  // Two or eight pages a sheet turn the sheet, one or four do not: orientation 1 with 8 pages is
  // shown as 2, and orientation 2 with 2 pages as 1.
  struct Row {
    INT orientation, pages, shown;
  } rows[] = {{1, 1, 1}, {1, 2, 2}, {1, 4, 1}, {1, 8, 2}, {2, 1, 2}, {2, 2, 1}, {2, 4, 2}};
  for (const Row& row : rows) {
    ASSERT_TRUE(e.Set(7, static_cast<uint64_t>(row.orientation)) && e.Set(295, static_cast<uint64_t>(row.pages)));
    ASSERT_EQ(uiBmpLay_ReadSettings(e.settings(), e.page, &r), 0);
    EXPECT_EQ(r.shownOrientation, row.shown) << row.orientation << " " << row.pages;
  }
  // Item 388 = 3 stands only with item 265 of 4 or 260.
  ASSERT_TRUE(e.Set(388, 3) && e.Set(265, 5));
  ASSERT_EQ(uiBmpLay_ReadSettings(e.settings(), e.page, &r), 0);
  EXPECT_EQ(r.item388, 0);
  ASSERT_TRUE(e.Set(265, 260));
  ASSERT_EQ(uiBmpLay_ReadSettings(e.settings(), e.page, &r), 0);
  EXPECT_EQ(r.item388, 3);
  // A hidden item keeps its default.
  uiDoc_SetItemStatus(e.page, 295, 6);
  // Item 295 was last set to 4 by the final row above, so the 1 expected here can only be the
  // default.
  ASSERT_EQ(uiBmpLay_ReadSettings(e.settings(), e.page, &r), 0);
  EXPECT_EQ(r.pagesPerSheet, 1);
}

std::vector<PelFrame> LayoutShots(Env& e, HWND control, const std::vector<std::vector<Setting>>& rows) {
  std::vector<PelFrame> shots;
  for (const auto& row : rows) {
    // Each row starts again from this base, so its picture does not depend on the row before.
    // Items 296 and 322 are not reset: a row that sets 321 to 1 has to give 296, and one that sets
    // it to 2 has to give 322.
    EXPECT_TRUE(e.Set(295, 1) && e.Set(7, 1) && e.Set(16, 1) && e.Set(321, 0) && e.Set(341, 0) && e.Set(320, 0) &&
                e.Set(8, 9) && e.Set(18, 0));
    for (const Setting& s : row) EXPECT_TRUE(e.Set(s.item, s.value)) << s.item;
    // No refresh message is sent after the settings change. The shot renders the window anew, and
    // the picture is expected to read the settings as it draws.
    shots.push_back(e.Shot(control));
  }
  return shots;
}

TEST(LayoutPicture, GoldensOverThePattern) {
  Env e;
  ASSERT_TRUE(e.ready);
  e.ItemsInForce();
  HWND control = e.Picture(1186, 112, 150);
  // A row's position decides its cell in the golden sheet, so inserting one in the middle moves
  // every picture after it. There are 38 rows in all.
  std::vector<std::vector<Setting>> rows;
  // Four page counts, two orientations and three duplex values make 24 rows, which fill the first
  // four lines of the sheet.
  for (uint64_t pages : {1, 2, 4, 8})
    for (uint64_t orientation : {1, 2})
      for (uint64_t duplex : {1, 2, 3}) rows.push_back({{295, pages}, {7, orientation}, {16, duplex}, {18, 1}});
  for (uint64_t grid : {0x202, 0x303, 0x404}) rows.push_back({{321, 1}, {296, grid}});
  rows.push_back({{321, 2}, {322, 0}});
  rows.push_back({{321, 2}, {322, 1}, {16, 2}});
  // Paper marks on A3 and A4, and the finishing marks.
  for (uint64_t paper : {8, 9})
    for (uint64_t mark : {9, 10}) rows.push_back({{8, paper}, {341, 5}, {320, mark}});
  for (uint64_t mark : {1, 4, 7}) rows.push_back({{320, mark}, {16, 2}});
  for (uint64_t mark : {2, 3}) rows.push_back({{341, mark}});
  const PelFrame first = Montage(LayoutShots(e, control, rows));
  ExpectGolden(e, "pictures_layout.png", first);
  // A second run draws the same pixels.
  const PelFrame second = Montage(LayoutShots(e, control, rows));
  EXPECT_TRUE(first.pixels == second.pixels);
}

// On an A3 paper with its paper-size mark the picture follows the paper;
// the output size (item 262) is none of its items.
TEST(LayoutPicture, PaperSizeNotOutputSizeChangesIt) {
  Env e;
  ASSERT_TRUE(e.ready);
  e.ItemsInForce();
  HWND control = e.Picture(1186, 112, 150);
  // Items 341 and 320 are what make the picture depend on the paper here; both sizes start at 8 so
  // that each can be changed alone.
  ASSERT_TRUE(e.Set(16, 1) && e.Set(7, 1) && e.Set(295, 1) && e.Set(8, 8) && e.Set(262, 8) && e.Set(341, 5) &&
              e.Set(320, 9));
  const PelFrame a3 = e.Shot(control);
  ASSERT_TRUE(e.Set(262, 9));
  EXPECT_TRUE(e.Shot(control).pixels == a3.pixels);
  // The counterpart of the check above: changing the paper must alter the pixels, which also shows
  // that the comparison can tell two pictures apart.
  ASSERT_TRUE(e.Set(8, 9));
  EXPECT_FALSE(e.Shot(control).pixels == a3.pixels);
}

// ---------------------------------------------------------------- groups

TEST(GroupPictures, TablesAndGoldens) {
  // Values of items 270, 271 and 293 with the bitmap they select; 0 stands for a combination that
  // has none.
  struct Mode {
    BYTE m270;
    WORD m271;
    BYTE m293;
    INT bitmap;
  } modes[] = {{0, 1, 1, 895},    {3, 8, 2, 898},   {0, 264, 2, 900}, {0, 257, 2, 897}, {0, 1032, 2, 899},
               {0, 1, 3, 914},    {3, 1, 4, 916},   {1, 1, 9, 903},   {1, 769, 1, 902}, {1, 776, 0, 901},
               {2, 1, 1, 896},    {2, 257, 2, 906}, {2, 769, 2, 905}, {2, 1032, 2, 907}, {2, 0, 3, 915},
               {2, 0, 4, 917},    {2, 264, 2, 0},   {4, 1, 1, 0},     {0, 1, 5, 0},     {1, 2, 1, 0}};
  for (const Mode& m : modes)
    EXPECT_EQ(uiBmpGrp_ColourModeBitmap(m.m270, m.m271, m.m293), m.bitmap) << int(m.m270) << " " << m.m271;
  EXPECT_EQ(uiBmpGrp_TwoStateBitmap(0), 5237);
  EXPECT_EQ(uiBmpGrp_TwoStateBitmap(2), 0);
  EXPECT_EQ(uiBmpGrp_LevelBitmap(0, 0, 2, 10), -1);
  // The levels sit at the edges of the steps: 0 has a bitmap of its own, 50 and 51 differ, 249 and
  // 250 differ, and 255 shares that of 250. In the two rows with all three flags set the number is
  // 49 higher: 5275 becomes 5324 and 5270 becomes 5319.
  struct Level {
    int flag;
    BYTE m458, m442, level;
    INT bitmap;
  } levels[] = {{0, 0, 0, 0, 5276},  {0, 0, 0, 50, 5275}, {0, 0, 0, 51, 5274}, {0, 0, 0, 249, 5271},
                {0, 0, 0, 250, 5270}, {0, 0, 0, 255, 5270}, {1, 1, 1, 50, 5324}, {1, 1, 1, 250, 5319}};
  for (const Level& l : levels) EXPECT_EQ(uiBmpGrp_LevelBitmap(l.flag, l.m458, l.m442, l.level), l.bitmap);

  Env e;
  ASSERT_TRUE(e.ready);
  HWND mode = e.Picture(1285, 64, 40);
  std::vector<PelFrame> shots;
  for (const Mode& m : modes) {
    // Combinations without a bitmap are left out of the sheet except the one with item 270 of 4,
    // which stays to show what the control draws when there is nothing to pick. That makes 17 mode
    // pictures, followed by 4 level pictures.
    if (m.bitmap == 0 && m.m270 != 4) continue;
    ASSERT_TRUE(e.Set(270, m.m270) && e.Set(271, m.m271) && e.Set(293, m.m293));
    shots.push_back(e.Shot(mode));
  }
  // This control takes the same default place as the mode picture, so it is made only after the
  // last mode shot.
  HWND level = e.Picture(5232, 64, 40);
  for (int column : {50, 51, 249, 250}) {
    ASSERT_TRUE(e.Set(442, 0) && e.Set(443, static_cast<uint64_t>(column)) && e.Set(458, 0));
    shots.push_back(e.Shot(level));
  }
  // Item 442 = 2: no level picture (status 3), nor a two-state one (6).
  ASSERT_TRUE(e.Set(442, 2));
  PICTUREITEM* items = nullptr;
  HPALETTE palette = nullptr;
  EXPECT_EQ(uiBmpGrp_BuildLevelPicture(TzPD_GetResourceModule(), level, 5232, e.settings(), &items, &palette), 3);
  EXPECT_EQ(uiBmpGrp_BuildTwoStatePicture(TzPD_GetResourceModule(), level, 5231, e.settings(), &items, &palette), 6);
  // Neither refusal may leave a list behind, so there is nothing to free. The shots were taken
  // before item 442 changed, so the golden is not touched by it.
  EXPECT_EQ(items, nullptr);
  ExpectGolden(e, "pictures_groups.png", Montage(shots));
}

// ---------------------------------------------------------------- hardware

struct Cond {
  WORD item;
  // In the rows below, 1 asks for equal and 2 for not equal.
  BYTE op;
  uint32_t value;
  // How the condition is tied to the next, as the rows below use it: 2 joins by or, 1 joins by
  // and, while 3 and 4 stand on the last condition of a term. The terms are alternatives, so one
  // that holds is enough.
  BYTE connector;
};

// Builds the driver's condition records from the short form and answers 1 for shown, 0 for not
// shown and -1 when an item cannot be read.
int Evaluate(Env& e, std::vector<Cond> conds, INT control) {
  std::vector<DENT_ATTRVALUE2> c(conds.size());
  // Sized once and never grown, because each record keeps a pointer into it that must hold until
  // the evaluation returns.
  std::vector<uint32_t> values(conds.size());
  for (size_t i = 0; i < conds.size(); ++i) {
    values[i] = conds[i].value;
    c[i] = DENT_ATTRVALUE2{};
    c[i].a = conds[i].item;
    c[i].b = conds[i].op;
    c[i].valueSize = 4;
    c[i].value = &values[i];
    c[i].d = conds[i].connector;
  }
  return uiBmpHW_EvaluateConditions(c.data(), static_cast<WORD>(c.size()), control, e.settings(), e.printerData());
}

TEST(HardwarePicture, ConditionsAndTerms) {
  Env e;
  ASSERT_TRUE(e.ready);
  // The rows count on these values. In the row whose and-term is lost, 7 = 2 fails and takes 4098
  // = 1 down with it, but the next term, 4098 = 1 alone, holds, so the answer is 1.
  ASSERT_TRUE(e.Set(13, 2) && e.Set(7, 1) && e.Set(4098, 1) && e.Set(4099, 0));
  struct Row {
    const char* what;
    std::vector<Cond> conds;
    INT control;
    int shown;
  } rows[] = {
      {"no conditions", {}, 1187, 1},
      {"an or-run whose second member holds", {{13, 1, 1, 2}, {13, 1, 2, 3}}, 1187, 1},
      {"an or-run where none holds", {{13, 1, 1, 2}, {13, 1, 3, 3}}, 1187, 0},
      {"not equal", {{13, 2, 1, 3}}, 1187, 1},
      {"an and-term lost, the next term holds", {{7, 1, 2, 1}, {4098, 1, 1, 3}, {4098, 1, 1, 4}}, 1187, 1},
      {"both terms lost", {{7, 1, 2, 1}, {4098, 1, 1, 3}, {4099, 1, 1, 4}}, 1187, 0},
      {"an or-run inside a term, then and", {{13, 1, 2, 2}, {13, 1, 9, 1}, {7, 1, 1, 3}}, 1187, 1},
      {"1310: job items do not count", {{13, 1, 2, 3}}, 1310, 0},
      {"1310: a flag term holds", {{13, 1, 2, 1}, {4098, 1, 1, 3}, {4098, 1, 1, 4}}, 1310, 1},
      {"an item that cannot be read", {{60000, 1, 1, 3}}, 1187, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(Evaluate(e, r.conds, r.control), r.shown) << r.what;
  // A string compares whole.
  ASSERT_TRUE(e.SetText(297, u"AB"));
  // The sizes include the terminators, 6 and 4 bytes. "A" is the beginning of "AB", so a
  // comparison that stopped early would wrongly call them equal.
  const WCHAR ab[] = u"AB", a[] = u"A";
  DENT_ATTRVALUE2 c{};
  c.a = 297;
  c.value = const_cast<WCHAR*>(ab);
  c.valueSize = sizeof ab;
  // This function answers 0 when the condition holds and 1 when it does not, the reverse of the
  // evaluation above. The operator comes from the argument, not from the record.
  EXPECT_EQ(uiBmpHW_TestCondition(&c, 1, e.settings(), e.printerData()), 0);
  c.value = const_cast<WCHAR*>(a);
  c.valueSize = sizeof a;
  EXPECT_EQ(uiBmpHW_TestCondition(&c, 1, e.settings(), e.printerData()), 1);
  EXPECT_EQ(uiBmpHW_TestCondition(&c, 2, e.settings(), e.printerData()), 0);
}

// Reduces the built list to the x of each part, in list order, which is enough to tell the parts
// apart in these tests. An entry with a null bitmap ends the list, and the list is freed here.
std::vector<INT> PartXs(Env& e, HWND control, INT id, WORD* status = nullptr) {
  PICTUREITEM* items = nullptr;
  const WORD s = uiBmpHW_BuildHardwarePicture(control, e.page, id, e.settings(), e.printerData(), &items);
  if (status) *status = s;
  std::vector<INT> xs;
  for (PICTUREITEM* i = items; i && i->bitmap; ++i) xs.push_back(i->x);
  uiBitmap_FreePictureList(items);
  return xs;
}

TEST(HardwarePicture, FixturePartsOn1187And1310) {
  Env e;
  ASSERT_TRUE(e.ready);
  HWND front = e.Picture(1187, 130, 120);
  HWND source = e.Picture(1310, 130, 120, 150, 10);
  // Source 13, flags 4097 to 4100, orientation 7 and duplex 16.
  struct Row {
    // Every row sets all seven items, so none inherits a value from the row before.
    std::vector<Setting> settings;
    std::vector<INT> on1187, on1310;
  } rows[] = {
      {{{13, 3}, {4097, 0}, {4098, 0}, {4099, 0}, {4100, 0}, {7, 1}, {16, 1}}, {10}, {10}},
      {{{13, 1}, {4097, 1}, {4098, 0}, {4099, 0}, {4100, 0}, {7, 1}, {16, 1}}, {10, 16, 22}, {10, 16}},
      {{{13, 2}, {4097, 0}, {4098, 1}, {4099, 0}, {4100, 0}, {7, 2}, {16, 1}}, {10, 22, 12}, {10}},
      {{{13, 3}, {4097, 0}, {4098, 0}, {4099, 1}, {4100, 1}, {7, 1}, {16, 2}}, {10, 12, 104, 90}, {10, 12, 90}},
  };
  std::vector<PelFrame> shots;
  for (const Row& r : rows) {
    for (const Setting& s : r.settings) ASSERT_TRUE(e.Set(s.item, s.value)) << s.item;
    EXPECT_EQ(PartXs(e, front, 1187), r.on1187);
    EXPECT_EQ(PartXs(e, source, 1310), r.on1310);
    shots.push_back(e.Shot(front));
    shots.push_back(e.Shot(source));
  }
  ExpectGolden(e, "pictures_hardware.png", Montage(shots));
}

// Records beyond the fixture's: twelve parts that always show, and bitmaps
// whose headers claim more than their records hold.
void AddParts(const std::string& path) {
  // The script keeps the first part record and adds parts 2 to 13, each with its own number as x
  // and the sound bitmap 11, then three parts with bitmaps 30 to 32. Bitmaps are hex text, two
  // digits a byte: digit 64 is byte 32, the header's colour count, set to 0x12C = 300; digit 28 is
  // byte 14, the bit count, set to 16.
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']\n"
      "ok=[b for b in r['12'] if b['id']==11][0]['bitmap']\n"
      "r['9']=r['9'][:1]+[{'id':i,'l521':[],'triple':[i,0,11]} for i in range(2,14)]\n"
      "r['9']+=[{'id':14,'l521':[],'triple':[99,0,30]},{'id':15,'l521':[],'triple':[98,0,31]},"
      "{'id':16,'l521':[],'triple':[97,0,32]}]\n"
      // 24 bits with a colour count; 24 bits whose rows are cut; 16 bits
      "big=ok[:64]+'2c010000'+ok[72:]\n"
      "cut=ok[:len(ok)//2]\n"
      "b16=ok[:28]+'1000'+ok[32:]\n"
      "r['12']+=[{'id':30,'format':1,'a':0,'b':0,'skip':'00','bitmap':big},"
      "{'id':31,'format':1,'a':0,'b':0,'skip':'00','bitmap':cut},"
      "{'id':32,'format':1,'a':0,'b':0,'skip':'00','bitmap':b16}]\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".py") << edit;
  // If the script fails, the file is spoiled on purpose: the test then stops at its ready check
  // and does not run on unedited records.
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

TEST(HardwarePicture, ElevenPartsGrowTheListAndBadBitmapsAreLeftOut) {
  Env e(AddParts);
  ASSERT_TRUE(e.ready);
  HWND front = e.Picture(1187, 130, 120);
  WORD status = 99;
  const std::vector<INT> xs = PartXs(e, front, 1187, &status);
  EXPECT_EQ(status, 0);
  std::vector<INT> want;
  for (INT i = 2; i < 14; ++i) want.push_back(i);
  EXPECT_EQ(xs, want);  // the twelve in order; none of the three that do not fit
  // The append's own answers.
  HDC dc = GetDC(front);
  // A list made for one picture has two places, the second for the terminator; capacity counts
  // both, count only the pictures.
  size_t capacity = 2, count = 0;
  auto* list = uiBitmap_AllocPictureList(1);
  // A header of 40 bytes and one row: 2 pixels of 3 bytes are 6, padded to a multiple of four, 8.
  BYTE dib[40 + 8] = {};
  const DWORD header[] = {40, 2, 1};
  std::memcpy(dib, header, sizeof header);
  dib[12] = 1;
  dib[14] = 16;
  // The bit count is 16 here, which the append refuses with 6 before anything is added.
  EXPECT_EQ(uiBmpHW_AppendDibPicture(dc, dib, sizeof dib, 0, 0, &list, &capacity, &count), 6);
  dib[14] = 24;
  // Four bytes short of the padded row, so the same header is now refused with 4. The two refusals
  // leave the list as it was, which the count of 1 below confirms.
  EXPECT_EQ(uiBmpHW_AppendDibPicture(dc, dib, 44, 0, 0, &list, &capacity, &count), 4);
  EXPECT_EQ(uiBmpHW_AppendDibPicture(dc, dib, sizeof dib, 5, 6, &list, &capacity, &count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(capacity, 2u);  // room for it and the terminator
  EXPECT_EQ(list[0].x, 5);
  EXPECT_EQ(list[1].bitmap, nullptr);
  ReleaseDC(front, dc);
  uiBitmap_FreePictureList(list);
}

// ---------------------------------------------------------------- engine

// Counts what reaches a picture before the engine's procedure.
int g_erases = 0, g_paints = 0;
// Passes every message on to the engine's procedure after counting, so the picture behaves as it
// would without the counter.
LRESULT CountingPicture(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) ++g_erases;
  if (m == WM_PAINT) ++g_paints;
  return uiBitmap_PictureWndProc(w, m, wp, lp);
}
TEST(PictureEngine, BackgroundCapturedOncePerErase) {
  Env e;
  ASSERT_TRUE(e.ready);
  HWND front = e.Picture(1187, 130, 120);
  // Set after Picture has subclassed the control, since the handler would otherwise install its
  // own procedure over this one.
  SetWindowLongPtrW(front, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingPicture));
  g_erases = g_paints = 0;
  UpdateWindow(e.owner);
  EXPECT_EQ(g_erases, 1);
  ASSERT_NE(uiDataAc_FindControlNode(front), nullptr);
  const CONTROLDEF row{1187, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
  // Each erase captures anew; what lies behind the picture is the
  // picture's own area in the window layer, which the page's erase reaches.
  struct Step {
    const char* what;
    UINT message;
    int erases, paints;
  } steps[] = {{"activation: the area behind the picture erased once", WM_NOTIFY, 1, 1},
               {"a refresh: the picture alone", UIM_REFRESH, 0, 1},
               {"another refresh", UIM_REFRESH, 0, 1}};
  NMHDR active{};
  active.code = static_cast<UINT>(PSN_SETACTIVE);
  for (const Step& s : steps) {
    g_erases = g_paints = 0;
    const CONTROLDATANODE* before = uiDataAc_FindControlNode(front);
    // The handle of the captured background before the message. A refresh must leave this very
    // handle in place, because capturing again would copy the picture itself along with what lies
    // behind it.
    const HANDLE kept = before ? before->objects[0] : nullptr;
    e.Message(row, s.message, s.message == WM_NOTIFY ? reinterpret_cast<LPARAM>(&active) : 0);
    UpdateWindow(e.owner);
    EXPECT_EQ(g_erases, s.erases) << s.what;
    EXPECT_EQ(g_paints, s.paints) << s.what;
    const CONTROLDATANODE* after = uiDataAc_FindControlNode(front);
    ASSERT_NE(after, nullptr);
    // Compared only where no erase was expected. After an erase a new capture is made, and its
    // handle says nothing, since a freed value may be given out again.
    if (!s.erases) {
      EXPECT_EQ(after->objects[0], kept) << s.what;  // the same captured copy
    }
  }
}

// Empties the list of parts and leaves the rest of the model as it is, so the picture builds with
// status 0 and no entries.
void NoParts(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); d['records']['9']=[]\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".py") << edit;
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

TEST(PictureEngine, AnEmptyListDrawsTheBackgroundOnly) {
  Env e(NoParts);
  ASSERT_TRUE(e.ready);
  HWND front = e.Picture(1187, 130, 120);
  WORD status = 99;
  EXPECT_TRUE(PartXs(e, front, 1187, &status).empty());
  EXPECT_EQ(status, 0);
  const PelFrame shot = e.Shot(front);
  // Gathering the pixels into a set reduces the whole shot to its distinct colours; exactly one,
  // the button face, may be left.
  const std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
  EXPECT_EQ(colours, std::set<uint32_t>{GetSysColor(COLOR_BTNFACE)});
  // Nothing drawn directly either, and a null list is refused.
  PICTUREITEM* none = uiBitmap_AllocPictureList(0);
  // An empty list is a success with nothing to draw, a null one an error: 0 here and 1 on the next
  // line.
  EXPECT_EQ(uiBitmap_DrawPictureList(TzPD_GetResourceModule(), front, none, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(uiBitmap_DrawPictureList(TzPD_GetResourceModule(), front, nullptr, nullptr, 1, 1, 0), 1);
  uiBitmap_FreePictureList(none);
}

TEST(PictureEngine, MagentaShowsTheBackground) {
  Env e;
  ASSERT_TRUE(e.ready);
  HWND fixed = e.Picture(5435, 40, 24);
  // Bitmap 226: magenta corners, its colour inside, its number in white.
  const PelFrame shot = e.Shot(fixed);
  EXPECT_EQ(shot.pixels[0], GetSysColor(COLOR_BTNFACE));
  // The pixel at x 4, y 6 lies inside the bitmap's coloured area, so it shows that something was
  // drawn; the corner above would look the same on an empty control.
  EXPECT_NE(shot.pixels[static_cast<size_t>(6) * shot.width + 4], GetSysColor(COLOR_BTNFACE));
  for (uint32_t p : shot.pixels) ASSERT_NE(p, 0xFF00FFu);
  // The mask of a bitmap: white exactly where it is magenta.
  HDC dc = GetDC(fixed);
  // Made from the window's DC, not from the memory DC: a new memory DC holds a monochrome bitmap,
  // and one compatible with it would lose the colours that are about to be set.
  HBITMAP b = CreateCompatibleBitmap(dc, 2, 1);
  HDC m = CreateCompatibleDC(dc);
  HGDIOBJ was = SelectObject(m, b);
  SetPixelV(m, 0, 0, RGB(255, 0, 255));
  // Nearly magenta, yet it must count as part of the picture: only the exact colour is
  // transparent.
  SetPixelV(m, 1, 0, RGB(254, 1, 250));
  // A bitmap can be selected into one DC at a time, so it is released before the mask function
  // gets it.
  SelectObject(m, was);
  HBITMAP mask = uiBitmap_MakeTransparencyMask(dc, b, 2, 1);
  ASSERT_NE(mask, nullptr);
  was = SelectObject(m, mask);
  EXPECT_EQ(GetPixel(m, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m, 1, 0), RGB(0, 0, 0));
  SelectObject(m, was);
  DeleteDC(m);
  DeleteObject(mask);
  DeleteObject(b);
  ReleaseDC(fixed, dc);
}

TEST(PictureEngine, CheckedBitmapsAndModelPicture) {
  struct Row {
    const char* what;
    // The sizes sit at the limits. Two pixels of 24 bits need a padded row of 8, so 48 bytes hold
    // one row and not two. At 8 bits a colour count of 0 means 256, a table of 1024 bytes. Sixteen
    // colours need 64 bytes, and the row that gives 60 is refused.
    DWORD size, bits, width, height, colours, bytes;
    int ok;
  } rows[] = {{"24 bits, rows inside", 40, 24, 2, 1, 0, 48, 1},     {"a short header", 12, 24, 2, 1, 0, 48, 0},
              {"16 bits", 40, 16, 2, 1, 0, 48, 0},                  {"rows past the end", 40, 24, 2, 2, 0, 48, 0},
              {"8 bits, 256 colours", 40, 8, 4, 1, 0, 40 + 1024 + 4, 1}, {"8 bits, 257 colours", 40, 8, 4, 1, 257, 2000, 0},
              {"4 bits, table cut", 40, 4, 2, 1, 16, 40 + 60, 0},   {"24 bits with a table", 40, 24, 1, 1, 2, 60, 0}};
  for (const Row& r : rows) {
    // Has exactly as many bytes as the row claims. The full header is copied in below whatever
    // size it declares, so no row may give fewer than 40.
    std::vector<BYTE> dib(r.bytes);
    BITMAPINFOHEADER h{};
    h.biSize = r.size;
    h.biWidth = static_cast<LONG>(r.width);
    h.biHeight = static_cast<LONG>(r.height);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(r.bits);
    h.biClrUsed = r.colours;
    std::memcpy(dib.data(), &h, sizeof h);
    EXPECT_EQ(uiBitmap_CheckDib(dib.data(), dib.size(), nullptr, nullptr), r.ok) << r.what;
  }
  Env e;
  ASSERT_TRUE(e.ready);
  HWND about = e.Picture(1217, 120, 60);
  PICTUREITEM* items = nullptr;
  HPALETTE palette = nullptr;
  ASSERT_EQ(uiBitmap_LoadModelPicture(TzPD_GetResourceModule(), about, e.page, &items, &palette), 0);
  BITMAP b{};
  GetObjectW(items[0].bitmap, sizeof b, &b);
  // The picture is made to the size of its control, 120 x 60 as created above.
  EXPECT_EQ(b.bmWidth, 120);
  EXPECT_EQ(b.bmHeight, 60);
  uiBitmap_FreePictureList(items);
}

// ---------------------------------------------------------------- colour adjustment

struct Sample {
  Env& e;
  explicit Sample(Env& env) : e(env) {}
  // The sheet keeps the sample as a plain pointer. It is null when preparing was refused, so it
  // may be followed only after a success.
  LCCSAMPLE* Get() { return static_cast<LCCSAMPLE*>(e.sheet.colourSample); }
  // Answers the colour table as recoloured for the present settings: the 256 entries of 4 bytes
  // behind the 40 byte header. Preparing comes first, then building, and the bytes are copied out
  // before the sample is released. A failure gives an empty vector, which is why callers check the
  // size before indexing.
  std::vector<BYTE> Table(HWND control) {
    PICTUREITEM* items = nullptr;
    HPALETTE palette = nullptr;
    std::vector<BYTE> out;
    if (uiBmpLCC_PrepareSample(TzPD_GetResourceModule(), e.page) != 0) return out;
    if (uiBmpLCC_BuildColourPicture(TzPD_GetResourceModule(), control, e.page, 1282, e.settings(), &items,
                                    &palette) == 0)
      out.assign(Get()->copy + 40, Get()->copy + 40 + 4 * 256);
    if (palette) DeleteObject(palette);
    uiBitmap_FreePictureList(items);
    uiBmpLCC_ReleaseSample(e.page);
    return out;
  }
};

TEST(ColourAdjustment, RangesModesAndGoldens) {
  Env e;
  ASSERT_TRUE(e.ready);
  HWND control = e.Picture(1282, 96, 64);
  Sample s(e);
  size_t size = 0;
  const auto* dib = static_cast<const BYTE*>(uiBmpGrp_LockBitmapResource(TzPD_GetResourceModule(), 373, &size));
  ASSERT_NE(dib, nullptr);
  // The table of the untouched resource, copied to serve as the measure for every comparison
  // below.
  const std::vector<BYTE> own(dib + 40, dib + 40 + 4 * 256);
  for (WORD id = 274; id <= 285; ++id) ASSERT_TRUE(e.Set(id, 0));
  ASSERT_TRUE(e.Set(270, 0) && e.Set(1314, 0));
  std::vector<PelFrame> shots;
  EXPECT_EQ(s.Table(control), own);  // all adjustments 0: the sample's own colours
  shots.push_back(e.Shot(control));
  // Colour mode 1: grey, saturation ignored, lightness still applied.
  ASSERT_TRUE(e.Set(270, 1));
  const std::vector<BYTE> grey = s.Table(control);
  ASSERT_EQ(grey.size(), own.size());
  // Equal blue, green and red make a grey. Only entries 2 to 127 are looked at, the range that the
  // recolouring changes.
  for (int i = 2; i < 128; ++i) EXPECT_TRUE(grey[4 * i] == grey[4 * i + 1] && grey[4 * i + 1] == grey[4 * i + 2]) << i;
  // Cast to WORD first because Set compares what it reads back: -60 becomes 65476, which a 16-bit
  // item returns, while a direct cast to 64 bits would give a far larger number.
  ASSERT_TRUE(e.Set(278, static_cast<uint64_t>(static_cast<WORD>(-60))));
  EXPECT_EQ(s.Table(control), grey);
  shots.push_back(e.Shot(control));
  ASSERT_TRUE(e.Set(274, 40));
  EXPECT_NE(s.Table(control), grey);
  shots.push_back(e.Shot(control));
  // Flag 1314: the three kinds of content, entries 2 to 127 only.
  ASSERT_TRUE(e.Set(270, 0) && e.Set(1314, 1) && e.Set(275, 30) && e.Set(276, static_cast<uint64_t>(static_cast<WORD>(-30))) &&
              e.Set(285, 50));
  const std::vector<BYTE> split = s.Table(control);
  ASSERT_EQ(split.size(), own.size());
  // These entries lie outside the recoloured range, two before it and three from 128 on, and must
  // keep all four bytes.
  for (int i : {0, 1, 128, 200, 255}) EXPECT_EQ(std::memcmp(&split[4 * i], &own[4 * i], 4), 0) << i;
  // Both ends of the range and the neighbours 97 and 98, 113 and 114 must all have changed. Only
  // the three colour bytes count, as the fourth carries none.
  for (int i : {2, 97, 98, 113, 114, 127}) EXPECT_NE(std::memcmp(&split[4 * i], &own[4 * i], 3), 0) << i;
  shots.push_back(e.Shot(control));
  ExpectGolden(e, "pictures_colour.png", Montage(shots));
  // The matrix is the rendering core's: lightness 40 on (10, 20, 30).
  ColorAdjustMatrix m{};
  ASSERT_EQ(ColorMath_BuildAdjustMatrix(&m, 40, 0, 0), 0);
  BYTE triple[3] = {10, 20, 30};
  ColorMath_ApplyMatrix(&m, triple, triple, 1);
  // Lightness 40 adds 20 to these channels, 10 to 30 and 30 to 50. Source and target are the same
  // buffer, so the function is also used in place.
  EXPECT_EQ(triple[0], 30);
  EXPECT_EQ(triple[2], 50);
}

// A sample the recolouring cannot take: not 8 bits, or fewer than 128
// colours, whose table entries 2 to 127 it would write past.
std::string SampleModule(const std::string& dir, WORD bits, DWORD colours) {
  const LONG w = 8, h = 2;
  // Rows are padded to four bytes: 8 pixels take 4 bytes at 4 bits and 8 bytes at 8 bits.
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  std::string dib(40 + 4 * colours + stride * h, '\0');
  BITMAPINFOHEADER hd{};
  hd.biSize = 40;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = bits;
  hd.biClrUsed = colours;
  std::memcpy(dib.data(), &hd, sizeof hd);
  // The 14 bytes of the file header come before everything. With 8 bits and 100 colours the pixels
  // start at 14 + 40 + 400 = 454 and the file is 470 bytes long.
  const DWORD offset = 14 + static_cast<DWORD>(40 + 4 * colours), total = 14 + static_cast<DWORD>(dib.size());
  std::string file = "BM";
  // Two letters, the total size, four reserved zero bytes and the offset make those 14 bytes. The
  // numbers are copied as they lie in memory, which fits the format on a little-endian machine.
  file.append(reinterpret_cast<const char*>(&total), 4).append(4, '\0').append(reinterpret_cast<const char*>(&offset), 4);
  std::ofstream(dir + "/sample.bmp", std::ios::binary) << file << dib;
  // The name has no folder, since the resource script is written into the same one as the bitmap.
  return "373 BITMAP \"sample.bmp\"\n";
}

TEST(ColourAdjustment, ASampleWithoutRoomForItsRangesGivesNoPicture) {
  // 128 colours is the least that holds entry 127, so the third case passes where 100 colours and
  // the 4-bit sample are refused.
  for (const auto& [bits, colours] : {std::pair<WORD, DWORD>{4, 16}, {8, 100}, {8, 128}}) {
    SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(colours) + " colours");
    // The names are captured by copies of their own because C++17 does not let a lambda capture
    // structured bindings directly.
    Env e({}, [bits = bits, colours = colours](const std::string& dir) { return SampleModule(dir, bits, colours); });
    ASSERT_TRUE(e.ready);
    HWND control = e.Picture(1282, 8, 2);
    const WORD status = uiBmpLCC_PrepareSample(TzPD_GetResourceModule(), e.page);
    EXPECT_EQ(status, colours >= 128 && bits == 8 ? 0 : 5);
    EXPECT_EQ(e.sheet.colourSample != nullptr, status == 0);
    PICTUREITEM* items = nullptr;
    HPALETTE palette = nullptr;
    // With no sample on the sheet the build has to refuse with 6, and the calls below must cope
    // with a null list and no sample.
    EXPECT_EQ(uiBmpLCC_BuildColourPicture(TzPD_GetResourceModule(), control, e.page, 1282, e.settings(), &items,
                                          &palette),
              status == 0 ? 0 : 6);
    if (palette) DeleteObject(palette);
    uiBitmap_FreePictureList(items);
    uiBmpLCC_ReleaseSample(e.page);
  }
}

// ---------------------------------------------------------------- state icons

TEST(PictureEngine, StateIconsByPosition) {
  // The icon follows from item 437, item 267 and the control. In rows where nothing is found the
  // icon is not compared.
  struct Row {
    BYTE item437;
    WORD item267;
    INT control, icon;
    int found;
  } rows[] = {{0, 0, 1199, 358, 1}, {2, 2, 1199, 997, 1}, {3, 8, 1199, 996, 1}, {1, 5, 1205, 372, 1},
              {0, 6, 1205, 367, 1}, {0, 9, 1199, 0, 0},   {0, 1, 1508, 0, 0}};
  for (const Row& r : rows) {
    INT icon = 0;
    EXPECT_EQ(uiBitmap_LookupPositionIcon(r.item437, r.item267, r.control, &icon), r.found) << r.control;
    if (r.found) {
      EXPECT_EQ(icon, r.icon) << r.control << " " << r.item267;
    }
  }
  Env e;
  ASSERT_TRUE(e.ready);
  // Created directly, not through Picture: SS_ICON is what lets a static control keep an icon and
  // answer STM_GETICON.
  HWND c = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 32, 32, e.page,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(1199)), nullptr, nullptr);
  ASSERT_TRUE(e.Set(437, 0) && e.Set(267, 1));
  EXPECT_EQ(uiBitmap_SetStateIcon(TzPD_GetResourceModule(), e.page, e.settings(), e.printerData(), 1199), 0);
  const LRESULT shown = SendMessageW(c, STM_GETICON, 0, 0);
  EXPECT_NE(shown, 0);
  // Item 267 outside 0 to 8 leaves the icon as it is.
  ASSERT_TRUE(e.Set(267, 9) || TzDM_GetItemValue(e.settings(), e.printerData(), 267, 8) == 9);
  // Refused with 1, and the next line confirms that the icon set before is still the one shown.
  EXPECT_EQ(uiBitmap_SetStateIcon(TzPD_GetResourceModule(), e.page, e.settings(), e.printerData(), 1199), 1);
  EXPECT_EQ(SendMessageW(c, STM_GETICON, 0, 0), shown);
  // 1508 and 1531 by flag 1291 and item 322.
  ASSERT_TRUE(e.Set(1291, 1) && e.Set(322, 0));
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_ICON, 50, 10, 32, 32, e.page,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(1531)), nullptr, nullptr);
  EXPECT_EQ(uiBitmap_SetStateIcon(TzPD_GetResourceModule(), e.page, e.settings(), e.printerData(), 1531), 0);
  // The page's end takes the last icons back.
  for (INT id : {1199, 1531}) {
    const CONTROLDEF row{id, 0, nullptr, 0, uiBitmap_PictureHandler, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
    // Only the handler is told of the end; the windows themselves still exist, so they can be
    // asked whether their icon is gone.
    e.Message(row, WM_DESTROY, 0);
    EXPECT_EQ(SendDlgItemMessageW(e.page, id, STM_GETICON, 0, 0), 0) << id;
  }
}

// ---------------------------------------------------------------- templates

SIZE BitmapSize(HBITMAP b) {
  BITMAP info{};
  GetObjectW(b, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

SIZE ResourceSize(INT id, bool icon = false) {
  HMODULE res = TzPD_GetResourceModule();
  HBITMAP b = icon ? reinterpret_cast<HBITMAP>(LoadIconW(res, MAKEINTRESOURCEW(id)))
                   : LoadBitmapW(res, MAKEINTRESOURCEW(id));
  // A resource that does not load counts as 9999 x 9999, which no control is large enough for, so
  // a missing picture fails the test and does not slip through as size 0.
  const SIZE s = b ? BitmapSize(b) : SIZE{9999, 9999};
  if (b) DeleteObject(b);
  return s;
}

// Widens each direction on its own, so the result may join the right edge of one picture with the
// bottom of another.
void Grow(SIZE& s, LONG right, LONG bottom) {
  s.cx = std::max(s.cx, right);
  s.cy = std::max(s.cy, bottom);
}

// How far the layout picture's places reach right and down, over settings
// drawn from every value its keys and layers tell apart.
SIZE LayoutReach() {
  // Keeps the size of each bitmap after its first use, so the many draws below load a resource
  // just once.
  std::map<INT, SIZE> sizes;
  SIZE reach{0, 0};
  // A fixed start gives the same settings on every run. Each pick moves the seed on, so adding or
  // reordering picks changes all later draws.
  uint32_t seed = 58;
  auto pick = [&seed](std::initializer_list<INT> values) {
    // The product wraps at 32 bits. The low 8 bits are dropped because in such a generator they
    // repeat soonest. The first step gives 58 * 1664525 + 1013904223 = 1110446673, shifted
    // 4337682, and modulo 3 that is 0, so item294 begins with 0.
    seed = seed * 1664525u + 1013904223u;
    return values.begin()[(seed >> 8) % values.size()];
  };
  // The values below allow over three billion combinations, so these draws are a sample of them,
  // not a full walk.
  for (int n = 0; n < 200000; ++n) {
    LAYOUTSETTINGS r{};
    r.orientation = 1;
    r.item265 = 7;
    r.item294 = pick({0, 1, 2});
    r.shownOrientation = pick({1, 2});
    r.collate = pick({0, 1});
    r.item388 = pick({0, 3});
    r.duplex = pick({1, 2, 3});
    r.item270 = pick({0, 1, 2, 3, 4});
    r.pagesPerSheet = pick({1, 2, 4, 8});
    r.pageOrder = pick({0, 1, 2, 3, 4, 5, 6});
    r.item321 = pick({0, 1, 2});
    r.tileGrid = pick({0x202, 0x303, 0x404, 0x505});
    r.flag1285 = pick({0, 1});
    r.text297[0] = static_cast<WCHAR>(pick({0, 'T'}));
    r.item320 = pick({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    r.item341 = pick({0, 1, 2, 3, 4, 5, 6});
    r.paperSize = pick({8, 9, 12, 13, 5});
    r.item322 = pick({0, 1});
    r.flag1290 = pick({0, 1});
    r.item437 = pick({0, 1, 2, 3});
    LAYOUTPART parts[32];
    size_t count = 0;
    // Combinations the composer refuses have no picture and add nothing to the reach.
    if (uiBmpLay_Compose(&r, parts, 32, &count) != 0) continue;
    for (size_t i = 0; i < count; ++i) {
      auto it = sizes.find(parts[i].bitmap);
      if (it == sizes.end()) it = sizes.emplace(parts[i].bitmap, ResourceSize(parts[i].bitmap)).first;
      Grow(reach, parts[i].x + it->second.cx, parts[i].y + it->second.cy);
    }
  }
  return reach;
}

// The picture controls of the page templates are as large as their
// pictures and lie over no other control of their template.
TEST(PictureControls, TemplatesHoldTheirWholePictures) {
  Env e;
  ASSERT_TRUE(e.ready);
  const SIZE layout = LayoutReach();
  // Guards the later comparisons: if every draw were refused the reach would be 0 x 0, and any
  // control would pass as large enough.
  EXPECT_GT(layout.cx, 100);
  // The fixture model's parts all shown: the printer at its widest.
  SIZE printer{0, 0};
  {
    HWND probe = e.Picture(1187, 10, 10);
    for (const Setting& s : std::vector<Setting>{{13, 1}, {4097, 1}, {4098, 1}, {4099, 1}, {4100, 1}, {7, 2}, {16, 2}})
      ASSERT_TRUE(e.Set(s.item, s.value)) << s.item;
    PICTUREITEM* items = nullptr;
    ASSERT_EQ(uiBmpHW_BuildHardwarePicture(probe, e.page, 1187, e.settings(), e.printerData(), &items), 0);
    int parts = 0;
    for (PICTUREITEM* i = items; i && i->bitmap; ++i, ++parts) {
      const SIZE b = BitmapSize(i->bitmap);
      Grow(printer, i->x + b.cx, i->y + b.cy);
    }
    uiBitmap_FreePictureList(items);
    // Fixes how many parts were measured; with fewer, the printer's extent could come out too
    // small and the control checks would prove less.
    EXPECT_EQ(parts, 6);
  }
  LONG modelWidth = 0, modelHeight = 0;
  DREC_BITMAP* model = DAccess_LoadModelBitmap(e.model.data->main, e.model.data->sub, &modelWidth, &modelHeight);
  ASSERT_TRUE(model);
  // The bitmap was loaded only for its width and height and is given back at once. The release
  // takes the address of an untyped pointer, hence the copy.
  void* gone = model;
  DAccess_FreeRecord(&gone, 12);
  SIZE group{0, 0}, level{0, 0};
  // The largest of all the states is taken, as one control has to hold whichever is shown.
  for (INT id : {5237, 5238}) Grow(group, ResourceSize(id).cx, ResourceSize(id).cy);
  for (INT id = 5270; id <= 5325; ++id) Grow(level, ResourceSize(id).cx, ResourceSize(id).cy);
  const SIZE face = ResourceSize(358, true);
  struct Row {
    bool ui;  // a page of the module, else a dialog of the resources
    INT templateId, control;
    SIZE picture;
  } rows[] = {
      {true, 520, 1186, layout},           {true, 520, 1187, printer},
      {true, 520, 1105, ResourceSize(1013)}, {true, 520, 1762, ResourceSize(1016)},
      {true, 520, 1763, ResourceSize(1012)}, {true, 521, 1186, layout},
      {true, 521, 1187, printer},          {true, 505, 1282, ResourceSize(373)},
      {true, 502, 5454, ResourceSize(5455)}, {true, 529, 5231, group},
      {true, 529, 5232, level},            {false, 534, 1556, layout},
      {false, 509, 1100, ResourceSize(5359)}, {false, 509, 1102, ResourceSize(5360)},
      {false, 508, 1199, face},            {false, 508, 1205, face},
      {false, 510, 1217, SIZE{modelWidth, modelHeight}},
      {false, 519, 5196, ResourceSize(5210, true)}, {false, 519, 5197, ResourceSize(5205, true)},
      {false, 519, 5198, ResourceSize(5204, true)}, {false, 531, 1645, ResourceSize(893, true)},
      {false, 531, 1646, ResourceSize(891, true)}, {false, 931, 1661, ResourceSize(876, true)},
      {false, 931, 1662, ResourceSize(882, true)}, {false, 931, 1663, ResourceSize(884, true)},
      {false, 931, 1664, ResourceSize(880, true)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.templateId) + " " + std::to_string(r.control));
    // With the plain procedure no handler moves or fills the controls, so what is measured is the
    // template itself.
    HWND d = CreateDialogParamW(r.ui ? e.ui : TzPD_GetResourceModule(), MAKEINTRESOURCEW(r.templateId), e.owner,
                                PlainDialog, 0);
    ASSERT_TRUE(d);
    HWND c = GetDlgItem(d, r.control);
    ASSERT_TRUE(c);
    RECT client{};
    GetClientRect(c, &client);
    // The client area is measured because a border would take room from the picture.
    EXPECT_GE(client.right, r.picture.cx);
    EXPECT_GE(client.bottom, r.picture.cy);
    RECT mine{}, dialog{};
    GetWindowRect(c, &mine);
    GetClientRect(d, &dialog);
    // The corner is converted to the dialog's client coordinates, since a control that is large
    // enough may still be cut off by the dialog's edge.
    POINT corner{mine.right, mine.bottom};
    ScreenToClient(d, &corner);
    EXPECT_LE(corner.x, dialog.right);
    EXPECT_LE(corner.y, dialog.bottom);
    for (HWND o = GetWindow(d, GW_CHILD); o; o = GetWindow(o, GW_HWNDNEXT)) {
      RECT theirs{};
      GetWindowRect(o, &theirs);
      // Edges that merely touch do not count: with mine ending at 100 and theirs starting at 100
      // the test 100 < 100 fails.
      const bool over = theirs.left < mine.right && mine.left < theirs.right && theirs.top < mine.bottom &&
                        mine.top < theirs.bottom;
      // The About dialog's texts are drawn over its picture.
      const bool aboutText = r.templateId == 510 && (GetDlgCtrlID(o) == 5149 || GetDlgCtrlID(o) == 5600 ||
                                                    GetDlgCtrlID(o) == 5150 || GetDlgCtrlID(o) == 1792);
      // A group box frames the pictures that lie wholly inside it.
      WCHAR kind[16] = {};
      GetClassNameW(o, kind, 16);
      const bool framing = std::u16string(kind) == u"Button" &&
                           (GetWindowLongPtrW(o, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && theirs.left <= mine.left &&
                           theirs.top <= mine.top && mine.right <= theirs.right && mine.bottom <= theirs.bottom;
      // The walk over the siblings also meets the control itself, which naturally covers its own
      // area and is let through.
      EXPECT_TRUE(o == c || aboutText || framing || !over) << "over control " << GetDlgCtrlID(o);
    }
    DestroyWindow(d);
  }
}

// The margins and feed direction dialogs' icon files are icons that
// ImageMagick reads at 32 x 32, each drawn in a few colours, and the
// resources load them at that size.
TEST(PictureControls, DialogIconFilesReadElsewhere) {
  Env e;
  ASSERT_TRUE(e.ready);
  std::vector<INT> ids = {875, 1001, 1002, 1003, 1004, 1005};
  for (INT id = 885; id <= 898; ++id) ids.push_back(id);
  for (INT id = 5204; id <= 5213; ++id) ids.push_back(id);
  for (INT id : ids) {
    char name[32];
    // The number is padded to four digits, so 875 becomes ico0875.ico.
    std::snprintf(name, sizeof name, "ico%04d.ico", id);
    const std::string file = std::string(PEL_SOURCE_DIR) + "/driver/res/pictures/" + name;
    // The tool writes the format once for each image in a file, so the exact match also demands
    // that each icon file holds a single image.
    EXPECT_EQ(Shell("identify -format '%m %w %h' '" + file + "' 2>&1"), "ICO 32 32") << name;
    const std::string colours = Shell("convert '" + file + "' -format %k info: 2>&1");
    // %k is the number of distinct colours. An error message turns into 0 and fails the check as
    // well.
    EXPECT_GE(std::atoi(colours.c_str()), 4) << name << ": " << colours;
    EXPECT_EQ(ResourceSize(id, true).cx, 32) << name;
  }
}

}  // namespace pictures_test
