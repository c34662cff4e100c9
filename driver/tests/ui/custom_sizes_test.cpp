// The custom paper sizes dialog and the save-to-file dialog of the printer
// properties, on the real module with the driver's resource module: size
// texts, the checks of a typed or stepped size, names, OK as the spool
// root's owner (forms and printer data) and as another user (refused, and
// said so), and the folder chooser.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "CdddFInf.h"
#include "DAccess.h"
#include "PrnId.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzPrinterData.h"
#include "TzForm.h"
#include "UM/PpMgnReg.h"
#include "ddd_env.h"
#include "psmem.h"
#include "test_env.h"
#include "uiDspUsp.h"
#include "uiLParam.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace custom_sizes_test {

namespace fs = std::filesystem;

TEST(CustomSizes, SizeTexts) {
  struct Row {
    const char16_t* text;
    int unit;
    INT value;
  };
  // Unit 0 reads millimetres into tenths, unit 1 inches into hundredths: 297.5 becomes 2975 and
  // 11.7 becomes 1170. One decimal too many, a sign, a stray character or a value above 2147483647
  // gives -1, whereas an empty text gives 0. The limit applies after scaling, so 214748364.7 mm
  // just fits and 214748364.8 does not.
  for (const Row& r : {Row{u"297", 0, 2970}, Row{u"297.0", 0, 2970}, Row{u"297.5", 0, 2975}, Row{u"297.05", 0, -1},
                       Row{u"11.7", 1, 1170}, Row{u"11.69", 1, 1169}, Row{u"11.695", 1, -1}, Row{u"", 0, 0},
                       Row{u"2a7", 0, -1}, Row{u"29.x", 0, -1}, Row{u"-1", 0, -1}, Row{u"99999999999", 0, -1},
                       Row{u"2147483648", 0, -1}, Row{u"214748364.7", 0, 2147483647},
                       Row{u"214748364.8", 0, -1}, Row{u"21474836.47", 1, 2147483647}, Row{u"21474836.48", 1, -1},
                       Row{u"21474836.46", 0, -1}})
    EXPECT_EQ(uiDspUsp_ParseSize(r.text, r.unit), r.value) << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
  WCHAR out[16];
  // The decimals are written out in full, so 2970 gives 297.0, and 1105 in inches keeps its inner
  // zero as 11.05.
  ASSERT_EQ(uiDspUsp_FormatSize(2970, 0, out), 1);
  EXPECT_EQ(std::u16string(out), u"297.0");
  ASSERT_EQ(uiDspUsp_FormatSize(1169, 1, out), 1);
  EXPECT_EQ(std::u16string(out), u"11.69");
  ASSERT_EQ(uiDspUsp_FormatSize(1105, 1, out), 1);
  EXPECT_EQ(std::u16string(out), u"11.05");
}

// The demo model's printer, the driver's resources beside the module: its
// custom-size paper takes 100 x 100 mm to 914 x 1892.8 mm.
struct Dialogs {
  // The script rewrites the model in place. If it fails, the file is overwritten with text that is
  // not JSON, so the fixture does not carry on with the unchanged model.
  DddFixture f{"7905", [](const std::string& path) {
                 const std::string cmd =
                     "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
                 if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
               }};
  // Members are initialised in the order of declaration: the resources need the fixture's folder
  // and have to lie there before the module is loaded by `ui`. The error code keeps a failed copy
  // from throwing, and ok() reports it.
  bool copied = [this] {
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
  }();
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "PEL Sizes"};
  Dialogs() {
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  // This body runs before the members are destroyed, so no script is left installed while the
  // printer and the module go away.
  ~Dialogs() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    pel_set_chooser_script(nullptr);
  }
  // The printer's identifier, which names the user's margin store.
  bool id = [this] {
    BYTE made[16];
    return printer.ok() && PRNID_Create(printer.handle(), made) && PRNID_Store(printer.handle(), made);
  }();
  // Ask this before using the fixture: each set-up step records its failure here and does not stop
  // the construction.
  bool ok() const { return copied && f.ok() && ui.ok() && printer.ok() && id; }
};

// Opens the properties, presses `button` on the first page and runs
// `inDialog` in the dialog that opens; the sheet is then cancelled.
// `boxes` collects the texts of the message boxes shown.
struct DialogRun {
  // The id of the button on the properties page whose dialog is wanted.
  INT button = 0;
  std::function<void(HWND dialog, HWND page)> inDialog;
  std::function<void(HWND page)> after;  // on the page once the dialog has gone
  // Set by `inDialog` after it has pressed OK; while it is false, RunDialog sends Cancel to the
  // dialog afterwards.
  bool ended = false;                    // the dialog ended itself
  // Each text is followed by "|", so both the number and the order of the boxes can be compared in
  // one string.
  std::string boxes;
  bool opened = false;
};
// The hooks capture nothing and reach the current run through this pointer, which is valid only
// while RunDialog is on the stack.
DialogRun* g_run = nullptr;

// Narrows unit by unit, which yields UTF-8 for ASCII text; the name of double-byte characters is
// therefore compared as UTF-16.
std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// PrinterPropertiesW blocks, so all the work is done from the idle script. Its first call is for
// the sheet and clicks the button. That click does not return while the dialog is open, and the
// dialog's own loop calls the script again with another window, where `inDialog` runs. Once the
// click has returned, `after` runs, and the next call cancels the sheet.
void RunDialog(HANDLE printer, DialogRun& run) {
  g_run = &run;
  static HWND sheet;
  static int step;
  // The statics outlive a run, and a sheet handle left from the last one would make the new sheet
  // look like a dialog.
  sheet = nullptr;
  step = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    g_run->boxes += Utf8(text) + "|";
    return IDOK;
  });
  pel_set_idle_script([](HWND modal) {
    // The first modal window seen is taken to be the sheet; whatever differs from it later is the
    // dialog.
    if (!sheet) sheet = modal;
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (modal != sheet) {
      g_run->opened = true;
      g_run->inDialog(modal, page);
      // Still open: cancelled.
      if (!g_run->ended) SendMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    }
    // The click is made once. If there is no page at the first call, the sheet is cancelled and
    // `opened` stays false.
    if (step++ == 0 && page) {
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(g_run->button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(page, g_run->button)));
      // The sheet is still open here, so its page and the settings behind it can be read.
      if (g_run->after) g_run->after(page);
    } else {
      SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    return true;
  });
  PrinterPropertiesW(nullptr, printer);
  pel_set_idle_script(nullptr);
  pel_set_msgbox_agent(nullptr);
  g_run = nullptr;
}

std::u16string Text(HWND dialog, int id) {
  WCHAR t[300] = {};
  GetDlgItemTextW(dialog, id, t, 300);
  return t;
}

// Types into an edit and leaves it.
void Type(HWND dialog, int id, const std::u16string& text) {
  // Setting the text moves no focus, so the notice that makes the dialog check the value is sent
  // by hand.
  SetDlgItemTextW(dialog, id, text.c_str());
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Click(HWND dialog, int id) {
  // 1014 is a check box. A WM_COMMAND sent by hand does not change its mark, so the mark is set
  // first for the handler to read.
  if (id == 1014) SendDlgItemMessageW(dialog, id, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Reads a text item from the settings or the printer data, either of which may be null if the item
// lies in the other. The "?" marks an item that is not there or not a text, as distinct from an
// empty one.
std::u16string StoredName(void* settings, void* printerData, WORD id) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, printerData, &type, &size, &cell) != DMITEM_OK || type != 6) return u"?";
  const WCHAR* p = nullptr;
  // For a text item the 64-bit cell holds a pointer to the characters, not the characters
  // themselves.
  std::memcpy(&p, &cell, sizeof p);
  std::u16string s;
  // The size is in bytes, hence the halving; the copy ends there or at the first zero, whichever
  // comes first.
  for (INT i = 0; p && i < size / 2 && p[i]; ++i) s.push_back(p[i]);
  return s;
}

TEST(CustomSizes, ChecksOfTypedAndSteppedSizes) {
  Dialogs s;
  ASSERT_TRUE(s.ok());
  DialogRun run;
  run.button = 5448;
  std::string results;
  run.inDialog = [&](HWND dialog, HWND) {
    CUSTOMSIZESLOT* first = uiDspUsp_GetSlots(dialog);
    // Leaving early keeps `results` empty, so the comparison after the run fails instead of a null
    // slot being used.
    if (!first) return;
    // The limits are tenths of a millimetre: 1000-9140 stands for 100.0 to 914.0 mm.
    results += std::to_string(first->minWidth) + "-" + std::to_string(first->maxWidth) + " " +
               std::to_string(first->minHeight) + "-" + std::to_string(first->maxHeight) + ";";
    UIMSGINFO info{};
    // The checks are called directly here, without a real message, so they get a message info made
    // for this dialog.
    uiMsgInf_Init(&info, dialog, nullptr, 24, WM_COMMAND);
    struct Row {
      int unit;
      bool height;
      const char16_t* text;
      int result;
      INT width, heightAfter;  // the slot afterwards
    };
    first->width = 2970;
    first->height = 4200;
    // All rows work on one slot, so each starts from what the one before left. 300 is taken as
    // 3000; then 420.1 gives 4201, above the height of 4200, and 299.9 gives 2999, below the new
    // width. A refusal must leave both values alone. The last row, 16.54 inches, is 420.1 mm and
    // is stored as 4201, since the slot keeps tenths of a millimetre in either unit.
    for (const Row& r : {Row{0, false, u"297.05", UI_USP_RANGE, 2970, 4200}, Row{0, false, u"99.9", UI_USP_RANGE, 2970, 4200},
                         Row{0, false, u"99999999999", UI_USP_RANGE, 2970, 4200},
                         Row{0, false, u"300", UI_USP_OK, 3000, 4200},
                         Row{0, false, u"420.1", UI_USP_ABOVE_HEIGHT, 3000, 4200},
                         Row{0, true, u"299.9", UI_USP_BELOW_WIDTH, 3000, 4200},
                         Row{0, true, u"1892.9", UI_USP_RANGE, 3000, 4200},
                         Row{1, true, u"11.695", UI_USP_RANGE, 3000, 4200},
                         Row{1, true, u"16.54", UI_USP_OK, 3000, 4201}}) {
      first->unit = static_cast<WORD>(r.unit);
      const int got = r.height ? uiDspUsp_ApplyHeightText(&info, first, first, r.text)
                               : uiDspUsp_ApplyWidthText(&info, first, first, r.text);
      EXPECT_EQ(got, r.result) << Utf8(r.text);
      EXPECT_EQ(first->width, r.width) << Utf8(r.text);
      EXPECT_EQ(first->height, r.heightAfter) << Utf8(r.text);
    }
    // Stepped: a height below its minimum takes the width; a width
    // stepped above a valid height is refused.
    first->unit = 0;
    first->width = 2970;
    first->height = 4200;
    EXPECT_EQ(uiDspUsp_StepHeight(&info, first, first, u"50", 1), UI_USP_OK);
    EXPECT_EQ(first->height, 2970);
    // The height is now 2970. A step upwards adds a tenth: 297 would become 2971 and is refused,
    // while 296.9 becomes 2970, and a width equal to the height is allowed.
    EXPECT_EQ(uiDspUsp_StepWidth(&info, first, first, u"297", 0), UI_USP_ABOVE_HEIGHT);
    EXPECT_EQ(first->width, 2970);
    EXPECT_EQ(uiDspUsp_StepWidth(&info, first, first, u"296.9", 0), UI_USP_OK);
    EXPECT_EQ(first->width, 2970);
    // Margins of 70 mm a side leave a paper of at least 140 mm: in inch
    // display 5.60 (142.2 mm) fits and 5.40 (137.2 mm) does not; the check
    // has the typed hundredths of an inch converted first.
    const LONG wide[4] = {700, 700, 700, 700};
    SHEETDATA* sheet = uiLParam_GetPageData(dialog);
    WCHAR* base = nullptr;
    // The margin store is addressed by this name from the data file together with the paper id.
    // The string is handed over to the caller, who frees it.
    ASSERT_EQ(DAccess_GetTableString(sheet->dataFile->main, 31, 0, &base), DF_OK);
    EXPECT_EQ(PpMgnReg_WriteMargins(sheet->printer, base, first->paperId, wide), 1);
    psmem_memfree(base, __FILE__, __LINE__);
    first->unit = 1;
    first->height = 4200;
    // Compared unconverted, 560 would fall short of the 1400 needed, so the acceptance shows that
    // the conversion to 1422 comes before the check.
    EXPECT_EQ(uiDspUsp_ApplyWidthText(&info, first, first, u"5.60"), UI_USP_OK);
    EXPECT_EQ(first->width, 1422);
    EXPECT_EQ(uiDspUsp_ApplyWidthText(&info, first, first, u"5.40"), UI_USP_AREA);
    // Through the edits: the message of each refusal, the stored value shown again.
    first->unit = 0;
    first->width = 2970;
    Type(dialog, 1010, u"297.05");
    results += Utf8(Text(dialog, 1010)) + ";";
    // The slot holds 297 x 420 mm: a width of 500 exceeds the height and a height of 200 is below
    // the width. Each is refused with its own message, and since the first was not stored, the
    // second is still compared with 297.
    Type(dialog, 1010, u"500");
    Type(dialog, 1011, u"200");
    results += Utf8(Text(dialog, 1011)) + ";";
    // A name of seven double-byte characters is taken, an eighth refused.
    Click(dialog, 1014);
    const std::u16string seven(7, u'\u6f22');
    SetDlgItemTextW(dialog, 1204, seven.c_str());
    // The text message and the notice are sent separately, as a user's typing would cause both.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1204, EN_CHANGE), 0);
    SetDlgItemTextW(dialog, 1204, (seven + u"\u6f22").c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1204, EN_CHANGE), 0);
    // The edit and the slot are looked at separately: the eighth character must vanish from the
    // one and never reach the other.
    results += std::string(Text(dialog, 1204) == seven ? "seven" : "not seven") + ";";
    results += std::string(std::u16string(first->name) == seven ? "kept" : "lost") + ";";
  };
  RunDialog(s.printer.handle(), run);
  EXPECT_TRUE(run.opened);
  // The trace holds the limits, the width and height put back after a refusal, and the two
  // findings on the name.
  EXPECT_EQ(results, "1000-9140 1000-18928;297.0;420.0;seven;kept;");
  EXPECT_EQ(run.boxes,
            "Width must be between 100.0 and 914.0.|The width cannot be larger than the height.|"
            "The height cannot be smaller than the width.|");
}

TEST(CustomSizes, OkStoresFormsAndPrinterData) {
  Dialogs s;
  ASSERT_TRUE(s.ok());
  DialogRun run;
  run.button = 5448;
  std::string seen;
  run.inDialog = [&](HWND dialog, HWND) {
    seen += IsWindowEnabled(GetDlgItem(dialog, 1010)) ? "editable;" : "read-only;";
    // These go into the first slot, which is the one selected when the dialog opens.
    Type(dialog, 1010, u"300");
    Type(dialog, 1011, u"400.5");
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notice follows by hand; without it the next
    // values would still go to the first slot.
    SendDlgItemMessageW(dialog, 1286, LB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1286, LBN_SELCHANGE), 0);
    Type(dialog, 1010, u"410");
    Click(dialog, 1014);
    SetDlgItemTextW(dialog, 1204, u"Banner");
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1204, EN_CHANGE), 0);
    WCHAR line[256] = {};
    // A list line has three columns parted by tabs: label, size and name. It must already show the
    // typed values before OK.
    SendDlgItemMessageW(dialog, 1286, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    seen += Utf8(line) + ";";
    Click(dialog, 1306);
    run.ended = true;
  };
  RunDialog(s.printer.handle(), run);
  EXPECT_EQ(seen, "editable;Custom Size2\t410x420 mm\tBanner;");
  EXPECT_EQ(run.boxes, "");
  // The forms every application sees, and the stored printer data.
  struct Form {
    const char16_t* name;
    LONG width, height;
  };
  // Forms measure in thousandths of a millimetre, the slots in tenths, so 400.5 mm is 4005 in the
  // slot and 400500 here. The tenth size was not touched and still has to appear with its 297 x
  // 420 mm.
  for (const Form& f : {Form{u"Custom Size1", 300000, 400500}, Form{u"Custom Size2", 410000, 420000},
                        Form{u"Custom Size10", 297000, 420000}}) {
    DWORD needed = 0;
    // The call without a buffer fetches the size needed; a form that does not exist leaves it at
    // 0.
    GetFormW(s.printer.handle(), f.name, 1, nullptr, 0, &needed);
    ASSERT_GT(needed, 0u) << Utf8(f.name);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetFormW(s.printer.handle(), f.name, 1, buf.data(), needed, &needed));
    const auto* form = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
    EXPECT_EQ(form->Size.cx, f.width) << Utf8(f.name);
    EXPECT_EQ(form->Size.cy, f.height) << Utf8(f.name);
    // Flags of 0 mark a form added by a user, as opposed to a built-in or printer form.
    EXPECT_EQ(form->Flags, 0u);
  }
  std::vector<BYTE> pd(TZ_PRINTERDATA_BYTES);
  OpenModel model(s.f);
  // Read afresh from the printer, so the values prove that OK stored them and not merely that the
  // dialog held them.
  ASSERT_TRUE(TzPD_GetPrinterData(s.printer.handle(), pd.data(), model.data));
  // Items 5407 and 5417 are the first size's width and height, 5408 the second's width, in tenths
  // of a millimetre.
  EXPECT_EQ(CdmDdm_GetItemInt(nullptr, pd.data(), 5407), 3000);
  EXPECT_EQ(CdmDdm_GetItemInt(nullptr, pd.data(), 5417), 4005);
  EXPECT_EQ(CdmDdm_GetItemInt(nullptr, pd.data(), 5408), 4100);
  EXPECT_EQ(StoredName(nullptr, pd.data(), 5428), u"Banner");
  // What the spooler's own tool lists.
  const std::string bin = fs::path(PEL_PELSPOOL).parent_path().string();
  // Standard error is joined to the output, so a complaint of the tool shows up in the failure
  // message.
  FILE* p = popen(("'" + std::string(PEL_PELSPOOL) + "' list forms 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listed;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) listed += buf;
  pclose(p);
  EXPECT_NE(listed.find("\tCustom Size1\t300.000\t400.500\tuser\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\tCustom Size2\t410.000\t420.000\tuser\n"), std::string::npos) << listed;
}

// Another user: the sizes are read-only, OK stores nothing and says so, and
// the sheet's copy keeps the names.
TEST(CustomSizes, AnotherUserIsToldNothingWasStored) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  Dialogs s;
  ASSERT_TRUE(s.ok());
  // Has to come before the change of user: nobody could not reach the fixture's files otherwise.
  OpenRootToOthers(s.f.root());
  // A failed expectation in the child would not count in this process, so the child sends its
  // findings through a pipe and they are compared here.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The groups go first and the user last, because after setuid the process may no longer change
    // its groups. The exit code 70 tells this failure from one in the dialog.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    DialogRun run;
    run.button = 5448;
    std::string out;
    run.inDialog = [&](HWND dialog, HWND) {
      out += IsWindowEnabled(GetDlgItem(dialog, 1010)) ? "editable;" : "read-only;";
      CUSTOMSIZESLOT* first = uiDspUsp_GetSlots(dialog);
      // Ten bytes are the four letters and their closing zero. The name is put straight into the
      // slot because this user is not meant to edit the sizes.
      if (first) std::memcpy(first->name, u"Mine", 10);
      Click(dialog, 1306);
      void* settings = nullptr;
      void* printerData = nullptr;
      // Read after the refused OK: item 5427, the first size's name, must be in the sheet's copy
      // even though the printer was not changed.
      if (uiLParam_GetSettings(dialog, &settings, &printerData)) out += Utf8(StoredName(settings, printerData, 5427)) + ";";
    };
    RunDialog(s.printer.handle(), run);
    out += run.boxes;
    (void)!write(fds[1], out.data(), out.size());
    // _exit skips destructors and exit handlers, so the child does not take down the fixture that
    // the parent still uses.
    _exit(0);
  }
  // Without this the loop below would never see the end of the pipe, as the parent itself would
  // still hold a writing end.
  close(fds[1]);
  std::string out;
  char buf[256];
  // The pipe is emptied before the child is waited for; the other way round a child blocked on a
  // full pipe would never end.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(out, "read-only;Mine;The settings could not be saved: you may not change this printer's settings.|");
  DWORD needed = 0;
  // The parent asks the spooler itself: a size of 0 means that no form of this name exists.
  GetFormW(s.printer.handle(), u"Custom Size1", 1, nullptr, 0, &needed);
  EXPECT_EQ(needed, 0u) << "a form was made";
}

TEST(SaveFolder, ChosenFolderFillsTheJobAndPrinterItems) {
  Dialogs s;
  ASSERT_TRUE(s.ok());
  static std::u16string answer;
  pel_set_chooser_script([](const PelChooserRequest& rq, PelChooserAnswer& a) {
    // A request for anything but a folder is cancelled, so a wrong kind of chooser leaves the edit
    // empty and fails the test.
    if (rq.kind != PelChooserKind::Folder) return PelChoice::Cancelled;
    a.path = answer;
    return PelChoice::Chosen;
  });
  DialogRun run;
  run.button = 1065;
  std::string seen;
  std::u16string item290, item4635;
  run.inDialog = [&](HWND dialog, HWND) {
    // The slash and 199 letters make 200 characters, above the 128 allowed. The path must be
    // refused, leaving both the edit and item 290 empty, which gives the two empty fields at the
    // start of `seen`.
    answer = u"/" + std::u16string(199, u'l');
    Click(dialog, 1342);
    void* settings = nullptr;
    void* printerData = nullptr;
    uiLParam_GetSettings(dialog, &settings, &printerData);
    seen += Utf8(Text(dialog, 1767)) + ";" + Utf8(StoredName(settings, printerData, 290)) + ";";
    answer = u"/srv/prints";
    Click(dialog, 1342);
    seen += Utf8(Text(dialog, 1767)) + ";";
    item290 = StoredName(settings, printerData, 290);
    Click(dialog, 1306);
    run.ended = true;
  };
  // The dialog is gone by now, so the values come from the page's settings and show what OK handed
  // to the sheet. Item 4635 is read nowhere else, so the test fails if this step does not run.
  run.after = [&](HWND page) {
    void* settings = nullptr;
    void* printerData = nullptr;
    if (uiLParam_GetSettings(page, &settings, &printerData)) {
      item290 = StoredName(settings, printerData, 290);
      item4635 = StoredName(settings, printerData, 4635);
    }
  };
  RunDialog(s.printer.handle(), run);
  EXPECT_EQ(seen, ";;/srv/prints;");
  EXPECT_EQ(run.boxes, "The folder path is too long: choose a folder whose path has at most 128 characters.|");
  EXPECT_EQ(item290, u"/srv/prints");
  EXPECT_EQ(item4635, u"/srv/prints");
}

// A printer of the fixture model on the real driver, set up as the scripts
// that print through it do, its model offering the user papers.
struct PrintingPrinter {
  TestRoot root;
  std::string bin = fs::path(PEL_PELPRINT).parent_path().string(), work = root.root() + "/..";
  // Must stay above `ok`, whose initialiser opens the printer into it; declared below, it would be
  // set back to null afterwards.
  HANDLE handle = nullptr;
  bool ok = [this] {
    int rc = -1;
    // The steps are chained by &&, so the first failure shows in rc. The model with the user
    // papers has to be written into the driver folder before the printer is made from it.
    Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" PEL_SOURCE_DIR
          "/scripts/driver_setup.sh' && pel_driver_folder '" PEL_SOURCE_DIR "' '" + bin + "' '" + work +
          "' && /usr/bin/python3 '" PEL_SOURCE_DIR "/scripts/demo_model.py' '" PEL_SOURCE_DIR
          "/driver/tests/ddd/model7905.json' model.json --user-papers && /usr/bin/python3 '" PEL_SOURCE_DIR
          "/driver/tools/ddd/dddgen.py' model.json driver && pel_driver_printer '" + bin + "' '" + work +
          "' 'PEL Custom' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
          &rc);
    return rc == 0 && OpenPrinterW(const_cast<WCHAR*>(u"PEL Custom"), &handle, nullptr);
  }();
  ~PrintingPrinter() {
    if (handle) ClosePrinter(handle);
  }
};

// The sizes the dialog's OK stores reach a job: the user's paper is the
// first custom size's form, its output size as the document's (267) or the
// custom paper itself (262), and the job's header names the roll of its
// shorter side (item 390's series 0: 5991-9144 JIS A0's roll, 3021-4250 JIS
// A2's) as the paper of every tray.
TEST(CustomSizes, JobOnACustomPaperCarriesItsSize) {
  PrintingPrinter p;
  ASSERT_TRUE(p.ok);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  struct Row {
    const char16_t *width, *height;
    const char* pgs;
    WORD output;
    const char* roll;
  };
  // The shorter side picks the roll: 610 mm is 6100, within 5991-9144, so JIS_A0; 420 mm is 4200,
  // within 3021-4250, so JIS_A2. The rows share one printer, and the second starts from the 610 x
  // 1500 mm stored by the first.
  for (const Row& r : {Row{u"610", u"1500", "paper 610 1500", 267, "JIS_A0"},
                       Row{u"420", u"900", "paper 420 900", 262, "JIS_A2"}}) {
    SCOPED_TRACE(r.roll);
    DialogRun run;
    run.button = 5448;
    run.inDialog = [&](HWND dialog, HWND) {
      // The height goes first: with the starting height of 420 mm a width of 610 would be refused
      // as larger than the height.
      Type(dialog, 1011, r.height);
      Type(dialog, 1010, r.width);
      Click(dialog, 1306);
      run.ended = true;
    };
    RunDialog(p.handle, run);
    ASSERT_TRUE(run.opened);
    ASSERT_EQ(run.boxes, "");
    DWORD needed = 0, count = 0;
    EnumFormsW(p.handle, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> list(needed);
    ASSERT_TRUE(EnumFormsW(p.handle, 1, list.data(), needed, &needed, &count));
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(list.data());
    SHORT number = 0;
    // A form's number is its place in the enumeration counted from 1, so 0 can stand for not
    // found.
    for (DWORD i = 0; i < count; ++i)
      if (std::u16string(forms[i].pName) == u"Custom Size1") number = static_cast<SHORT>(i + 1);
    ASSERT_NE(number, 0);
    WORD paper = 0;
    ASSERT_EQ(TzFORM_MapFormToPaperId(p.handle, static_cast<DWORD>(number), &paper), TZFORM_OK);
    ASSERT_EQ(paper, 262);
    // The user's device mode on that form.
    GetPrinterW(p.handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(p.handle, 2, info.data(), needed, &needed));
    const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
    ASSERT_TRUE(stored && stored->dmSize + stored->dmDriverExtra == TZ_DEVMODE_BYTES);
    // `stored` points into the buffer of GetPrinterW, so the device mode is copied whole before it
    // is changed. The size check above keeps the copy within what the driver stored.
    std::vector<BYTE> dm(reinterpret_cast<const BYTE*>(stored), reinterpret_cast<const BYTE*>(stored) + TZ_DEVMODE_BYTES);
    auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
    d->dmPaperSize = number;
    std::memset(d->dmFormName, 0, sizeof d->dmFormName);
    // The twelve characters are copied without their closing zero, which the memset before has
    // provided.
    std::memcpy(d->dmFormName, u"Custom Size1", 12 * sizeof(WCHAR));
    d->dmFields |= DM_FORMNAME | DM_PAPERSIZE;
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    // Read for its type alone, which the setter below wants passed along with the value.
    ASSERT_EQ(TzDM_GetItem(262, dm.data(), nullptr, &type, &size, &cell), DMITEM_OK);
    CdmDdm_SetItemTyped(dm.data(), nullptr, 262, type, r.output);
    PRINTER_INFO_9W keep{d};
    ASSERT_TRUE(SetPrinterW(p.handle, 9, reinterpret_cast<LPBYTE>(&keep), 0));

    // The unnamed stream is closed at the end of this statement, so the file is complete when
    // pelprint opens it.
    std::ofstream(p.work + "/custom.pgs") << r.pgs << "\nstartdoc \"custom\"\nstartpage\nendpage\nenddoc\n";
    const std::string job = p.work + "/custom.prn";
    int rc = -1;
    const std::string said =
        Shell("LD_LIBRARY_PATH='" + p.bin + "' '" PEL_PELPRINT "' --printer 'PEL Custom' --output '" + job + "' '" +
                  p.work + "/custom.pgs' 2>&1",
              &rc);
    ASSERT_EQ(rc, 0) << said;
    // The header's size lines as the printer reads them.
    const std::string checked = Shell("/usr/bin/python3 '" PEL_SOURCE_DIR "/driver/tests/pjl/pjl_check.py' --pages 1 '" +
                                          job + "' 2>&1 >'" + job + ".json'",
                                      &rc);
    ASSERT_EQ(rc, 0) << checked;
    const std::string lines = Shell(
        "/usr/bin/python3 -c 'import json, re, sys; print(\"\".join(l for l in json.load(open(sys.argv[1]))[\"header\"] "
        "if re.match(\"@PJL DEFAULT (INPUTMODE|OUTPUTMODE|PAPER[0-9]+SIZE) \", l)), end=\"\")' '" + job + ".json'",
        &rc);
    ASSERT_EQ(rc, 0) << lines;
    std::string expected = "@PJL DEFAULT INPUTMODE = AUTO_JISA\n@PJL DEFAULT OUTPUTMODE = OTHER_JISA\n";
    // The tray's own paper does not matter here: all fifteen must name the same roll.
    for (int tray = 1; tray <= 15; ++tray)
      expected += "@PJL DEFAULT PAPER" + std::to_string(tray) + "SIZE = " + r.roll + "\n";
    EXPECT_EQ(lines, expected);
    // The page itself, as libtiff reads it: the custom size less the
    // paper's 5 mm margins, at 600 dpi.
    const std::string page = Shell(
        "/usr/bin/python3 -c 'import re, subprocess, sys, tempfile\n"
        "d = open(sys.argv[1], \"rb\").read(); m = re.search(rb\"@PJL ENTER LANGUAGE = [A-Z0-9]+\\n\", d)\n"
        "t = tempfile.NamedTemporaryFile(suffix=\".tif\"); t.write(d[m.end():d.find(b\"\\n\\x1b%-12345X\", m.end())]); t.flush()\n"
        "i = subprocess.run([\"tiffinfo\", t.name], capture_output=True, text=True).stdout\n"
        "print(*re.search(r\"Image Width: (\\d+) Image Length: (\\d+)\", i).groups())' '" + job + "'",
        &rc);
    ASSERT_EQ(rc, 0) << page;
    // Millimetres per pixel. For 610 mm the image covers 600 mm, about 14173 pixels; the tolerance
    // of 0.5 mm allows some 12 pixels for rounding.
    const double mm = 25.4 / 600;
    long width = 0, length = 0;
    ASSERT_EQ(std::sscanf(page.c_str(), "%ld %ld", &width, &length), 2) << page;
    EXPECT_NEAR(width * mm, std::stod(Utf8(r.width)) - 10, 0.5) << page;
    EXPECT_NEAR(length * mm, std::stod(Utf8(r.height)) - 10, 0.5) << page;
  }
}

}  // namespace custom_sizes_test
