// The stamp preview in statics 1451 and 1453 of a page of the test's own:
// portrait, landscape and grey previews against golden PNGs, each checked by
// ImageMagick (the size, the stamp colour's pixels inside the page picture
// and around the place the settings name, none elsewhere), a stamp without
// text drawing the page alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "ddd_env.h"
#include "uiDataAc.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiSetDat.h"
#include "uiStamp.h"
#include "platform/present.h"
#include "platform/winmodule.h"
#include "platform/winuser.h"

namespace stamp_preview_test {

namespace fs = std::filesystem;

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

constexpr int kSide = 165;

// A page of the module over the fixture model's default settings, the
// shipped resource module found as the driver finds it, with the two
// preview statics subclassed as their handler does at WM_INITDIALOG.
struct Env {
  DddFixture f{"7905"};
  OpenModel model{f};
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  HMODULE self = nullptr, ui = nullptr;
  HWND owner = nullptr, page = nullptr;
  SHEETDATA sheet{};
  PAGERECORD* record = nullptr;
  bool ready = false;

  Env() {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    const std::u16string path = f.wide(f.dir() + "/pelrender.dll");
    self = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(self, path.c_str());
    ui = LoadLibraryA(PEL_UI_MODULE);
    owner = CreateWindowExW(0, u"Static", u"stamp", WS_POPUP, 0, 0, 480, 360, nullptr, nullptr, nullptr, nullptr);
    page = ui ? CreateDialogParamW(ui, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
    UISETDAT pair{job.data(), pd.data()};
    const bool defaults = model.data && CdmDdm_BuildDefaults(model.data, job.data(), pd.data(), u"P");
    sheet.dataFile = model.data;
    sheet.access = uiDataAc_Create(nullptr, 0);
    record = defaults ? uiLParam_Create(nullptr, &sheet, &pair, nullptr) : nullptr;
    if (page && record) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    if (page) {
      SetWindowPos(page, nullptr, 0, 0, 470, 350, SWP_NOZORDER);
      ShowWindow(page, SW_SHOW);
      for (INT id : {UI_STAMP_PAGE_PREVIEW, UI_STAMP_EDITOR_PREVIEW}) {
        if (HWND old = GetDlgItem(page, id)) DestroyWindow(old);
        CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, id == UI_STAMP_PAGE_PREVIEW ? 10 : 200, 10, kSide,
                        kSide, page, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        Message(id, WM_INITDIALOG);
      }
    }
    if (owner) ShowWindow(owner, SW_SHOW);
    ready = !ec && f.ok() && TzPD_GetResourceModule() && page && record;
  }
  ~Env() {
    if (owner) DestroyWindow(owner);
    uiLParam_Destroy(&record);
    uiDataAc_Destroy(sheet.access);
    if (ui) FreeLibrary(ui);
    TzPD_ReleaseModulePaths();
    if (self) FreeLibrary(self);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  void* settings() { return record->current.settings; }
  bool Set(WORD id, uint64_t v) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(id, settings(), nullptr, &type, &size, &cell) != DMITEM_OK) return false;
    const INT value = static_cast<INT>(v);
    const BYTE byte = static_cast<BYTE>(v);
    const WORD word = static_cast<WORD>(v);
    const void* p = size == 1 ? static_cast<const void*>(&byte) : size == 2 ? static_cast<const void*>(&word) : &value;
    if (TzDM_SetItem(id, settings(), nullptr, type, size, p) != DMITEM_OK) return false;
    uint64_t back = 0;
    return TzDM_GetItem(id, settings(), nullptr, &type, &size, &back) == DMITEM_OK &&
           CdmDdm_ItemValueToInt(type, &back) == value;
  }
  bool SetText(WORD id, const WCHAR* text) {
    const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return TzDM_SetItem(id, settings(), nullptr, 6, bytes, &text) == DMITEM_OK;
  }
  LRESULT Message(INT id, UINT message) {
    const CONTROLDEF row{id, 0, nullptr, 0, uiStamp_PreviewHandler, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
    UIMSGINFO info{};
    uiMsgInf_Init(&info, page, nullptr, 17, static_cast<INT>(message));
    info.settings = settings();
    info.dataFile = model.data;
    return uiStamp_PreviewHandler(&info, message, 0, 0, &row, nullptr);
  }
  // The control's pixels after the refresh, as the window layer composes them.
  PelFrame Shot(INT id) {
    Message(id, UIM_REFRESH);
    HWND control = GetDlgItem(page, id);
    UpdateWindow(control);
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

// The stamp of the example: "CONFIDENTIAL" in colour 3 (0x00CCFF),
// 48 points of DejaVu Sans at 600 dpi, placed at the centre.
bool Stamp(Env& e, INT orientation, INT frame, INT angle, const WCHAR* text = u"CONFIDENTIAL") {
  const std::pair<WORD, uint64_t> numbers[] = {{7, orientation}, {20, 600},  {301, 0x0000CCFF},         {302, frame},
                                               {303, 0x202},     {306, 48},  {307, 400},                {308, 0},
                                               {311, static_cast<uint64_t>(angle * 10)}, {319, 0}, {1287, 0},
                                               {1288, 0},        {270, 0}};
  bool ok = e.SetText(297, u"Secret") && e.SetText(299, text) && e.SetText(305, u"DejaVu Sans");
  for (auto [item, value] : numbers) {
    const bool set = e.Set(item, value);
    EXPECT_TRUE(set) << item;
    ok = ok && set;
  }
  return ok;
}

// What ImageMagick finds of one colour: "count x0 y0 x1 y1" of its bounding box, "0" for none.
std::string Ink(const std::string& png, const std::string& colour) {
  const std::string count =
      Shell("convert '" + png + "' -fill white +opaque '" + colour + "' -fill black -opaque '" + colour +
            "' -negate -format '%[fx:int(mean*w*h+0.5)]' info: 2>&1");
  if (count == "0") return "0";
  const std::string box = Shell("convert '" + png + "' -fill white +opaque '" + colour +
                                "' -trim -format '%w %h %X %Y' info: 2>&1");
  std::istringstream in(box);
  int w = 0, h = 0, x = 0, y = 0;
  in >> w >> h >> x >> y;
  return count + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) + " " +
         std::to_string(y + h);
}

void ExpectGolden(Env& e, const std::string& name, const PelFrame& frame) {
  const std::string mine = e.f.root() + "/../" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
  ASSERT_TRUE(pel_write_png(frame, mine));
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(ReadFile(mine) == ReadFile(golden)) << name << " differs from the golden picture";
  EXPECT_EQ(Shell("identify -format '%w %h' '" + golden + "' 2>&1"),
            std::to_string(kSide) + " " + std::to_string(kSide));
}

struct Box {
  int x0, y0, x1, y1;
};

// The stamp's ink inside the page picture, its box centred on the page
// within 2 pixels, and nothing of that colour elsewhere.
void ExpectCentred(const std::string& ink, Box page) {
  std::istringstream in(ink);
  int count = 0;
  Box b{};
  in >> count >> b.x0 >> b.y0 >> b.x1 >> b.y1;
  ASSERT_GT(count, 20) << ink;
  EXPECT_TRUE(b.x0 >= page.x0 && b.y0 >= page.y0 && b.x1 <= page.x1 && b.y1 <= page.y1) << ink;
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, (page.x0 + page.x1) / 2.0, 2.0) << ink;
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, (page.y0 + page.y1) / 2.0, 2.0) << ink;
}

TEST(StampPreview, PortraitLandscapeAndGrey) {
  Env e;
  ASSERT_TRUE(e.ready);
  const Box tall{42, 7, 148, 158}, wide{7, 42, 158, 148};
  struct Row {
    const char* name;
    INT id, orientation, frame, angle, grey;
    Box page;
  } rows[] = {
      {"stamp_preview_portrait.png", UI_STAMP_EDITOR_PREVIEW, 1, 1, 0, 0, tall},
      {"stamp_preview_landscape.png", UI_STAMP_PAGE_PREVIEW, 2, 2, 45, 0, wide},
      {"stamp_preview_grey.png", UI_STAMP_EDITOR_PREVIEW, 1, 2, 45, 1, tall},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Stamp(e, row.orientation, row.frame, row.angle) && e.Set(270, row.grey));
    ExpectGolden(e, row.name, e.Shot(row.id));
    const std::string golden = std::string(PEL_UI_TESTDATA) + "/" + row.name;
    // Colour 3, or its grey ((255 + 0) x 85 + 204 x 86) / 256 = 153.
    const std::string yellow = Ink(golden, "#FFCC00"), grey = Ink(golden, "#999999");
    ExpectCentred(row.grey ? grey : yellow, row.page);
    EXPECT_EQ(row.grey ? yellow : "0", "0");
    if (row.grey) {
      // Nothing of colour: every pixel's saturation is 0.
      EXPECT_EQ(Shell("convert '" + golden + "' -colorspace HSL -channel G -separate -format '%[max]' info: 2>&1"),
                "0");
    }
    // The page picture's white is there; outside it the control's background only.
    EXPECT_NE(Ink(golden, "#FFFFFF"), "0");
  }
}

// No text, or no name, draws the page alone; a resolution of 0 (no scale
// for the preview) draws no stamp.
TEST(StampPreview, NothingToDrawLeavesNoInk) {
  Env e;
  ASSERT_TRUE(e.ready);
  struct Row {
    const char* what;
    const WCHAR *name, *text;
    INT resolution;
    bool ink, page;
  } rows[] = {
      {"a stamp", u"Secret", u"CONFIDENTIAL", 600, true, true},
      {"no text", u"Secret", u"", 600, false, true},
      {"no name", u"", u"CONFIDENTIAL", 600, false, true},
      {"resolution 0", u"Secret", u"CONFIDENTIAL", 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(Stamp(e, 1, 1, 0, row.text) && e.SetText(297, row.name) && e.Set(20, row.resolution));
    const PelFrame shot = e.Shot(UI_STAMP_EDITOR_PREVIEW);
    int ink = 0;
    for (uint32_t p : shot.pixels) ink += p == 0xFFCC00;
    EXPECT_EQ(ink > 20, row.ink) << ink;
    EXPECT_EQ(ink == 0, !row.ink) << ink;
    // The page picture's white sheet, away from the stamp.
    if (row.page) {
      EXPECT_EQ(shot.pixels[static_cast<size_t>(30) * kSide + 60], 0xFFFFFFu);
    }
  }
}

}  // namespace stamp_preview_test
