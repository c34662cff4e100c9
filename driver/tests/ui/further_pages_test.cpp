// Pages with a few rules of their own, on the real module with the
// driver's resources: the graphics page's defaults button, the tray page's
// layout combo, the finishing page's model windows and the finishing
// dialog's note and model boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TZUD.h"
#include "ddd_env.h"
#include "uiDspOpt.h"
#include "uiLParam.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace further_pages_test {

namespace fs = std::filesystem;

// The demo model with a model code and feature bits of the test's, the two
// layout items of combo 1015 (472 and 331) and item 355 of the graphics page.
std::function<void(const std::string&)> Model(int code, DWORD features) {
  return [code, features](const std::string& path) {
    const std::string edit =
        "import json,sys\n"
        "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']\n"
        "def choice(name,kind,value):\n"
        "  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
        "'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
        "[x for x in c if x['id']==4][0]['value']['value']=(" + std::to_string(code) +
        ").to_bytes(2,'little').hex()\n"
        "d['tables']['26']=[" + std::to_string(features) + "]\n"
        "for i,names in ((472,('Poster','Tiles')),(331,('Booklet','Leaflet'))):\n"
        "  items.append({'id':i,'name':'Layout %d'%i,'attr':0,'default':1,'rule':0,"
        "'choices':[choice(n,8,'%02x'%k) for k,n in enumerate(names)],'a':[],'b':[],'link':0})\n"
        "items.append({'id':355,'name':'Density','attr':4,'default':1,'rule':0,"
        "'choices':[choice('least',3,'0000'),choice('most',3,'6400')],'a':[],'b':[],'link':0})\n"
        "json.dump(d,open(p,'w'))\n";
    const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
    std::ofstream(path + ".py") << edit;
    if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
      std::ofstream(path) << "not json";
  };
}

struct Sheets {
  explicit Sheets(int code = 7905, DWORD features = 0x80000003u) : f("7905", Model(code, features)) {}
  DddFixture f;
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Further"};
  std::string boxes;
  ~Sheets() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
  }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok(); }
  std::vector<BYTE> Devmode(const std::vector<std::pair<WORD, uint64_t>>& items) {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    std::vector<BYTE> dm(TZ_JOBSETTINGS_BYTES, 0);
    if (DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_OUT_BUFFER) != IDOK)
      return {};
    for (auto [item, value] : items)
      if (TzUD_SetNumber(dm.data(), nullptr, item, value) != 1) return {};
    return dm;
  }
  // The preferences over dm: each idle call of the sheet runs the next
  // step with the sheet and its current page, a dialog gets `inDialog`
  // and is cancelled; after the last step the sheet is OK. The result in dm.
  void Show(std::vector<BYTE>& dm, std::vector<std::function<void(HWND, HWND)>> steps,
            std::function<void(HWND)> inDialog = nullptr) {
    static Sheets* self;
    self = this;
    pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
      const std::u16string t(text);
      self->boxes += std::string(t.begin(), t.end()) + "|";
      return IDOK;
    });
    HWND sheet = nullptr;
    size_t next = 0;
    pel_set_idle_script([&](HWND modal) {
      if (!sheet) sheet = modal;
      if (modal != sheet) {
        if (inDialog) inDialog(modal);
        SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
        return true;
      }
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (next < steps.size()) steps[next++](sheet, page);
      else SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      return true;
    });
    std::vector<BYTE> out(TZ_JOBSETTINGS_BYTES, 0);
    DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                        reinterpret_cast<DEVMODEW*>(dm.data()), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    dm = out;
  }
};

void Click(HWND window, int id) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

std::string Rows(HWND page, int id) {
  std::string all;
  HWND combo = GetDlgItem(page, id);
  for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    const std::u16string s(text);
    all += std::string(s.begin(), s.end()) + "|";
  }
  return all;
}

std::string TextOf(HWND window, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, id, text, 256);
  const std::u16string s(text);
  return std::string(s.begin(), s.end());
}

bool Visible(HWND window, int id) { return (GetWindowLongPtrW(GetDlgItem(window, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// With output kind 1032 (item 271) the graphics page's defaults also put
// the resolution back and say so; with another kind no message is shown.
TEST(GraphicsPage, DefaultsWithOutputKind1032) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  for (uint64_t kind : {1032u, 0u}) {
    SCOPED_TRACE(kind);
    std::vector<BYTE> dm = s.Devmode({{271, kind}, {14, 0x012C012Cu}});
    ASSERT_FALSE(dm.empty());
    s.boxes.clear();
    std::string label;
    s.Show(dm, {[](HWND sheet, HWND) { SendMessageW(sheet, PSM_SETCURSEL, 2, 0); },
                [&](HWND, HWND page) {
                  label = TextOf(page, 5163);
                  Click(page, 1090);
                }});
    EXPECT_EQ(s.boxes, kind == 1032 ? "Resolution is now 600 x 300.|" : "");
    // Item 355's label: its data file name.
    EXPECT_EQ(label, "Density:");
    EXPECT_EQ(static_cast<DWORD>(TzUD_GetNumber(dm.data(), nullptr, 14)), 0x0258012Cu);
  }
}

// Printer data item 4646 = 7: the tray page's layout combo edits item 331,
// any other value item 472.
TEST(TrayPage, LayoutComboByItem4646) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  for (uint64_t kind : {7u, 3u}) {
    SCOPED_TRACE(kind);
    std::vector<BYTE> dm = s.Devmode({});
    ASSERT_FALSE(dm.empty());
    std::string rows;
    s.Show(dm, {[&](HWND sheet, HWND page) {
                  void* settings = nullptr;
                  void* printerData = nullptr;
                  uiLParam_GetSettings(page, &settings, &printerData);
                  TzUD_SetNumber(settings, printerData, 4646, kind);
                  SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
                },
                [&](HWND, HWND page) { rows = Rows(page, 1015); }});
    EXPECT_EQ(rows, kind == 7 ? "Booklet|Leaflet|" : "Poster|Tiles|");
  }
}

// The finishing page (models with finishing, bit 0x400000): model 2825
// hides windows 5376 and 5377, model 2826 hides 5326.
TEST(FinishingPage, ModelWindows) {
  struct Case {
    int code;
    std::string seen;
  } cases[] = {{2825, "5326 shown 5376 hidden 5377 hidden"}, {2826, "5326 hidden 5376 shown 5377 shown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Sheets s(c.code, 0x80400003u);
    ASSERT_TRUE(s.ok());
    std::vector<BYTE> dm = s.Devmode({});
    ASSERT_FALSE(dm.empty());
    std::string seen;
    s.Show(dm, {[](HWND sheet, HWND) { SendMessageW(sheet, PSM_SETCURSEL, 3, 0); },
                [&](HWND, HWND page) {
                  for (int id : {5326, 5376, 5377})
                    seen += std::string(seen.empty() ? "" : " ") + std::to_string(id) +
                            (Visible(page, id) ? " shown" : " hidden");
                }});
    EXPECT_EQ(seen, c.seen);
  }
}

// The finishing dialog the tray page's hidden button opens: its note by
// paper, orientation and item 328 (on the model's A4 portrait);
// its three model boxes only for models with both feature bits 0x20 and 0x40.
TEST(FinishingDialog, NoteAndModelBoxes) {
  struct Case {
    DWORD features;
    uint64_t paper, orientation, item328;
    std::string note;
    bool boxes;
  } cases[] = {
      {0x80000003u, 9, 1, 2, "The paper is fed turned: portrait on the short edge.", false},
      {0x80000063u, 9, 1, 2, "The paper is fed turned; the finisher turns it back.", true},
      {0x80000023u, 9, 1, 1, "The paper is fed as it lies; the finisher takes it as fed.", false},
      {0x80000003u, 9, 1, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.features) + " " + std::to_string(c.paper));
    Sheets s(7905, c.features);
    ASSERT_TRUE(s.ok());
    std::vector<BYTE> dm = s.Devmode({{8, c.paper}, {7, c.orientation}, {328, c.item328}});
    ASSERT_FALSE(dm.empty());
    std::string note = "not opened";
    bool boxes = false;
    s.Show(dm,
           {[](HWND sheet, HWND) { SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
            [](HWND, HWND page) { Click(page, 1003); }},
           [&](HWND dialog) {
             note = TextOf(dialog, 1524);
             boxes = Visible(dialog, 1521) && Visible(dialog, 1531) && Visible(dialog, 1532);
           });
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(boxes, c.boxes);
  }
}

// The note's string for every paper and orientation rule.
TEST(FinishingDialog, NoteTable) {
  struct Case {
    INT paper, orientation, item328;
    DWORD features;
    INT note;
  } cases[] = {{9, 1, 2, 0, 442},    {13, 1, 2, 0x20, 749}, {9, 2, 2, 0, 441},   {13, 1, 1, 0x20, 748},
               {8, 2, 1, 0, 443},    {12, 2, 1, 0x20, 750}, {8, 1, 1, 0, 441},   {12, 2, 2, 0x20, 748},
               {9, 3, 2, 0, UI_NO_ID}, {9, 1, 0, 0, UI_NO_ID}, {11, 1, 2, 0, UI_NO_ID}};
  for (const Case& c : cases)
    EXPECT_EQ(uiDspOpt_PaperNoteId(c.paper, c.orientation, c.item328, c.features), c.note)
        << c.paper << " " << c.orientation << " " << c.item328 << " " << c.features;
}


// The margins dialog's labels: the shifts named by item 413, each with the
// unit; items 351 and 352 by their data file names.
TEST(MarginsDialog, ShiftLabelsByItem413) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  struct Case {
    uint64_t shift;
    std::string vertical, side;
  } cases[] = {{0, "Horizontal shift (mm):", "Shift from the left (mm):"},
               {3, "Vertical shift (mm):", "Shift from the right (mm):"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    std::vector<BYTE> dm = s.Devmode({{413, c.shift}});
    ASSERT_FALSE(dm.empty());
    std::string vertical = "not opened", side;
    s.Show(dm, {[](HWND, HWND page) { Click(page, 5167); }}, [&](HWND dialog) {
      vertical = TextOf(dialog, 5182);
      side = TextOf(dialog, 5187);
    });
    EXPECT_EQ(vertical, c.vertical);
    EXPECT_EQ(side, c.side);
  }
}

}  // namespace further_pages_test
