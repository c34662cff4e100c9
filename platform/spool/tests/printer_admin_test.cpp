// Printer administration: unique printer and share names, level-2 changes,
// the default printer per user and what EnumPrintersW lists.
#include <cstring>
#include <vector>

#include "platform/printadmin.h"
#include "spool_fixture.h"

namespace {

// Drives the Win32 printer administration calls against the two printers the fixture sets up, and
// checks return values, last errors and, where it matters, what pel::SpoolStore or the user's hive
// holds afterwards. The helpers hide the struct and buffer handling: one adds a printer and
// catches its error at once, one lists printers at level 4 and marks the default, one reads the
// default printer's name. Two tests are driven by tables, and in the SetPrinterW table each row
// starts from the state the row before it left.
struct Added {
  HANDLE handle;
  DWORD error;
};

// The struct starts zeroed, so members not filled here are null. An empty share goes in as a
// pointer to an empty string, not as null. The pointers borrow the caller's strings, which live
// until the call returns.
Added add(const std::u16string& name, const std::u16string& share = u"", DWORD attributes = 0,
          const char16_t* port = u"FILE:") {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pShareName = const_cast<LPWSTR>(share.c_str());
  info.pPortName = const_cast<LPWSTR>(port);
  info.pDriverName = const_cast<LPWSTR>(u"PEL Wide");
  info.Attributes = attributes;
  // Clears any error an earlier call left, so that a refusal that sets no code shows as 0 and
  // fails the comparison.
  SetLastError(0);
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  // The last error is read only on failure; after a success it may hold anything.
  return {h, h ? 0 : GetLastError()};
}

std::vector<std::string> enumerated(DWORD flags) {
  DWORD needed = 0, count = 0;
  // The size query: with no buffer it reports the bytes needed. If nothing matches, needed stays
  // 0, the second call is skipped and the list comes out empty.
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (needed && !EnumPrintersW(flags, nullptr, 4, buf.data(), needed, &needed, &count)) return {"<failed>"};
  std::vector<std::string> out;
  for (DWORD i = 0; i < count; ++i) {
    PRINTER_INFO_4W r;
    // The name pointer in the copied record still leads to text in buf, so narrow() has to run
    // while buf exists.
    std::memcpy(&r, buf.data() + i * sizeof r, sizeof r);
    out.push_back(narrow(r.pPrinterName) + ((r.Attributes & PRINTER_ATTRIBUTE_DEFAULT) ? " (default)" : ""));
  }
  return out;
}

std::string default_printer() {
  WCHAR name[300];
  DWORD size = 300;
  if (!GetDefaultPrinterW(name, &size)) return "<none " + std::to_string(GetLastError()) + ">";
  return narrow(name);
}

using PrinterAdminTest = SpoolTest;

TEST_F(PrinterAdminTest, PrinterAndShareNamesAreUniqueWithoutCase) {
  // Takes the name and the share name that the first two rows try again in another case.
  ASSERT_NE(add(u"Plotter C", u"PLOTC", PRINTER_ATTRIBUTE_SHARED).handle, nullptr);
  struct Case {
    const char* what;
    std::u16string name, share;
    DWORD attributes;
    DWORD error;
  };
  // 220 characters is the longest name accepted, and 221 the first refused. Both "Plotter D" rows
  // must fail, which the check after the loop relies on.
  const Case cases[] = {
      {"the same name in another case", u"plotter c", u"", 0, ERROR_PRINTER_ALREADY_EXISTS},
      {"a share name taken in another case", u"Plotter D", u"plotc", PRINTER_ATTRIBUTE_SHARED, ERROR_INVALID_SHARENAME},
      {"shared without a share name", u"Plotter D", u"", PRINTER_ATTRIBUTE_SHARED, ERROR_INVALID_SHARENAME},
      {"a name of 220 characters", std::u16string(220, u'n'), u"", 0, 0},
      {"a name of 221 characters", std::u16string(221, u'm'), u"", 0, ERROR_INVALID_PRINTER_NAME},
      {"a share name of 220 characters", u"Plotter E", std::u16string(220, u's'), PRINTER_ATTRIBUTE_SHARED, 0},
      {"a comma in the name", u"a,b", u"", 0, ERROR_INVALID_PRINTER_NAME},
  };
  for (const auto& c : cases) {
    Added a = add(c.name, c.share, c.attributes);
    EXPECT_EQ(a.error, c.error) << c.what;
    if (a.handle) ClosePrinter(a.handle);
  }
  auto e = pel::SpoolStore::printer("Plotter E");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->share_name, std::string(220, 's'));
  EXPECT_TRUE(e->attributes & PRINTER_ATTRIBUTE_SHARED);
  EXPECT_FALSE(pel::SpoolStore::printer("Plotter D"));  // nothing half-made by a refusal
}

// The rows run in order on one handle: the first shares the printer as WIDE, the refused second
// must leave WIDE in place, and the third clears it.
TEST_F(PrinterAdminTest, SetPrinterLevel2SharesAndSetsTheKeptAttributes) {
  ASSERT_NE(add(u"Plotter B2", u"TAKEN", PRINTER_ATTRIBUTE_SHARED).handle, nullptr);
  // Changing the printer takes a handle opened to administer it.
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(u"Plotter A", &h, &all));
  struct Case {
    const char* what;
    const char16_t* share;
    DWORD attributes;
    DWORD error;
    std::string share_after;
    DWORD attributes_after;  // of those kept
  };
  // The first row also asks for PRINTER_ATTRIBUTE_DEFAULT, which is outside this mask, so the test
  // does not say what becomes of it.
  const DWORD kept = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST;
  const Case cases[] = {
      {"shared with bidi and complete-first", u"WIDE", kept | PRINTER_ATTRIBUTE_DEFAULT, 0, "WIDE", kept},
      {"a share name another printer has", u"taken", PRINTER_ATTRIBUTE_SHARED, ERROR_INVALID_SHARENAME, "WIDE", kept},
      {"unshared", u"", 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    BYTE buf[4096];
    DWORD needed = 0;
    // Reads the whole level-2 record first, so that the members a row does not change go back with
    // their present values.
    ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf);
    info->pShareName = const_cast<LPWSTR>(c.share);
    info->Attributes = c.attributes;
    SetLastError(0);
    EXPECT_EQ(SetPrinterW(h, 2, buf, 0), c.error == 0) << c.what;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
    EXPECT_EQ(narrow(info->pShareName), c.share_after) << c.what;
    EXPECT_EQ(info->Attributes & kept, c.attributes_after) << c.what;
    // No row sends PRINTER_ATTRIBUTE_LOCAL, yet it must still be answered: the caller cannot clear
    // it by leaving it out.
    EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL) << c.what;
  }
  // A port that is not there is refused, and the printer keeps its own.
  BYTE buf[4096];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
  reinterpret_cast<PRINTER_INFO_2W*>(buf)->pPortName = const_cast<LPWSTR>(u"NOPORT:");
  EXPECT_FALSE(SetPrinterW(h, 2, buf, 0));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
  EXPECT_EQ(pel::SpoolStore::printer("Plotter A")->port, "FILE:");
  ClosePrinter(h);
  // A handle opened only to print may not.
  h = open();
  ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &needed));
  // The record goes back just as it was read, so the refusal comes from the handle's access and
  // not from the data.
  EXPECT_FALSE(SetPrinterW(h, 2, buf, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(h);
}

TEST_F(PrinterAdminTest, EachUserHasADefaultPrinterWhileItIsThere) {
  EXPECT_EQ(default_printer(), "<none 2>");
  EXPECT_EQ(enumerated(PRINTER_ENUM_DEFAULT), std::vector<std::string>{});
  ASSERT_TRUE(SetDefaultPrinterW(u"plotter b"));  // any case names it
  // The answer has the printer's stored spelling, not the one passed in.
  EXPECT_EQ(default_printer(), "Plotter B");
  EXPECT_EQ(enumerated(PRINTER_ENUM_DEFAULT), std::vector<std::string>{"Plotter B (default)"});
  EXPECT_EQ(enumerated(PRINTER_ENUM_LOCAL), (std::vector<std::string>{"Plotter A", "Plotter B (default)"}));
  EXPECT_EQ(enumerated(PRINTER_ENUM_NAME), (std::vector<std::string>{"Plotter A", "Plotter B (default)"}));
  EXPECT_EQ(enumerated(PRINTER_ENUM_CONNECTIONS), std::vector<std::string>{});
  EXPECT_EQ(enumerated(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS).size(), 2u);
  WCHAR small[4];
  DWORD size = 4;
  EXPECT_FALSE(GetDefaultPrinterW(small, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // "Plotter B" is 9 characters and the terminator makes 10; the size needed replaces the 4 passed
  // in.
  EXPECT_EQ(size, 10u);
  EXPECT_FALSE(SetDefaultPrinterW(u"No Such Plotter"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(default_printer(), "Plotter B");
  // It is the user's own: kept in the user's hive as Windows keeps it.
  const std::string hive = read_all(root_ + "/registry/HKCU/" + std::to_string(::getuid()) + ".reg");
  EXPECT_NE(hive.find("\"Device\"=\"Plotter B,winspool,FILE:\""), std::string::npos) << hive;
  HANDLE h = open(u"Plotter B");
  // Deleting the default printer leaves the user with none; Plotter A does not step in until
  // SetDefaultPrinterW is called with null.
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(default_printer(), "<none 2>");
  ASSERT_TRUE(SetDefaultPrinterW(nullptr));  // the first printer there
  EXPECT_EQ(default_printer(), "Plotter A");
}

// The value is found under its key in another case, but not under a different key. Adding a
// printer again under the deleted name must not bring the old data back.
TEST_F(PrinterAdminTest, PrinterDataIsKeptByKeyAndGoesWithThePrinter) {
  HANDLE h = open();
  DWORD value = 826;
  ASSERT_EQ(SetPrinterDataExW(h, u"DeviceData", u"826", REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4), 0u);
  DWORD type = 0, needed = 0, got = 0;
  ASSERT_EQ(GetPrinterDataExW(h, u"devicedata", u"826", &type, reinterpret_cast<LPBYTE>(&got), 4, &needed), 0u);
  EXPECT_EQ(got, 826u);
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"826", &type, reinterpret_cast<LPBYTE>(&got), 4, &needed),
            ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  ASSERT_NE(add(u"Plotter A").handle, nullptr);
  EXPECT_TRUE(pel::SpoolStore::printer_data("Plotter A").empty());
}

}  // namespace
