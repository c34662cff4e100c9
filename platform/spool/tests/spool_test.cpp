// Answers of the printer, driver, form and printer-data calls, and their size queries.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <vector>

#include "spool_fixture.h"

namespace {

// Every string a record points to must lie inside the caller's buffer.
void expect_inside(const std::vector<BYTE>& buf, const void* p) {
  // A null pointer passes, since a record may leave a field empty. For the rest only the start of
  // the string is checked, against the half-open range from data() up to but not including data()
  // + size().
  if (!p) return;
  auto* b = static_cast<const BYTE*>(p);
  EXPECT_GE(b, buf.data());
  EXPECT_LT(b, buf.data() + buf.size());
}

// Size query, then a one-byte-short buffer, then the right one.
std::vector<BYTE> query(const std::function<BOOL(LPBYTE, DWORD, LPDWORD)>& call, size_t fixed) {
  DWORD needed = 0;
  // The last error is cleared so that the code checked after the call was set by the call and is
  // not left over from an earlier one.
  SetLastError(0);
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The size must be strictly more than the bare record, because the strings it points to are
  // packed into the same buffer.
  EXPECT_GT(needed, fixed);
  std::vector<BYTE> buf(needed);
  DWORD again = 0;
  // The vector really has all the bytes and only the count passed in is one short. This catches a
  // call that compares with the record size instead of the full need; the size it reports must
  // stay the same as in the first query.
  EXPECT_FALSE(call(buf.data(), needed - 1, &again));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(again, needed);
  EXPECT_TRUE(call(buf.data(), needed, &again));
  // The records hold absolute pointers into this vector's own storage. Returning the local hands
  // that storage over without copying it, so the pointers stay valid; a copy of the vector would
  // still point into the first one.
  return buf;
}

TEST_F(SpoolTest, GetPrinterLevelsAnswerWithStringsInTheBuffer) {
  HANDLE h = open();
  struct Case {
    DWORD level;
    // Size of the record alone, the lower bound that query() holds the reported size against.
    size_t fixed;
  } cases[] = {{1, sizeof(PRINTER_INFO_1W)}, {2, sizeof(PRINTER_INFO_2W)}, {4, sizeof(PRINTER_INFO_4W)},
               {5, sizeof(PRINTER_INFO_5W)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto buf = query([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, c.level, b, cb, n); }, c.fixed);
    if (c.level == 1) {
      auto* r = reinterpret_cast<PRINTER_INFO_1W*>(buf.data());
      EXPECT_EQ(narrow(r->pName), "Plotter A");
      EXPECT_EQ(narrow(r->pComment), "comment of Plotter A");
      expect_inside(buf, r->pDescription);
    } else if (c.level == 2) {
      auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
      EXPECT_EQ(narrow(r->pPrinterName), "Plotter A");
      EXPECT_EQ(narrow(r->pPortName), "FILE:");
      EXPECT_EQ(narrow(r->pDriverName), "PEL Wide");
      EXPECT_EQ(narrow(r->pLocation), "room 7");
      EXPECT_EQ(narrow(r->pDatatype), "RAW");
      // This is an ASSERT because the lines below read through the pointer.
      ASSERT_NE(r->pDevMode, nullptr);
      expect_inside(buf, r->pDevMode);
      // The DEVMODE shares the buffer with strings of varying length, so the call has to pad up to
      // an 8-byte boundary before placing it.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(r->pDevMode) % 8, 0u);
      EXPECT_EQ(r->pDevMode->dmSize, sizeof(DEVMODEW));
      EXPECT_EQ(narrow(r->pDevMode->dmDeviceName), "Plotter A");
      for (auto* s : {r->pPrinterName, r->pPortName, r->pDriverName, r->pComment, r->pDatatype}) expect_inside(buf, s);
    } else if (c.level == 4) {
      auto* r = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
      EXPECT_EQ(narrow(r->pPrinterName), "Plotter A");
      EXPECT_EQ(r->pServerName, nullptr);
      EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    } else {
      auto* r = reinterpret_cast<PRINTER_INFO_5W*>(buf.data());
      EXPECT_EQ(narrow(r->pPrinterName), "Plotter A");
      EXPECT_EQ(narrow(r->pPortName), "FILE:");
    }
  }
  DWORD needed = 0;
  // With no buffer and a size of 0 a known level would answer ERROR_INSUFFICIENT_BUFFER, so this
  // also shows that the level is judged before the size.
  EXPECT_FALSE(GetPrinterW(h, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  EXPECT_TRUE(ClosePrinter(h));
}

TEST_F(SpoolTest, GetPrinterDriverNamesTheCopiedFiles) {
  HANDLE h = open();
  auto buf2 = query([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 2, b, cb, n); },
                    sizeof(DRIVER_INFO_2W));
  auto* d2 = reinterpret_cast<DRIVER_INFO_2W*>(buf2.data());
  EXPECT_EQ(d2->cVersion, 3u);
  EXPECT_EQ(narrow(d2->pName), "PEL Wide");
  // Installed files lie in a folder per driver name, under the architecture and the driver
  // version; the 3 in the path is the cVersion checked above.
  const std::string folder = pel::SpoolStore::folder() + "/drivers/x64/3/PEL Wide/";
  EXPECT_EQ(narrow(d2->pDriverPath), folder + "pelrm.so");
  // The files are read through the returned paths, so a path that is well formed but leads to
  // nothing, or to the wrong one of the three files, fails here.
  EXPECT_EQ(read_all(narrow(d2->pDriverPath)), "render module");
  EXPECT_EQ(read_all(narrow(d2->pDataFile)), "data file");
  EXPECT_EQ(read_all(narrow(d2->pConfigFile)), "interface module");

  auto buf3 = query([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 3, b, cb, n); },
                    sizeof(DRIVER_INFO_3W));
  auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(buf3.data());
  // Dependent files: NUL-separated, two NULs at the end.
  const WCHAR* p = d3->pDependentFiles;
  std::vector<std::string> deps;
  // The outer loop stops at an empty string. For "a", NUL, "b", NUL, NUL it stores a, the inner
  // loop runs to the first NUL and the step past it lands on b; after b the same step lands on the
  // last NUL and the walk ends.
  while (*p) {
    deps.push_back(narrow(p));
    while (*p) ++p;
    ++p;
  }
  // The list has full installed paths, not bare names, and its order is part of what is checked.
  EXPECT_EQ(deps, (std::vector<std::string>{folder + "pelres.so", folder + "model.dat"}));
  EXPECT_EQ(narrow(d3->pDefaultDataType), "RAW");
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ClosePrinter(h);
}

TEST_F(SpoolTest, EnumPrintersListsEveryPrinterAtEachLevel) {
  for (DWORD level : {1u, 2u, 4u, 5u}) {
    SCOPED_TRACE(level);
    // The count starts at 7 so that the 0 expected below proves the failing call wrote it.
    DWORD needed = 0, count = 7;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, 0u);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, buf.data(), needed, &needed, &count));
    // This has to stop the level if it fails, because the loop below indexes the buffer by count.
    ASSERT_EQ(count, 2u);
    std::vector<std::string> names;
    for (DWORD i = 0; i < count; ++i) {
      // The fixed-size records stand side by side at the front of the buffer, so the cast must
      // name the record type of the level asked for; another type would give a wrong stride from
      // the second record on.
      if (level == 1) names.push_back(narrow(reinterpret_cast<PRINTER_INFO_1W*>(buf.data())[i].pName));
      if (level == 2) names.push_back(narrow(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())[i].pPrinterName));
      if (level == 4) names.push_back(narrow(reinterpret_cast<PRINTER_INFO_4W*>(buf.data())[i].pPrinterName));
      if (level == 5) names.push_back(narrow(reinterpret_cast<PRINTER_INFO_5W*>(buf.data())[i].pPrinterName));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Plotter A", "Plotter B"}));
  }
  // Asking for nothing finds nothing, and that is a success.
  DWORD needed = 9, count = 9;
  // Both outputs start at 9, so the zeros below must come from the call. No buffer is needed for
  // an empty answer, which is why the null pointer with size 0 succeeds here and not above.
  EXPECT_TRUE(EnumPrintersW(0, nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(SpoolTest, FormsArePaperSizeNumberedAndUserFormsFollow) {
  HANDLE h = open();
  // Lists all forms in two calls, a size query and the real one, and returns the records together
  // with their names as strings. It is run before and after the changes so that the two lists can
  // be compared.
  auto forms = [&] {
    DWORD needed = 0, count = 0;
    EnumFormsW(h, 1, nullptr, 0, &needed, &count);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buf(needed);
    EXPECT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
    // The copied records keep pointers into buf, which ends with this lambda. That is why the
    // names are turned into strings here; callers may use the sizes, areas and flags of the
    // records, but not their pName.
    std::vector<FORM_INFO_1W> out(reinterpret_cast<FORM_INFO_1W*>(buf.data()),
                                  reinterpret_cast<FORM_INFO_1W*>(buf.data()) + count);
    std::vector<std::string> names;
    for (auto& f : out) names.push_back(narrow(f.pName));
    return std::make_pair(out, names);
  };
  auto [list, names] = forms();
  // The highest number looked up below is 70, so this check also keeps those indexes in range.
  ASSERT_GE(list.size(), 118u);
  struct Paper {
    int number;
    const char* name;
    // Form sizes are in thousandths of a millimetre: A4 is 210 mm by 297 mm, so 210000 by 297000.
    LONG width, height;
  } papers[] = {{1, "Letter", 215900, 279400}, {5, "Legal", 215900, 355600}, {8, "A3", 297000, 420000},
                {9, "A4", 210000, 297000},     {11, "A5", 148000, 210000},  {66, "A2", 420000, 594000},
                {70, "A6", 105000, 148000}};
  for (const auto& p : papers) {
    SCOPED_TRACE(p.name);
    // Paper numbers start at 1 and the list at 0, so A4 with number 9 must be entry 8. A built-in
    // form that is inserted, dropped or moved shifts the entries after it and fails here.
    EXPECT_EQ(names[p.number - 1], p.name);
    EXPECT_EQ(list[p.number - 1].Size.cx, p.width);
    EXPECT_EQ(list[p.number - 1].Size.cy, p.height);
    EXPECT_EQ(list[p.number - 1].Flags, FORM_BUILTIN);
  }

  WCHAR name[] = u"Roll 914 x 1500";
  // A margin of 5 mm on each side: the area starts at 5000 and ends at 914000 - 5000 = 909000
  // across and 1500000 - 5000 = 1495000 down.
  FORM_INFO_1W custom{FORM_USER, name, {914000, 1500000}, {5000, 5000, 909000, 1495000}};
  EXPECT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&custom)));
  // Adding the very same form again is refused and does not overwrite the first.
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&custom)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  WCHAR a4[] = u"A4";
  // The flag says user form, but the name belongs to a built-in one; names are unique over both
  // kinds, so it is refused as a duplicate.
  FORM_INFO_1W builtin{FORM_USER, a4, {1000, 1000}, {0, 0, 1000, 1000}};
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&builtin)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Names that could leave the store, and sizes that make no sense, are refused.
  WCHAR bad_name[] = u"a\nb";
  FORM_INFO_1W bad{FORM_USER, bad_name, {1000, 1000}, {0, 0, 1000, 1000}};
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&bad)));
  // The right edge equals the left one, so the area has no width. The form exists by now, so the
  // refusal is about the area; the stored right edge is checked to still be 909000 further down.
  FORM_INFO_1W empty_area{FORM_USER, name, {1000, 1000}, {0, 0, 0, 1000}};
  EXPECT_FALSE(SetFormW(h, name, 1, reinterpret_cast<LPBYTE>(&empty_area)));

  auto [after, after_names] = forms();
  // Exactly one more than before: the duplicates and the bad name above left nothing behind.
  ASSERT_EQ(after.size(), list.size() + 1);
  EXPECT_EQ(after_names.back(), "Roll 914 x 1500");
  EXPECT_EQ(after.back().ImageableArea.right, 909000);
  EXPECT_EQ(after.back().Flags, FORM_USER);

  DWORD needed = 0;
  EXPECT_FALSE(GetFormW(h, name, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetFormW(h, name, 1, buf.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size.cy, 1500000);
  // The buffer already held a whole form, so the failure comes from the name and not from the
  // size.
  EXPECT_FALSE(GetFormW(h, u"No such form", 1, buf.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);

  // The server handle (no printer name) sees the same forms.
  HANDLE server = nullptr;
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  EXPECT_TRUE(GetFormW(server, name, 1, buf.data(), needed, &needed));
  // The deletion goes through the server handle although the form was added through the printer's
  // handle. The built-in A4 is refused on the next line.
  EXPECT_TRUE(DeleteFormW(server, name));
  EXPECT_FALSE(DeleteFormW(server, a4));
  ClosePrinter(server);
  ClosePrinter(h);
}

// A form asked for by name is the enumeration's form of that name, built-in
// and user forms alike.
TEST_F(SpoolTest, EachFormByNameIsTheListedOne) {
  HANDLE h = open();
  WCHAR roll[] = u"Roll 610 x 900", wide[] = u"Wide 1000";
  FORM_INFO_1W user[] = {{FORM_USER, roll, {610000, 900000}, {1000, 2000, 609000, 898000}},
                         {FORM_USER, wide, {1000000, 1000000}, {0, 0, 1000000, 1000000}}};
  for (auto& f : user) ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f)));
  DWORD needed = 0, count = 0;
  EnumFormsW(h, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> all(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, all.data(), needed, &needed, &count));
  // At least the 118 built-in forms and the two just added.
  ASSERT_GE(count, 120u);
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& listed = reinterpret_cast<FORM_INFO_1W*>(all.data())[i];
    SCOPED_TRACE(narrow(listed.pName));
    DWORD one = 0;
    // The size is asked anew for each form, since it grows with the length of the name.
    EXPECT_FALSE(GetFormW(h, listed.pName, 1, nullptr, 0, &one));
    std::vector<BYTE> buf(one);
    ASSERT_TRUE(GetFormW(h, listed.pName, 1, buf.data(), one, &one));
    const FORM_INFO_1W& got = *reinterpret_cast<FORM_INFO_1W*>(buf.data());
    EXPECT_EQ(narrow(got.pName), narrow(listed.pName));
    EXPECT_EQ(got.Flags, listed.Flags);
    // Size and ImageableArea consist of LONGs only, with no padding between them, so comparing
    // bytes compares values. The names are compared as text because each record points into a
    // buffer of its own.
    EXPECT_EQ(std::memcmp(&got.Size, &listed.Size, sizeof got.Size), 0);
    EXPECT_EQ(std::memcmp(&got.ImageableArea, &listed.ImageableArea, sizeof got.ImageableArea), 0);
  }
  ClosePrinter(h);
}

TEST_F(SpoolTest, PrinterDataKeepsTypesAndBytesPerKey) {
  HANDLE h = open();
  DWORD mode = 0x12345678;
  BYTE block[300];
  // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, the first 256 entries
  // take on every byte value once, zero included, which shows up any handling of the block as
  // text.
  for (int i = 0; i < 300; ++i) block[i] = static_cast<BYTE>(i * 7);
  BYTE one = 1;
  // No key is named in this call and the next; the table below reads both values back under
  // "PrinterDriverData".
  EXPECT_EQ(SetPrinterDataW(h, u"MODE", REG_DWORD, reinterpret_cast<LPBYTE>(&mode), 4), ERROR_SUCCESS);
  EXPECT_EQ(SetPrinterDataW(h, u"PrinterData", REG_BINARY, block, sizeof block), ERROR_SUCCESS);
  EXPECT_EQ(SetPrinterDataExW(h, u"DsDriver", u"printDuplexSupported", REG_BINARY, &one, 1), ERROR_SUCCESS);
  ClosePrinter(h);

  // A new handle (as another process would) reads what was stored.
  h = open();
  struct Case {
    const char16_t* key;
    const char16_t* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {u"PrinterDriverData", u"MODE", REG_DWORD, std::string(reinterpret_cast<char*>(&mode), 4)},
      {u"PrinterDriverData", u"PrinterData", REG_BINARY, std::string(reinterpret_cast<char*>(block), 300)},
      {u"DsDriver", u"printDuplexSupported", REG_BINARY, std::string(1, '\1')},
  };
  for (const auto& c : cases) {
    DWORD type = 0, needed = 0;
    // The printer-data calls return their error code directly, and a buffer that is too small is
    // ERROR_MORE_DATA here, not ERROR_INSUFFICIENT_BUFFER as in the calls with BOOL answers.
    EXPECT_EQ(GetPrinterDataExW(h, c.key, c.name, &type, nullptr, 0, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, c.bytes.size());
    std::string got(needed, '\0');
    EXPECT_EQ(GetPrinterDataExW(h, c.key, c.name, &type, reinterpret_cast<LPBYTE>(got.data()), needed, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(got, c.bytes);
  }
  DWORD type = 0, needed = 0, value = 0;
  // This value was stored under "DsDriver" only, and the call without a key does not search other
  // keys.
  EXPECT_EQ(GetPrinterDataW(h, u"printDuplexSupported", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataW(h, u"MODE", &type, reinterpret_cast<LPBYTE>(&value), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(value, mode);

  // Enumeration of the driver's key, then deletion.
  WCHAR name[64];
  // Larger than the 300-byte block stored above, so that the loop below ends at the end of the
  // list and not at a value that does not fit.
  BYTE data[400];
  DWORD name_size = 0, data_size = 0;
  std::vector<std::string> names;
  // The index goes up until the call answers anything but success. The size of the name buffer is
  // passed in bytes, not characters.
  for (DWORD i = 0; EnumPrinterDataW(h, i, name, sizeof name, &name_size, &type, data, sizeof data, &data_size) ==
                    ERROR_SUCCESS;
       ++i)
    names.push_back(narrow(name));
  EXPECT_EQ(names, (std::vector<std::string>{"MODE", "PrinterData"}));
  EXPECT_EQ(DeletePrinterDataW(h, u"MODE"), ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataW(h, u"MODE", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
  // The other printer has its own data.
  HANDLE b = open(u"Plotter B");
  EXPECT_EQ(GetPrinterDataW(b, u"PrinterData", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
  ClosePrinter(b);
  ClosePrinter(h);
}

TEST_F(SpoolTest, NamesThatCouldLeaveTheStoreAreRefused) {
  const char16_t* printers[] = {u"../Plotter A", u"..", u".", u"a/b", u"a\\b", u"No such printer", u"Plotter A\n"};
  for (const char16_t* name : printers) {
    // The handle starts as a non-null value, so the null check below proves that the failing call
    // cleared it.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterW(name, &h, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(h, nullptr);
  }
  struct Case {
    std::string name;
    // A name of 201 characters is already too long, and control characters, separators, commas and
    // a leading dot are refused, while inner spaces and letters outside ASCII are fine.
    bool ok;
  } names[] = {{"Plotter C", true}, {"..", false},         {".hidden", false}, {"a/b", false},
               {"a\\b", false},     {"a,b", false},        {"", false},        {std::string(201, 'x'), false},
               {"tab\there", false}, {"Ünïcode 名", true}};
  for (const auto& c : names) EXPECT_EQ(pel::SpoolStore::valid_name(c.name), c.ok) << c.name;
  struct PortCase {
    std::string name;
    // Port names have a rule of their own: 64 characters are already too many and a leading space
    // is refused, but colons, brackets and inner spaces are allowed.
    bool ok;
  } ports[] = {{"IP_127.0.0.1", true}, {"LAN-1:", true}, {"../x", false}, {"a/b", false}, {"A (2)", true},
               {"a\\b", false}, {"a,b", false}, {std::string(64, 'x'), false}, {" x", false},
               {".x", false}};
  for (const auto& c : ports) EXPECT_EQ(pel::SpoolStore::valid_port_name(c.name), c.ok) << c.name;
  std::string error;
  pel::SpoolPrinter p;
  p.name = "Plotter C";
  // Name and driver are acceptable, so the refusal is down to the port, which does not exist.
  p.port = "NOPORT:";
  p.driver = "PEL Wide";
  EXPECT_FALSE(pel::SpoolStore::add_printer(p, &error));
  pel::SpoolDriver d;
  d.name = "Escaping";
  // The other two file names are plain, so this one alone has to cause the refusal.
  d.driver_path = "../../etc/passwd";
  d.data_file = "model.dat";
  d.config_file = "pelui.so";
  EXPECT_FALSE(pel::SpoolStore::add_driver(d, dir_ / "driver-src", &error));
  // A bare false could have another cause, such as a file that cannot be copied, so the reason is
  // checked in the text.
  EXPECT_NE(error.find("bad file name"), std::string::npos);
}

TEST_F(SpoolTest, BadHandlesAndOrderAreErrorsNotCrashes) {
  // Its address is valid and not null but was never handed out by an open call, so a test for null
  // alone would not refuse it.
  int not_a_handle = 0;
  DWORD needed = 0, written = 0;
  EXPECT_FALSE(GetPrinterW(&not_a_handle, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ClosePrinter(nullptr));
  HANDLE h = open();
  char byte = 'x';
  // No document was started on this handle, so writing, ending and aborting must each fail.
  EXPECT_FALSE(WritePrinter(h, &byte, 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_FALSE(AbortPrinter(h));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, const_cast<LPWSTR>(u"EMF")};
  // StartDocPrinterW returns a job id, so failure is 0 and not FALSE; the data type "EMF" is what
  // it refuses.
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  ClosePrinter(h);
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));  // closed: no longer a handle
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The pid of a process that ran and is gone.
pid_t dead_pid() {
  const pid_t child = ::fork();
  // _exit ends the child without running exit handlers or flushing output buffers inherited from
  // the test.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child has been waited for, so its number no longer names even a zombie and a check for a
  // living process fails on it.
  return child;
}

// Staging that a killed process left goes at the next staging; a live
// process's, and a folder of another name, stay.
TEST_F(SpoolTest, StagingOfADeadProcessGoesAtTheNextStaging) {
  namespace fs = std::filesystem;
  const std::string folder = pel::SpoolStore::folder() + "/drivers/x64/3/";
  const std::string dead = folder + ".staging-" + std::to_string(dead_pid()) + "-abcdef";
  // The parent of the test is alive and is not the test itself, so this folder stays because its
  // process lives, not because it belongs to the caller.
  const std::string live = folder + ".staging-" + std::to_string(::getppid()) + "-abcdef";
  const std::string other = folder + ".staging-notes";
  for (const std::string& f : {dead, live, other}) {
    fs::create_directories(f);
    // A file in each folder means that removing one has to take its contents too.
    write_all(f + "/pelrm.so", "left");
  }
  std::string error;
  const std::string staged = pel::SpoolStore::make_staging("Windows x64", &error);
  ASSERT_FALSE(staged.empty()) << error;
  // rfind with start position 0 finds the text only at the very beginning, so this is a check for
  // the prefix. The name must carry the pid of the caller, by which a later staging can tell
  // whether its process lives.
  EXPECT_EQ(staged.rfind(folder + ".staging-" + std::to_string(::getpid()) + "-", 0), 0u) << staged;
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live + "/pelrm.so"));
  EXPECT_TRUE(fs::exists(other + "/pelrm.so"));
  fs::remove_all(staged);
}

}  // namespace

// A program among the driver's files (the preview) is started from the
// installed folder, so it must stay runnable; data files must not become so.
TEST_F(SpoolTest, AddDriverKeepsProgramsRunnable) {
  namespace fs = std::filesystem;
  const std::string src = dir_ / "with-program";
  fs::create_directories(src);
  struct File {
    const char* name;
    fs::perms mode;
  } files[] = {{"pelrm.so", fs::perms(0644)}, {"pelui.so", fs::perms(0644)}, {"model.dat", fs::perms(0600)},
               {"pelview", fs::perms(0755)}, {"helper", fs::perms(0700)}};
  for (const File& f : files) {
    write_all(src + "/" + f.name, f.name);
    // The mode is set explicitly after writing, so the result does not depend on the umask.
    fs::permissions(src + "/" + f.name, f.mode);
  }
  // The record names three of the five files; "pelview" and "helper" are not mentioned in it and
  // must be installed all the same.
  pel::SpoolDriver d;
  d.name = "PEL Program";
  d.driver_path = "pelrm.so";
  d.data_file = "model.dat";
  d.config_file = "pelui.so";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  const std::string folder = pel::SpoolStore::folder() + "/drivers/x64/3/PEL Program/";
  for (const File& f : files) {
    const bool program = (f.mode & fs::perms::owner_exec) != fs::perms::none;
    // The mode is not copied but brought to one of two, chosen by the owner's execute bit: 0700
    // becomes 0755 and 0600 becomes 0644.
    EXPECT_EQ(fs::status(folder + f.name).permissions(), program ? fs::perms(0755) : fs::perms(0644)) << f.name;
  }
}

// A sanitizer build's modules are over 100 MB each: adding the driver copies
// them file to file, never holding one in memory (which made it slow too).
TEST_F(SpoolTest, AddDriverCopiesLargeModulesWithoutHoldingThem) {
  namespace fs = std::filesystem;
  const std::string src = dir_ / "large";
  fs::create_directories(src);
  constexpr size_t kSize = size_t{64} << 20;
  {
    // The braces around this part end the stream, which flushes and closes the file before the
    // driver is added.
    std::ofstream out(src + "/pelrm.so", std::ios::binary);
    std::string block(size_t{1} << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) >> 3);
    for (size_t at = 0; at < kSize; at += block.size()) {
      // The offset goes into the first bytes of each 1 MiB block, so a block that is repeated,
      // dropped or swapped in the copy shows up in the comparison below.
      std::memcpy(block.data(), &at, sizeof at);  // each block differs
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  write_all(src + "/pelui.so", "interface module");
  write_all(src + "/model.dat", "data file");
  pel::SpoolDriver d;
  d.name = "PEL Large";
  d.driver_path = "pelrm.so";
  d.data_file = "model.dat";
  d.config_file = "pelui.so";
  // In a child of its own, so that the peak it reports is this call's alone.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // ru_maxrss is a high-water mark that never falls, so the difference between the two readings
    // is how far the call raised the peak.
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    std::string error;
    const long ok = pel::SpoolStore::add_driver(d, src, &error) ? 1 : 0;
    ::getrusage(RUSAGE_SELF, &after);
    const long answer[2] = {ok, after.ru_maxrss - before.ru_maxrss};
    // The child must leave here, or it would go on through the rest of the test as a second copy
    // of it.
    _exit(::write(report[1], answer, sizeof answer) == sizeof answer ? 0 : 1);
  }
  ::close(report[1]);
  long answer[2] = {0, 0};
  // The parent closed its own writing end first, so if the child dies without an answer this read
  // returns 0 instead of waiting for ever.
  const ssize_t got = ::read(report[0], answer, sizeof answer);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked only after the pipe is closed and the child waited for, since a failed ASSERT leaves
  // the test at once.
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof answer));
  ASSERT_EQ(answer[0], 1);
  // Peak growth in KiB, against a quarter of the module's size.
  EXPECT_LT(answer[1], static_cast<long>(kSize / 4 / 1024));
  const std::string installed = pel::SpoolStore::folder() + "/drivers/x64/3/PEL Large/";
  // cmp runs as a process of its own and answers 0 only if the two files are identical byte for
  // byte.
  EXPECT_EQ(run("cmp -s '" + src + "/pelrm.so' '" + installed + "pelrm.so'"), 0);
  EXPECT_EQ(fs::status(installed + "pelrm.so").permissions(), fs::perms(0644));
  EXPECT_EQ(read_all(installed + "model.dat"), "data file");
}
