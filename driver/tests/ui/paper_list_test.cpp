// The paper list dialog of the printer properties (template 513), on the
// real module with the driver's resources: a double click switches a paper,
// the combo follows, the defaults are the data file's, OK keeps the
// states; two printers' dialogs open at once keep their own states.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "TzPrinterData.h"
#include "ddd_env.h"
#include "uiDspFtS.h"
#include "uiLParam.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace paper_list_test {

namespace fs = std::filesystem;

// The demo model with a paper list of the roll (257), A3 (8), custom size 1
// (262) and Letter (1), and an on/off item for every paper the dialog knows:
// on by default, but A3's, which is off.
void ListModel(const std::string& path) {
  std::string rows;
  for (const PAPERSTATEROW* r = uiDspFtS_DefaultTable(); r->paperId; ++r) rows += std::to_string(r->itemId) + ",";
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']\n"
      "def choice(name,kind,value):\n"
      "  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
      "on=choice('On',1,1); off=choice('Off',1,0)\n"
      "for i in (" + rows + "):\n"
      "  items.append({'id':i,'name':'State %d'%i,'attr':0,'default':2 if i==5497 else 1,'rule':0,"
      "'choices':[on,off],'a':[],'b':[],'link':0})\n"
      "papers=[choice(n,3,v.to_bytes(2,'little').hex()) for n,v in (('Roll',257),('A3',8),('User 1',262),('Letter',1))]\n"
      "items.append({'id':36891,'name':'Papers','attr':0,'default':1,'rule':0,'choices':papers,'a':[],'b':[],"
      "'link':0})\n"
      "json.dump(d,open(p,'w'))\n";
  const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
  std::ofstream(path + ".py") << edit;
  if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
    std::ofstream(path) << "not json";
}

struct ListSheets {
  DddFixture f{"7905", ListModel};
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter a{f, "PW7905.DDD", "PEL List A"};
  FixturePrinter b{f, "PW7905.DDD", "PEL List B"};
  ListSheets() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~ListSheets() { pel_set_idle_script(nullptr); }
  bool ok() const { return copied && f.ok() && ui.ok() && a.ok() && b.ok(); }
  // A stored printer data item of a printer.
  INT Stored(HANDLE printer, WORD item) {
    std::vector<BYTE> pd(TZ_PRINTERDATA_BYTES, 0);
    OpenModel model(f);
    if (!model.data || !TzPD_GetPrinterData(printer, pd.data(), model.data)) return -1;
    return TzUD_GetNumber(nullptr, pd.data(), item);
  }
};

std::string Row(HWND dialog, int row) {
  WCHAR text[256] = {};
  if (SendDlgItemMessageW(dialog, 1223, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text)) < 0)
    return "none";
  std::u16string s(text);
  return std::string(s.begin(), s.end());
}

std::string Rows(HWND dialog) {
  std::string all;
  for (int i = 0, n = static_cast<int>(SendDlgItemMessageW(dialog, 1223, LB_GETCOUNT, 0, 0)); i < n; ++i)
    all += Row(dialog, i) + "|";
  return all;
}

std::string ComboShows(HWND dialog) {
  WCHAR text[64] = {};
  const LRESULT at = SendDlgItemMessageW(dialog, 1268, CB_GETCURSEL, 0, 0);
  if (at < 0) return "nothing";
  SendDlgItemMessageW(dialog, 1268, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  std::u16string s(text);
  return std::string(s.begin(), s.end());
}

void DoubleClick(HWND dialog, int row) {
  SendDlgItemMessageW(dialog, 1223, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1223, LBN_DBLCLK), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1223)));
}

void Select(HWND dialog, int row) {
  SendDlgItemMessageW(dialog, 1223, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1223, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1223)));
}

void Click(HWND window, int id) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// One printer's properties: `onPage` on the page before the list opens,
// `inList` in the list dialog, whose last act ends it; the sheet then OK.
struct ListRun {
  std::function<void(HWND page)> onPage;
  std::function<void(HWND dialog)> inList;
  HWND sheet = nullptr, dialog = nullptr;
  int step = 0;
};
std::vector<ListRun*> g_runs;

bool Idle(HWND modal) {
  if (g_runs.empty()) return false;
  ListRun& r = *g_runs.back();
  if (!r.sheet) r.sheet = modal;
  if (modal == r.sheet) {
    HWND page = CurrentPage(modal);
    if (!page) return true;
    if (r.step++ == 0) {
      if (r.onPage) r.onPage(page);
      Click(page, 1064);
    } else {
      SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
    return true;
  }
  if (modal != r.dialog) {
    r.dialog = modal;
    r.inList(modal);
  }
  return true;
}

void Properties(HANDLE printer, ListRun& run) {
  g_runs.push_back(&run);
  pel_set_idle_script(Idle);
  PrinterPropertiesW(nullptr, printer);
  g_runs.pop_back();
  if (g_runs.empty()) pel_set_idle_script(nullptr);
}

// Every paper of the list with its name and state; the custom size by its
// name and size; a double click turns A3 on and the combo follows; the
// defaults bring the data file's states back (A3 off); the combo switches
// the roll off; OK keeps what the list shows.
TEST(PaperList, SwitchesDefaultsAndOk) {
  ListSheets s;
  ASSERT_TRUE(s.ok());
  std::vector<std::string> seen;
  ListRun run;
  run.onPage = [](HWND page) {
    void* settings = nullptr;
    void* printerData = nullptr;
    uiLParam_GetSettings(page, &settings, &printerData);
    TzUD_SetText(settings, printerData, 5427, u"Banner");
    TzUD_SetNumber(settings, printerData, 5407, 6100);
    TzUD_SetNumber(settings, printerData, 5417, 20005);
  };
  run.inList = [&](HWND dialog) {
    seen.push_back(Rows(dialog) + ComboShows(dialog));
    DoubleClick(dialog, 1);
    seen.push_back(Row(dialog, 1) + " " + ComboShows(dialog));
    Click(dialog, 1309);
    seen.push_back(Rows(dialog) + ComboShows(dialog));
    Select(dialog, 0);
    HWND combo = GetDlgItem(dialog, 1268);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1268, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    seen.push_back(Row(dialog, 0));
    Click(dialog, 1307);
  };
  Properties(s.a.handle(), run);
  ASSERT_EQ(seen.size(), 4u);
  // A new printer's states are the data file's defaults.
  // A new printer's custom sizes start off.
  EXPECT_EQ(seen[0], "Roll\tOn|A3\tOff|Banner (610 x 2000 mm)\tOff|Letter\tOn|On");
  EXPECT_EQ(seen[1], "A3\tOn On");
  EXPECT_EQ(seen[2], "Roll\tOn|A3\tOff|Banner (610 x 2000 mm)\tOn|Letter\tOn|On");
  EXPECT_EQ(seen[3], "Roll\tOff");
  EXPECT_EQ(s.Stored(s.a.handle(), 5494), 0);
  EXPECT_EQ(s.Stored(s.a.handle(), 5497), 0);
  EXPECT_EQ(s.Stored(s.a.handle(), 4667), 1);
  // A4 has no state of its own: a list that holds it cannot be shown.
  INT state = -1;
  EXPECT_EQ(uiDspFtS_FindPaperState(uiDspFtS_DefaultTable(), 9, &state), 0);
}

// Printer B's list opened while A's is open: each shows and keeps its own
// printer's states.
TEST(PaperList, TwoPrintersDialogsKeepTheirOwnStates) {
  ListSheets s;
  ASSERT_TRUE(s.ok());
  std::string seen;
  ListRun inner, outer;
  inner.inList = [&](HWND dialog) {
    seen += "B " + Row(dialog, 1) + "|";
    Click(dialog, 1307);
  };
  outer.inList = [&](HWND dialog) {
    DoubleClick(dialog, 1);
    Properties(s.b.handle(), inner);
    seen += "A " + Row(dialog, 1) + "|";
    Click(dialog, 1307);
  };
  Properties(s.a.handle(), outer);
  EXPECT_EQ(seen, "B A3\tOff|A A3\tOn|");
  EXPECT_EQ(s.Stored(s.a.handle(), 5497), 1);
  EXPECT_EQ(s.Stored(s.b.handle(), 5497), 0);
}

}  // namespace paper_list_test
