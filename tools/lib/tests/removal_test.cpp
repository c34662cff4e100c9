// Removing printers and drivers from the spooler stand-in: the files and
// keys that go, the ones that stay, and the answers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/spool_store.h"
#include "platform/spoolerror.h"
#include "platform/winfile.h"

namespace {

namespace fs = std::filesystem;

// Common ground of most removal tests: a RootEnv, an installer object in silent mode, and helpers
// that put drivers and printers into the spool store. The tests call driver() before printer(),
// since a printer names its driver.
struct RemovalLab {
  OwnTmpDir tmp;
  RemovalLab() {
    ::setenv("PEL_FAKE_TIME", "2026-04-02 08:00:00", 1);
    // The exit code belongs to the process, not to the installer object, so a value left by an
    // earlier test would spoil the checks of it below.
    TzLu_SetExitCode(0);
    e.SetSilentMode(1);
    e.SetSUTINIDataIntercace(&families);
  }
  // Takes the variable out of the process environment again, so that tests run later in this
  // process do not inherit the fixed time.
  ~RemovalLab() { ::unsetenv("PEL_FAKE_TIME"); }
  // A driver whose files are NAME.so, NAME.hlp, NAME.xpd and the four Unidriver files,
  // with NAME.gid and NAME.bxa beside them; its folder.
  std::string driver(const std::string& name) {
    // The source folder carries the driver's name, so two drivers in one test do not overwrite
    // each other's files before they are added.
    const std::string src = env.root() + "/src-" + name;
    for (const char* ext : {".so", ".hlp", ".xpd", ".gid", ".bxa"}) put_file(src + "/" + name + ext, name + ext);
    for (const char* core : {"UNIDRV.DLL", "unidrv.hlp", "UNIDRVUI.DLL", "UNIRES.DLL"}) put_file(src + "/" + core, "core");
    pel::SpoolDriver d;
    d.name = name;
    // One .so serves as both driver and configuration file, so a driver has nine files of its own
    // and shared ones together, not ten.
    d.driver_path = d.config_file = name + ".so";
    d.help_file = name + ".hlp";
    d.data_file = name + ".xpd";
    d.dependent_files = {"UNIDRV.DLL", "unidrv.hlp", "UNIDRVUI.DLL", "UNIRES.DLL", name + ".gid", name + ".bxa"};
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a string.
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    return env.root() + "/spool/drivers/x64/3/" + name;
  }
  // A failed ASSERT in here leaves only this helper; the calling test runs on with the failure
  // recorded.
  void printer(const std::string& name, const std::string& driver) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = driver;
    p.port = "FILE:";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  // Members are built in the order of declaration, so env and families exist before e, and the
  // constructor body above can use them. They are destroyed in reverse: e goes before families,
  // whose address it was given.
  RootEnv env;
  LuFamilies families{2};
  CTzLuInst e;
};

CStringList list_of(std::initializer_list<std::string> items) {
  CStringList l;
  for (const auto& s : items) l.AddTail(w(s));
  return l;
}

TEST(Removal, DriverFilesThatStayAndThatGo) {
  RemovalLab lab;
  // B is there only to own files. A's removal is handed some of them and has to leave them alone.
  const std::string a = lab.driver("A"), b = lab.driver("B");
  const std::string outside = lab.env.dir().path() + "/elsewhere.so";
  put_file(outside, "not a driver's");
  struct Row {
    std::string path;
    bool stays;
  } rows[] = {
      {a + "/A.so", false},
      {a + "/A.hlp", false},
      {a + "/A.gid", false},  // with its help file
      {a + "/A.xpd", false},
      {a + "/A.bxa", false},  // with its data file
      {a + "/UNIDRV.DLL", true},
      {a + "/unidrv.hlp", true},
      {a + "/UNIDRVUI.DLL", true},
      {a + "/UNIRES.DLL", true},
      {b + "/B.so", true},   // B lists it
      {outside, true},       // outside the driver folders
      {a + "/../../3/B/B.hlp", true},
  };
  CTzLuInst& e = lab.e;
  // A.gid and A.bxa are not in this list, yet they must go, drawn along by A.hlp and A.xpd. The
  // last path climbs from 3/A up to x64 and down again to 3/B/B.hlp, so it begins with A's folder
  // but names a file of B. The answer is 1 even though some listed files are kept.
  ASSERT_EQ(e.DelDriverFiles(u"A", list_of({a + "/A.so", a + "/A.hlp", a + "/A.xpd", a + "/UNIDRV.DLL", a + "/unidrv.hlp",
                                             a + "/UNIDRVUI.DLL", a + "/UNIRES.DLL", b + "/B.so",
                                             outside, a + "/../../3/B/B.hlp"})),
            1);
  for (const Row& r : rows) EXPECT_EQ(fs::exists(r.path), r.stays) << r.path;
}

// A file another process holds without sharing is deleted at the restart,
// and the removal goes on.
TEST(Removal, AHeldFileIsScheduled) {
  RemovalLab lab;
  const std::string a = lab.driver("A");
  // Two pipes keep the processes in step: the child reports on ready that it holds the file, and
  // the parent tells it on done to let go.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Share mode 0 refuses other opens of the file for as long as this handle lives.
    HANDLE h = CreateFileW(w(a + "/A.so").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char c = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    // Blocks with the handle still open until the parent has made its checks. _exit then ends the
    // child without running the destructors of its copy of the lab, which would otherwise act on
    // the same folders as the parent's.
    if (::read(done[0], &c, 1) < 0) _exit(1);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // The held file does not make the call fail, and the files after it in the list are still
  // deleted.
  EXPECT_EQ(lab.e.DelDriverFiles(u"A", list_of({a + "/A.so", a + "/A.hlp"})), 1);
  EXPECT_TRUE(fs::exists(a + "/A.so"));
  EXPECT_FALSE(fs::exists(a + "/A.hlp"));
  ASSERT_EQ(::write(done[1], "x", 1), 1);
  int status = 0;
  // The child has to be gone before the boot step below, or the file would still be held when its
  // deletion is carried out.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  run(quoted(bin_folder() + "/pelplat") + " boot", &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(a + "/A.so"));
}

TEST(Removal, ADriverInUseStaysWithItsFiles) {
  RemovalLab lab;
  const std::string a = lab.driver("A");
  lab.printer("P", "A");
  // Read the last error straight after the refusal, since a later call may overwrite it.
  EXPECT_EQ(lab.e.DelPrinterDriver(u"A", 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_DRIVER_IN_USE);
  EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_SYSTEM);
  EXPECT_TRUE(pel::SpoolStore::driver("A"));
  EXPECT_TRUE(fs::exists(a + "/A.so"));
  EXPECT_TRUE(fs::exists(a + "/A.gid"));
  // Not silent, the box says why: text 12.
  WCHAR temp[1024] = {};
  const DWORD length = GetTempPathW(1024, temp);
  const std::string boxes = length ? n(temp) + "/msgbox.log" : std::string();
  // The log may already hold boxes from other runs, so its length is noted first and only the text
  // added after it is searched.
  const size_t before = read_file(boxes).size();
  lab.e.SetSilentMode(0);
  lab.e.SetUserLangID(1033);
  EXPECT_EQ(lab.e.DelPrinterDriver(u"A", 0, 0), 0);
  EXPECT_NE(read_file(boxes).substr(before).find("The printer driver is still used by a printer."), std::string::npos)
      << read_file(boxes);
  // pellu says so with the exit code -1, and then removes both.
  const std::string pellu = quoted(bin_folder() + "/pellu");
  // An exit status keeps only the low 8 bits, so -1 arrives here as 255.
  int status = -1;
  run(pellu + " remove-driver A 0 2>/dev/null", &status);
  EXPECT_EQ(status, 255);
  // The printer has to go first: the same remove-driver command that failed above succeeds once no
  // printer uses the driver.
  run(pellu + " remove-printer P 0", &status);
  EXPECT_EQ(status, 0);
  run(pellu + " remove-driver A 0", &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(pel::SpoolStore::driver("A"));
  EXPECT_FALSE(fs::exists(a));
}

TEST(Removal, PrinterWithItsUserKeysThenItsDriver) {
  RemovalLab lab;
  const std::string a = lab.driver("A");
  lab.printer("P", "A");
  // The user keys are named after this id, not after the printer: the bytes 12 and AB become the
  // key name 12AB.
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("P", "PrinterDriverData", "PrnID", {REG_BINARY, "\x12\xAB"}));
  // The last two: where the driver keeps the user's settings of a printer
  // printed on.
  const std::u16string keys[] = {u"Software\\Morrel Ostrel\\Tz Printer Driver Data\\12AB",
                                 u"Software\\Corvane\\Printer Driver Data\\12AB",
                                 u"Software\\Ostrel\\Printer Driver Data\\12AB",
                                 u"Software\\Corvane\\Print Driver Data\\12AB",
                                 u"Software\\Ostrel\\Print Driver Data\\12AB"};
  for (const auto& k : keys) ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, k.c_str(), u"Favorite", 1));
  // Another printer's stay.
  const std::u16string other = u"Software\\Corvane\\Print Driver Data\\34CD";
  ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, other.c_str(), u"Favorite", 1));
  CTzLuInst& e = lab.e;
  EXPECT_EQ(e.DelPrinter(u"nobody", 0), 0);  // not listed: nothing touched
  // The printer was added as "P" and is removed as "p", so the name is matched without regard to
  // case.
  ASSERT_EQ(e.DelPrinter(u"p", 0), 1);
  EXPECT_FALSE(pel::SpoolStore::printer("P"));
  for (const auto& k : keys) EXPECT_FALSE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, k.c_str())) << n(k.c_str());
  EXPECT_TRUE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, other.c_str()));
  // Family 0 keeps no driver data: its removal is a success.
  ASSERT_EQ(e.DelPrinterDriver(u"A", 0, 0), 1);
  EXPECT_EQ(TzLu_GetExitCode(), 0);
  EXPECT_FALSE(pel::SpoolStore::driver("A"));
  EXPECT_FALSE(fs::exists(a));
}

// A connection goes by the connection call alone: the user's keys of the
// printer it reaches stay.
TEST(Removal, AConnectionGoesByTheConnectionCallAlone) {
  RemovalLab lab;
  lab.driver("A");
  // The two leading backslashes make this a connection; the id and the user keys are set up as for
  // a local printer, so only the name tells the cases apart.
  lab.printer("\\\\plotserver\\P", "A");
  ASSERT_TRUE(pel::SpoolStore::set_printer_data("\\\\plotserver\\P", "PrinterDriverData", "PrnID", {REG_BINARY, "\x12\xAB"}));
  const std::u16string keys[] = {u"Software\\Morrel Ostrel\\Tz Printer Driver Data\\12AB",
                                 u"Software\\Corvane\\Printer Driver Data\\12AB"};
  for (const auto& k : keys) ASSERT_TRUE(TzLu_SetRegDword(HKEY_CURRENT_USER, k.c_str(), u"Favorite", 1));
  ASSERT_EQ(lab.e.DelPrinter(u"\\\\plotserver\\P", 0), 1);
  EXPECT_FALSE(pel::SpoolStore::printer("\\\\plotserver\\P"));
  for (const auto& k : keys) EXPECT_TRUE(TzLu_IsExistRegKey(HKEY_CURRENT_USER, k.c_str())) << n(k.c_str());
}

// A Qrl2 family's driver data go, on the 9x kinds with the driver's value of
// the family's list; another family has none and answers 1.
TEST(Removal, DriverDataOfTheQrl2FamilyOnly) {
  RootEnv env;
  LuFamilies families{2, -1, 1};
  const std::u16string key = std::u16string(TZLU_REG_QRL2_MAKER) + u"\\W";
  struct {
    int os, kind;
    bool keyGone, valueGone;
  } rows[] = {{TZLU_OS_WIN64, 1, true, false}, {TZLU_OS_WIN98, 1, true, true}, {TZLU_OS_WIN64, 0, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.os) + "/" + std::to_string(r.kind));
    // Both are written again for each row, because the row before may have deleted them. Kind 1
    // loses the key on either system and the 9x value only on Win98; kind 0 loses neither and
    // still answers 1.
    ASSERT_TRUE(TzLu_SetRegDword(HKEY_LOCAL_MACHINE, key.c_str(), u"Setting", 1));
    ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, TZLU_REG_QRL2_MAKER_9X, u"W", u""));
    CTzLuInst e;
    e.SetSUTINIDataIntercace(&families);
    e.OS = r.os;
    e.DrvKind = r.kind;
    EXPECT_EQ(e.DelDriverAddRegistry(u"W", r.kind, 0), 1);
    EXPECT_EQ(TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, key.c_str()), r.keyGone ? 0 : 1);
    EXPECT_EQ(TzLu_IsExistRegValue(HKEY_LOCAL_MACHINE, TZLU_REG_QRL2_MAKER_9X, u"W"), r.valueGone ? 0 : 1);
  }
}

// What the driver's INF added to the registry at its installation goes with
// the driver; a key that holds more stays.
TEST(Removal, TheValuesTheDriversInfAddedGoWithTheDriver) {
  RemovalLab lab;
  const std::string inf = lab.env.root() + "/media/pel.inf";
  // The path through the INF: driver name "A" is found under [PEL] and leads to section PW, whose
  // AddReg names R, and R lists two values called Model, one in HKLM and one in HKCU.
  put_file(inf,
           "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\n%Maker%=PEL\n[PEL]\n\"A\" = PW\n[PW]\nAddReg=R\n"
           "[R]\nHKLM,\"Software\\PEL\\PW\",\"Model\",0,\"A\"\nHKCU,\"Software\\PEL\\Shared\",\"Model\",0,\"A\"\n"
           "[Strings]\nMaker=\"PEL\"\n");
  const std::string src = lab.env.root() + "/src-A";
  put_file(src + "/A.so", "A");
  pel::SpoolDriver d;
  // Built by hand because the lab's driver() sets no inf_path, and without that the removal has no
  // INF to follow.
  d.name = "A";
  d.driver_path = d.config_file = d.data_file = "A.so";
  d.inf_path = inf;
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  // The test writes the INF's values itself. Software\PEL\PW holds nothing but Model and so
  // disappears with it; Shared also holds Other and must survive with that value alone.
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, u"Software\\PEL\\PW", u"Model", u"A"));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, u"Software\\PEL\\Shared", u"Model", u"A"));
  ASSERT_TRUE(TzLu_SetRegString(HKEY_CURRENT_USER, u"Software\\PEL\\Shared", u"Other", u"B"));
  ASSERT_EQ(lab.e.DelPrinterDriver(u"A", 0, 0), 1);
  EXPECT_FALSE(pel::SpoolStore::driver("A"));
  EXPECT_FALSE(TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, u"Software\\PEL\\PW"));
  WCHAR out[TZLU_MAX_PATH] = {};
  EXPECT_EQ(TzLu_GetRegString(HKEY_CURRENT_USER, u"Software\\PEL\\Shared", u"Model", out, TZLU_MAX_PATH), 0);
  EXPECT_EQ(TzLu_GetRegString(HKEY_CURRENT_USER, u"Software\\PEL\\Shared", u"Other", out, TZLU_MAX_PATH), 1);
  EXPECT_EQ(n(out), "B");
}

}  // namespace
