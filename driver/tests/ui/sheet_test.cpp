// The driver's own sheets through the printing system: where each kind of
// document sheet keeps its non-device settings, the no-window answers, the
// printer properties' write-back, and the temporary files' clean-up.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "NonDev.h"
#include "RegFile.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "uiLParam.h"
#include "TzRegdat.h"
#include "ddd_env.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/spool_store.h"
#include "platform/prsht.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "platform/winuser.h"

namespace {

namespace fs = std::filesystem;

// Each idle call of a sheet's modal loop runs the next step.
void Script(std::vector<std::function<void(HWND)>> steps) {
  static std::vector<std::function<void(HWND)>> held;
  static size_t next;
  held = std::move(steps);
  next = 0;
  pel_set_idle_script([](HWND modal) {
    if (next >= held.size()) return false;
    held[next++](modal);
    return true;
  });
}

void Press(HWND sheet, int button) { SendMessageW(sheet, PSM_PRESSBUTTON, button, 0); }

// A fixture printer on the real module, with the module's folder as the
// driver folder and a temporary folder of the test's own.
struct Sheets {
  DddFixture f{"7905"};
  UiModule ui{f};
  FixturePrinter printer{f, "PW7905.DDD", "Sheets"};
  std::string oldTmp;
  std::string tmp;
  Sheets() {
    const char* t = getenv("TMPDIR");
    if (t) oldTmp = t;
    tmp = f.root() + "/../tmp";
    fs::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
  ~Sheets() {
    pel_set_idle_script(nullptr);
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
  }
  bool ok() const { return f.ok() && ui.ok() && printer.ok(); }
  HANDLE h() const { return printer.handle(); }
};

std::vector<BYTE> Devmode() { return std::vector<BYTE>(TZ_DEVMODE_BYTES + 64, 0); }

INT Item(std::vector<BYTE>& dm, WORD id) { return TzUD_GetNumber(dm.data(), nullptr, id); }

std::u16string Text374(std::vector<BYTE>& dm) {
  WCHAR text[130] = {};
  TzUD_GetText(dm.data(), nullptr, 374, text, 130);
  return text;
}

bool HasNonDev(HANDLE printer, int source) {
  std::vector<BYTE> payload(NONDEV_PAYLOAD_LIMIT);
  return NonDev_ReadSettings(printer, nullptr, source, nullptr, payload.data()) == 1;
}

TEST(UiSheets, EachKindKeepsItsNonDeviceSettingsWhereItBelongs) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  struct Case {
    const char* name;
    DWORD mode;
    const char16_t* owner;  // the title of the sheet's owner, or none
    int item439;
    bool user, printerData, file;
  } cases[] = {
      {"printing preferences", DM_USER_DEFAULT, nullptr, 1, true, false, false},
      {"printing defaults", DM_USER_DEFAULT, u"Sheets Printing Defaults", 0, false, true, false},
      {"an application's properties", 0, u"Drawing - Print", -1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool userBefore = HasNonDev(s.h(), 3), printerBefore = HasNonDev(s.h(), 2);
    HWND owner = c.owner ? CreateWindowExW(0, u"Static", c.owner, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                           nullptr)
                         : nullptr;
    std::vector<BYTE> out = Devmode();
    Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
    const LONG r = DocumentPropertiesW(owner, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                       DM_IN_PROMPT | DM_OUT_BUFFER | c.mode);
    pel_set_idle_script(nullptr);
    if (owner) DestroyWindow(owner);
    ASSERT_EQ(r, IDOK);
    if (c.item439 >= 0) {
      EXPECT_EQ(Item(out, 439), c.item439);
    }
    EXPECT_EQ(HasNonDev(s.h(), 3), c.user || userBefore);
    EXPECT_EQ(HasNonDev(s.h(), 2), c.printerData || printerBefore);
    const std::u16string file = Text374(out);
    if (!c.file) {
      EXPECT_TRUE(file.empty());
      continue;
    }
    // In the user's temporary folder, as a "TZF" file the job can read.
    std::string path;
    ASSERT_TRUE(pel::utf16_to_utf8(file, path));
    EXPECT_EQ(fs::path(path).filename().string().rfind("TZF", 0), 0u) << path;
    EXPECT_EQ(path.rfind(s.tmp, 0), 0u) << path;
    std::vector<BYTE> payload(NONDEV_PAYLOAD_LIMIT);
    EXPECT_EQ(NonDev_ReadSettings(nullptr, file.c_str(), 0, nullptr, payload.data()), 1);
    // A second apply with that device mode reuses the file.
    std::vector<BYTE> again = Devmode();
    Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
    ASSERT_EQ(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(again.data()),
                                  reinterpret_cast<DEVMODEW*>(out.data()), DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER),
              IDOK);
    pel_set_idle_script(nullptr);
    EXPECT_EQ(Text374(again), file);
  }
}

TEST(UiSheets, AnswersWithoutASheetAndOnCancel) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  auto documentProperties = s.ui.get<LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD)>(
      "DrvDocumentProperties");
  ASSERT_NE(documentProperties, nullptr);
  std::vector<BYTE> out = Devmode();
  EXPECT_EQ(documentProperties(nullptr, s.h(), nullptr, nullptr, nullptr, 0), 2932);
  EXPECT_EQ(documentProperties(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, 0), 2932);
  Script({[](HWND sheet) { Press(sheet, PSBTN_CANCEL); }});
  EXPECT_EQ(documentProperties(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                               DM_IN_PROMPT | DM_OUT_BUFFER),
            IDCANCEL);
  pel_set_idle_script(nullptr);

  // The printer's default, and a caller's device mode whose size field fails: the same.
  std::vector<BYTE> plain = Devmode(), bad = Devmode(), merged = Devmode();
  ASSERT_EQ(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(plain.data()), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  std::memcpy(bad.data(), plain.data(), TZ_DEVMODE_BYTES);
  reinterpret_cast<DEVMODEW*>(bad.data())->dmCopies = 7;
  reinterpret_cast<DEVMODEW*>(bad.data())->dmSize = 100;  // item 4 fails
  reinterpret_cast<DEVMODEW*>(bad.data())->dmDriverExtra = 0;
  ASSERT_EQ(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(merged.data()),
                                reinterpret_cast<DEVMODEW*>(bad.data()), DM_OUT_BUFFER | DM_IN_BUFFER),
            IDOK);
  EXPECT_EQ(std::memcmp(merged.data(), plain.data(), TZ_DEVMODE_BYTES), 0);
  EXPECT_NE(reinterpret_cast<DEVMODEW*>(merged.data())->dmCopies, 7);
}

// The printer properties keep a stored printer-data block whose format is
// newer than the sheet's (another driver wrote it) and store over an older one.
TEST(UiSheets, PrinterPropertiesLeaveANewerStoredBlock) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  auto stored = [&] {
    DWORD size = TZ_PRINTERDATA_BYTES;
    std::vector<BYTE> block(TZ_PRINTERDATA_BYTES);
    void* p = block.data();
    if (!tzRegdat_ReadChunkedValue(s.h(), &size, 2, &p, 1)) block.clear();
    return block;
  };
  auto okSheet = [&] {
    Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
    const BOOL r = PrinterPropertiesW(nullptr, s.h());
    pel_set_idle_script(nullptr);
    return r;
  };
  // The sheet's own block, as the properties store it.
  ASSERT_TRUE(okSheet());
  std::vector<BYTE> own = stored();
  ASSERT_EQ(own.size(), TZ_PRINTERDATA_BYTES);
  std::vector<BYTE> scratch(TZ_JOBSETTINGS_BYTES, 0);
  const INT version = TzUD_GetNumber(scratch.data(), own.data(), 5403);
  ASSERT_GT(version, 0);
  struct Case {
    const char* name;
    INT version, driver;
    bool kept;
  } cases[] = {
      {"newer format of another driver", version + 1, 7170, true},
      {"older format", version - 1, 7170, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> block = own;
    ASSERT_EQ(TzUD_SetNumber(scratch.data(), block.data(), 5403, static_cast<uint64_t>(c.version)), 1);
    ASSERT_EQ(TzUD_SetNumber(scratch.data(), block.data(), 5394, static_cast<uint64_t>(c.driver)), 1);
    ASSERT_TRUE(tzRegdat_WriteChunkedValue(s.h(), block.data(), TZ_PRINTERDATA_BYTES, 2));
    ASSERT_TRUE(okSheet());
    const std::vector<BYTE> after = stored();
    if (c.kept) {
      EXPECT_EQ(after, block);
    } else {
      EXPECT_EQ(TzUD_GetNumber(scratch.data(), const_cast<BYTE*>(after.data()), 5403), version);
    }
  }
}

// A temporary name longer than item 374 holds is never cut: nothing is written.
TEST(UiSheets, ATemporaryNameThatDoesNotFitFailsTheWriteBack) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  const std::string deep = s.tmp + "/" + std::string(120, 'd');
  fs::create_directories(deep);
  setenv("TMPDIR", deep.c_str(), 1);
  std::vector<BYTE> out = Devmode();
  Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
  EXPECT_LT(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER),
            0);
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(Text374(out).empty());
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(deep))
    files += e.path().filename().string().rfind("TZF", 0) == 0;
  EXPECT_EQ(files, 0u);
}

// The model's pages as the window layer draws them, page by page with
// Ctrl+Tab: the pictures pelui_sheets_xvfb.sh finds on a real X server,
// whose printer has the same model.
TEST(UiSheets, ThePreferencesShowTheModelsPages) {
  // The model the script's printer has: the fixture with the demo's defaults.
  DddFixture f("7905", [](const std::string& path) {
    const std::string cmd = "/usr/bin/python3 " PEL_SOURCE_DIR "/scripts/demo_model.py " + path + " " + path;
    if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
  });
  // An installed driver has its resource module beside it, as the script's
  // printer has; the module finds it when it is loaded.
  std::error_code ec;
  fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  UiModule ui(f);
  FixturePrinter printer(f, "PW7905.DDD", "PEL Sheets");
  ASSERT_TRUE(f.ok() && ui.ok() && printer.ok());
  // The script's printer keeps the job's device mode that peldevmode makes
  // (one page a sheet, which the layout picture shows): so does this one.
  const std::string job = f.dir() + "/../sheets.dm";
  ASSERT_EQ(std::system((std::string("'") + PEL_PELDEVMODE + "' 'PEL Sheets' '" + job + "'").c_str()), 0);
  auto stored = pel::SpoolStore::printer("PEL Sheets");
  ASSERT_TRUE(stored);
  const std::vector<BYTE> bytes = DddFixture::read(job);
  stored->devmode.assign(bytes.begin(), bytes.end());
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(*stored, &error)) << error;
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  const std::string out = f.root() + "/..";
  int shots = 0;
  auto picture = [&](int n) {
    return [&, n](HWND sheet) {
      PelFrame frame;
      ASSERT_TRUE(pel_render(sheet, frame));
      const std::string name = "pelui_sheet-" + std::to_string(n) + ".png";
      const std::string mine = out + "/shot-" + std::to_string(++shots) + ".png",
                        golden = std::string(PEL_UI_TESTDATA) + "/" + name;
      ASSERT_TRUE(pel_write_png(frame, mine));
      const char* update = std::getenv("PEL_UPDATE_GOLDEN");
      if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
      std::ifstream a(mine, std::ios::binary), b(golden, std::ios::binary);
      const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
      EXPECT_TRUE(x == y) << name << " differs from the golden picture";
    };
  };
  auto next = [](HWND) {
    pel_input_key(VK_CONTROL, true);
    pel_input_key(VK_TAB, true);
    pel_input_key(VK_TAB, false);
    pel_input_key(VK_CONTROL, false);
  };
  // The fixture model has neither optional page: four pages.
  Script({picture(1), next, picture(2), next, picture(3), next, picture(4), next, picture(1),
          [](HWND sheet) { Press(sheet, PSBTN_CANCEL); }});
  std::vector<BYTE> dm = Devmode();
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer.handle(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT),
            IDCANCEL);
  pel_set_idle_script(nullptr);
}

// A user who may not change the printer: the printing defaults applied
// say so and answer a failure, the read-only sheet pelprops opens for such
// a user keeps nothing, and the printer properties open without writing a
// probe. The machine hive is the same bytes afterwards.
TEST(UiSheets, AUserWhoMayNotChangeThePrinterWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  Sheets s;
  ASSERT_TRUE(s.ok());
  // The owner's probe-free properties first.
  Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
  ASSERT_TRUE(PrinterPropertiesW(nullptr, s.h()));
  pel_set_idle_script(nullptr);
  DWORD type = 0, probe = 0, needed = 0;
  EXPECT_NE(GetPrinterDataW(s.h(), const_cast<LPWSTR>(u"Permission"), &type, reinterpret_cast<LPBYTE>(&probe),
                            sizeof probe, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  OpenRootToOthers(s.f.root());
  const std::string hive = s.f.root() + "/registry/HKLM.reg";
  std::ifstream in(hive, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(before.empty());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    static std::string out;
    pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) {
      out += "box ";
      return IDOK;
    });
    auto defaults = [&](DWORD extra) {
      HWND owner = CreateWindowExW(0, u"Static", u"Sheets Printing Defaults", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
      std::vector<BYTE> dm = Devmode();
      Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
      const LONG r = DocumentPropertiesW(owner, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                         DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT | extra);
      DestroyWindow(owner);
      return r;
    };
    const LONG applied = defaults(0);
    out += "applied=" + std::to_string(applied) + " ";
    const LONG readOnly = defaults(DM_NOPERMISSION);
    out += "read-only=" + std::to_string(readOnly) + " ";
    Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
    out += "properties=" + std::to_string(PrinterPropertiesW(nullptr, s.h()));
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
  EXPECT_EQ(out, "box applied=-1 read-only=1 properties=1");
  std::ifstream again(hive, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before) << "the machine hive changed";
}

// The custom papers' sizes come from the printer's forms; a slot whose
// form the printer lacks gets 2970 by 4200 tenths of a millimetre.
TEST(UiSheets, CustomPaperSizesComeFromThePrintersForms) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  FORM_INFO_1W first{0, const_cast<LPWSTR>(u"Custom Size1"), {100000, 200000}, {0, 0, 100000, 200000}};
  DeleteFormW(s.h(), const_cast<LPWSTR>(u"Custom Size1"));
  ASSERT_TRUE(AddFormW(s.h(), 1, reinterpret_cast<LPBYTE>(&first)));
  DeleteFormW(s.h(), const_cast<LPWSTR>(u"Custom Size4"));
  PAGERECORD* context = TzUD_CreateSheet(s.h(), nullptr, 0);
  ASSERT_NE(context, nullptr);
  void* dm = context->current.settings;
  void* pd = context->current.printerData;
  EXPECT_EQ(TzUD_GetNumber(dm, pd, 5407), 1000);
  EXPECT_EQ(TzUD_GetNumber(dm, pd, 5417), 2000);
  EXPECT_EQ(TzUD_GetNumber(dm, pd, 5410), 2970);
  EXPECT_EQ(TzUD_GetNumber(dm, pd, 5420), 4200);
  TzUD_DestroySheet(context);
}

// An application's device mode that names a file outside the user's
// temporary folder in item 374: the file is neither read nor written over;
// the settings go to a new "TZF" file of the temporary folder.
TEST(UiSheets, ASettingsFileOutsideTheTemporaryFolderIsLeftAlone) {
  Sheets s;
  ASSERT_TRUE(s.ok());
  // A settings file of a first sheet, copied out of the temporary folder.
  std::vector<BYTE> in = Devmode(), out = Devmode();
  Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
  ASSERT_EQ(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(in.data()), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK);
  pel_set_idle_script(nullptr);
  std::string first;
  ASSERT_TRUE(pel::utf16_to_utf8(Text374(in), first));
  const std::string victim = s.f.root() + "/../notes.txt";
  fs::copy_file(first, victim);
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(victim, stamp);
  std::ifstream before(victim, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  std::u16string wide;
  ASSERT_TRUE(pel::utf8_to_utf16(victim, wide));
  ASSERT_EQ(TzUD_SetText(in.data(), nullptr, 374, wide.c_str()), 1);
  Script({[](HWND sheet) { Press(sheet, PSBTN_OK); }});
  ASSERT_EQ(DocumentPropertiesW(nullptr, s.h(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER),
            IDOK);
  pel_set_idle_script(nullptr);
  std::ifstream kept(victim, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), bytes);
  EXPECT_EQ(fs::last_write_time(victim), stamp) << "the file was written over";
  std::string path;
  ASSERT_TRUE(pel::utf16_to_utf8(Text374(out), path));
  EXPECT_EQ(path.rfind(s.tmp, 0), 0u) << path;
  EXPECT_EQ(fs::path(path).filename().string().rfind("TZF", 0), 0u) << path;
}

}  // namespace
