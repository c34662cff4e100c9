/*
 * Exercises CTzLuIni on a setup.ini in a temporary folder. Some tests write through the setters
 * and check the raw file or ask other tools; others lay down a file by hand and read it through
 * the getters. SetDriverPath comes before the file calls, because it names the folder that holds
 * setup.ini. Many checks preload the result with an odd value, so that a key read as a default can
 * be told from one left untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "lu/tzluini.h"
#include "lu_test.h"

namespace {

TEST(SetupIni, TextsNumbersAndComment) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  CTzLuIni ini;
  // A folder that does not exist is refused and not remembered, so GetDriverPath still fails. An
  // existing folder is accepted even before it holds a setup.ini.
  EXPECT_FALSE(ini.SetDriverPath(w(d / "missing").c_str()));
  const WCHAR* folder = nullptr;
  EXPECT_FALSE(ini.GetDriverPath(&folder));
  ASSERT_TRUE(ini.SetDriverPath(w(d.path()).c_str()));
  EXPECT_FALSE(ini.IsExistIniFile());

  ASSERT_TRUE(ini.SetDriver(u"PEL Wide 7905"));
  ASSERT_TRUE(ini.SetPrinterName(u"Wide"));
  ASSERT_TRUE(ini.SetSilent(1));
  // An INI value must stay on one line, so the CR LF is stored as the four characters \r\n and
  // turned back by GetComment.
  ASSERT_TRUE(ini.SetComment(u"first line\r\nsecond line"));
  EXPECT_TRUE(ini.IsExistIniFile());
  EXPECT_NE(read_file(d / "setup.ini").find("Comment=first line\\r\\nsecond line"), std::string::npos);

  const WCHAR* text = nullptr;
  ASSERT_TRUE(ini.GetComment(&text));
  EXPECT_EQ(n(text), "first line\r\nsecond line");
  ASSERT_TRUE(ini.GetDriver(&text));
  EXPECT_EQ(n(text), "PEL Wide 7905");
  int v = 0;
  ASSERT_TRUE(ini.GetSilent(&v));
  EXPECT_EQ(v, 1);
  // A missing key must fail and leave the caller's value alone; lusetup relies on this when it
  // presets a default before the call.
  v = 42;
  EXPECT_FALSE(ini.GetOS(&v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(ini.GetPort(&text));
  // Section and key names are found without regard to case.
  EXPECT_TRUE(ini.IsExistSection(u"driverinfo"));
  EXPECT_TRUE(ini.IsExistSectionKey(u"DriverInfo", u"PRINTERNAME"));
}

TEST(SetupIni, ValuesLongerThanTheMembersAreCut) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string long1000(1000, 'n');
  // The lengths are chosen to pass every limit: 1000 characters for Driver, 2000 for PrinterName,
  // 600 digits for OS and an eleven-digit Silent.
  put_file(d / "setup.ini", "[DriverInfo]\r\nDriver=" + long1000 + "\r\nPrinterName=" + long1000 + long1000 +
                                "\r\nOS=" + std::string(600, '1') + "\r\nSilent=12345678901\r\n");
  CTzLuIni ini;
  ASSERT_TRUE(ini.SetDriverPath(w(d.path()).c_str()));
  const WCHAR* text = nullptr;
  ASSERT_TRUE(ini.GetDriver(&text));
  // Overlong text is cut and still counts as success: 519 of the 1000 characters remain.
  EXPECT_EQ(n(text), std::string(519, 'n'));
  ASSERT_TRUE(ini.GetPrinterName(&text));
  EXPECT_EQ(n(text), std::string(1023, 'n'));  // the profile read stops at 1,023
  int v = 0;
  // Numbers are refused, not cut, since a shortened number would be a different one. 12345678901
  // is also beyond the 32-bit range.
  EXPECT_FALSE(ini.GetOS(&v));
  EXPECT_FALSE(ini.GetSilent(&v));
}

TEST(SetupIni, TcpipDefaultsAreNotWritten) {
  VersionEnv kind3("5.1");
  TempDir d;
  ASSERT_TRUE(d.ok());
  CTzLuIni ini;
  ASSERT_TRUE(ini.SetDriverPath(w(d.path()).c_str()));
  _TZLU_TCPIP_INFO info{};
  std::u16string address = u"192.0.2.7", queue = u"lp";
  std::copy(address.begin(), address.end(), info.IPAddress);
  std::copy(queue.begin(), queue.end(), info.Queue);
  // These are the values GetTcpipInfo supplies for absent keys, so the address is the one entry
  // that reaches the file.
  info.Protocol = 2, info.PortNumber = 515, info.DoubleSpool = 1, info.SNMPEnabled = 1, info.SNMPIndex = 1;
  ASSERT_TRUE(ini.SetTcpipInfo(&info));
  EXPECT_EQ(read_file(d / "setup.ini"), "[TCP/IP]\nIPAddress=192.0.2.7\n");

  // The structure starts zeroed, so lp, 2, 515 and 1 below can come only from the getter's
  // defaults.
  _TZLU_TCPIP_INFO back{};
  ASSERT_TRUE(ini.GetTcpipInfo(&back));
  EXPECT_EQ(n(back.IPAddress), "192.0.2.7");
  EXPECT_EQ(n(back.Queue), "lp");
  EXPECT_EQ(back.Protocol, 2);
  EXPECT_EQ(back.PortNumber, 515);
  EXPECT_EQ(back.SNMPIndex, 1);
  EXPECT_EQ(n(back.SNMPCommunity), "");

  // An empty HostName with no IPAddress leaves nothing to connect to, and the whole record fails.
  put_file(d / "setup.ini", "[TCP/IP]\nHostName=\nPortNumber=\n");
  EXPECT_FALSE(ini.GetTcpipInfo(&back));
  // A host name alone is enough. PortNumber is present but empty, which gives -1, whereas an
  // absent key gives 515.
  put_file(d / "setup.ini", "[TCP/IP]\nHostName=wide.example\nPortNumber=\n");
  ASSERT_TRUE(ini.GetTcpipInfo(&back));
  EXPECT_EQ(back.PortNumber, -1);
}

TEST(SetupIni, RecordsAndCounts) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "setup.ini",
           "[FileInfo]\r\nDEVMODE=120\r\nFONT=-5\r\nSTAMPS=+3\r\nPRESETDATA=9\r\n; a comment\r\n"
           "[Favorite01]\r\nFAVORITE=1\r\n[Favorite02]\r\nDEVMODE=2\r\n[Favorite04]\r\nFAVORITE=4\r\n");
  CTzLuIni ini;
  ASSERT_TRUE(ini.SetDriverPath(w(d.path()).c_str()));
  _TZLU_FILESIZE_INFO sizes;
  // 77 shows which slots the call writes: slot 1 becomes 0, slot 29 keeps it.
  for (DWORD& s : sizes.Size) s = 77;
  ASSERT_TRUE(ini.GetFileSizeInfo(&sizes));
  EXPECT_EQ(sizes.Size[0], 120u);
  EXPECT_EQ(sizes.Size[11], 0u);  // "-5" is no number
  EXPECT_EQ(sizes.Size[16], 0u);
  EXPECT_EQ(sizes.Size[35], 9u);
  EXPECT_EQ(sizes.Size[29], 77u);  // no key: left as it was
  EXPECT_EQ(sizes.Size[1], 0u);
  int count = 0;
  ASSERT_TRUE(ini.GetFavoriteInfoNum(&count));
  // Counting stops at the first gap: sections 01 and 02 count, 04 after the missing 03 does not.
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(ini.GetUserSettingInfoNum(&count));
  EXPECT_EQ(count, 0);
  TZLU_FAVORITE_INFO fav{9, 9, 9, 9};
  // Indexes start at 0 and section names at 01, so index 1 reads [Favorite02]. Its absent FAVORITE
  // key overwrites the 9 with 0.
  ASSERT_TRUE(ini.GetFavoriteInfo(1, &fav));
  EXPECT_EQ(fav.Favorite, 0u);
  EXPECT_EQ(fav.DevMode, 2u);

  // Written in the file's order, zero entries left out.
  TempDir e;
  CTzLuIni out;
  ASSERT_TRUE(out.SetDriverPath(w(e.path()).c_str()));
  _TZLU_FILESIZE_INFO all{};
  // The slots are written in the order 26, 22, 30, 27, so the file follows neither the index order
  // nor the order of assignment.
  all.Size[22] = 5, all.Size[26] = 6, all.Size[30] = 7, all.Size[27] = 8;
  ASSERT_TRUE(out.SetFileSizeInfo(&all));
  EXPECT_EQ(read_file(e / "setup.ini"), "[FileInfo]\nPAPERMARGINARRAY=6\nCUSTOMSIZE=5\nCUSTOMFORMS=7\nSPECIALPAGE=8\n");
}

// The writer makes setup.ini UTF-16 with its first section in place; every
// later write keeps it so, as other tools read it.
TEST(SetupIni, Utf16FileReadByOtherTools) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  // FF FE is the little-endian UTF-16 byte order mark; each ASCII character then takes its own
  // byte and a zero byte.
  std::string header = "\xFF\xFE";
  for (char c : std::string("[DriverInfo]\r\n")) header += c, header += '\0';
  put_file(d / "setup.ini", header);
  CTzLuIni ini;
  ASSERT_TRUE(ini.SetDriverPath(w(d.path()).c_str()));
  ASSERT_TRUE(ini.SetPrinterName(u"広幅 プリンター"));
  ASSERT_TRUE(ini.SetOS(16));
  // The zero members must leave no key behind, which the DEVMODE query below confirms.
  TZLU_USERSETTING_INFO user{10, 0, 30, 0};
  ASSERT_TRUE(ini.SetUserSettingInfo(0, &user));
  const std::string file = quoted(d / "setup.ini");
  EXPECT_NE(run("file -b " + file).find("UTF-16, little-endian"), std::string::npos);
  const std::string utf8 = quoted(d / "utf8.ini");
  // iconv keeps the byte order mark as EF BB BF, and sed strips it so that crudini sees a plain
  // section header on the first line.
  run("iconv -f UTF-16LE -t UTF-8 " + file + " | sed '1s/^\\xEF\\xBB\\xBF//' > " + utf8);
  EXPECT_EQ(run("crudini --get " + utf8 + " DriverInfo PrinterName"), "広幅 プリンター\n");
  EXPECT_EQ(run("crudini --get " + utf8 + " DriverInfo OS"), "16\n");
  EXPECT_EQ(run("crudini --get " + utf8 + " UserSetting01 PRINTERDATA"), "30\n");
  EXPECT_EQ(run("crudini --get " + utf8 + " UserSetting01 DEVMODE 2>&1 | grep -c 'not found'"), "1\n");
  const WCHAR* name = nullptr;
  ASSERT_TRUE(ini.GetPrinterName(&name));
  EXPECT_EQ(n(name), "広幅 プリンター");
}

}  // namespace
