// The dialogs the sheets' pages open, on the real module with the driver's
// resource module beside it: every dialog button of the fixture model's
// preferences and printer properties opens its dialog, which looks as its
// headless picture and goes again with Cancel; a user without rights gets a
// read-only properties page.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "ddd_env.h"
#include "test_env.h"
#include "uiTabCtl.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/winmsgbox.h"
#include "platform/prsht.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/winuser.h"

namespace sheet_dialogs_test {

namespace fs = std::filesystem;

// The fixture model as the scripts' printer has it, the driver's resources beside the module.
struct DialogSheets {
  DddFixture f{"7905", [](const std::string& path) {
                 const std::string cmd =
                     "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
                 // Two output modes: the second has a dialog, which choosing it opens.
                 std::ofstream(path + ".py")
                     << "import json,sys\n"
                        "p=sys.argv[1]; d=json.load(open(p)); c=d['records']['14']; n=len(c)\n"
                        "for i,(t,v) in enumerate((('Normal','00'),('Secure','01'))):\n"
                        "  c.append({'id':n+1+i,'name':t,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
                        "'value':{'type':8,'value':v},'link':0})\n"
                        "d['records']['4'].append({'id':334,'name':'Output mode','attr':0,'default':1,'rule':0,"
                        "'choices':[n+1,n+2],'a':[],'b':[],'link':0})\n"
                        // Five feed directions, the second chosen: the feed dialog's icons show it.
                        "n=len(c)\n"
                        "for i in range(5):\n"
                        "  c.append({'id':n+1+i,'name':'Feed %d'%i,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
                        "'value':{'type':8,'value':'%02x'%i},'link':0})\n"
                        "d['records']['4'].append({'id':382,'name':'Feed direction','attr':0,'default':2,'rule':0,"
                        "'choices':list(range(n+1,n+6)),'a':[],'b':[],'link':0})\n"
                        "json.dump(d,open(p,'w'))\n";
                 if (std::system(cmd.c_str()) != 0 ||
                     std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
                   std::ofstream(path) << "not json";
               }};
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Dialogs"};
  DialogSheets() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~DialogSheets() { pel_set_idle_script(nullptr); }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok(); }
};

struct Step {
  int page;       // the sheet's page index
  INT button;     // its dialog button (1699: the output mode combo)
  INT templateId;  // the dialog it opens
};

// What the walk saw: the dialogs that opened, by template, in order.
struct Walk {
  std::vector<Step> steps;
  size_t next = 0;
  HWND sheet = nullptr;
  std::vector<INT> opened;
  std::vector<std::string> differing;
  std::vector<std::string> blank;  // icon controls drawn in the face colour alone
  std::string out;
};
Walk* g_walk = nullptr;

// The icon statics of the margins dialog (519) and the feed direction dialog
// (531) show the icons their settings choose: some pixel of each differs from
// the face colour.
void CheckIconsDrawn(HWND modal, INT templateId, const PelFrame& frame, std::vector<std::string>& blank) {
  const std::vector<INT> controls = templateId == 519   ? std::vector<INT>{5196, 5197, 5198}
                                    : templateId == 531 ? std::vector<INT>{1645, 1646}
                                                        : std::vector<INT>{};
  const COLORREF f = GetSysColor(COLOR_BTNFACE);
  const uint32_t face = ((f & 0xFF) << 16) | (f & 0xFF00) | ((f >> 16) & 0xFF);  // 0x00BBGGRR to 0x00RRGGBB
  RECT whole{};
  GetWindowRect(modal, &whole);
  for (INT id : controls) {
    const std::string name = std::to_string(templateId) + "/" + std::to_string(id);
    HWND c = GetDlgItem(modal, id);
    RECT r{};
    if (!c || !GetWindowRect(c, &r) || r.right - r.left < 32 || r.bottom - r.top < 32) {
      blank.push_back(name + " (no 32 x 32 control)");
      continue;
    }
    bool drawn = false;
    for (LONG y = r.top - whole.top; y < r.bottom - whole.top && !drawn; ++y)
      for (LONG x = r.left - whole.left; x < r.right - whole.left && !drawn; ++x)
        if (x >= 0 && y >= 0 && x < frame.width && y < frame.height)
          drawn = (frame.pixels[static_cast<size_t>(y) * frame.width + x] & 0xFFFFFF) != face;
    if (!drawn) blank.push_back(name);
  }
}

std::u16string Caption(HWND w) {
  WCHAR t[128] = {};
  GetWindowTextW(w, t, 128);
  return t;
}

// Each idle call of the sheet presses the next step's button; each idle
// call of a dialog the button opened takes its picture and cancels it.
bool WalkStep(HWND modal) {
  Walk& w = *g_walk;
  if (!w.sheet) w.sheet = modal;
  if (modal != w.sheet) {
    const Step& s = w.steps[w.next - 1];
    w.opened.push_back(s.templateId);
    PelFrame frame;
    const std::string name = "pelui_dialog-" + std::to_string(s.templateId) + ".png";
    const std::string mine = w.out + "/shot-" + std::to_string(w.opened.size()) + "-" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
    if (pel_render(modal, frame) && pel_write_png(frame, mine)) {
      CheckIconsDrawn(modal, s.templateId, frame, w.blank);
      const char* update = std::getenv("PEL_UPDATE_GOLDEN");
      if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
      std::ifstream a(mine, std::ios::binary), b(golden, std::ios::binary);
      const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
      if (x != y) w.differing.push_back(name);
    } else {
      w.differing.push_back(name + " (not drawn " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ")");
    }
    SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
    return true;
  }
  if (w.next >= w.steps.size()) {
    SendMessageW(w.sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  }
  const Step& s = w.steps[w.next++];
  SendMessageW(w.sheet, PSM_SETCURSEL, static_cast<WPARAM>(s.page), 0);
  HWND page = reinterpret_cast<HWND>(SendMessageW(w.sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND control = page ? GetDlgItem(page, s.button) : nullptr;
  if (control && s.button == 1699) {
    // The output mode's second choice, whose dialog opens at once.
    SendMessageW(control, CB_SETCURSEL, 1, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(s.button, CBN_SELENDOK), reinterpret_cast<LPARAM>(control));
  } else if (page) {
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(s.button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }
  return true;
}

TEST(UiSheetDialogs, EveryDialogButtonOpensItsDialog) {
  DialogSheets s;
  ASSERT_TRUE(s.ok());
  Walk walk;
  walk.out = s.f.root() + "/..";
  g_walk = &walk;
  // The preferences: the paper page (the secure output mode chosen in 1699
  // opens its dialog through 5354), the tray page, the detail page and the
  // paper page's feed direction.
  walk.steps = {{0, 5167, 519}, {0, 1699, 533}, {1, 1004, 534}, {1, 1006, 534}, {3, 1000, 510}, {0, 1649, 531}};
  pel_set_idle_script(WalkStep);
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 64, 0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, s.printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT),
            IDCANCEL);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(walk.opened, (std::vector<INT>{519, 533, 534, 534, 510, 531}));
  // The printer properties' page.
  Walk props;
  props.out = walk.out;
  props.steps = {{0, 5381, 5396}, {0, 1064, 513}, {0, 1065, 514}, {0, 5448, 5447}};
  g_walk = &props;
  pel_set_idle_script(WalkStep);
  PrinterPropertiesW(nullptr, s.printer.handle());
  pel_set_idle_script(nullptr);
  EXPECT_EQ(props.opened, (std::vector<INT>{5396, 513, 514, 5447}));
  EXPECT_EQ(walk.differing, std::vector<std::string>{});
  EXPECT_EQ(walk.blank, std::vector<std::string>{});
  EXPECT_EQ(props.differing, std::vector<std::string>{});
  g_walk = nullptr;
}

// The pages of a sheet, page by page, against their pictures: the walk
// takes each page's picture and ends with Cancel.
struct Pages {
  std::string prefix, out;
  int count = 0, seen = 0;
  HWND sheet = nullptr;
  std::vector<std::string> differing;
};
Pages* g_pages = nullptr;

bool PageStep(HWND modal) {
  Pages& p = *g_pages;
  if (!p.sheet) p.sheet = modal;
  if (p.seen >= p.count) {
    SendMessageW(p.sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  }
  SendMessageW(p.sheet, PSM_SETCURSEL, static_cast<WPARAM>(p.seen), 0);
  // The name box shows who runs the test: the picture has a fixed name there.
  HWND page = reinterpret_cast<HWND>(SendMessageW(p.sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  if (HWND box = page ? GetDlgItem(page, 1343) : nullptr) {
    WCHAR user[64] = {}, shown[64] = {};
    DWORD n = 64;
    GetWindowTextW(box, shown, 64);
    if (GetUserNameW(user, &n) && std::u16string(shown) == user) SetWindowTextW(box, u"user");
    else p.differing.push_back("name box: " + std::string(shown, shown + std::char_traits<char16_t>::length(shown)));
  }
  const std::string name = p.prefix + std::to_string(++p.seen) + ".png";
  const std::string mine = p.out + "/shot-" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
  PelFrame frame;
  if (!pel_render(p.sheet, frame) || !pel_write_png(frame, mine)) {
    p.differing.push_back(name + " (not drawn)");
    return true;
  }
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
  std::ifstream a(mine, std::ios::binary), b(golden, std::ios::binary);
  const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
  if (x != y) p.differing.push_back(name);
  return true;
}

// The other fixture model's pages and both models' printer properties
// (the demo model's preferences are pelui_sheet-N.png).
TEST(UiSheetDialogs, EveryPageOfEveryFixtureModel) {
  struct Model {
    const char* code;
    const char* file;
  };
  for (const Model& m : {Model{"7905", "PW7905.DDD"}, Model{"2817", "pw2817.ddd"}}) {
    SCOPED_TRACE(m.code);
    DddFixture f(m.code);
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    UiModule ui(f);
    FixturePrinter printer(f, m.file, std::string("PEL Model ") + m.code);
    ASSERT_TRUE(f.ok() && ui.ok() && printer.ok());
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    const std::string model = m.code;
    if (model == "2817") {
      Pages prefs;
      prefs.prefix = "pelui_page-2817-";
      prefs.out = f.root() + "/..";
      prefs.count = 4;
      g_pages = &prefs;
      pel_set_idle_script(PageStep);
      std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 64, 0);
      EXPECT_EQ(DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()),
                                    nullptr, DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT),
                IDCANCEL);
      pel_set_idle_script(nullptr);
      EXPECT_EQ(prefs.seen, 4);
      EXPECT_EQ(prefs.differing, std::vector<std::string>{});
    }
    Pages props;
    props.prefix = "pelui_properties-" + model + "-";
    props.out = f.root() + "/..";
    props.count = 1;
    g_pages = &props;
    pel_set_idle_script(PageStep);
    PrinterPropertiesW(nullptr, printer.handle());
    pel_set_idle_script(nullptr);
    EXPECT_EQ(props.seen, 1);
    EXPECT_EQ(props.differing, std::vector<std::string>{});
    g_pages = nullptr;
  }
}

// What a read-only page shows wrong: a control without a flag byte that is
// enabled, an always-enabled one that is not, a locked id enabled. A
// control whose label follows it (0x04) keeps its family's state.
std::string ReadOnlyFaults(HWND page, int tab) {
  std::string faults;
  const TABINFO& t = uiTabCtl_Tabs[tab];
  for (WORD i = 0; i < t.controlCount; ++i) {
    const CONTROLDEF& c = t.controls[i];
    HWND w = c.controlId == UI_NO_ID ? nullptr : GetDlgItem(page, c.controlId);
    if (!w) continue;
    const bool always = c.flags && (*c.flags & 0x01);
    if (c.flags && !always) continue;
    if ((IsWindowEnabled(w) != FALSE) != always) faults += std::to_string(c.controlId) + (always ? "- " : "+ ");
  }
  for (const INT* id = t.lockedIds; id && *id != UI_NO_ID; ++id)
    if (HWND w = GetDlgItem(page, *id); w && IsWindowEnabled(w)) faults += "locked " + std::to_string(*id) + "+ ";
  return faults;
}

// A user without rights on the printer: the properties page and the
// dialog of its print-file button are read-only.
TEST(UiSheetDialogs, ReadOnlyPropertiesDisableAllButTheAlwaysEnabled) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  DialogSheets s;
  ASSERT_TRUE(s.ok());
  OpenRootToOthers(s.f.root());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    static std::string out;
    static HWND sheet = nullptr;
    static int step = 0;
    pel_set_idle_script([](HWND modal) {
      if (!sheet) sheet = modal;
      if (modal != sheet) {
        out += "dialog: " + ReadOnlyFaults(modal, 26) + "; ";
        SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
        return true;
      }
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (step++ == 0 && page) {
        out += "page: " + ReadOnlyFaults(page, 5) + "; ";
        // The logged-on user's name, which nobody may change here.
        if (IsWindowEnabled(GetDlgItem(page, 1343))) out += "name box enabled; ";
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1065, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1065)));
      } else {
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      }
      return true;
    });
    PrinterPropertiesW(nullptr, s.printer.handle());
    (void)!write(fds[1], out.data(), out.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(out, "page: ; dialog: ; ");
}

// What a new user does on the real tables reaches the next job: landscape
// and paper A3 picked and 3 copies typed on the paper page, collation
// ticked on the tray page, OK. The demo printer has a collation item, a
// landscape choice and A3; the device mode is kept as the user's own and
// the job's header read by the PJL checker (the paper and the orientation
// travel in the device mode: this model's header names neither).
TEST(UiSheetDialogs, PaperLandscapeCopiesAndCollationReachTheNextJob) {
  TestRoot root;
  const std::string work = root.root() + "/..";
  const std::string bin = std::string(PEL_PELPRINT).substr(0, std::string(PEL_PELPRINT).rfind('/'));
  const std::string top = PEL_SOURCE_DIR;
  int rc = -1;
  Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" + top +
            "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin + "' '" + work + "' &&\n" +
            "/usr/bin/python3 - model.json <<'PY' &&\n"
            "import json, sys\n"
            "d = json.load(open(sys.argv[1]))\n"
            "choices = d['records']['14']\n"
            "for name, value in (('Collated', '0100'), ('Uncollated', '0000')):\n"
            "    choices.append({'id': len(choices) + 1, 'name': name, 'linkedKind': 0, 'linkedId': 0, 'rule': 0,\n"
            "                    'a': [], 'b': [], 'value': {'type': 2, 'value': value}, 'link': 0})\n"
            "d['records']['4'].append({'id': 18, 'name': 'Collate', 'attr': 0, 'default': 2, 'rule': 0,\n"
            "                          'choices': [len(choices) - 1, len(choices)], 'a': [], 'b': [], 'link': 0})\n"
            "choices.append({'id': len(choices) + 1, 'name': 'Landscape', 'linkedKind': 0, 'linkedId': 0, 'rule': 0,\n"
            "                'a': [], 'b': [], 'value': {'type': 2, 'value': '0200'}, 'link': 0})\n"
            "for item in d['records']['4']:\n"
            "    if item['id'] == 7: item['choices'].append(len(choices))\n"
            "pairs = d['records']['17']\n"
            "pairs.append({'id': len(pairs) + 1, 'pair1': [2970, 4200], 'pair2': [2970, 4200]})\n"
            "d['records']['10'].append({'id': 5, 'name': 'A3', 'attr': 0, 'A': len(pairs), 'C': len(pairs), 'B': 2,\n"
            "                           'paperId': 8, 'attr2': 0, 'attr3': 0, 'D': 0})\n"
            "choices.append({'id': len(choices) + 1, 'name': 'A3', 'linkedKind': 10, 'linkedId': 5, 'rule': 0,\n"
            "                'a': [], 'b': [], 'value': {'type': 2, 'value': '0800'}, 'link': 0})\n"
            "for item in d['records']['4']:\n"
            "    if item['id'] == 8: item['choices'].append(len(choices))\n"
            "json.dump(d, open(sys.argv[1], 'w'))\n"
            "PY\n"
            "/usr/bin/python3 '" + top + "/driver/tools/ddd/dddgen.py' model.json driver >/dev/null &&\n"
            "cp '" + bin + "/pelres.res' driver/ && pel_driver_printer '" + bin + "' '" + work +
            "' 'PEL Collate' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
        &rc);
  ASSERT_EQ(rc, 0);
  const char* oldTmp = getenv("TMPDIR");
  const std::string keepTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", work.c_str(), 1);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  std::u16string name = u"PEL Collate";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  static int step;
  static bool ticked;
  step = 0;
  ticked = false;
  static int landscape;
  landscape = -1;
  static std::string boxes;
  boxes.clear();
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    boxes += std::string(text, text + std::char_traits<char16_t>::length(text)) + "|";
    return IDOK;
  });
  pel_set_idle_script([](HWND sheet) {
    if (step == 0) {
      ++step;
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (!page) return true;
      HWND combo = GetDlgItem(page, 1009);
      landscape = static_cast<int>(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(u"Landscape")));
      if (landscape >= 0) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(landscape), 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1009, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
        boxes += "sel " + std::to_string(SendMessageW(combo, CB_GETCURSEL, 0, 0)) + " of " +
                 std::to_string(SendMessageW(combo, CB_GETCOUNT, 0, 0)) + "|";
      }
      HWND papers = GetDlgItem(page, 1006);
      const LRESULT a3 =
          SendMessageW(papers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"A3"));
      boxes += "A3 " + std::to_string(a3) + "|";
      if (a3 >= 0) {
        SendMessageW(papers, CB_SETCURSEL, static_cast<WPARAM>(a3), 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1006, CBN_SELENDOK), reinterpret_cast<LPARAM>(papers));
      }
      // Typed after the picks, whose changes show the page's values again.
      SetDlgItemTextW(page, 1011, u"3");
    } else if (step++ == 1) {
      SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      HWND box = page ? GetDlgItem(page, 1031) : nullptr;
      if (box && IsWindowEnabled(box)) {
        ticked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
        SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1031, BN_CLICKED), reinterpret_cast<LPARAM>(box));
      }
    } else {
      SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
    return true;
  });
  std::vector<BYTE> out(TZ_DEVMODE_BYTES + 64, 0);
  const LONG shown = DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                         DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT);
  pel_set_idle_script(nullptr);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(ticked) << "the box was not there unticked";
  ASSERT_EQ(shown, IDOK);
  pel_set_msgbox_agent(nullptr);
  EXPECT_GE(landscape, 0) << "no landscape in the orientation combo";
  // No question; the picks stay shown (A3 the fourth paper).
  EXPECT_EQ(boxes, "sel " + std::to_string(landscape) + " of 2|A3 3|");
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCollate, 1);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 3);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmOrientation, 2);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmPaperSize, 8);
  PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&keep), 0));
  ClosePrinter(printer);
  const std::string job = work + "/job.prn";
  Shell("LD_LIBRARY_PATH='" + bin + "' '" + PEL_PELPRINT + "' --printer 'PEL Collate' --output '" + job + "' '" + top +
            "/examples/demo.pgs' >/dev/null 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  const std::string header = Shell("/usr/bin/python3 '" + top + "/driver/tests/pjl/pjl_check.py' '" + job +
                                       "' | /usr/bin/python3 -c 'import json,sys; "
                                       "print(\"\".join(json.load(sys.stdin)[\"header\"]), end=\"\")'",
                                   &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_NE(header.find("@PJL DEFAULT COLLATIONENABLE = ON\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL DEFAULT COPIES = 3\n"), std::string::npos) << header;
}

}  // namespace sheet_dialogs_test
