// The settings store as a whole: the value shapes, the family sequences,
// the lists of saved files and the folder's files on a failure.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "settingstore_test.h"

namespace {

using namespace store_test;

// Loading splits a saved file into numbered values, N_Dev1 onwards, and stores the total beside
// them in N_DevSize.
TEST(SettingsStore, ChunkedValuesComeBackInChunksOf768) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // 2000 bytes make 768 + 768 + 464. Exactly 768 bytes make one full chunk, with no empty second
  // one after it.
  const Case cases[] = {{2000, {768, 768, 464}}, {768, {768}}};
  for (const auto& c : cases) {
    Lab lab(Kind::Other);
    lab.printer("P", devmode(0, 0));
    const std::string data = bytes(c.size, 3);
    put_file((lab.folder / "NONDEV").string(), data);
    // The load takes its byte count from this entry and not from the file's length. No save has
    // run here to fill it, so the test does.
    lab.e.FileSizeInfo[4] = static_cast<DWORD>(c.size);
    ASSERT_EQ(lab.e.LoadNoDevData(u"P", lab.dir()), 1);
    size_t at = 0;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_Dev" + w(std::to_string(i + 1))),
                data.substr(at, c.chunks[i]));
      at += c.chunks[i];
    }
    // The number after the last chunk must not exist, or a reader that counts up would take in a
    // stray value.
    EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_Dev" + w(std::to_string(c.chunks.size() + 1))),
              "<none>");
    EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_DevSize"), le32(static_cast<uint32_t>(c.size)));
  }
}

TEST(SettingsStore, PrinterDataInFiveValuesAndAnOvershoot) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(0, 0));
  lab.printer("Q", devmode(0, 0));
  const std::string data = bytes(3652, 5);
  // Four full chunks and a rest: 4 * 768 + 580 = 3652.
  const size_t parts[] = {768, 768, 768, 768, 580};
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    lab.set_data("P", u"PrinterData" + w(std::to_string(i + 1)), data.substr(at, parts[i]));
    at += parts[i];
  }
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterDataSize", 3652);
  ASSERT_EQ(lab.e.SavePrinterData(u"P", lab.dir()), 1);
  EXPECT_EQ(lab.e.FileSizeInfo[10], 3652u);
  EXPECT_EQ(lab.file("PRINTERDATA"), data);
  // Relies on the count that the save above left in entry 10 of the same object; a fresh object
  // would have nothing to load.
  ASSERT_EQ(lab.e.LoadPrinterData(u"Q", lab.dir()), 1);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("Q"), u"PrinterData" + w(std::to_string(i))),
              Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterData" + w(std::to_string(i))));

  // 1000 bytes announced, chunks of 768 and 300: nothing is saved.
  Lab over(Kind::Other);
  over.printer("P", devmode(0, 0));
  over.set_data("P", u"PrinterData1", bytes(768, 1));
  over.set_data("P", u"PrinterData2", bytes(300, 2));
  over.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterDataSize", 1000);
  EXPECT_EQ(over.e.SavePrinterData(u"P", over.dir()), 0);
  EXPECT_FALSE(over.has("PRINTERDATA"));
  EXPECT_EQ(over.e.FileSizeInfo[10], 0u);
}

TEST(SettingsStore, AnotherFamilyWithoutOptionalValuesSavesItsDeviceModeOnly) {
  Lab lab(Kind::Other, TZLU_OS_NT40);
  lab.printer("P", devmode(40, 20));
  _TZLU_FILESIZE_INFO info{};
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
  // Entries 0 to 3 belong to the device mode and must be filled; the remaining ones must be zero.
  for (int i = 0; i < TZLU_FILESIZE_COUNT; ++i) EXPECT_EQ(info.Size[i] != 0, i <= 3) << "entry " << i;
  EXPECT_EQ(info.Size[0], 260u);
  CStringList* names = nullptr;
  std::vector<DWORD>* kib = nullptr;
  // Called on the class without an object: it hands out pointers to two parallel lists, file names
  // and sizes in KiB. The 260 bytes of the device mode count as 1.
  CTzLuInst::GetDataFilesInfo(&names, &kib);
  ASSERT_EQ(names->GetCount(), 1u);
  EXPECT_EQ(n(names->GetAt(0).c_str()), "DEVMODE");
  EXPECT_EQ(kib->at(0), 1u);
}

TEST(SettingsStore, DataFileRowsAreRoundedUpToKiB) {
  CTzLuInst e;
  // 1025 bytes round up to 2 KiB, while 1024 stay at 1.
  e.FileSizeInfo[0] = 1025;
  e.FileSizeInfo[4] = 1024;
  e.FileSizeInfo[1] = 5000;  // the parts of the device mode are never listed
  e.SetDataFilesInfo();
  CStringList* names = nullptr;
  std::vector<DWORD>* kib = nullptr;
  CTzLuInst::GetDataFilesInfo(&names, &kib);
  ASSERT_EQ(names->GetCount(), 2u);
  EXPECT_EQ(n(names->GetAt(1).c_str()), "NONDEV");
  EXPECT_EQ(*kib, (std::vector<DWORD>{2, 1}));
}

TEST(SettingsStore, LoadChecksTheDeviceModeLayoutFirst) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(40, 20));
  // Only the first argument differs from P's device mode, which is enough to give Q another
  // layout.
  lab.printer("Q", devmode(60, 20));
  lab.set_data("P", u"N_Dev1", "abc");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_DevSize", 3);
  _TZLU_FILESIZE_INFO info{};
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
  ASSERT_EQ(info.Size[4], 3u);

  // Q's device mode has another size: nothing is restored.
  const std::string before = registry_dump();
  ASSERT_EQ(lab.e.SaveCurrentLocalDevMode(u"Q"), 1);
  EXPECT_EQ(lab.e.LoadProperties(u"Q", lab.dir(), &info), 0);
  EXPECT_EQ(registry_dump(), before);

  // Without a saved device mode the check passes and the rest comes back.
  info.Size[0] = info.Size[1] = info.Size[2] = info.Size[3] = 0;
  EXPECT_EQ(lab.e.LoadProperties(u"Q", lab.dir(), &info), 1);
  EXPECT_EQ(Lab::value(HKEY_LOCAL_MACHINE, Lab::data_key("Q"), u"N_Dev1"), "abc");
}

// A QKV-group printer with every item of the sequence up to the special
// pages, whose chunks stop short.
TEST(SettingsStore, IncompleteSpecialPagesStopTheQkvSequence) {
  Lab lab(Kind::Tiff);
  lab.printer("P", devmode(40, 20));
  lab.set_data("P", u"N_Dev1", "nd");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_DevSize", 2);
  lab.set_data("P", u"PrinterData1", "pd");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterDataSize", 2);
  lab.set_data("P", u"FontSubTable1", "ft");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"FontSubTableSize", 2);
  lab.set_data("P", u"SPInfo1", "sp");
  // Announces 10 bytes where the only chunk holds 2, which makes this item incomplete.
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"SPInfoSize", 10);
  // This item is complete, yet it must not be saved, because the sequence ends at the special
  // pages before it.
  lab.set_data("P", u"TMBInfo1", "tm");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"TMBInfoSize", 2);
  lab.set_dword(HKEY_CURRENT_USER, lab.user_key(), u"N_DevSize", 2);
  lab.set_bin(HKEY_CURRENT_USER, lab.user_key(), u"N_Dev", "nu");
  _TZLU_FILESIZE_INFO info{};
  // Stopping early is still a success: the items saved before the gap keep their files and counts,
  // and entries from 12 on stay 0.
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(info.Size[0], 260u);
  EXPECT_EQ(info.Size[4], 2u);
  EXPECT_EQ(info.Size[9], 2u);
  EXPECT_EQ(info.Size[10], 2u);
  EXPECT_EQ(info.Size[11], 2u);
  for (int i = 12; i < TZLU_FILESIZE_COUNT; ++i) EXPECT_EQ(info.Size[i], 0u) << "entry " << i;
  EXPECT_FALSE(lab.has("SPECIALPAGE"));
  // The recovery library was asked about the printer.
  EXPECT_NE(read_file(lab.env.dir() / "recover.log").find("CheckAndRecover\t1\t0\t0\t"), std::string::npos);
}

// Every item of the other families' sequence, saved twice into one folder:
// the second save's files are the first's, whatever lay there before.
TEST(SettingsStore, ASecondSaveGivesIdenticalFiles) {
  Lab lab(Kind::Qrl2);
  lab.printer("P", devmode(40, 20));
  const std::u16string user = lab.user_key();
  lab.set_bin(HKEY_CURRENT_USER, user + u"\\Paper Margin", u"9", bytes(16, 1));
  lab.set_bin(HKEY_CURRENT_USER, user + u"\\Stamps", u"A", bytes(30, 2));
  lab.set_dword(HKEY_CURRENT_USER, user, u"SPInfoSize", 4);
  lab.set_bin(HKEY_CURRENT_USER, user, u"SPInfo", "spsp");
  lab.set_bin(HKEY_CURRENT_USER, user + u"\\Favorite", u"UserIndex", "ix");
  lab.set_data("P", u"PaperMarginArray1", "pm");
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PaperMarginArraySize", 2);
  _TZLU_FILESIZE_INFO first{}, second{};
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &first), 1);
  std::map<std::string, std::string> files;
  // Keeps a copy of the first save's contents, since the second save goes into the same folder.
  for (const auto& f : std::filesystem::directory_iterator(lab.folder)) files[f.path().filename()] = read_file(f.path());
  // Makes sure the optional items were really saved; otherwise the comparison below could pass
  // with little to compare.
  EXPECT_EQ(files.count("PAPERMARGIN"), 1u);
  EXPECT_EQ(files.count("STAMPS"), 1u);
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &second), 1);
  // Compares the counts byte for byte; both structures start zeroed, so entries left unfilled
  // match too.
  EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  for (const auto& [name, data] : files) EXPECT_EQ(lab.file(name), data) << name;
}

TEST(SettingsStore, LoadsRefuseFilesThatDoNotHoldTheirCounts) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(0, 0));
  // One dump serves all the cases: a refused load must not leave even part of its values behind.
  const std::string before = registry_dump();
  struct Case {
    const char* file;
    std::string bytes;
    int entry;
    DWORD count;
  };
  // In the last case the file's 7 bytes agree with the count, but the record inside announces 5
  // bytes and only 3 follow its length field. So the lengths within a file are checked as well as
  // the total.
  const Case cases[] = {
      {"NONDEV", "abc", 4, 10},                          // a count beyond the file
      {"NONDEV", "abc", 4, 64u * 1024 * 1024 + 1},       // above the cap
      {"PRINTERDATA", "", 10, 5},                        // missing file
      {"PAPERMARGIN", le32(16) + "\x09\x00" + "abc", 18, 9},  // a record past the count
      {"STAMPS", le32(5) + "abc", 16, 7},                // Qrl2 record past the count
  };
  for (const auto& c : cases) {
    // NONDEV is used by two cases, so what the case before left is removed. A case with empty
    // bytes writes no file at all.
    std::filesystem::remove(lab.folder / c.file);
    if (!c.bytes.empty()) put_file((lab.folder / c.file).string(), c.bytes);
    std::fill(std::begin(lab.e.FileSizeInfo), std::end(lab.e.FileSizeInfo), 0u);
    lab.e.FileSizeInfo[c.entry] = c.count;
    // Starts as success, so an entry without a branch in the switch would fail the check below.
    int r = 1;
    switch (c.entry) {
      case 4: r = lab.e.LoadNoDevData(u"P", lab.dir()); break;
      case 10: r = lab.e.LoadPrinterData(u"P", lab.dir()); break;
      case 18: r = lab.e.LoadPaperMargin(u"P", lab.dir()); break;
      case 16: r = lab.e.LoadStampsPCL(u"P", lab.dir()); break;
    }
    EXPECT_EQ(r, 0) << c.file << " " << c.count;
    EXPECT_EQ(registry_dump(), before) << c.file << " " << c.count;
  }
  EXPECT_EQ(TzLu_GetExitCode(), -1);
}

// A disk that fills during the save: the failing item leaves no file and no
// count, the items before it stay whole.
TEST(SettingsStore, DiskFullDuringTheSave) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(40, 20));
  lab.set_data("P", u"PrinterData1", bytes(500, 1));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"PrinterDataSize", 500);
  lab.set_data("P", u"N_Dev1", bytes(700, 2));
  lab.set_dword(HKEY_LOCAL_MACHINE, Lab::data_key("P"), u"N_DevSize", 700);
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  // The size limit holds for a whole process, and a lowered hard limit cannot normally be raised
  // again, so the save runs in a child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may grow to 600 bytes: printer data fits, non-device data not.
    ::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past 600 bytes returns an error instead of ending the
    // child. The 260 bytes of the device mode and the 500 of printer data fit; the 700 of
    // non-device data do not.
    struct rlimit lim{600, 600};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // The counts are filled in the child's own memory and have to be sent back through the pipe;
    // the files need no such step.
    _TZLU_FILESIZE_INFO info{};
    lab.e.SaveProperties(u"P", lab.dir(), &info);
    ssize_t wrote = ::write(pipefd[1], &info, sizeof info);
    ::_exit(wrote == static_cast<ssize_t>(sizeof info) ? 0 : 1);
  }
  ::close(pipefd[1]);
  _TZLU_FILESIZE_INFO info{};
  // The parent has closed its writing end, so a child that dies early gives a short read and a
  // failed check, not a wait without end.
  ASSERT_EQ(::read(pipefd[0], &info, sizeof info), static_cast<ssize_t>(sizeof info));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(info.Size[0], 260u);
  EXPECT_EQ(info.Size[10], 500u);
  EXPECT_EQ(lab.file("PRINTERDATA"), bytes(500, 1));
  EXPECT_EQ(info.Size[4], 0u);
  EXPECT_FALSE(lab.has("NONDEV"));
}

}  // namespace

namespace {

using namespace store_test;

// A symbolic link lies where the save wants to put DEVMODE and points to a file outside the
// folder.
TEST(SettingsStore, ASaveWritesNothingOutsideItsFolder) {
  Lab lab(Kind::Other);
  lab.printer("P", devmode(40, 20));
  const std::string outside = lab.env.dir() / "outside";
  put_file(outside, "keep");
  std::filesystem::create_symlink(outside, lab.folder / "DEVMODE");
  _TZLU_FILESIZE_INFO info{};
  // The save has to put a file of its own in the link's place: writing through the link would
  // overwrite "keep", and leaving it would give no real DEVMODE of 260 bytes.
  ASSERT_EQ(lab.e.SaveProperties(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(read_file(outside), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(lab.folder / "DEVMODE"));
  EXPECT_EQ(lab.file("DEVMODE").size(), 260u);
}

}  // namespace
