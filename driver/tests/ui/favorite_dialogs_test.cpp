// The favourites dialogs of the printing preferences on the real module,
// the driver's resource module beside it: adding, renaming, moving,
// deleting, exporting and importing favourites, and what the store holds
// afterwards. The fixture model has three presets: Draft, Poster, Review.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "PrnId.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"
#include "test_env.h"
#include "uiDspUed.h"
#include "uiLParam.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/treeview.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace favorite_dialogs_test {

namespace fs = std::filesystem;

// Runs the preferences sheet without a user: a test fills a Script with steps, RunSheet opens the
// sheet, and an idle script presses a button for each step and lets the step work in the dialog
// that opens. Prefs supplies the printer, model and module, and its Stored method shows what the
// dialogs left behind. Hooks take plain functions, so their state lives in g_script or in statics.
// Most checks come after the sheet has closed, on text gathered inside the dialogs, on the message
// boxes and on the store. A few tests call the store or the file check directly.
std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Members are initialised in the order they are declared, and that order matters: the resource
// file is copied into the fixture's folder before the module object is made, and the printer
// exists before an identifier is stored for it. Moving a member changes the set-up order. Each
// stage leaves a flag, and ok() joins them so that a test can stop at once.
struct Prefs {
  // The demo model with a hold key item (a text, "Hello" by default).
  DddFixture f{"7905", [](const std::string& path) {
                 const std::string cmd =
                     "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path +
                     " && /usr/bin/python3 -c \"import json,sys; p=sys.argv[1]; d=json.load(open(p)); "
                     "d['records']['4'].append({'id': 476, 'name': 'Hold key', 'attr': 6, 'default': 1, 'rule': 0, "
                     "'choices': [7], 'a': [], 'b': [], 'link': 0}); json.dump(d, open(p, 'w'))\" " + path;
                 // If the script fails, the model is overwritten with text that is no JSON, so no
                 // model lacking the extra item is left looking usable.
                 if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
               }};
  bool copied = [this] {
    std::error_code ec;
    // The error_code form reports a failed copy through the flag instead of throwing out of the
    // constructor.
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Favourites"};
  bool id = [this] {
    BYTE made[16];
    return printer.ok() && PRNID_Create(printer.handle(), made) && PRNID_Store(printer.handle(), made);
  }();
  Prefs() {
    // A presenter or PEL_UI setting left from the surroundings must not carry over into the
    // scripted dialogs.
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  // The hooks outlive a test unless they are removed. Doing it in the destructor covers a test
  // that leaves early through a failed ASSERT too.
  ~Prefs() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    pel_set_chooser_script(nullptr);
  }
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok() && id; }
  HANDLE h() const { return printer.handle(); }
  // The stored favourites in display order: "name/flag" each.
  std::string Stored() const {
    // The list ends at its first 0. The flag starts as 9, so a read that leaves it untouched shows
    // up as "/9"; the tests expect 1 for added favourites and 0 for presets.
    WORD list[TZ_FAVORITE_SLOTS] = {};
    if (!CrUsrReg_GetFavoriteSelection(h(), list, nullptr)) return "no index";
    std::string out;
    for (WORD n : list) {
      if (!n) break;
      WCHAR name[TZ_FAVNAME_CHARS] = {}, comment[TZ_FAVCOMMENT_CHARS] = {};
      DWORD flag = 9;
      CrUsrReg_ReadFavorite(h(), nullptr, nullptr, n, nullptr, name, comment, &flag);
      out += Utf8(name) + "/" + std::to_string(flag) + " ";
    }
    return out;
  }
};

// The preferences opened: each step presses a button of the paper page and
// works in the dialog that opens (cancelled afterwards unless it ended).
struct Step {
  // Control number on the sheet's first page: the tests use 5487 for the add dialog and 5488 for
  // the edit dialog.
  INT button;
  std::function<bool(HWND dialog)> inDialog;  // true: the dialog ended itself
};
// next is the index of the step to start next, so the dialog now open belongs to steps[next - 1].
// waiting says that this dialog has had its work done. boxes joins the texts of all message boxes
// of the run, each ended by "|". okSheet chooses whether the sheet closes with OK or Cancel.
struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  bool waiting = false;
  std::string boxes;
  bool okSheet = false;
};
// Set only while RunSheet is running; the captureless hooks reach the current script through it.
Script* g_script = nullptr;

// The idle script is called with the modal window on top and acts on which one it is. The first
// window it meets is taken as the sheet; any other is a dialog opened by the last step. With the
// sheet on top it starts the next step, or closes the sheet when none is left. An empty script
// therefore just opens the sheet and closes it.
void RunSheet(HANDLE printer, Script& script) {
  g_script = &script;
  static HWND sheet;
  sheet = nullptr;
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    g_script->boxes += Utf8(text) + "|";
    return IDOK;
  });
  pel_set_idle_script([](HWND modal) {
    Script& s = *g_script;
    if (!sheet) sheet = modal;
    if (modal != sheet) {
      // Each dialog's work runs once; a dialog still open afterwards is cancelled.
      const bool ended = !s.waiting && s.steps[s.next - 1].inDialog(modal);
      // Once set, the && above skips inDialog on later calls, so ended is false and the dialog is
      // sent Cancel. That also closes a dialog whose step returned true although it stayed open,
      // and keeps the run from hanging there.
      s.waiting = true;
      if (!ended) SendMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    }
    // The sheet is on top again, so the previous dialog is gone and the next one may have its work
    // done.
    s.waiting = false;
    if (s.next >= s.steps.size()) {
      SendMessageW(sheet, PSM_PRESSBUTTON, s.okSheet ? PSBTN_OK : PSBTN_CANCEL, 0);
      return true;
    }
    SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // The index moves on before the button is pressed, because the idle script can be entered for
    // the new dialog before SendMessageW returns, and it then looks up steps[next - 1].
    const INT button = s.steps[s.next++].button;
    if (page) SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
    return true;
  });
  // The returned device mode is not examined; the buffer is there because DM_OUT_BUFFER asks for
  // output.
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 64, 0);
  DocumentPropertiesW(nullptr, printer, nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT);
  pel_set_idle_script(nullptr);
  pel_set_msgbox_agent(nullptr);
  g_script = nullptr;
}

// Sends the command straight to the dialog, so its handler runs even when the button is disabled.
// The tests use this to show that the handler itself refuses, not just the greyed button.
void Click(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The add dialog: a name and a comment typed, OK.
Step Add(const std::u16string& name, const std::u16string& comment = u"") {
  // Setting a text from code moves no focus, so the kill-focus notices that typing and leaving a
  // field would cause are sent by hand. The step reports success only if the new name is first in
  // the work area and the script has seen no message box so far; otherwise the dialog is sent
  // Cancel. Since boxes covers the whole run, a box from an earlier step counts as well.
  return {5487, [name, comment](HWND d) {
            SetDlgItemTextW(d, 1698, name.c_str());
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(1698, CBN_KILLFOCUS), 0);
            SetDlgItemTextW(d, 1700, comment.c_str());
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(1700, EN_KILLFOCUS), 0);
            Click(d, 1092);
            return uiDspUed_GetWorkArea(d) && uiDspUed_GetWorkArea(d)->count > 0 && !g_script->boxes.size() &&
                   std::u16string(uiDspUed_GetWorkArea(d)->favorites[0]->name) == name;
          }};
}

// Each line is followed by one blank. The third preset's name contains a line break, which is why
// the expected strings read "Review\nline one ".
std::string Lines(HWND d) {
  std::string out;
  const LRESULT n = SendDlgItemMessageW(d, 1707, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR t[64] = {};
    SendDlgItemMessageW(d, 1707, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    out += Utf8(t) + " ";
  }
  return out;
}

// LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so without the second message the dialog
// would keep showing the previous line's name and settings.
void Select(HWND d, int line) {
  SendDlgItemMessageW(d, 1707, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(1707, LBN_SELCHANGE), 0);
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

TEST(FavoriteDialogs, AddKeepsTheSettingsAtTheTop) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  Script s;
  std::string seen;
  s.steps = {Add(u"Mine", u"first"),
             // A preset's name: the commit refuses and nothing is stored.
             {5487,
              [&](HWND d) {
                SetDlgItemTextW(d, 1698, u"Draft");
                Click(d, 1092);
                seen += "preset kept open;";
                return false;
              }},
             Add(u"Mine", u"second"), Add(u"Other")};
  RunSheet(p.h(), s);
  EXPECT_EQ(seen, "preset kept open;");
  EXPECT_EQ(p.Stored(), "Other/1 Mine/1 Draft/0 Poster/0 Review\nline one/0 ");
  // The numbers behind the names: the three presets hold 1 to 3 and the first Mine takes 4. The
  // second Mine replaces it, which frees 4 and takes it again, and Other gets 5. Display order is
  // newest first, so the list starts 5, 4.
  WORD list[TZ_FAVORITE_SLOTS] = {};
  ASSERT_TRUE(CrUsrReg_GetFavoriteSelection(p.h(), list, nullptr));
  // The replaced favourite's number went; the new ones took the lowest free.
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list[1], 4);
  WCHAR comment[TZ_FAVCOMMENT_CHARS] = {};
  ASSERT_TRUE(CrUsrReg_ReadFavorite(p.h(), nullptr, nullptr, 4, nullptr, nullptr, comment, nullptr));
  // The comment read under number 4 shows that the second Mine took over the entry and not just
  // the name.
  EXPECT_EQ(std::u16string(comment), u"second");
}

// The index ends in 0 within its 28 numbers: 27 favourites fill it.
TEST(FavoriteDialogs, TwentySevenAreAsManyAsThereCanBe) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  Script first;
  // Fa to Fx are 24 favourites, which with the three presets make 27 and leave the last of the 28
  // places for the closing 0.
  for (int i = 0; i < 24; ++i) first.steps.push_back(Add(u"F" + std::u16string(1, static_cast<char16_t>(u'a' + i))));
  RunSheet(p.h(), first);
  Script s;
  s.steps = {{5487, [&](HWND d) {
                SetDlgItemTextW(d, 1698, u"Fa");  // even a name that would replace one
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(1698, CBN_KILLFOCUS), 0);
                Click(d, 1092);
                return false;
              }}};
  RunSheet(p.h(), s);
  // Comparing the whole string also proves that the message came up once, though the step both
  // leaves the name field and presses OK.
  EXPECT_EQ(s.boxes, "Favourites: 27 favourites are stored, as many as there can be. Delete a favourite before you add another.|");
}

TEST(FavoriteDialogs, RenameMoveAndDelete) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  Script s;
  std::string seen;
  s.steps = {Add(u"Mine"), Add(u"Two"),
             {5488, [&](HWND d) {
                seen += Lines(d) + ";";
                // Renaming to another line's name is refused and said so.
                Select(d, 0);
                SetDlgItemTextW(d, 1705, u"Mine");
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(1705, EN_KILLFOCUS), 0);
                seen += Lines(d) + ";";
                SetDlgItemTextW(d, 1705, u"Renamed");
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(1705, EN_KILLFOCUS), 0);
                // Up at the top does nothing; down moves it and at the end disables down.
                seen += std::string(Enabled(d, 1710) ? "up+" : "up-") + (Enabled(d, 1709) ? "down+;" : "down-;");
                Click(d, 1710);
                // Five lines: four presses take Renamed from index 0 to index 4, where the down
                // button must become disabled.
                for (int i = 0; i < 4; ++i) Click(d, 1709);
                seen += Lines(d) + (Enabled(d, 1709) ? "down+;" : "down-;");
                // A preset: name, comment, delete and export disabled; delete does nothing.
                Select(d, 2);
                seen += std::string(Enabled(d, 1705) || Enabled(d, 1708) || Enabled(d, 1716) ? "preset editable;" : "preset fixed;");
                Click(d, 1708);
                seen += Lines(d) + ";";
                Select(d, 0);
                Click(d, 1708);
                seen += Lines(d) + ";";
                Click(d, 1092);
                return true;
              }}};
  RunSheet(p.h(), s);
  EXPECT_EQ(seen,
            "Two Mine Draft Poster Review\nline one ;Two Mine Draft Poster Review\nline one ;up-down+;"
            "Mine Draft Poster Review\nline one Renamed down-;preset fixed;Mine Draft Poster Review\nline one Renamed ;"
            "Draft Poster Review\nline one Renamed ;");
  // Sixteen characters cover just the heading "Favourite name: "; the wording after it is left
  // open.
  EXPECT_EQ(s.boxes.substr(0, 16), "Favourite name: ");
  EXPECT_EQ(p.Stored(), "Draft/0 Poster/0 Review\nline one/0 Renamed/1 ");
}

// The favourite file as export writes it, read back by the test.
std::vector<BYTE> ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty vector, so a missing export fails the size check
  // rather than this helper.
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), {});
}
// Opening truncates an existing file, and the temporary stream closes at the end of the statement,
// so the bytes can be read back on the next line.
void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}
// For a text item (type 6) the cell holds a pointer, taken out with memcpy. The size is in bytes,
// hence size / 2 characters at most, and a terminator ends the text sooner. "?" stands for a
// failed read or another type, so it cannot be mistaken for an empty text.
std::u16string ItemText(void* settings, WORD id) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) != DMITEM_OK || type != 6) return u"?";
  const WCHAR* t = nullptr;
  std::memcpy(&t, &cell, sizeof t);
  std::u16string s;
  for (INT i = 0; t && i < size / 2 && t[i]; ++i) s.push_back(t[i]);
  return s;
}
bool SetItemText(void* settings, WORD id, const char16_t* text) {
  // The size counts the terminator: "1234" is five characters, 10 bytes. The call gets the address
  // of the pointer, matching the cell that ItemText reads.
  const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * 2);
  return TzDM_SetItem(id, settings, nullptr, 6, bytes, &text) == DMITEM_OK;
}

TEST(FavoriteDialogs, ExportWritesTheWholeFile) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  const std::string dir = p.f.root() + "/..";
  const std::string out = dir + "/fav.bin", longer = dir + "/longer.bin", link = dir + "/link.bin";
  // A longer file is emptied first; a link is never written through.
  WriteFile(longer, std::vector<BYTE>(9000, 0x55));
  // Three known bytes behind the link; finding them unchanged later shows that the export did not
  // follow it.
  WriteFile(dir + "/target", {1, 2, 3});
  fs::create_symlink(dir + "/target", link);
  // Static because the chooser hook can capture nothing. It must be emptied first, as it keeps its
  // contents between runs of this test in one process.
  static std::vector<std::u16string> answers;
  answers.clear();
  for (const std::string& a : {out, longer, link}) answers.push_back(std::u16string(a.begin(), a.end()));
  pel_set_chooser_script([](const PelChooserRequest& rq, PelChooserAnswer& a) {
    if (rq.kind != PelChooserKind::Save || answers.empty()) return PelChoice::Cancelled;
    a.path = answers.front();
    answers.erase(answers.begin());
    return PelChoice::Chosen;
  });
  Script s;
  s.steps = {Add(u"Mine:1", u"with comment"),
             {5488, [&](HWND d) {
                Select(d, 0);
                // The hold key is the user's own: set it on the favourite's settings.
                FAVWORKAREA* area = uiDspUed_GetWorkArea(d);
                if (area) SetItemText(area->settings, 476, u"1234");
                // Each press takes the next answer: the new file, the 9000-byte file, then the
                // link. When the answers run out the chooser reports Cancelled.
                for (int i = 0; i < 3; ++i) Click(d, 1716);
                return false;
              }}};
  RunSheet(p.h(), s);
  const std::vector<BYTE> file = ReadFile(out);
  ASSERT_EQ(file.size(), sizeof(FAVORITEFILE));
  // Equality with the fresh export means that nothing of the 9000 bytes of 0x55 remains past the
  // new end.
  EXPECT_EQ(ReadFile(longer), file);
  EXPECT_EQ(ReadFile(dir + "/target"), (std::vector<BYTE>{1, 2, 3}));
  FAVORITEFILE f{};
  std::memcpy(&f, file.data(), sizeof f);
  EXPECT_EQ(std::u16string(f.name), u"Mine:1");
  EXPECT_EQ(std::u16string(f.comment), u"with comment");
  // The key was set to "1234" before the export, so an empty text here comes from the export and
  // not from an unset item.
  EXPECT_EQ(ItemText(f.settings, 476), u"");
  EXPECT_EQ(ItemText(f.settings, 375), u"");
  // First and last position agree when the message occurs once, but also when it is absent, since
  // both are then npos. The next check rules that out.
  EXPECT_EQ(s.boxes.find("could not be written"), s.boxes.rfind("could not be written"));
  EXPECT_NE(s.boxes.find("could not be written"), std::string::npos) << s.boxes;
}

TEST(FavoriteDialogs, ImportChecksTheFile) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  const std::string dir = p.f.root() + "/..";
  // A favourite file made by export.
  static std::vector<std::u16string> answers;
  const std::string good = dir + "/good.fav";
  // One answer, used up by the export that produces good.fav; later steps refill the list before
  // each import.
  answers = {std::u16string(good.begin(), good.end())};
  pel_set_chooser_script([](const PelChooserRequest&, PelChooserAnswer& a) {
    if (answers.empty()) return PelChoice::Cancelled;
    a.path = answers.front();
    answers.erase(answers.begin());
    return PelChoice::Chosen;
  });
  Script made;
  made.steps = {Add(u"Mine", u"c"), {5488, [&](HWND d) {
                                      Select(d, 0);
                                      Click(d, 1716);
                                      return false;
                                    }}};
  RunSheet(p.h(), made);
  const std::vector<BYTE> file = ReadFile(good);
  ASSERT_EQ(file.size(), 5584u);
  // The faulty files.
  auto variant = [&](const std::string& name, std::function<void(std::vector<BYTE>&)> change) {
    // Works on a copy, so each file differs from the good export in a single respect and a refusal
    // can be traced to that change.
    std::vector<BYTE> b = file;
    change(b);
    WriteFile(dir + "/" + name, b);
    return dir + "/" + name;
  };
  // 5583 bytes here and 5585 in the next file: one off the exact size in either direction.
  const std::string shortFile = variant("short.fav", [](std::vector<BYTE>& b) { b.pop_back(); });
  const std::string longFile = variant("long.fav", [](std::vector<BYTE>& b) { b.push_back(0); });
  const std::string otherModel = variant("model.fav", [](std::vector<BYTE>& b) { SetItemText(b.data(), 259, u"PEL Other"); });
  const std::string noEnd = variant("noend.fav", [](std::vector<BYTE>& b) {
    // Fills bytes 5004 to 5069 with 33 letters and no zero among them, so a reader that trusts the
    // terminator would run past the end of that text.
    for (size_t i = 5004; i < 5070; i += 2) b[i] = 'A', b[i + 1] = 0;
  });
  // Unlike the four before it this file is accepted; the test is about item 374 arriving empty.
  const std::string passwd = variant("passwd.fav", [](std::vector<BYTE>& b) { SetItemText(b.data(), 374, u"/etc/passwd"); });
  std::string seen;
  Script s;
  s.steps = {{5488, [&](HWND d) {
    for (const std::string& path : {shortFile, longFile, otherModel, noEnd}) {
      answers = {std::u16string(path.begin(), path.end())};
      Click(d, 1715);
    }
    // The four refusals must leave the list as it was; each adds one message to boxes.
    seen += Lines(d) + ";";
    answers = {std::u16string(good.begin(), good.end())};
    Click(d, 1715);
    seen += Lines(d) + ";";
    answers = {std::u16string(passwd.begin(), passwd.end())};
    Click(d, 1715);
    seen += Lines(d) + ";";
    const LRESULT n = SendDlgItemMessageW(d, 1707, LB_GETCOUNT, 0, 0);
    // Imports are appended, so the last line is the file with the changed item 374. Its text must
    // be empty while item 259 still matches the good export.
    const auto* e = reinterpret_cast<const FAVORITEENTRY*>(SendDlgItemMessageW(d, 1707, LB_GETITEMDATA, n - 1, 0));
    seen += e && e->settings ? Utf8(ItemText(e->settings, 374)) + "|" + Utf8(ItemText(e->settings, 259)) + ";" : "none;";
    // The copies want new names before OK takes them.
    Click(d, 1092);
    seen += "refused;";
    for (const auto& [line, name] : {std::pair{n - 2, u"Second"}, std::pair{n - 1, u"Third"}}) {
      Select(d, static_cast<int>(line));
      SetDlgItemTextW(d, 1705, name);
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(1705, EN_KILLFOCUS), 0);
    }
    Click(d, 1092);
    return true;
  }}};
  RunSheet(p.h(), s);
  EXPECT_EQ(seen, "Mine Draft Poster Review\nline one ;Mine Draft Poster Review\nline one Mine ;Mine Draft Poster Review\nline one Mine Mine ;|" +
                      Utf8(ItemText(const_cast<BYTE*>(file.data()), 259)) + ";refused;");
  std::string expected;
  for (const std::string& path : {shortFile, longFile, otherModel, noEnd})
    expected += path + " cannot be imported: it is no favourite of this printer.|";
  expected += "Favourites: a favourite named Mine exists already. Give the imported favourite a new name.|";
  // Compares the beginning only, so messages after the first refusal to commit do not matter,
  // while the order of the five expected ones does.
  EXPECT_EQ(s.boxes.substr(0, expected.size()), expected);
  EXPECT_EQ(p.Stored(), "Mine/1 Draft/0 Poster/0 Review\nline one/0 Second/1 Third/1 ");
}

// The favourites' choosers say what they are for.
TEST(FavoriteDialogs, ChooserTitles) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  static std::string titles;
  titles.clear();
  // Cancelling every request keeps the test to the titles: no file is read or written.
  pel_set_chooser_script([](const PelChooserRequest& rq, PelChooserAnswer&) {
    titles += Utf8(rq.title) + (rq.kind == PelChooserKind::Save ? "/save|" : "/open|");
    return PelChoice::Cancelled;
  });
  Script s;
  s.steps = {Add(u"Mine"), {5488, [&](HWND d) {
                              Click(d, 1715);
                              Select(d, 0);
                              Click(d, 1716);
                              return false;
                            }}};
  RunSheet(p.h(), s);
  pel_set_chooser_script(nullptr);
  EXPECT_EQ(titles, "Import Favourite/open|Export Favourite/save|");
}

// A favourite file from someone else brings no hold key: import empties it
// as export does, so no job is held under a key its author knows.
TEST(FavoriteDialogs, ImportEmptiesTheHoldKey) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  OpenModel model(p.f);
  std::vector<BYTE> cur(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_TRUE(CdmDdm_BuildDefaults(model.data, cur.data(), pd.data(), u"PEL Favourites"));
  // Zeroed first, so the comment is empty and the fields not set below hold no stray bytes.
  FAVORITEFILE theirs{};
  std::memcpy(theirs.settings, cur.data(), TZ_JOBSETTINGS_BYTES);
  ASSERT_TRUE(SetItemText(theirs.settings, 476, u"4321"));
  // sizeof of the literal includes its terminator, so the name is copied complete with its end.
  std::memcpy(theirs.name, u"Theirs", sizeof u"Theirs");
  std::vector<BYTE> bytes(sizeof theirs);
  std::memcpy(bytes.data(), &theirs, sizeof theirs);
  FAVORITEFILE read{};
  // Calls the check that import relies on without opening a dialog. The result 1 and the kept name
  // show that the file is accepted and loses its key, not that it is turned away.
  ASSERT_EQ(uiDspUed_CheckFavoriteFile(model.data, cur.data(), pd.data(), bytes.data(), bytes.size(), &read), 1);
  EXPECT_EQ(ItemText(read.settings, 476), u"");
  EXPECT_EQ(std::u16string(read.name), u"Theirs");
}

// Sheet end never writes the job settings over a favourite 2: the preset
// Poster keeps its 3 copies against the sheet's single copy, and the
// user's favourite 2 of 7 copies stays as it was.
TEST(FavoriteDialogs, SheetEndLeavesTheUsersFavouriteTwo) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  OpenModel model(p.f);
  std::vector<BYTE> cur(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES), fav(TZ_JOBSETTINGS_BYTES);
  ASSERT_TRUE(CdmDdm_BuildDefaults(model.data, cur.data(), pd.data(), u"PEL Favourites"));
  // Reads favourite 2 afresh from the store and returns item 12, or -1 if there is none. It also
  // leaves that favourite's settings in fav, which the test changes and writes back further down,
  // so the call before that step is needed for more than its check.
  auto copies = [&] {
    return CrUsrReg_ReadFavorite(p.h(), cur.data(), pd.data(), 2, fav.data(), nullptr, nullptr, nullptr)
               ? CdmDdm_GetItemInt(fav.data(), nullptr, 12)
               : -1;
  };
  WORD list[TZ_FAVORITE_SLOTS] = {}, position = 0;
  // Stores the presets first, which gives Poster number 2; no sheet has been opened yet at this
  // point.
  ASSERT_TRUE(CrUsrReg_RebuildFavorites(p.h(), model.data, ItemText(cur.data(), 259).c_str(), list, &position));
  ASSERT_EQ(copies(), 3);
  Script first;
  // No steps and okSheet set: the sheet opens and is closed with OK straight away, which is the
  // path that could save the job settings.
  first.okSheet = true;
  RunSheet(p.h(), first);
  EXPECT_EQ(copies(), 3);
  // Seven differs from both the preset's 3 and the sheet's 1, so the final check can tell which of
  // them a wrong write came from.
  ASSERT_TRUE(CdmDdm_SetItemTyped(fav.data(), nullptr, 12, 2, 7) == DMITEM_OK);
  const DWORD own = 1;
  ASSERT_TRUE(CrUsrReg_WriteFavorite(p.h(), 2, fav.data(), u"Mine two", u"", &own));
  Script s;
  s.okSheet = true;
  RunSheet(p.h(), s);
  EXPECT_EQ(copies(), 7);
  WCHAR name[TZ_FAVNAME_CHARS] = {};
  ASSERT_TRUE(CrUsrReg_ReadFavorite(p.h(), nullptr, nullptr, 2, nullptr, name, nullptr, nullptr));
  EXPECT_EQ(std::u16string(name), u"Mine two");
}

// The summary tree of a favourite: lines of every level, in order.
void TreeLines(HWND tree, HTREEITEM item, int depth, std::string* out) {
  // Siblings are walked by the loop and children by recursion, each level indented by one more
  // blank. A null item ends the level, so an empty tree adds nothing.
  for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    WCHAR text[256] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = 256;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    *out += std::string(static_cast<size_t>(depth), ' ') + Utf8(text) + "\n";
    TreeLines(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
              depth + 1, out);
  }
}

// An add dialog that changes the settings it keeps first.
Step AddWith(const std::u16string& name, std::function<void(void* settings)> change) {
  // The settings are changed before the name is committed, so the favourite is stored with them.
  // The step returns true without checking; a dialog still open is sent Cancel on the next idle
  // call.
  return {5487, [name, change](HWND d) {
            void* settings = nullptr;
            void* printerData = nullptr;
            if (uiLParam_GetSettings(d, &settings, &printerData)) change(settings);
            SetDlgItemTextW(d, 1698, name.c_str());
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(1698, CBN_KILLFOCUS), 0);
            Click(d, 1092);
            return true;
          }};
}

TEST(FavoriteDialogs, SummaryTree) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  std::string plain, stamped;
  Script s;
  s.steps = {AddWith(u"Plain",
                     [](void* st) {
                       CdmDdm_SetItemTyped(st, nullptr, 12, 2, 3);
                       SetItemText(st, 476, u"1234");
                     }),
             AddWith(u"Stamped",
                     [](void* st) {
                       SetItemText(st, 299, u"DRAFT");
                       // A COLORREF has red in its lowest byte, so 0x000500 is red 0, green 5,
                       // blue 0, matching the three lines expected at the end.
                       CdmDdm_SetItemTyped(st, nullptr, 301, 5, 0x000500);
                       CdmDdm_SetItemTyped(st, nullptr, 263, 3, 1500);
                     }),
             {5488, [&](HWND d) {
                HWND tree = GetDlgItem(d, 1712);
                Select(d, 1);
                TreeLines(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, &plain);
                Select(d, 0);
                TreeLines(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, &stamped);
                return false;
              }}};
  RunSheet(p.h(), s);
  // A value unlike the default is marked; scale 263 stays out while flag 1281 is clear.
  EXPECT_NE(plain.find("\n *Copies : 3\n"), std::string::npos) << plain;
  // The hold key stays hidden.
  EXPECT_NE(plain.find("\n  *Hold key : ****\n"), std::string::npos) << plain;
  // Searches the whole tree, so the key must not turn up under another item either.
  EXPECT_EQ(plain.find("1234"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Demo 263"), std::string::npos) << plain;
  EXPECT_EQ(stamped.find("Demo 263"), std::string::npos) << stamped;
  EXPECT_EQ(plain.find("Stamp\n"), std::string::npos) << plain;
  // With a stamp text the stamp group shows, the colour's green alone marked.
  EXPECT_NE(stamped.find("\n Stamp\n"), std::string::npos) << stamped;
  // The leading blanks are the depth: the group at 1, Colour at 2, its parts at 3. The star marks
  // green alone because red and blue equal their defaults.
  EXPECT_NE(stamped.find("\n  Colour\n   R : 0\n   *G : 5\n   B : 0\n"), std::string::npos) << stamped;
}

// The edit dialog's lines are drawn by the dialog: the selected one in the
// highlight colours, every name from x 20 of its line.
TEST(FavoriteDialogs, ListLinesAreDrawnByTheDialog) {
  Prefs p;
  ASSERT_TRUE(p.ok());
  Script s;
  std::string seen;
  s.steps = {{5488, [&](HWND d) {
    HWND list = GetDlgItem(d, 1707);
    PelFrame frame;
    RECT whole{}, client{};
    // Leaving here keeps seen empty, so a list that is not owner-drawn or a failed rendering fails
    // the final comparison.
    if (!(GetWindowLongPtrW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED) || !pel_render(d, frame)) return false;
    GetWindowRect(d, &whole);
    GetClientRect(list, &client);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const auto at = [&](int x, int y) {
      // Turns a point in the list's client area into a frame pixel by way of screen coordinates,
      // the frame starting at the dialog's outer corner. A point outside the frame gives
      // 0xFFFFFFFF, which equals no converted colour, since those use 24 bits.
      const int fx = origin.x - whole.left + x, fy = origin.y - whole.top + y;
      return fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height
                 ? frame.pixels[static_cast<size_t>(fy) * static_cast<size_t>(frame.width) + static_cast<size_t>(fx)]
                 : 0xFFFFFFFFu;
    };
    // COLORREF is 0x00BBGGRR, the frame's pixels 0x00RRGGBB.
    const auto rgb = [](COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    // The conversion swaps the outer bytes: 0x00112233 becomes 0x00332211. Without it the
    // comparison would hold only for colours with equal red and blue.
    const uint32_t highlight = rgb(GetSysColor(COLOR_HIGHLIGHT)), window = rgb(GetSysColor(COLOR_WINDOW));
    const int height = static_cast<int>(SendDlgItemMessageW(d, 1707, LB_GETITEMHEIGHT, 0, 0));
    // The list's lines start inside its two-pixel border, left of its scroll bar.
    for (int n = 0; n < 2; ++n) {
      const RECT line{2, 2 + n * height, client.right - 2 - 17, 2 + (n + 1) * height};
      // The test selects nothing itself, so it expects the dialog to open with its first line
      // selected.
      const uint32_t back = n == 0 ? highlight : window;
      // Counts pixels unlike the background on both sides of x 20: none may lie before it, and at
      // least one must lie after it, which is the drawn name.
      int before = 0, after = 0;
      for (int y = line.top; y < line.bottom; ++y) {
        for (int x = line.left; x < line.left + 20; ++x) before += at(x, y) != back;
        for (int x = line.left + 20; x < line.right; ++x) after += at(x, y) != back;
      }
      seen += std::to_string(at(line.left + 2, line.top + 1) == back) + (before == 0 ? " clear" : " marked") +
              (after > 0 ? " named;" : " empty;");
    }
    return false;
  }}};
  RunSheet(p.h(), s);
  EXPECT_EQ(seen, "1 clear named;1 clear named;");
}

}  // namespace favorite_dialogs_test
