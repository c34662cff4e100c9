// Who the driver is: the version page's texts from the data file's string
// tables, and the About dialog, which takes the size of the model's
// picture and makes its fonts again each time it opens; on the fixture
// model with the driver's resource module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "ddd_env.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDsp.h"
#include "uiDspVer.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiTabCtl.h"
#include "PrpSheet.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winuser.h"

namespace about_dialog_test {

namespace fs = std::filesystem;

// The model's picture (bitmap 20, named by table 1) made width x height
// (0 x 0 names a bitmap the model does not have), and defaults of the
// user details' three texts.
std::function<void(const std::string&)> Picture(int width, int height) {
  return [width, height](const std::string& path) {
    const std::string edit =
        "import json,struct,sys\n"
        "p,w,h=sys.argv[1],int(sys.argv[2]),int(sys.argv[3]); d=json.load(open(p))\n"
        "if w==0: d['tables']['1']=[999]\n"
        "else:\n"
        "  stride=(w*3+3)//4*4; pixels=bytes([200])*(stride*h)\n"
        "  head=struct.pack('<IiiHHIIiiII',40,w,h,1,24,0,len(pixels),0,0,0,0)\n"
        "  for b in d['records']['12']:\n"
        "    if b['id']==20: b['bitmap']=(head+pixels).hex()\n"
        "c=d['records']['14']; items=d['records']['4']\n"
        "for i,t in ((4664,'Nobody'),(4665,'Nowhere'),(4666,'None')):\n"
        "  c.append({'id':len(c)+1,'name':t,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
        "'value':{'type':6,'value':t},'link':0})\n"
        "  items.append({'id':i,'name':'Detail %d'%i,'attr':6,'default':1,'rule':0,'choices':[len(c)],"
        "'a':[],'b':[],'link':0})\n"
        "json.dump(d,open(p,'w'))\n";
    std::ofstream(path + ".py") << edit;
    const std::string cmd =
        "/usr/bin/python3 " + path + ".py " + path + " " + std::to_string(width) + " " + std::to_string(height);
    if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
  };
}

// The fixture's data file, the driver's resource module (its strings and
// the About template) and a page record over default settings.
struct AboutEnv {
  explicit AboutEnv(int width = 0, int height = 0) : f("7905", Picture(width, height)), model(f) {
    std::error_code ec;
    const fs::path bin = fs::path(PEL_UI_MODULE).parent_path();
    fs::copy_file(bin / "pelres.res", f.dir() + "/pelres.res", fs::copy_options::overwrite_existing, ec);
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    const std::u16string self = f.wide(f.dir() + "/pelrender.dll");
    module = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module, self.c_str());
    uiSetDat_Alloc(&pair);
    ready = !ec && f.ok() && model.data && module && uiMsg_GetResourceModule() &&
            CdmDdm_BuildDefaults(model.data, pair.settings, pair.printerData, u"P");
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    sheet.dataFile = model.data;
    sheet.mayChange = 1;
    static const TABDEF about{8, &uiTabCtl_Tabs[8], nullptr};
    const TABDEF* list[1] = {&about};
    sheet.access = uiDataAc_Create(list, 1);
    ready = ready && record && sheet.access;
  }
  ~AboutEnv() {
    pel_set_idle_script(nullptr);
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    TzPD_ReleaseModulePaths();
    if (module) FreeLibrary(module);
  }
  AboutEnv(const AboutEnv&) = delete;
  AboutEnv& operator=(const AboutEnv&) = delete;

  struct Seen {
    SIZE window{}, client{};
    LONG bottom = 0;  // of the layout's end mark in the template
    bool fontsMade = false;
    std::u16string lines;
  };
  // Opens the About dialog, paints it once and closes it with OK.
  Seen Open() {
    static Seen seen;
    seen = Seen{};
    pel_set_idle_script([](HWND dialog) {
      PelFrame frame;
      pel_render(dialog, frame);
      RECT w{}, c{};
      GetWindowRect(dialog, &w);
      GetClientRect(dialog, &c);
      seen.window = {w.right - w.left, w.bottom - w.top};
      seen.client = {c.right, c.bottom};
      seen.fontsMade = true;
      for (int i = 0; i < 4; ++i) seen.fontsMade = seen.fontsMade && uiDspVer_GetAboutFont(i) != nullptr;
      WCHAR text[512] = {};
      GetDlgItemTextW(dialog, 5149, text, 512);
      seen.lines = text;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1092, BN_CLICKED), 0);
      return true;
    });
    DialogBoxParamW(uiMsg_GetResourceModule(), MAKEINTRESOURCEW(510), nullptr, uiDsp_Tab08Proc,
                    reinterpret_cast<LPARAM>(record));
    pel_set_idle_script(nullptr);
    return seen;
  }
  DddFixture f;
  OpenModel model;
  HMODULE module = nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  bool ready = false;
};

// The template's own layout: its client area and where its end mark ends.
struct Layout {
  SIZE window, client;
  LONG bottom;
};
Layout TemplateLayout() {
  AboutEnv e;
  if (!e.ready) return {};
  static Layout layout;
  layout = {};
  pel_set_idle_script([](HWND dialog) {
    RECT w{}, c{}, mark{};
    GetWindowRect(dialog, &w);
    GetClientRect(dialog, &c);
    GetWindowRect(GetDlgItem(dialog, 5151), &mark);
    POINT corner{mark.right, mark.bottom};
    ScreenToClient(dialog, &corner);
    layout = {{w.right - w.left, w.bottom - w.top}, {c.right, c.bottom}, corner.y};
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1092, BN_CLICKED), 0);
    return true;
  });
  DialogBoxParamW(uiMsg_GetResourceModule(), MAKEINTRESOURCEW(510), nullptr, uiDsp_Tab08Proc,
                  reinterpret_cast<LPARAM>(e.record));
  pel_set_idle_script(nullptr);
  return layout;
}

// Without the picture the template's size stays; a larger picture grows
// the dialog by the difference; a picture as large as the template's
// layout leaves it as it is, and a smaller one never shrinks it (its
// buttons would go out of sight).
TEST(AboutDialog, SizeFollowsTheModelPicture) {
  const Layout base = TemplateLayout();
  ASSERT_GT(base.client.cx, 0);
  ASSERT_GT(base.bottom, 0);
  struct Case {
    int width, height;
    LONG dx, dy;
  } cases[] = {{base.client.cx + 140, base.bottom + 60, 140, 60},
               {base.client.cx, base.bottom, 0, 0},
               {base.client.cx - 100, base.bottom + 20, 0, 20},
               {120, 30, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    AboutEnv e(c.width, c.height);
    ASSERT_TRUE(e.ready);
    const AboutEnv::Seen seen = e.Open();
    EXPECT_EQ(seen.window.cx, base.window.cx + c.dx);
    EXPECT_EQ(seen.window.cy, base.window.cy + c.dy);
  }
}

// The five lines of the text control; the fonts are made for the first
// dialog, deleted with it and made again for the second.
TEST(AboutDialog, LinesAndFontsOfEachOpening) {
  AboutEnv e(200, 120);
  ASSERT_TRUE(e.ready);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    const AboutEnv::Seen seen = e.Open();
    EXPECT_TRUE(seen.fontsMade);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(uiDspVer_GetAboutFont(i), nullptr);
    EXPECT_EQ(seen.lines, u"Corvane\nt29\nt32\nVersion 1.0.0.0 (0) Copyright Corvane\nt33");
  }
}

// The About fonts: Arial at 18, 14, 14 and 9 points for 96 dots per inch,
// the first bold.
TEST(AboutDialog, FontTemplates) {
  const LONG heights[4] = {-24, -19, -19, -12};
  for (int i = 0; i < 4; ++i) {
    const LOGFONTW font = uiDspVer_AboutFontTemplate(i);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
    EXPECT_EQ(font.lfHeight, heights[i]);
    EXPECT_EQ(font.lfWeight, i == 0 ? 700 : 400);
  }
}

// Text 29 over the picture: from its fourth character when it has more
// than three.
TEST(AboutDialog, Text29OverThePicture) {
  EXPECT_EQ(std::u16string(uiDspVer_Text29Shown(u"abcdef")), u"def");
  EXPECT_EQ(std::u16string(uiDspVer_Text29Shown(u"abc")), u"abc");
  EXPECT_EQ(std::u16string(uiDspVer_Text29Shown(u"ab")), u"ab");
  EXPECT_EQ(uiDspVer_Text29Shown(nullptr), nullptr);
}

// The version page's texts on activation: the model name (table 32), the
// short version and text 33.
TEST(VersionPage, TextsFromTheDataFile) {
  AboutEnv e;
  ASSERT_TRUE(e.ready);
  HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(page);
  for (INT id : {1219, 1220, 1221})
    CreateWindowExW(0, u"Static", u"old", WS_CHILD, 0, 0, 100, 20, page,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  UIMSGINFO info{};
  info.page = page;
  info.dataFile = e.model.data;
  NMHDR active{page, 0, static_cast<UINT>(PSN_SETACTIVE)};
  const CONTROLDEF model{1219, 0, nullptr, 10, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      version{1220, 0, nullptr, 10, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      third{1221, 0, nullptr, 10, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
  EXPECT_EQ(uiDspVer_OnModelText(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &model, nullptr), 0);
  EXPECT_EQ(uiDspVer_OnVersionText(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &version, nullptr), 0);
  EXPECT_EQ(uiDspVer_OnText33(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &third, nullptr), 0);
  const auto text = [&](INT id) {
    WCHAR t[64] = {};
    GetDlgItemTextW(page, id, t, 64);
    return std::u16string(t);
  };
  EXPECT_EQ(text(1219), u"t32");
  EXPECT_EQ(text(1220), u"1.0.0");
  EXPECT_EQ(text(1221), u"t33");
  // Another message changes nothing.
  SetDlgItemTextW(page, 1219, u"kept");
  uiDspVer_OnModelText(&info, UIM_REFRESH, 0, 0, &model, nullptr);
  EXPECT_EQ(text(1219), u"kept");
  DestroyWindow(page);
}


// The user details' defaults: with its flag item 0 the three texts go back
// to the data file's; with the flag set they stay; the record's kind picks
// flag 4658 instead of 4659.
TEST(UserDetails, DefaultsFollowTheFlag) {
  AboutEnv e;
  ASSERT_TRUE(e.ready);
  const auto text = [&](WORD item) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(item, e.pair.settings, e.pair.printerData, &type, &size, &cell) != 0 || type != 6) return std::u16string(u"?");
    const auto* p = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
    std::u16string s;
    for (INT i = 0; p && i < size / 2 && p[i]; ++i) s.push_back(p[i]);
    return s;
  };
  struct Case {
    INT kind;
    uint64_t f4658, f4659;
    bool reset;
  } cases[] = {{0, 1, 0, true}, {0, 0, 1, false}, {1, 0, 1, true}, {1, 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.f4658) + " " + std::to_string(c.f4659));
    ASSERT_EQ(TzUD_SetNumber(e.pair.settings, e.pair.printerData, 4658, c.f4658), 1);
    ASSERT_EQ(TzUD_SetNumber(e.pair.settings, e.pair.printerData, 4659, c.f4659), 1);
    for (WORD item : {4664, 4665, 4666}) ASSERT_EQ(TzUD_SetText(e.pair.settings, e.pair.printerData, item, u"typed"), 1);
    USERDETAILSRECORD record{e.pair.settings, e.pair.printerData, e.model.data, c.kind};
    EXPECT_EQ(uiDspVer_ResetUserDetailsDefaults(&record), 1);
    EXPECT_EQ(text(4664), c.reset ? u"Nobody" : u"typed");
    EXPECT_EQ(text(4665), c.reset ? u"Nowhere" : u"typed");
    EXPECT_EQ(text(4666), c.reset ? u"None" : u"typed");
  }
  EXPECT_EQ(uiDspVer_ResetUserDetailsDefaults(nullptr), 0);
}

}  // namespace about_dialog_test
