// The paper margin dialog of the printing preferences on the real module,
// the driver's resource module beside it: the margins typed in millimetres
// and inches against their range and the paper's image area, the margins
// used when per-paper margins are off, and what OK leaves in the user's
// margin store, also for a user without the machine-wide right.
#include <gtest/gtest.h>
#include <pwd.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrnId.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "UM/PpMgnReg.h"
#include "ddd_env.h"
#include "psmem.h"
#include "uiDspFll.h"
#include "uiLParam.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace margin_dialog_test {

namespace fs = std::filesystem;

// The demo model with the margin dialog's items: the margin choice 383
// (default margins, no margins), per-paper margins 387 (on by default),
// the dialog's paper 1824 (the papers of item 8: A4 210 x 297 mm, the roll,
// the custom size) and the four margins 1825 to 1828, 4.6 to 150.0 mm.
void MarginModel(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']; c=r['14']; items=r['4']\n"
      "def choice(name,kind,value):\n"
      "  c.append({'id':len(c)+1,'name':name,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':kind,'value':value},'link':0}); return len(c)\n"
      "def item(i,name,attr,choices,default=1):\n"
      "  items.append({'id':i,'name':name,'attr':attr,'default':default,'rule':0,'choices':choices,"
      "'a':[],'b':[],'link':0})\n"
      "pairs=r['17']; pairs.append({'id':len(pairs)+1,'pair1':[1000,1500],'pair2':[1000,1500]})\n"
      "r['10'].append({'id':20,'name':'Card','attr':0,'A':len(pairs),'C':len(pairs),'B':2,'paperId':400,"
      "'attr2':0,'attr3':0,'D':0})\n"
      "card=choice('Card',2,'9001'); c[-1].update({'linkedKind':10,'linkedId':20})\n"
      "[x for x in items if x['id']==8][0]['choices'].append(card)\n"
      "item(383,'Margins',0,[choice('Default margins',8,'00'),choice('No margins',8,'01')])\n"
      "item(387,'Margins per paper',0,[choice('On',8,'01'),choice('Off',8,'00')])\n"
      "item(1824,'Paper',0,[choice('A4',3,'0900'),choice('Roll',3,'0101'),choice('Custom',3,'0001'),choice('Card',3,'9001')])\n"
      "for i,name in ((1825,'Left margin'),(1827,'Top margin'),(1826,'Right margin'),(1828,'Bottom margin')):\n"
      "  item(i,name,4,[choice('least',4,'2e000000'),choice('most',4,'e7030000')])\n"
      "json.dump(d,open(p,'w'))\n";
  const std::string demo = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
  std::ofstream(path + ".py") << edit;
  if (std::system(demo.c_str()) != 0 || std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0)
    std::ofstream(path) << "not json";
}

// The store's key of the fixture model (string 0 of its table 31).
const WCHAR* const kBase = u"Software\\PEL\\Driver\\";
constexpr WORD kA4 = 9, kRoll = 257, kCard = 400;

struct Prefs {
  DddFixture f{"7905", MarginModel};
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Margins"};
  // The printer's identifier names the user's margin store.
  bool id = [this] {
    BYTE made[16];
    return printer.ok() && PRNID_Create(printer.handle(), made) && PRNID_Store(printer.handle(), made);
  }();
  Prefs() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~Prefs() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
  }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok() && id; }
  HANDLE h() const { return printer.handle(); }
  // The paper's stored record in side order (left, top, right, bottom), or "none".
  std::string Stored(WORD paper) const {
    HKEY key = nullptr;
    if (PpMgnReg_OpenUserKey(h(), kBase, &key, nullptr) != 1) return "no store";
    BYTE record[TZ_MARGIN_RECORD_BYTES] = {};
    DWORD size = sizeof record, type = 0;
    const std::string digits = std::to_string(paper);
    const std::u16string name(digits.begin(), digits.end());
    const LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, record, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return "none";
    LONG m[4];
    std::memcpy(m, record + 4, sizeof m);
    // Portrait (layout kind 1) keeps (c0, c1, c3, c2) of the caller's order.
    LONG caller[4] = {m[0], m[1], m[3], m[2]};
    const LONG sides[4] = {caller[3], caller[0], caller[2], caller[1]};
    std::string out;
    for (LONG v : sides) out += std::to_string(v) + " ";
    return out;
  }
};

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The preferences opened: the paper page's margin button pressed, `inDialog`
// run in the dialog (cancelled afterwards unless it ended), the sheet closed.
struct DialogRun {
  std::function<bool(HWND dialog)> inDialog;  // true: the dialog ended itself
  std::string boxes;
  bool opened = false;
};
DialogRun* g_run = nullptr;

void RunSheet(HANDLE printer, DialogRun& run) {
  g_run = &run;
  static HWND sheet;
  static int step;
  sheet = nullptr;
  step = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    g_run->boxes += Utf8(text) + "|";
    return IDOK;
  });
  pel_set_idle_script([](HWND modal) {
    if (!sheet) sheet = modal;
    if (modal != sheet) {
      const bool ended = !g_run->opened && g_run->inDialog(modal);
      g_run->opened = true;
      if (!ended) SendMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    }
    if (step++ == 0) {
      SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (page) SendMessageW(page, WM_COMMAND, MAKEWPARAM(5489, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 5489)));
      return true;
    }
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return true;
  });
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 64, 0);
  DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT);
  pel_set_idle_script(nullptr);
  pel_set_msgbox_agent(nullptr);
  g_run = nullptr;
}

std::u16string Text(HWND d, int id) {
  WCHAR t[128] = {};
  GetDlgItemTextW(d, id, t, 128);
  return t;
}
void Type(HWND d, int id, const std::u16string& text) {
  SetDlgItemTextW(d, id, text.c_str());
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}
void Click(HWND d, int id) {
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}
void Tick(HWND d, int id, bool on) {
  SendDlgItemMessageW(d, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Click(d, id);
}
INT Item(HWND d, WORD id) {
  void* settings = nullptr;
  void* printerData = nullptr;
  return uiLParam_GetSettings(d, &settings, &printerData) ? CdmDdm_GetItemInt(settings, printerData, id) : -99;
}
bool ReadOnly(HWND d, int id) {
  HWND w = GetDlgItem(d, id);
  return !IsWindowEnabled(w) || (GetWindowLongPtrW(w, GWL_STYLE) & ES_READONLY);
}
// The four boxes: left, top, right, bottom.
std::string Boxes(HWND d) {
  std::string out;
  for (int id : {1666, 1676, 1681, 1686}) out += Utf8(Text(d, id)) + " ";
  return out;
}

// Typed margins of the card (100 mm wide): the range message names both limits in
// the unit shown, the image-area refusal keeps the old value, both keep the
// dialog's table as it was.
TEST(MarginDialog, TypedMarginsAgainstRangeAndImageArea) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  DialogRun run;
  std::string seen;
  run.inDialog = [&](HWND d) {
    MARGINTABLE* t = uiDspFll_GetTable(d);
    if (!t) return false;
    seen += "paper " + std::to_string(Item(d, 1824)) + " row " +
            std::to_string(SendDlgItemMessageW(d, 1361, LB_GETCURSEL, 0, 0)) + ";" + Boxes(d) +
            Utf8(Text(d, 1321)) + Utf8(Text(d, 1668)) + ";";
    struct Row {
      int unit;  // 0 mm, 1 inch
      int box;
      const char16_t* text;
      const char* boxes;  // the box's text afterwards
      INT left, right;    // the table's A4 entry afterwards
      const char* said;
    } rows[] = {
        {0, 1666, u"20.5", "20.5", 205, 46, ""},
        {0, 1666, u"4.5", "20.5", 205, 46, "Left margin must be between 4.6 and 99.9.|"},
        {0, 1666, u"abc", "20.5", 205, 46, "Left margin must be between 4.6 and 99.9.|"},
        {0, 1681, u"70.0", "70.0", 205, 700, ""},
        // 20.5 + 70.0 mm of 100: then 30.0 leaves no printable width.
        {0, 1666, u"30.0", "20.5", 205, 700, "These margins leave no printable area on this paper.|"},
        {1, 1666, u"0.17", "0.81", 205, 700, "Left margin must be between 0.18 and 3.93.|"},
        {1, 1666, u"0.18", "0.18", 46, 700, ""},
        {1, 1681, u"1.00", "1.00", 46, 254, ""},
    };
    SendDlgItemMessageW(d, 1361, LB_SETCURSEL, 3, 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(1361, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 1361)));
    seen += std::to_string(Item(d, 1824)) + ";";
    for (const Row& r : rows) {
      Click(d, r.unit ? 1690 : 1674);
      run.boxes.clear();
      Type(d, r.box, r.text);
      INT index = -1;
      const PAPERMARGINENTRY* e = t->entries;
      for (INT i = 0; i < t->count; ++i)
        if (t->entries[i].paperId == kCard) e = &t->entries[i], index = i;
      EXPECT_EQ(Utf8(Text(d, r.box)), r.boxes) << Utf8(r.text);
      EXPECT_EQ(index >= 0 ? e->margins[0] : -1, r.left) << Utf8(r.text);
      EXPECT_EQ(index >= 0 ? e->margins[2] : -1, r.right) << Utf8(r.text);
      EXPECT_EQ(run.boxes, r.said) << Utf8(r.text);
    }
    seen += Utf8(Text(d, 1321)) + Utf8(Text(d, 1668)) + ";" + std::to_string(Item(d, 1825)) + " " +
            std::to_string(Item(d, 1826));
    return false;
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(seen, "paper 9 row 0;4.6 4.6 4.6 4.6 (4.6 to 99.9 mm)mm;400;(0.18 to 3.93 inch)inch;46 254");
  // Cancelled: the store is as it was.
  EXPECT_EQ(p.Stored(kCard), "none");
}

// One click of a spin box's arrow, as the up-down control reports it.
void Step(HWND d, int spin, int up) {
  HWND w = GetDlgItem(d, spin);
  const WORD position = static_cast<WORD>(LOWORD(SendMessageW(w, UDM_GETPOS, 0, 0)) + up);
  SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(w));
}

// A spin step is one shown unit, a tenth of a millimetre or a hundredth of
// an inch; a step that leaves no printable area is refused and said so.
TEST(MarginDialog, SpinStepsOneShownUnitWithinTheImageArea) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  DialogRun run;
  std::string seen;
  run.inDialog = [&](HWND d) {
    Step(d, 1667, 1);
    seen += Utf8(Text(d, 1666)) + " " + std::to_string(Item(d, 1825)) + ";";
    Click(d, 1690);
    Step(d, 1667, 1);
    seen += Utf8(Text(d, 1666)) + " " + std::to_string(Item(d, 1825)) + ";";
    Step(d, 1667, -1);
    seen += Utf8(Text(d, 1666)) + " " + std::to_string(Item(d, 1825)) + ";";
    // The card, 100 mm wide: 20.5 + 79.5 mm leave nothing.
    Click(d, 1674);
    SendDlgItemMessageW(d, 1361, LB_SETCURSEL, 3, 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(1361, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 1361)));
    Type(d, 1666, u"20.5");
    Type(d, 1681, u"79.4");
    Step(d, 1682, 1);
    seen += Utf8(Text(d, 1681)) + " " + std::to_string(Item(d, 1826)) + " " +
            std::to_string(LOWORD(SendDlgItemMessageW(d, 1682, UDM_GETPOS, 0, 0))) + ";";
    return false;
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(seen, "4.7 47;0.20 51;0.19 48;79.4 794 794;");
  EXPECT_EQ(run.boxes, "These margins leave no printable area on this paper.|");
}

// Per-paper margins off: the boxes show the default margins or none, read-only.
TEST(MarginDialog, WithoutPerPaperMarginsTheBoxesShowDefaultsOrNone) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  DialogRun run;
  std::string seen;
  run.inDialog = [&](HWND d) {
    Type(d, 1676, u"12.0");
    seen += Boxes(d) + (ReadOnly(d, 1676) ? "read-only;" : "editable;");
    Tick(d, 1658, false);
    seen += Boxes(d) + (ReadOnly(d, 1676) ? "read-only;" : "editable;");
    Tick(d, 1692, true);
    seen += Boxes(d) + std::to_string(Item(d, 1825)) + std::to_string(Item(d, 1828)) +
            (ReadOnly(d, 1666) && !IsWindowEnabled(GetDlgItem(d, 1667)) ? " read-only;" : " editable;");
    Tick(d, 1691, true);
    Tick(d, 1658, true);
    seen += Boxes(d);
    return false;
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(seen,
            "4.6 12.0 4.6 4.6 editable;4.6 4.6 4.6 4.6 read-only;0.0 0.0 0.0 0.0 00 read-only;4.6 12.0 4.6 4.6 ");
}

// Defaults, then OK: the user's store is emptied (a paper the list does not
// have goes) and every listed paper gets the default margins.
TEST(MarginDialog, DefaultsThenOkRewritesTheStore) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  const LONG wide[4] = {100, 200, 300, 400};
  ASSERT_EQ(PpMgnReg_StoreMargins(p.h(), kA4, wide, kBase, 1), 1);
  ASSERT_EQ(PpMgnReg_StoreMargins(p.h(), 300, wide, kBase, 1), 1);
  ASSERT_EQ(p.Stored(kA4), "400 100 300 200 ");
  DialogRun run;
  std::string seen;
  run.inDialog = [&](HWND d) {
    seen += Boxes(d);
    Type(d, 1686, u"25.0");
    Click(d, 1690);
    Click(d, 1090);
    seen += Boxes(d) + (IsDlgButtonChecked(d, 1674) == BST_CHECKED ? "mm;" : "inch;");
    Click(d, 1092);
    return !IsWindow(d) || !uiDspFll_GetTable(d);
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(seen, "40.0 10.0 30.0 20.0 4.6 4.6 4.6 4.6 mm;");
  EXPECT_EQ(run.boxes, "");
  EXPECT_EQ(p.Stored(300), "none");
  EXPECT_EQ(p.Stored(kA4), "46 46 46 46 ");
  EXPECT_EQ(p.Stored(kRoll), "46 46 46 46 ");
}

// A margin typed and OK: that paper's record holds it, the others theirs.
TEST(MarginDialog, OkWritesEveryPapersMargins) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  DialogRun run;
  run.inDialog = [&](HWND d) {
    Type(d, 1681, u"12.3");
    // The roll: its row chosen, its own margins shown.
    SendDlgItemMessageW(d, 1361, LB_SETCURSEL, 1, 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(1361, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 1361)));
    Type(d, 1686, u"7.0");
    Click(d, 1092);
    return true;
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(run.boxes, "");
  EXPECT_EQ(p.Stored(kA4), "46 46 123 46 ");
  EXPECT_EQ(p.Stored(kRoll), "46 46 46 70 ");
}

// A store that cannot be written is said, and the dialog stays with what
// was typed.
TEST(MarginDialog, AStoreThatCannotBeWrittenIsSaid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the hive away";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  Prefs p;
  ASSERT_TRUE(p.ok());
  const LONG wide[4] = {100, 200, 300, 400};
  ASSERT_EQ(PpMgnReg_StoreMargins(p.h(), kRoll, wide, kBase, 1), 1);
  const std::string hive = p.f.root() + "/registry/HKCU/" + std::to_string(geteuid()) + ".reg";
  ASSERT_TRUE(fs::exists(hive));
  DialogRun run;
  std::string seen;
  run.inDialog = [&](HWND d) {
    Type(d, 1681, u"12.3");
    // The user's hive is another's now: nothing of it may be written.
    if (chown(hive.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return false;
    Click(d, 1092);
    seen += std::string(uiDspFll_GetTable(d) ? "open " : "closed ") + Utf8(Text(d, 1681));
    if (chown(hive.c_str(), 0, 0) != 0) seen += " (hive kept)";
    return false;
  };
  RunSheet(p.h(), run);
  EXPECT_EQ(seen, "open 12.3");
  EXPECT_EQ(run.boxes, "The settings could not be saved: you may not change this printer's settings.|");
  EXPECT_EQ(p.Stored(kA4), "none");
}

// A user who may not change machine-wide settings sees the margins but
// types nothing, and OK writes nothing.
TEST(MarginDialog, AUserWithoutTheMachineRightWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  Prefs p;
  ASSERT_TRUE(p.ok());
  OpenRootToOthers(p.f.root());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    DialogRun run;
    std::string out;
    run.inDialog = [&](HWND d) {
      out += Boxes(d) + (ReadOnly(d, 1666) && !IsWindowEnabled(GetDlgItem(d, 1667)) ? "read-only;" : "editable;");
      Type(d, 1666, u"30.0");
      Click(d, 1090);
      Click(d, 1092);
      out += IsWindow(d) && uiDspFll_GetTable(d) ? "open;" : "closed;";
      return true;
    };
    RunSheet(p.h(), run);
    out += run.boxes;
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
  EXPECT_EQ(out, "4.6 4.6 4.6 4.6 read-only;closed;");
  EXPECT_EQ(p.Stored(kA4), "none");
}

}  // namespace margin_dialog_test
