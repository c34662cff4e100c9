// The paper page's own handlers: the zoom from the paper to the output
// size, the linked zoom boxes, the copies of the one-copy tray, the paper
// lists made again at each visit and the output mode's button; on the real
// module with the driver's resources, the model with A3, output sizes and
// a zoom range of 25.0 to 200.0 %.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "uiDspPap.h"
#include "uiLParam.h"
#include "uiMsgInf.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace paper_page_test {

namespace fs = std::filesystem;

// The demo model with paper A3 and custom size 1, the output sizes "Same size" (305), A4, A3,
// Roll and P404, the automatic source (15), the zoom items as numbers from 250 to 2000, two output modes,
// and for the ratios papers 400 to 405 of known printable sizes.
void PaperModel(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']; pairs=r['17']\n"
      "def choice(name,kind,value,linked=0):\n"
      "  c.append({'id':len(c)+1,'name':name,'linkedKind':10 if linked else 0,'linkedId':linked,'rule':0,"
      "'a':[],'b':[],'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
      "def paper(rid,name,pid,w,h):\n"
      "  pairs.append({'id':len(pairs)+1,'pair1':[w,h],'pair2':[w,h]})\n"
      "  r['10'].append({'id':rid,'name':name,'attr':0,'A':len(pairs),'C':len(pairs),'B':2,'paperId':pid,"
      "'attr2':0,'attr3':0,'D':0})\n"
      "  return choice(name,2,pid.to_bytes(2,'little').hex(),rid)\n"
      "item=lambda i:[x for x in items if x['id']==i][0]\n"
      "item(8)['choices'].append(paper(5,'A3',8,2970,4200))\n"
      "item(8)['choices'].append(choice('User 1',2,'0601'))\n"
      "for rid,(w,h) in enumerate(((2000,3000),(1000,2400),(2000,2000),(1800,1000),(9140,10000),(4570,1000)),6):\n"
      "  item(8)['choices'].append(paper(rid,'P%d'%(394+rid),394+rid,w,h))\n"
      "outputs=[choice('Same size',2,'3101'),choice('A4',2,'0900',1),choice('A3',2,'0800',5),"
      "choice('Roll',2,'0101',2),choice('P404',2,'9401',10)]\n"
      "item(13)['choices'].append(choice('Automatic',2,'0f00'))\n"
      "items.append({'id':262,'name':'Output size','attr':0,'default':1,'rule':0,'choices':outputs,"
      "'a':[],'b':[],'link':0})\n"
      "for i in (263,480):\n"
      "  item(i).update({'attr':4,'choices':[choice('least',3,'fa00'),choice('most',3,'d007')]})\n"
      "items.append({'id':334,'name':'Output mode','attr':0,'default':1,'rule':0,"
      "'choices':[choice('Normal',8,'00'),choice('Secure',8,'01')],'a':[],'b':[],'link':0})\n"
      "json.dump(d,open(p,'w'))\n";
  const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
  std::ofstream(path + ".py") << edit;
  if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
    std::ofstream(path) << "not json";
}

// The zoom from a paper to an output size, on the model's data file alone.
TEST(PaperZoom, RatioTable) {
  DddFixture f("7905", PaperModel);
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && model.data);
  std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES, 0), printerData(TZ_PRINTERDATA_BYTES, 0);
  UIMSGINFO info{};
  info.dataFile = model.data;
  info.settings = settings.data();
  info.printerData = printerData.data();
  // Custom size 1 (262) 110 x 110 mm, custom size 2 (263) 5 mm wide: the
  // model's custom record takes 5 mm a side.
  for (auto [item, value] : {std::pair{5407, 1100}, std::pair{5417, 1100}, std::pair{5408, 50}, std::pair{5418, 2000}})
    ASSERT_EQ(TzUD_SetNumber(settings.data(), printerData.data(), static_cast<WORD>(item), static_cast<uint64_t>(value)),
              1);
  struct Case {
    const char* what;
    WORD paper, output;
    int found;
    INT ratio;
  } cases[] = {
      {"A3 to A4, standard table", 8, 9, 1, 707},
      {"A5 to A3, standard table", 11, 8, 1, 2000},
      {"roll 257 to A4, pair table", 257, 9, 1, 250},
      {"A4 to the roll, pair table", 9, 257, 1, 4000},
      {"output 305 never scales", 400, 305, 1, 1000},
      {"computed: the width's ratio is the smaller", 400, 401, 1, 500},
      {"computed: the height's ratio is the smaller", 402, 403, 1, 500},
      {"a paper 10000 long: the width alone", 404, 405, 1, 500},
      {"an output 10000 long: the width alone", 405, 404, 1, 2000},
      {"a custom size less its margins", 262, 401, 1, 1000},
      {"a custom size narrower than its margins", 263, 401, 0, -1},
      {"to a custom size narrower than its margins", 401, 263, 0, -1},
      {"a paper the model does not have", 999, 401, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INT ratio = -1;
    EXPECT_EQ(uiDspPap_GetZoomRatio(&info, c.paper, c.output, &ratio), c.found);
    EXPECT_EQ(ratio, c.ratio);
  }
}

// The fixture model's printer with the driver's resources beside the module.
struct PaperSheets {
  DddFixture f{"7905", PaperModel};
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Paper"};
  PaperSheets() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~PaperSheets() { pel_set_idle_script(nullptr); }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok(); }

  // The printer's device mode with some items set.
  std::vector<BYTE> Devmode(const std::vector<std::pair<WORD, INT>>& items) {
    std::vector<BYTE> dm(TZ_JOBSETTINGS_BYTES, 0);
    if (DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_OUT_BUFFER) != IDOK)
      return {};
    for (auto [item, value] : items)
      if (TzUD_SetNumber(dm.data(), nullptr, item, static_cast<uint64_t>(value)) != 1) return {};
    return dm;
  }
  // The preferences over `dm`, the idle script driving them; IDOK or IDCANCEL, the result in dm.
  LONG Show(std::vector<BYTE>& dm, std::function<bool(HWND)> script) {
    pel_set_idle_script(std::move(script));
    std::vector<BYTE> out(TZ_JOBSETTINGS_BYTES, 0);
    const LONG r = DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                       reinterpret_cast<DEVMODEW*>(dm.data()),
                                       DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    pel_set_idle_script(nullptr);
    dm = out;
    return r;
  }
};

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

std::string TextOf(HWND w) {
  WCHAR buffer[128] = {};
  GetWindowTextW(w, buffer, 128);
  return std::string(buffer, buffer + std::char_traits<char16_t>::length(buffer));
}

bool ReadOnly(HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & ES_READONLY) != 0; }

// A row of a combo picked as the user does; false when it has no such row.
bool Pick(HWND page, INT id, const char16_t* text) {
  HWND combo = GetDlgItem(page, id);
  const LRESULT row = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (row < 0) return false;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
  return true;
}

INT Item(std::vector<BYTE>& dm, WORD item) { return TzUD_GetNumber(dm.data(), nullptr, item); }

// The pixels of `box` in the sheet's picture against the golden picture
// `name` (written anew with PEL_UPDATE_GOLDEN=1): "" when they are equal,
// else what differs. *where: the box's place in the sheet's picture.
std::string BoxPicture(HWND sheet, HWND box, const std::string& out, const std::string& name, RECT* where) {
  PelFrame frame;
  RECT s{}, b{};
  if (!pel_render(sheet, frame) || !GetWindowRect(sheet, &s) || !GetWindowRect(box, &b)) return "not drawn";
  *where = RECT{b.left - s.left, b.top - s.top, b.right - s.left, b.bottom - s.top};
  PelFrame crop;
  crop.width = where->right - where->left;
  crop.height = where->bottom - where->top;
  if (crop.width <= 0 || crop.height <= 0 || where->right > frame.width || where->bottom > frame.height)
    return "outside the sheet";
  for (LONG y = where->top; y < where->bottom; ++y)
    for (LONG x = where->left; x < where->right; ++x)
      crop.pixels.push_back(frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)]);
  const std::string mine = out + "/" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
  if (!pel_write_png(crop, mine)) return "not written";
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
  std::ifstream x(mine, std::ios::binary), y(golden, std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(x)), {}), c((std::istreambuf_iterator<char>(y)), {});
  return a == c ? "" : name + " differs";
}

// While the zoom follows the sizes its boxes are read-only and show the
// ratio of the output size picked; a ratio beyond the zoom's range (A4 on
// the roll, 400.0 %) leaves the zoom as it was.
TEST(PaperPage, ZoomFollowsThePaperAndTheOutputSize) {
  PaperSheets s;
  ASSERT_TRUE(s.ok());
  // One side, portrait, one page a sheet: what the Xvfb script's printer keeps.
  std::vector<BYTE> dm = s.Devmode({{8, 8}, {262, 305}, {263, 1000}, {480, 1000}, {7, 1}, {16, 1}, {295, 1}});
  ASSERT_FALSE(dm.empty());
  std::string seen;
  int step = 0;
  ASSERT_EQ(s.Show(dm,
                   [&](HWND sheet) {
                     HWND page = CurrentPage(sheet);
                     if (step++ == 0 && page) {
                       HWND box = GetDlgItem(page, 1010);
                       seen += TextOf(box) + (ReadOnly(box) ? " read-only|" : " writable|");
                       for (const char16_t* output : {u"A4", u"Roll", u"Same size", u"A4"}) {
                         if (!Pick(page, 1008, output)) seen += "no row ";
                         seen += TextOf(box) + " " + TextOf(GetDlgItem(page, 1794)) + "|";
                       }
                       // The box as the screen shows it (pelui_zoom_xvfb looks at the same place).
                       RECT where{};
                       const std::string picture = BoxPicture(sheet, box, s.f.root() + "/..", "pelui_zoom-707.png", &where);
                       seen += picture.empty() ? "" : picture + "|";
                       seen += std::to_string(where.right - where.left) + "x" + std::to_string(where.bottom - where.top) +
                               "+" + std::to_string(where.left) + "+" + std::to_string(where.top) + "|";
                       if (!Pick(page, 1006, u"P403")) seen += "no P403 ";
                       seen += TextOf(box) + "|";
                       if (!Pick(page, 1008, u"P404")) seen += "no P404 ";
                       seen += TextOf(box) + "|";
                       // The layout picture on A3 follows the paper alone: the output
                       // size A4 leaves it as it was (pelui_zoom_xvfb looks at it too).
                       Pick(page, 1006, u"A3");
                       Pick(page, 1008, u"Same size");
                       HWND layout = GetDlgItem(page, 1186);
                       const std::string before = BoxPicture(sheet, layout, s.f.root() + "/..", "pelui_zoom-layout.png", &where);
                       Pick(page, 1008, u"A4");
                       fs::remove(s.f.root() + "/../pelui_zoom-layout.png");
                       const std::string after = BoxPicture(sheet, layout, s.f.root() + "/..", "pelui_zoom-layout.png", &where);
                       seen += before + after + std::to_string(where.right - where.left) + "x" +
                               std::to_string(where.bottom - where.top) + "+" + std::to_string(where.left) + "+" +
                               std::to_string(where.top) + "|";
                     } else {
                       SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                     }
                     return true;
                   }),
            IDOK);
  // A3 on the roll is computed from the printable sizes; P403 to P404 is
  // 507.7 %, beyond 200.0 %: the zoom stays.
  EXPECT_EQ(seen,
            "100.0 read-only|70.7 70.7|67.3 67.3|100.0 100.0|70.7 70.7|124x21+104+89|111.1|111.1|147x180+449+159|");
  EXPECT_EQ(Item(dm, 263), 707);
  EXPECT_EQ(Item(dm, 480), 707);
  EXPECT_EQ(Item(dm, 262), 9);
}

// With the zoom typed (1281) and linked (1347), the box being typed in when
// the page is left gives both items its value; without the link only its own.
TEST(PaperPage, LinkedZoomBoxesOnLeavingThePage) {
  PaperSheets s;
  ASSERT_TRUE(s.ok());
  struct Case {
    INT linked;
    INT zoom, second;
  } cases[] = {{1, 500, 500}, {0, 1000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linked);
    std::vector<BYTE> dm = s.Devmode({{8, 9}, {262, 305}, {1281, 1}, {1347, c.linked}, {263, 1000}, {480, 1000}});
    ASSERT_FALSE(dm.empty());
    std::string seen;
    int step = 0;
    ASSERT_EQ(s.Show(dm,
                     [&](HWND sheet) {
                       HWND page = CurrentPage(sheet);
                       if (step++ == 0 && page) {
                         HWND box = GetDlgItem(page, 1794);
                         seen += ReadOnly(box) ? "read-only" : "writable";
                         SetFocus(box);
                         SetWindowTextW(box, u"50.0");
                         SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
                       } else {
                         SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                       }
                       return true;
                     }),
              IDOK);
    EXPECT_EQ(seen, "writable");
    EXPECT_EQ(Item(dm, 263), c.zoom);
    EXPECT_EQ(Item(dm, 480), c.second);
  }
}

// The one-copy tray: source 4 (item 13, or item 265 while 13 is 15), item
// 388 = 3 and flag 1313: the copies box is read-only and its spin box's
// arrows do not step it.
TEST(PaperPage, CopiesOfTheOneCopyTray) {
  PaperSheets s;
  ASSERT_TRUE(s.ok());
  struct Case {
    INT source, tray, kind, flag;
    const char* seen;
    INT copies;
  } cases[] = {
      {15, 4, 3, 1, "read-only 1", 1},
      {4, 1, 3, 1, "read-only 1", 1},
      {15, 4, 3, 0, "writable 1", 2},
      {15, 4, 2, 1, "writable 1", 2},
      {15, 1, 3, 1, "writable 1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.tray) + " " + std::to_string(c.kind) + " " +
                 std::to_string(c.flag));
    std::vector<BYTE> dm = s.Devmode({{13, c.source}, {265, c.tray}, {388, c.kind}, {1313, c.flag}});
    ASSERT_FALSE(dm.empty());
    std::string seen;
    int step = 0;
    ASSERT_EQ(s.Show(dm,
                     [&](HWND sheet) {
                       HWND page = CurrentPage(sheet);
                       if (step++ == 0 && page) {
                         HWND box = GetDlgItem(page, 1011);
                         seen += std::string(ReadOnly(box) ? "read-only " : "writable ") + TextOf(box);
                         HWND spin = GetDlgItem(page, 1029);
                         SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2),
                                      reinterpret_cast<LPARAM>(spin));
                       } else {
                         SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                       }
                       return true;
                     }),
              IDOK);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(dm.data())->dmCopies, c.copies);
  }
}

// A custom size renamed while the paper page was away is offered by its new
// name when the page is shown again.
TEST(PaperPage, PaperListsOfferACustomSizeRenamedMeanwhile) {
  PaperSheets s;
  ASSERT_TRUE(s.ok());
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  std::vector<std::string> seen;
  int step = 0;
  const auto rows = [](HWND page) {
    std::string all;
    HWND combo = GetDlgItem(page, 1006);
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
      WCHAR text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      all += std::string(text, text + std::char_traits<char16_t>::length(text)) + "|";
    }
    return all;
  };
  ASSERT_EQ(s.Show(dm,
                   [&](HWND sheet) {
                     HWND page = CurrentPage(sheet);
                     if (!page) return true;
                     if (step == 0) {
                       seen.push_back(rows(page));
                       SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
                       // Renamed meanwhile, as the custom sizes dialog does.
                       void* settings = nullptr;
                       void* printerData = nullptr;
                       uiLParam_GetSettings(CurrentPage(sheet), &settings, &printerData);
                       TzUD_SetText(settings, printerData, 5427, u"Banner");
                     } else if (step == 1) {
                       SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
                       seen.push_back(rows(CurrentPage(sheet)));
                     } else {
                       SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                     }
                     ++step;
                     return true;
                   }),
            IDCANCEL);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].find("Banner"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("Banner"), std::string::npos) << seen[1];
}

// Output mode 0 (item 334): the mode button opens nothing; the secure mode
// chosen opens its dialog (template 533).
TEST(PaperPage, ModeButtonOpensNothingForModeZero) {
  PaperSheets s;
  ASSERT_TRUE(s.ok());
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  std::string seen;
  int step = 0;
  HWND first = nullptr;
  ASSERT_EQ(s.Show(dm,
                   [&](HWND modal) {
                     if (!first) first = modal;
                     if (modal != first) {
                       seen += "dialog " + std::to_string(step) + "|";
                       SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
                       return true;
                     }
                     HWND page = CurrentPage(modal);
                     if (step == 0 && page) {
                       SendMessageW(page, WM_COMMAND, MAKEWPARAM(5354, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(page, 5354)));
                     } else if (step == 1 && page) {
                       if (!Pick(page, 1699, u"Secure")) seen += "no secure mode|";
                     } else if (step >= 2) {
                       SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                     }
                     ++step;
                     return true;
                   }),
            IDCANCEL);
  EXPECT_EQ(seen, "dialog 2|");
}

}  // namespace paper_page_test
