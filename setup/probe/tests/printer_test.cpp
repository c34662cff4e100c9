// The printer-list object's model data and the folders it derives from the
// host program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/host_folder.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;

TEST(CPrinter, SupportedObjectIdsInModelOrder) {
  struct Case {
    const char* name;
    std::string ini;
    std::vector<std::u16string> oids;
  } cases[] = {
      {"second and third only when set",
       "[Setting]\nPrinter=B,A\nA=Model A\nB=Model B\n"
       "[Model A]\nOID_PRINTER=1.1\nOID_PRINTER_3=1.3\n[Model B]\nOID_PRINTER_2=2.2\n",
       // Map order (by section name), and a model's empty first stays.
       {u"1.1", u"1.3", u"", u"2.2"}},
      {"no models", "[Setting]\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "pelmn.ini", c.ini);
    CPrinter printer(u16(dir / "medium/setup/pelinstall"));
    ASSERT_TRUE(printer.LoadModelFile(u16(dir / "pelmn.ini"), u""));
    EXPECT_EQ(printer.SupportedObjectIds(), c.oids);
    EXPECT_EQ(u8(printer.HelperFolder()), dir / "medium/setup/ComDLL\\SubDLL\\");
  }
  // A second load replaces the list.
  TempDir dir;
  writeFile(dir / "a.ini", "[Setting]\nPrinter=A\nA=S\n[S]\nOID_PRINTER=9.9\n");
  CPrinter printer(u"/m/setup/host");
  printer.LoadModelFile(u16(dir / "a.ini"), u"");
  printer.LoadModelFile(u16(dir / "a.ini"), u"");
  EXPECT_EQ(printer.SupportedObjectIds(), std::vector<std::u16string>{u"9.9"});
}

TEST(CPrinter, NoHostPathNoModelFile) {
  CPrinter printer(u"host-without-folder");
  EXPECT_FALSE(printer.LoadModelFile(u"/nowhere/pelmn.ini", u""));
}

// The first model in map order names the library; a DLLPATH that would leave
// the medium names none.
TEST(ManagementLibraryPath, HostBaseFolderAndFirstModel) {
  struct Case {
    std::string dllPath;
    std::u16string host, expected;
  } cases[] = {
      {"setup\\ComDLL\\SubDLL\\pelmgmt.dll", u"/media/disc/setup/pelinstall",
       u"/media/disc/setup\\ComDLL\\SubDLL\\pelmgmt.dll"},
      {"setup/pelmgmt.dll", u"C:\\disc\\setup\\pelinstall.exe", u"C:\\disc\\setup/pelmgmt.dll"},
      {"setup\\pelmgmt.dll", u"pelinstall", u""},
      {"setup\\pelmgmt.dll", u"/pelinstall", u""},
      {"..\\..\\tmp\\x.dll", u"/media/disc/setup/pelinstall", u""},
      {"setup/../../x.dll", u"/media/disc/setup/pelinstall", u""},
      {"/usr/lib/x.dll", u"/media/disc/setup/pelinstall", u""},
      {"C:\\x.dll", u"/media/disc/setup/pelinstall", u""},
      {"", u"/media/disc/setup/pelinstall", u""},
      {"setup\\..pel\\pelmgmt.dll", u"/m/setup/h", u"/m/setup\\..pel\\pelmgmt.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dllPath + " from " + u8(c.host));
    TempDir dir;
    writeFile(dir / "pelmn.ini", "[Setting]\nPrinter=Z,A\nZ=Zeta\nA=Alpha\n[Alpha]\nDLLPATH=" + c.dllPath +
                                     "\n[Zeta]\nDLLPATH=other\\pelmgmt.dll\n");
    CPrinterInfo models;
    models.SetIniPath(u16(dir / "pelmn.ini"));
    models.Load(u"");
    EXPECT_EQ(ManagementLibraryPath(models, c.host), c.expected);
  }
  CPrinterInfo none;
  EXPECT_EQ(ManagementLibraryPath(none, u"/media/disc/setup/pelinstall"), u"");
}

// The medium names the library "pelmgmt.dll" with backslashes; the file the
// loader takes is pelmgmt.so. A plain file test missed it, so every search
// took the plug-in's own engine.
TEST(ModuleFileExists, TheFileTheLoaderTakes) {
  TempDir dir;
  std::filesystem::create_directories(dir / "setup/ComDLL/SubDLL");
  writeFile(dir / "setup/ComDLL/SubDLL/pelmgmt.so", "");
  writeFile(dir / "open.so", "");
  std::filesystem::permissions(dir / "open.so", std::filesystem::perms::group_write, std::filesystem::perm_options::add);
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir / "setup\\ComDLL\\SubDLL\\pelmgmt.dll", true},
      {dir / "setup\\ComDLL\\SubDLL\\PELMGMT.DLL", false},
      {dir / "setup/ComDLL/SubDLL/pelmgmt.so", true},
      {dir / "setup\\ComDLL\\SubDLL\\other.dll", false},
      {dir / "open.dll", true},  // there, though loading refuses it
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ModuleFileExists(u16(c.path)), c.exists);
  }
}

TEST(GetHostParentFolder, TheRunningProgram) {
  // The tests run from <build>/bin: the parent is the build folder.
  const std::string parent = u8(GetHostParentFolder());
  ASSERT_FALSE(parent.empty());
  EXPECT_EQ(parent.back(), '/');
  EXPECT_EQ(parent + "bin", program_folder());
}

}  // namespace
