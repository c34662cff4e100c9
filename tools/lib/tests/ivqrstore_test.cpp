// The iVqr family's registry exports and the VPDL family's device modes in
// the settings folder.
#include "settingstore_test.h"

namespace {

using namespace store_test;
using namespace std::string_literals;

// Saves printer settings into a folder and loads them back, then checks the files, their byte
// counts and what reached the registry, the form list and the device mode. Saving and loading are
// tied together by a table of sizes indexed by entry number: a save fills it, a load judges the
// files by it, so a test that writes a file by hand must set its count too. Registry keys travel
// as text files and custom forms as binary records. Where a full load is tested,
// SaveCurrentLocalDevMode runs on the target printer before LoadProperties.
const std::u16string kUserIvqr = u"Software\\Corvane\\Print Driver Data";

// An iVqr printer whose per-user key is `sub` under the user's hive.
void ivqr_printer(Lab& lab, const std::string& name, const std::u16string& sub, int seed) {
  lab.printer(name, devmode(60, 40, u"A4", seed));
  // The per-user key is found through this value in the printer's machine-wide data key, so two
  // printers given different paths keep separate user settings.
  ASSERT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, Lab::data_key(name).c_str(), u"UserEntrySubPath", sub.c_str()));
}

// Each key that holds a withheld value also holds a harmless one. Its export is therefore not
// empty, and a missing name means that value was filtered out rather than the whole key skipped.
TEST(IvqrStore, ExportsTravelWithoutTheirCredentials) {
  Lab lab(Kind::Ivqr);
  const std::u16string pa = u"Software\\Corvane\\Print Driver Data\\A", pb = u"Software\\Corvane\\Print Driver Data\\B";
  ivqr_printer(lab, "A", pa, 2);
  ivqr_printer(lab, "B", pb, 3);
  // CustomForms hangs directly under the family's user key, not under A or B, so both printers
  // share it.
  lab.set_bin(HKEY_CURRENT_USER, kUserIvqr + u"\\CustomForms", u"Form1", "form");
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\Favorite", u"UserIndex", "idx");
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\Favorite", u"MailboxPassword", "secret");
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\NonDev", u"Setting", "nd-user");
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\DriverSettings", u"AccountID_Admin", "admin");
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\DriverSettings", u"Layout", "user-layout");
  lab.set_bin(HKEY_LOCAL_MACHINE, Lab::data_key("A") + u"\\DriverSettings", u"Layout", "layout");
  lab.set_bin(HKEY_LOCAL_MACHINE, Lab::data_key("A") + u"\\NonDev", u"RetrieveDocName", "doc");
  lab.set_bin(HKEY_LOCAL_MACHINE, Lab::data_key("A") + u"\\NonDev", u"Mode", "nd");
  // B gets a password of its own before the load, to show that an import merges into the key
  // instead of replacing it.
  lab.set_bin(HKEY_CURRENT_USER, pb + u"\\Favorite", u"MailboxPassword", "B's own");

  _TZLU_FILESIZE_INFO info{};
  ASSERT_EQ(lab.e.SaveProperties(u"A", lab.dir(), &info), 1);
  // No "WaterMark": no "STAMPS".
  EXPECT_EQ(info.Size[16], 0u);
  EXPECT_FALSE(lab.has("STAMPS"));
  const struct {
    int entry;
    const char* file;
  } exported[] = {{30, "CUSTOMFORMS"}, {21, "FAVORITE"}, {9, "NONDEV_USER"}, {31, "DRIVERSETTINGS"},
                  {4, "NONDEV"}, {33, "DRIVERSETTINGSUSER"}};
  for (const auto& x : exported) {
    // The recorded size must equal the file's byte length, since a load refuses a file whose
    // length differs from its count.
    EXPECT_EQ(info.Size[x.entry], lab.file(x.file).size()) << x.file;
    EXPECT_NE(info.Size[x.entry], 0u) << x.file;
  }
  // Values are written as comma-separated hex bytes: "idx" becomes 69,64,78, and the line ends in
  // CR LF. MailboxPassword lies in the same key and leaves no line behind.
  EXPECT_EQ(lab.file("FAVORITE"), "\"UserIndex\"=hex:69,64,78\r\n");
  for (const char* secret : {"MailboxPassword", "AccountID_Admin", "RetrieveDocName"})
    for (const auto& x : exported) EXPECT_EQ(lab.file(x.file).find(secret), std::string::npos) << x.file;
  EXPECT_FALSE(lab.has("COMMON_CUSTOMFORMS"));
  EXPECT_EQ(info.Size[32], 0u);

  // The mark is created after the save, so entry 16 is still 0 in the table and the load must
  // leave this shared key alone.
  lab.set_bin(HKEY_CURRENT_USER, kUserIvqr + u"\\WaterMark", u"Mark", "B's mark");
  ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(u"B"), 1);
  ASSERT_EQ(lab.e.LoadProperties(u"B", lab.dir(), &info), 1);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pb + u"\\Favorite", u"UserIndex"), "idx");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pb + u"\\Favorite", u"MailboxPassword"), "B's own");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pb + u"\\NonDev", u"Setting"), "nd-user");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pb + u"\\DriverSettings", u"Layout"), "user-layout");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pb + u"\\DriverSettings", u"AccountID_Admin"), "<none>");
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B") + u"\\DriverSettings", u"Layout"), "layout");
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B") + u"\\NonDev", u"Mode"), "nd");
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("B") + u"\\NonDev", u"RetrieveDocName"), "<none>");
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, kUserIvqr + u"\\WaterMark", u"Mark"), "B's mark");
}

// The save still reports 1 here: stopping early shows only in the size table, where the entries
// after 3 stay 0.
TEST(IvqrStore, AnUnreadablePerUserTmbInfoEndsTheSaveBeforeAnyExport) {
  Lab lab(Kind::Ivqr, TZLU_OS_WIN2000);
  const std::u16string pa = u"Software\\Corvane\\Print Driver Data\\A";
  ivqr_printer(lab, "A", pa, 2);
  // A size of 10 is announced with no data stored beside it, which makes the information
  // unreadable.
  lab.set_dword(HKEY_CURRENT_USER, pa + u"\\TMBInfo", u"TMBInfoSize", 10);
  // The same value gives a CUSTOMFORMS file in the test above, so the missing file here is not for
  // want of something to export.
  lab.set_bin(HKEY_CURRENT_USER, kUserIvqr + u"\\CustomForms", u"Form1", "form");
  _TZLU_FILESIZE_INFO info{};
  ASSERT_EQ(lab.e.SaveProperties(u"A", lab.dir(), &info), 1);
  for (int i = 0; i < TZLU_FILESIZE_COUNT; ++i) EXPECT_EQ(info.Size[i] != 0, i <= 3) << "entry " << i;
  EXPECT_FALSE(lab.has("CUSTOMFORMS"));
}

TEST(IvqrStore, AnExportWhoseFileIsNotItsCountIsNotImported) {
  Lab lab(Kind::Ivqr);
  const std::u16string pa = u"Software\\Corvane\\Print Driver Data\\A";
  ivqr_printer(lab, "A", pa, 2);
  lab.set_bin(HKEY_CURRENT_USER, pa + u"\\Favorite", u"UserIndex", "idx");
  HKEY key = nullptr;
  // This opens A's per-user key, as the last check of the test shows by finding Copy under it. The
  // caller has to close the handle.
  ASSERT_TRUE(TzLu_OpenRegPrnID_iVqr(u"A", &key, 0));
  const std::u16string path = w((lab.folder / "FAVORITE").string());
  DWORD count = 0;
  ASSERT_EQ(lab.e.SaveRegKey(key, path.c_str(), u"Favorite", &count, nullptr, 0), 1);
  // The one exported line is 26 bytes: 11 for the quoted name, 1 for the equals sign, 4 for
  // "hex:", 8 for the three bytes with their commas, and 2 for CR LF.
  ASSERT_EQ(count, 26u);
  const std::string before = registry_dump();
  // One byte short, one byte over and zero are all refused. The dump is compared as well because a
  // refusal must not leave a half-written or empty Copy key.
  for (DWORD wrong : {25u, 27u, 0u}) {
    EXPECT_EQ(lab.e.LoadRegKey(key, path.c_str(), u"Copy", wrong), 0) << wrong;
    EXPECT_EQ(registry_dump(), before) << wrong;
  }
  EXPECT_EQ(lab.e.LoadRegKey(key, path.c_str(), u"Copy", count), 1);
  RegCloseKey(key);
  EXPECT_EQ(Lab::value(HKEY_CURRENT_USER, pa + u"\\Copy", u"UserIndex"), "idx");
}

// One record of "COMMON_CUSTOMFORMS": flags, width, height, the name's byte
// length with its terminator, two bytes, the name.
std::string form_record(DWORD flags, DWORD width, DWORD height, const std::u16string& name) {
  std::string r = le32(flags) + le32(width) + le32(height);
  const std::string text = utf16(name) + std::string(2, '\0');
  // The length goes into a single byte with zeros after it, so the name and its terminator must
  // stay below 256 bytes, which allows 126 UTF-16 units. "Torn" gives 10, and its record is 16 +
  // 10 = 26 bytes.
  r += std::string(1, static_cast<char>(text.size())) + std::string(3, '\0');
  return r + text;
}

TEST(IvqrStore, CustomFormsComeBackWholeOrNotAtAll) {
  Lab lab(Kind::Ivqr);
  lab.printer("P", devmode(60, 40));
  const auto form_size = [](const std::u16string& name) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(u"P", &h, nullptr)) return std::string("<no printer>");
    BYTE buffer[512] = {};
    DWORD needed = 0;
    const bool got = GetFormW(h, name.c_str(), 1, buffer, sizeof buffer, &needed);
    ClosePrinter(h);
    if (!got) return std::string("<none>");
    FORM_INFO_1W f;
    // Copied out because a byte array need not be aligned for the structure.
    std::memcpy(&f, buffer, sizeof f);
    return std::to_string(f.Size.cx) + "x" + std::to_string(f.Size.cy);
  };
  // "Empty" has a width of 0. Such a record is passed over without failing the load, so Poster
  // still arrives and the result is 1.
  const std::string good = form_record(0, 150000, 250000, u"Poster") + form_record(0, 0, 1000, u"Empty");
  // Cutting at 20 bytes leaves the 16-byte head and two of the four letters, so the record
  // promises more than the file holds.
  const std::string torn = form_record(0, 1000, 2000, u"Torn").substr(0, 20);
  struct Case {
    std::string file;
    int result;
    std::string poster, empty;
  };
  // In the second case the records before the torn one are valid, yet Poster must not appear: one
  // bad record keeps the whole file out.
  const Case cases[] = {{good, 1, "150000x250000", "<none>"}, {good + torn, 0, "<none>", "<none>"}};
  for (const auto& c : cases) {
    put_file((lab.folder / "COMMON_CUSTOMFORMS").string(), c.file);
    // LoadCommonCustomForms takes no count argument, so the expected length has to be in the
    // engine's table beforehand.
    lab.e.FileSizeInfo[32] = static_cast<DWORD>(c.file.size());
    EXPECT_EQ(lab.e.LoadCommonCustomForms(u"P", lab.dir()), c.result);
    EXPECT_EQ(form_size(u"Poster"), c.poster);
    EXPECT_EQ(form_size(u"Empty"), c.empty);
    HANDLE h = nullptr;
    // Deleting the form needs more than default access. Without the deletion, Poster from the
    // first case would still be there in the second and hide a wrong import.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(u"P", &h, &all));
    DeleteFormW(h, u"Poster");
    ClosePrinter(h);
  }
}

// A printer "P" whose driver module answers the paper list of
// $PEL_TEST_PAPERS, with user forms up to number 256 of the server's list.
struct PaperListLab : Lab {
  PaperListLab() : Lab(Kind::Ivqr) {
    const std::string src = env.root() + "/src-U";
    std::filesystem::create_directories(src);
    std::filesystem::copy_file(PEL_PAPERS_UI, src + "/papers_ui.so");
    pel::SpoolDriver d;
    d.name = "U";
    // One module fills all three driver roles, so a single file in the source folder is enough.
    d.driver_path = d.config_file = d.data_file = "papers_ui.so";
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    pel::SpoolPrinter p;
    p.name = "P";
    p.driver = "U";
    p.port = "FILE:";
    p.devmode = devmode(60, 40);
    EXPECT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    EXPECT_TRUE(pel::SpoolStore::set_printer_data("P", "PrinterDriverData", "PrnID", {REG_BINARY, "\x12\xAB"}));
    EXPECT_TRUE(TzLu_SetRegString(HKEY_LOCAL_MACHINE, data_key("P").c_str(), u"UserEntrySubPath",
                                  u"Software\\Corvane\\Print Driver Data\\P"));
    // The loop is bounded by the length of the list, not by i. With 118 built-in forms it adds
    // Roll 0 to Roll 137, which makes Roll 0 form 119 and Roll 137 form 256. Each width is
    // different, so a mixed-up form shows in its size.
    for (int i = 0; pel::SpoolStore::forms().size() < 256; ++i) {
      pel::SpoolForm f;
      f.name = "Roll " + std::to_string(i);
      f.width = f.right = 100000 + i;
      f.height = f.bottom = 200000;
      EXPECT_EQ(pel::SpoolStore::add_form(f), 0u);
    }
  }
  // The variable belongs to the process, so it would otherwise carry over into later tests.
  ~PaperListLab() { ::unsetenv("PEL_TEST_PAPERS"); }
  // Form n of the server's list (from 1) as a record of the file.
  static std::string record(size_t n) {
    const pel::SpoolForm f = pel::SpoolStore::forms().at(n - 1);
    return form_record(0, static_cast<DWORD>(f.width), static_cast<DWORD>(f.height), w(f.name));
  }
};

TEST(IvqrStore, CustomFormsSavedFromThePrinterPaperList) {
  PaperListLab lab;
  const size_t builtins = 118, first = builtins + 1, last = 256;
  // These two checks pin the border between built-in and user forms. If the built-in list changes
  // length, the test stops here instead of failing in the cases below.
  ASSERT_TRUE(pel::SpoolStore::forms().at(builtins - 1).builtin);
  ASSERT_FALSE(pel::SpoolStore::forms().at(first - 1).builtin);
  const std::string f1 = std::to_string(first), f2 = std::to_string(first + 1);
  struct Case {
    std::string papers;  // "-": the module answers no list
    std::string file;
  };
  // In the first case 1 and 9 are built in and 400 lies past the end, leaving forms 119 and 120 in
  // list order. The count of 256s runs over the whole list: in "256,119,256,256" the third one is
  // written although 119 comes between. Repeats are not merged, so four 256s give two records.
  const Case cases[] = {
      // Built-in forms and numbers beyond the list are not custom forms.
      {"1,9," + f1 + ",400," + f2, PaperListLab::record(first) + PaperListLab::record(first + 1)},
      // 256 stands for form 256 from its third time on only.
      {"256,256", ""},
      {"256," + f1 + ",256,256", PaperListLab::record(first) + PaperListLab::record(last)},
      {"256,256,256,256", PaperListLab::record(last) + PaperListLab::record(last)},
      {"1,9,66", ""},
      {"", ""},
      {"-", ""},
  };
  for (const auto& c : cases) {
    const std::string& label = c.papers;
    // An earlier save's file is there each time.
    put_file((lab.folder / "COMMON_CUSTOMFORMS").string(), "earlier save");
    if (c.papers != "-") ::setenv("PEL_TEST_PAPERS", c.papers.c_str(), 1);
    else ::unsetenv("PEL_TEST_PAPERS");
    // A nonzero start value makes sure that the save itself writes the 0 when there are no forms.
    lab.e.FileSizeInfo[32] = 99;
    ASSERT_EQ(lab.e.SaveCommonCustomForms(u"P", lab.dir()), 1) << label;
    EXPECT_EQ(lab.e.FileSizeInfo[32], c.file.size()) << label;
    // With nothing to write, the earlier file must be gone, or its old forms could be taken for
    // this save's.
    EXPECT_EQ(lab.has("COMMON_CUSTOMFORMS"), !c.file.empty()) << label;
    if (!c.file.empty()) {
      EXPECT_EQ(lab.file("COMMON_CUSTOMFORMS"), c.file) << label;
    }
  }
}

TEST(IvqrStore, CustomFormsOfThePaperListComeBackOntoAnotherRoot) {
  std::string saved;
  std::map<std::string, std::string> want;
  {
    PaperListLab lab;
    // The paper list set below names 119 once and 256 three times, which by the third-time rule
    // writes one record for each of these two forms.
    for (size_t n : {119, 256}) {
      const pel::SpoolForm f = pel::SpoolStore::forms().at(n - 1);
      want[f.name] = std::to_string(f.width) + "x" + std::to_string(f.height);
    }
    ::setenv("PEL_TEST_PAPERS", "119,256,256,256", 1);
    _TZLU_FILESIZE_INFO info{};
    ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
    ASSERT_NE(info.Size[32], 0u);
    // The bytes are carried in a string because the lab, with its folder, ends at the close of
    // this block, before the second one starts.
    saved = lab.file("COMMON_CUSTOMFORMS");
    EXPECT_EQ(info.Size[32], saved.size());
  }
  Lab fresh(Kind::Ivqr);
  fresh.printer("Q", devmode(60, 40));
  put_file((fresh.folder / "COMMON_CUSTOMFORMS").string(), saved);
  fresh.e.FileSizeInfo[32] = static_cast<DWORD>(saved.size());
  ASSERT_EQ(fresh.e.LoadCommonCustomForms(u"Q", fresh.dir()), 1);
  // Comparing the complete set of user forms, not just the two names, also catches an extra form
  // added by the load.
  std::map<std::string, std::string> sizes;
  for (const auto& f : pel::SpoolStore::forms())
    if (!f.builtin) sizes[f.name] = std::to_string(f.width) + "x" + std::to_string(f.height);
  EXPECT_EQ(sizes, want);
}

TEST(VpdlStore, OnlyTheDeviceModesTravel) {
  Lab lab(Kind::Vpdl);
  const std::string saved = devmode(60, 40, u"A4", 2);
  lab.printer("P", saved);
  lab.printer("Q", devmode(60, 40, u"A4", 3));
  // P has this extra driver data so that the size table can show it is left out: nothing after
  // entry 3 is filled.
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_DevSize", 3);
  lab.set_data("P", u"N_Dev1", "abc");
  _TZLU_FILESIZE_INFO info{};
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
  for (int i = 0; i < TZLU_FILESIZE_COUNT; ++i) EXPECT_EQ(info.Size[i] != 0, i <= 3) << i;
  ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(u"Q"), 1);
  // The load answers 0 for this family, yet the device mode does arrive, as the comparison below
  // shows.
  EXPECT_EQ(lab.e.LoadProperties(u"Q", lab.dir(), &info), 0);
  const std::string got = pel::SpoolStore::printer("Q")->devmode;
  // P and Q were made with different seeds, so a match means that Q took P's bytes. The first 260
  // bytes are left out of the comparison.
  EXPECT_EQ(got.substr(260), saved.substr(260));
}

}  // namespace
