// The colour palette page (tab 16) of a model that shows it, on the real
// module with the driver's resources: the swatches' colours, a colour not
// set yet, the rows switched off, a read-only sheet, a colour chosen in the
// (scripted) colour chooser, and the scroll bar that follows item 442.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TZUD.h"
#include "ddd_env.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/tabcontrol.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace palette_page_test {

namespace fs = std::filesystem;

// The demo model as model 2823, whose preferences show the palette page
// last, with the value pair 443 and 444 as numbers from 0 to 100 and item
// 442 choosing between them.
void PaletteModel(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']\n"
      "def choice(name,kind,value):\n"
      "  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
      "[x for x in c if x['id']==4][0]['value']['value']=(2823).to_bytes(2,'little').hex()\n"
      "for i,name in ((443,'Lighter by'),(444,'Darker by')):\n"
      "  items.append({'id':i,'name':name,'attr':4,'default':1,'rule':0,"
      "'choices':[choice('least',3,'0000'),choice('most',3,'6400')],'a':[],'b':[],'link':0})\n"
      "items.append({'id':442,'name':'Direction','attr':0,'default':1,'rule':0,"
      "'choices':[choice('Lighter',8,'00'),choice('Darker',8,'01')],'a':[],'b':[],'link':0})\n"
      "json.dump(d,open(p,'w'))\n";
  const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
  std::ofstream(path + ".py") << edit;
  if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
    std::ofstream(path) << "not json";
}

struct PaletteSheets {
  DddFixture f{"7905", PaletteModel};
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Palette"};
  PaletteSheets() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~PaletteSheets() {
    pel_set_idle_script(nullptr);
    pel_set_chooser_script(nullptr);
  }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok(); }
  std::vector<BYTE> Devmode(const std::vector<std::pair<WORD, uint64_t>>& items) {
    std::vector<BYTE> dm(TZ_JOBSETTINGS_BYTES, 0);
    if (DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_OUT_BUFFER) != IDOK)
      return {};
    for (auto [item, value] : items)
      if (TzUD_SetNumber(dm.data(), nullptr, item, value) != 1) return {};
    return dm;
  }
  // The preferences over dm on the palette page, `script` driving it; the
  // result in dm.
  LONG Show(std::vector<BYTE>& dm, DWORD extraMode, std::function<void(HWND sheet, HWND page)> script) {
    int step = 0;
    pel_set_idle_script([&](HWND sheet) {
      if (step == 0) {
        const LRESULT pages = SendMessageW(
            reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0);
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(pages - 1), 0);
      } else if (step == 1) {
        script(sheet, reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
      } else {
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      }
      ++step;
      return true;
    });
    std::vector<BYTE> out(TZ_JOBSETTINGS_BYTES, 0);
    const LONG r = DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                       reinterpret_cast<DEVMODEW*>(dm.data()),
                                       DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER | extraMode);
    pel_set_idle_script(nullptr);
    dm = out;
    return r;
  }
};

// The colour at the middle of a control in the sheet's picture (0xRRGGBB).
DWORD ColourAt(HWND sheet, HWND control) {
  PelFrame frame;
  RECT s{}, c{};
  if (!pel_render(sheet, frame) || !GetWindowRect(sheet, &s) || !GetWindowRect(control, &c)) return 0xFF000000;
  const LONG x = (c.left + c.right) / 2 - s.left, y = (c.top + c.bottom) / 2 - s.top;
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 0xFF000000;
  return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
}

DWORD Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

INT Item(std::vector<BYTE>& dm, WORD item) { return TzUD_GetNumber(dm.data(), nullptr, item); }

// Row 1 on with no colour yet, row 2 red but off, row 3 blue and on: on an
// editable sheet only row 3 shows its colour; the colour never set is kept
// as the button face; on a read-only sheet every swatch is the button face.
TEST(PalettePage, SwatchesByFlagColourAndPermission) {
  PaletteSheets s;
  ASSERT_TRUE(s.ok());
  const DWORD face = Rgb(GetSysColor(COLOR_BTNFACE));
  for (DWORD mode : {0u, static_cast<DWORD>(DM_NOPERMISSION)}) {
    SCOPED_TRACE(mode);
    std::vector<BYTE> dm = s.Devmode({{1330, 1}, {445, 0xFFFFFFFFu}, {1331, 0}, {446, RGB(255, 0, 0)}, {1332, 1},
                                      {447, RGB(0, 0, 255)}});
    ASSERT_FALSE(dm.empty());
    std::vector<DWORD> seen;
    s.Show(dm, mode, [&](HWND sheet, HWND page) {
      for (INT id : {5244, 5247, 5250}) seen.push_back(ColourAt(sheet, GetDlgItem(page, id)));
    });
    const DWORD blue = mode ? face : 0x0000FFu;
    EXPECT_EQ(seen, (std::vector<DWORD>{face, face, blue}));
    if (!mode) {
      EXPECT_EQ(static_cast<COLORREF>(Item(dm, 445)), GetSysColor(COLOR_BTNFACE));
      EXPECT_EQ(static_cast<COLORREF>(Item(dm, 446)), RGB(255, 0, 0));
    }
  }
}

// The chooser starts from the row's colour with fifteen white custom
// colours; the colour chosen is stored and the swatch shows it at once; a
// cancelled chooser changes nothing.
TEST(PalettePage, AColourChosenInTheChooser) {
  PaletteSheets s;
  ASSERT_TRUE(s.ok());
  for (bool chosen : {true, false}) {
    SCOPED_TRACE(chosen);
    std::vector<BYTE> dm = s.Devmode({{1332, 1}, {447, RGB(0, 0, 255)}});
    ASSERT_FALSE(dm.empty());
    std::vector<PelChooserRequest> requests;
    pel_set_chooser_script([&](const PelChooserRequest& rq, PelChooserAnswer& a) {
      requests.push_back(rq);
      a.color = RGB(0, 255, 0);
      return chosen ? PelChoice::Chosen : PelChoice::Cancelled;
    });
    DWORD after = 0;
    s.Show(dm, 0, [&](HWND sheet, HWND page) {
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(5251, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 5251)));
      after = ColourAt(sheet, GetDlgItem(page, 5250));
    });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, PelChooserKind::Color);
    EXPECT_EQ(requests[0].color, RGB(0, 0, 255));
    ASSERT_EQ(requests[0].customColors.size(), 16u);
    EXPECT_EQ(requests[0].customColors[0], RGB(0, 0, 255));
    EXPECT_EQ(requests[0].customColors[15], RGB(255, 255, 255));
    EXPECT_EQ(after, chosen ? 0x00FF00u : 0x0000FFu);
    EXPECT_EQ(static_cast<COLORREF>(Item(dm, 447)), chosen ? RGB(0, 255, 0) : RGB(0, 0, 255));
  }
}

// Item 442 = 1: the scroll bar steps item 444 and leaves 443; the labels
// of the two values.
TEST(PalettePage, TheScrollBarFollowsItem442) {
  PaletteSheets s;
  ASSERT_TRUE(s.ok());
  for (INT chooser : {0, 1}) {
    SCOPED_TRACE(chooser);
    std::vector<BYTE> dm = s.Devmode({{442, static_cast<uint64_t>(chooser)}, {443, 10}, {444, 10}});
    ASSERT_FALSE(dm.empty());
    std::string labels;
    s.Show(dm, 0, [&](HWND, HWND page) {
      for (INT id : {5225, 5226}) {
        WCHAR text[64] = {};
        GetDlgItemTextW(page, id, text, 64);
        const std::u16string t(text);
        labels += std::string(t.begin(), t.end()) + "|";
      }
      HWND bar = GetDlgItem(page, 5350);
      SendMessageW(page, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    });
    // The two values' labels: their data file names.
    EXPECT_EQ(labels, "Lighter by:|Darker by:|");
    EXPECT_EQ(Item(dm, 443) != 10, chooser == 0);
    EXPECT_EQ(Item(dm, 444) != 10, chooser == 1);
  }
}

}  // namespace palette_page_test
