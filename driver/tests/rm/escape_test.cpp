// Escapes as applications and pelui send them: through ExtEscape on the
// printing-system stand-in, and straight into DrvEscape on records in
// memory where a case needs state a real job cannot set up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DrvEntries.h"
#include "ESCAPE.h"
#include "JCTL_PDL.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "item_device.h"
#include "pesc_PDL.h"
#include "platform/gdispool.h"
#include "platform/spool_store.h"
#include "platform/wingdi.h"
#include "platform/winspool.h"

namespace {

// Stores a text item in a settings record or a printer data record; callers pass null for the
// other one. The library takes the address of a pointer to the text, and a length in bytes that
// includes the terminator: "STAMP" gives 2 * (5 + 1) = 12. A failed assertion here leaves this
// helper but not the calling test.
void SetText(void* settings, void* pd, WORD id, const std::u16string& text) {
  const void* cell = text.c_str();
  ASSERT_EQ(TzDM_SetItem(id, settings, pd, 6, static_cast<INT>(2 * (text.size() + 1)), &cell), 0) << id;
}

// Reads from the settings record alone, since no printer data is passed.
INT Item(std::vector<BYTE>& settings, WORD id) { return CdmDdm_GetItemInt(settings.data(), nullptr, id); }

// A FILE: printer of the fixture driver whose stored device mode is dm, and
// a device context on it.
struct EscapePrinter {
  DrvPrinter p{"Escape printer"};
  std::vector<BYTE> dm;
  HDC dc = nullptr;
  // Any failure leaves dc null instead of throwing, so a test has to check p.ok() and dc before it
  // sends an escape. The job goes to a second printer, "Escape job", which shares the fixture's
  // driver and has dm as its stored device mode.
  EscapePrinter() {
    if (!p.ok()) return;
    dm = p.jobDevmode();
    pel::SpoolPrinter job;
    job.name = "Escape job";
    job.driver = "PEL Escape printer";
    job.port = "FILE:";
    job.devmode.assign(reinterpret_cast<const char*>(dm.data()), dm.size());
    std::string error;
    if (!pel::SpoolStore::add_printer(job, &error)) return;
    open();
  }
  // The body of a destructor runs before the members are destroyed, so the device context is gone
  // before p takes the fixture printer down.
  ~EscapePrinter() { close(); }
  // A reopened context starts from dm again, not from settings that escapes changed on the
  // previous one.
  void open() { dc = CreateDCW(nullptr, u"Escape job", nullptr, reinterpret_cast<const DEVMODEW*>(dm.data())); }
  // Clearing dc makes a second call do nothing, so a test may close early and still let the
  // destructor run.
  void close() {
    if (dc) DeleteDC(dc);
    dc = nullptr;
  }
  // The model data again with table 4 (the copy limit) replaced.
  bool setCopyLimit(int limit) {
    // Call this between close() and open(), so that the next context is created after the model
    // data has changed. The limit is part of the folder name, which keeps the generated files of
    // different limits apart.
    const std::string dir = p.data().dir() + "/limit" + std::to_string(limit);
    std::filesystem::create_directories(dir);
    const std::string json = dir + "/model.json";
    const std::string edit = "/usr/bin/python3 -c \"import json; d = json.load(open('" + std::string(PEL_DDD_FIXTURES) +
                             "/model7905.json')); d['tables']['4'] = [" + std::to_string(limit) +
                             "]; json.dump(d, open('" + json + "', 'w'))\"";
    const std::string gen = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json + " " + dir + " > /dev/null";
    if (std::system(edit.c_str()) != 0 || std::system(gen.c_str()) != 0) return false;
    const std::string target = pel::SpoolStore::folder() + "/drivers/x64/3/PEL Escape printer/";
    std::error_code ec;
    for (const char* f : {"PW7905.DDD", "PW7905.SUB"}) {
      std::filesystem::copy_file(dir + "/" + f, target + f + ".new", std::filesystem::copy_options::overwrite_existing,
                                 ec);
      // The copy goes to a ".new" name first and is then renamed over the real one. A rename
      // within a folder replaces the file in one step, so a reader sees the old data or the new
      // data and not a half-written file.
      std::filesystem::rename(target + f + ".new", target + f, ec);
      if (ec) return false;
    }
    return true;
  }
  // A null vector becomes a null pointer with size 0, which is how the tests send an escape
  // without input or without output. The result of ExtEscape is returned unchanged, because the
  // tests tell 0, -1 and other codes apart.
  int esc(ULONG code, std::vector<BYTE>* in, std::vector<BYTE>* out) {
    return ExtEscape(dc, static_cast<int>(code), in ? static_cast<int>(in->size()) : 0,
                     in ? reinterpret_cast<LPCSTR>(in->data()) : nullptr, out ? static_cast<int>(out->size()) : 0,
                     out ? reinterpret_cast<char*>(out->data()) : nullptr);
  }
  // The buffer has exactly the size the escape asks for; one byte less is refused. The caller gets
  // a copy, so editing it changes nothing in the driver until it is sent back with
  // ESC_SET_JOB_SETTINGS.
  std::vector<BYTE> settings() {
    std::vector<BYTE> s(sizeof(JOBSETTINGS));
    EXPECT_EQ(esc(ESC_GET_JOB_SETTINGS, nullptr, &s), 1);
    return s;
  }
  bool startPage() {
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = u"Escapes";
    return StartDocW(dc, &info) > 0 && StartPage(dc) > 0;
  }
};

std::vector<BYTE> U32(DWORD v) {
  std::vector<BYTE> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

// The offset is in bytes and is not checked: the vector must hold at least at + 4 bytes. The copy
// avoids reading a DWORD through a pointer that may not be aligned.
DWORD ReadU32(const std::vector<BYTE>& b, size_t at = 0) {
  DWORD v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Builds the 8-byte control record: a 4-byte size, a 2-byte code and a 2-byte value. Control(3,
// 0x1072) is 08 00 00 00 03 00 72 10 in memory. The size argument changes the size field and not
// the real length, so a test can send a record that states 7 or 9 bytes while holding 8.
std::vector<BYTE> Control(WORD code, WORD value, DWORD size = 8) {
  std::vector<BYTE> b(8);
  std::memcpy(b.data(), &size, 4);
  std::memcpy(b.data() + 4, &code, 2);
  std::memcpy(b.data() + 6, &value, 2);
  return b;
}

// The record starts zeroed and the copies add no terminator, so a text must be shorter than its
// array to end in a zero. Nothing here checks the length.
JOBINFO Info(const std::u16string& user, const std::u16string& computer, const std::u16string& text) {
  JOBINFO info{};
  std::copy(user.begin(), user.end(), info.userName);
  std::copy(computer.begin(), computer.end(), info.userAndComputer);
  std::copy(text.begin(), text.end(), info.text);
  // A value the driver is not expected to keep: SheetLayoutInAJob checks that it is cleared in the
  // input and that the number read back is 1.
  info.sheetNumber = 77;
  const std::u16string date = u"2026/12/17", time = u"18:05";
  std::copy(date.begin(), date.end(), info.date);
  std::copy(time.begin(), time.end(), info.time);
  return info;
}

std::vector<BYTE> Bytes(const JOBINFO& info) {
  std::vector<BYTE> b(sizeof info);
  std::memcpy(b.data(), &info, sizeof info);
  return b;
}

// ---------------------------------------------------------------- the stand-in
TEST(Escape, TableThroughTheStandIn) {
  EscapePrinter e;
  ASSERT_TRUE(e.p.ok());
  ASSERT_NE(e.dc, nullptr);
  const auto query = [&](DWORD code) {
    std::vector<BYTE> in = U32(code);
    return e.esc(QUERYESCSUPPORT, &in, nullptr);
  };
  // Support is not a plain yes or no: for some codes the answer carries a value, here 999, while
  // others give 1 or 0.
  EXPECT_EQ(query(SETCOPYCOUNT), 999);
  EXPECT_EQ(query(GETTECHNOLOGY), 0x1071);
  EXPECT_EQ(query(0x500B), 1);
  EXPECT_EQ(query(0x5011), 0);
  EXPECT_EQ(query(0x1071), 1);
  EXPECT_EQ(query(0x1072), 0) << "pass-through is off";
  // One byte cannot hold an escape code, and the answer is -1 and not the 0 of an unsupported
  // code.
  std::vector<BYTE> oneByte(1, 17);
  EXPECT_EQ(e.esc(QUERYESCSUPPORT, &oneByte, nullptr), -1);

  // GETTECHNOLOGY writes four bytes and no more; a short output is refused.
  std::vector<BYTE> any(4), tech(6, 0xEE);
  EXPECT_EQ(e.esc(GETTECHNOLOGY, &any, &tech), 1);
  EXPECT_EQ(std::memcmp(tech.data(), "QKV\0\xEE\xEE", 6), 0);
  std::vector<BYTE> three(3, 0xEE);
  EXPECT_EQ(e.esc(GETTECHNOLOGY, &any, &three), 0);
  EXPECT_EQ(three, std::vector<BYTE>(3, 0xEE));
  // The output is large enough here, so the 0 comes from the missing input. The earlier call
  // passed four arbitrary bytes just to have one.
  EXPECT_EQ(e.esc(GETTECHNOLOGY, nullptr, &tech), 0);

  // Job settings: one byte short writes nothing.
  std::vector<BYTE> settings(sizeof(JOBSETTINGS) - 1, 0xEE);
  EXPECT_EQ(e.esc(ESC_GET_JOB_SETTINGS, nullptr, &settings), -1);
  EXPECT_EQ(settings, std::vector<BYTE>(sizeof(JOBSETTINGS) - 1, 0xEE));

  // Fax mode and sheet count with short outputs.
  // The fixture model is a fax model (table 23).
  for (const auto& [code, value] : {std::pair<ULONG, DWORD>{ESC_GET_FAX_MODE, 1}, {ESC_GET_SHEET_COUNT, 0}}) {
    std::vector<BYTE> shortOut(3, 0xEE), word(4, 0xEE);
    EXPECT_EQ(e.esc(code, nullptr, &shortOut), 0) << std::hex << code;
    EXPECT_EQ(shortOut, std::vector<BYTE>(3, 0xEE));
    EXPECT_EQ(e.esc(code, nullptr, &word), 1) << std::hex << code;
    EXPECT_EQ(ReadU32(word), value) << std::hex << code;
  }

  // The brackets need a page.
  for (ULONG code : {ESC_ANNOTATION_MODE, ESC_LABEL_MODE}) {
    std::vector<BYTE> start = U32(1), state(4, 0xEE);
    EXPECT_EQ(e.esc(code, &start, &state), -1) << std::hex << code;
    EXPECT_EQ(state, std::vector<BYTE>(4, 0xEE));
  }

  // Job information before any was handed over: empty texts, -1.
  std::vector<BYTE> info(sizeof(JOBINFO), 0xEE);
  EXPECT_EQ(e.esc(ESC_GET_JOB_INFO, nullptr, &info), -1);
  JOBINFO got;
  std::memcpy(&got, info.data(), sizeof got);
  EXPECT_EQ(got.userName[0], 0);
  EXPECT_EQ(got.userAndComputer[0], 0);
  EXPECT_EQ(got.text[0], 0);
  EXPECT_EQ(got.date[0], 0);
  EXPECT_EQ(got.time[0], 0);
  EXPECT_EQ(got.sheetNumber, 1);

  // A 4-byte stamp offset does nothing.
  std::vector<BYTE> four(4, 0x7F);
  EXPECT_EQ(e.esc(ESC_SET_STAMP_OFFSET, &four, nullptr), 1);

  // Paper margins: exactly 10 bytes.
  std::vector<BYTE> margins(10, 1), nine(9, 1);
  EXPECT_EQ(e.esc(ESC_SET_PAPER_MARGINS, &margins, nullptr), 1);
  EXPECT_EQ(e.esc(ESC_SET_PAPER_MARGINS, &nine, nullptr), -1);
}

TEST(Escape, CopyCountByTheModelsLimit) {
  EscapePrinter e;
  ASSERT_TRUE(e.p.ok());
  struct Case {
    DWORD requested, stored;
  };
  // A request of 0 is raised to 1 under either limit. With limit 99, 150 is cut to 99 and 42 is
  // kept; limit 0 means no upper bound, so 5000 comes back as 5000.
  const struct {
    int limit;
    std::vector<Case> cases;
  } limits[] = {{99, {{0, 1}, {150, 99}, {42, 42}}}, {0, {{0, 1}, {150, 150}, {5000, 5000}}}};
  for (const auto& l : limits) {
    // The context opened by the constructor, or by the previous round, has to go before the model
    // data is replaced.
    e.close();
    ASSERT_TRUE(e.setCopyLimit(l.limit));
    e.open();
    ASSERT_NE(e.dc, nullptr);
    for (const Case& c : l.cases) {
      std::vector<BYTE> in = U32(c.requested), out(4);
      EXPECT_EQ(e.esc(SETCOPYCOUNT, &in, &out), 1);
      EXPECT_EQ(ReadU32(out), c.stored) << l.limit << " " << c.requested;
    }
    std::vector<BYTE> out(4);
    EXPECT_EQ(e.esc(SETCOPYCOUNT, nullptr, &out), -1);
  }
}

// The settings and printer data records pelui hands back are checked as
// the settings library checks its own; a refused one changes nothing.
TEST(Escape, RecordsAreCheckedBeforeTheyReplace) {
  EscapePrinter e;
  ASSERT_TRUE(e.p.ok());
  ASSERT_NE(e.dc, nullptr);
  std::vector<BYTE> before = e.settings();
  std::vector<BYTE> bad = before;
  reinterpret_cast<DEVMODEW*>(bad.data())->dmSpecVersion = 0x400;
  // The refused record also carries a changed item, so a driver that copied first and checked
  // afterwards would be caught by the comparison below.
  SetDrvItem(bad.data(), nullptr, 12, 7);
  EXPECT_EQ(e.esc(ESC_SET_JOB_SETTINGS, &bad, nullptr), -1);
  EXPECT_EQ(e.settings(), before);
  // This record has the same item change but keeps the original version field, which shows that
  // the version alone caused the refusal above.
  std::vector<BYTE> good = before;
  SetDrvItem(good.data(), nullptr, 12, 7);
  EXPECT_EQ(e.esc(ESC_SET_JOB_SETTINGS, &good, nullptr), 1);
  std::vector<BYTE> now = e.settings();
  EXPECT_EQ(Item(now, 12), 7);
  // The contents were accepted a moment ago, so the missing last byte is the one reason left to
  // refuse this record.
  std::vector<BYTE> shortRecord(good.begin(), good.end() - 1);
  EXPECT_EQ(e.esc(ESC_SET_JOB_SETTINGS, &shortRecord, nullptr), -1);

  // Printer data: item 4615 = 1 makes the job information take the
  // printer's own name (item 4609) for the user and computer.
  const auto withVersion = [&](uint64_t version) {
    std::vector<BYTE> pd(sizeof(PRINTERDATA));
    SetDrvItem(nullptr, pd.data(), 5394, version);
    SetDrvItem(nullptr, pd.data(), 4615, 1);
    SetText(nullptr, pd.data(), 4609, u"PRINTER-NAME");
    return pd;
  };
  // The version is one below the current one and everything else matches the accepted record
  // further down. The user and computer read back afterwards are still the caller's, so the
  // refused block had no effect.
  std::vector<BYTE> oldBlock = withVersion(TZ_DRIVER_VERSION - 1);
  EXPECT_EQ(e.esc(ESC_SET_PRINTER_DATA, &oldBlock, nullptr), -1);
  std::vector<BYTE> in = Bytes(Info(u"alice", u"alice\\HOST", u"")), out(sizeof(JOBINFO));
  ASSERT_EQ(e.esc(ESC_SET_JOB_INFO, &in, nullptr), 1);
  ASSERT_EQ(e.esc(ESC_GET_JOB_INFO, nullptr, &out), 1);
  JOBINFO got;
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(std::u16string(got.userAndComputer), u"alice\\HOST");

  std::vector<BYTE> current = withVersion(TZ_DRIVER_VERSION);
  EXPECT_EQ(e.esc(ESC_SET_PRINTER_DATA, &current, nullptr), 1);
  // The same job information is handed over again once the printer data is in place, and this time
  // the printer's name comes back for the user and computer.
  ASSERT_EQ(e.esc(ESC_SET_JOB_INFO, &in, nullptr), 1);
  ASSERT_EQ(e.esc(ESC_GET_JOB_INFO, nullptr, &out), 1);
  std::memcpy(&got, out.data(), sizeof got);
  EXPECT_EQ(std::u16string(got.userAndComputer), u"PRINTER-NAME");
  current.pop_back();
  EXPECT_EQ(e.esc(ESC_SET_PRINTER_DATA, &current, nullptr), -1);
}

// Sheet layout, brackets and job information inside a job of two pages a
// label sheet with a repeated stamp and the user-name label.
TEST(Escape, SheetLayoutInAJob) {
  EscapePrinter e;
  ASSERT_TRUE(e.p.ok());
  ASSERT_NE(e.dc, nullptr);
  // The settings are read, edited and sent back as a whole before the job starts. Item 295 is the
  // pages per sheet, and the 3 stored in item 351 comes back below as slots[0] of the job
  // information.
  std::vector<BYTE> s = e.settings();
  SetDrvItem(s.data(), nullptr, 295, 2);
  SetText(s.data(), nullptr, 297, u"STAMP");
  SetText(s.data(), nullptr, 299, u"TEXT");
  SetDrvItem(s.data(), nullptr, 1288, 1);
  SetDrvItem(s.data(), nullptr, 1296, 1);
  SetDrvItem(s.data(), nullptr, 351, 3);
  ASSERT_EQ(e.esc(ESC_SET_JOB_SETTINGS, &s, nullptr), 1);

  std::vector<BYTE> in = Bytes(Info(u"alice", u"alice\\HOST", u"note"));
  ASSERT_EQ(e.esc(ESC_SET_JOB_INFO, &in, nullptr), 1);
  // Info() put 77 into this word, so the zero shows that the escape writes into its input buffer.
  // A caller that sends the same buffer again sends the cleared word.
  EXPECT_EQ(in[730], 0);
  EXPECT_EQ(in[731], 0) << "the caller's sheet number word is cleared";

  ASSERT_TRUE(e.startPage());
  // The input word selects the question: 0 asks about the page being printed, 1 asks what is left
  // open when the job ends.
  const auto layout = [&](int atEnd) {
    std::vector<BYTE> end = U32(atEnd), out(sizeof(SHEETLAYOUTINFO));
    EXPECT_EQ(e.esc(ESC_GET_SHEET_LAYOUT, &end, &out), 1);
    SHEETLAYOUTINFO l;
    std::memcpy(&l, out.data(), sizeof l);
    return l;
  };
  // Page 1 of 2 (P = 0): the page's own annotation is not wanted (the stamp
  // repeats per sheet); at the end no sheet is left open.
  SHEETLAYOUTINFO l = layout(0);
  EXPECT_EQ(l.pageAnnotation, 0);
  EXPECT_EQ(l.sheetEnds, 0);
  EXPECT_EQ(l.labelValue, 0);
  // A4 at 600 dpi through the form unit is 4960 x 7015 pixels, of which
  // the printed page (the imageable area, its width cut to whole bytes) is
  // 4768 x 6803: the areas keep to it. Two pages a sheet put the sheet on
  // its side.
  EXPECT_EQ(l.areaRight, 4768.0f);
  EXPECT_EQ(l.areaBottom, 6803.0f);
  // On its side the sheet swaps the two lengths, and the cut to whole bytes moves with the width:
  // 6803 becomes 850 * 8 = 6800, while 4771, cut to 596 * 8 = 4768 above, is now the height and
  // stays as it is.
  EXPECT_EQ(l.sheetWidth, 6800.0f);
  EXPECT_EQ(l.sheetHeight, 4771.0f);
  l = layout(1);
  EXPECT_EQ(l.sheetEnds, 0) << "P = 0 is a multiple of N = 2";
  std::vector<BYTE> out43(43, 0xEE), end = U32(1);
  EXPECT_EQ(e.esc(ESC_GET_SHEET_LAYOUT, &end, &out43), -1);
  EXPECT_EQ(out43, std::vector<BYTE>(43, 0xEE));

  // The stamp bracket opens (there is an annotation), the label bracket
  // closes it.
  std::vector<BYTE> one = U32(1), zero = U32(0), state(4);
  EXPECT_EQ(e.esc(ESC_ANNOTATION_MODE, &one, &state), 1);
  EXPECT_EQ(ReadU32(state), 1u);
  EXPECT_EQ(e.esc(ESC_LABEL_MODE, &one, &state), 1);
  EXPECT_EQ(ReadU32(state), 1u);
  EXPECT_EQ(e.esc(ESC_ANNOTATION_MODE, &zero, &state), 1);
  EXPECT_EQ(ReadU32(state), 0u);

  // Job information: only the user name has a label position.
  std::vector<BYTE> info(sizeof(JOBINFO));
  ASSERT_EQ(e.esc(ESC_GET_JOB_INFO, nullptr, &info), 1);
  JOBINFO got;
  std::memcpy(&got, info.data(), sizeof got);
  // Texts without a label position come back empty even though they were handed over: "alice\HOST"
  // and "note" are dropped, and slots[1] is -1.
  EXPECT_EQ(got.labelValue, 1);
  EXPECT_EQ(got.slots[0], 3);
  EXPECT_EQ(got.slots[1], -1);
  EXPECT_EQ(std::u16string(got.userName), u"alice");
  EXPECT_EQ(got.userAndComputer[0], 0);
  EXPECT_EQ(got.text[0], 0);
  EXPECT_EQ(got.sheetNumber, 1);

  // Ending the page moves P from 0 to 1, which is what changes the answers below.
  ASSERT_GT(EndPage(e.dc), 0);
  ASSERT_GT(StartPage(e.dc), 0);
  // Page 2 (P = 1): this page ends the sheet; at the end one page is on an
  // unfinished sheet.
  l = layout(0);
  EXPECT_EQ(l.sheetEnds, 1);
  EXPECT_EQ(l.labelValue, 1);
  l = layout(1);
  EXPECT_EQ(l.sheetEnds, 1) << "P = 1 is not a multiple of N = 2";
  EXPECT_EQ(l.labelValue, 1);
  ASSERT_GT(EndPage(e.dc), 0);
  ASSERT_GT(EndDoc(e.dc), 0);
}

// ---------------------------------------------------------------- pass-through
// An image pass-through record of one chunk: a bitmap header of the given
// compression and depth, optional palette, and length bytes of data.
std::vector<BYTE> ImageRecord(DWORD total, DWORD offset, DWORD length, WORD number, WORD rotation = 0,
                              DWORD compression = 4, WORD bits = 24, DWORD rop = SRCCOPY, DWORD colours = 0) {
  // The record is laid out as the PASSTHRURECORD, four zero bytes, the image header, the bitmap
  // header, the palette and the data. The offsets stored in it count from the start of the record,
  // not from the part. The palette and the data keep the 0x5A fill, so the data is no real image.
  const DWORD part = sizeof(PASSTHRURECORD);
  const DWORD header = part + PASSTHRU_PART_BYTES;
  const DWORD data = header + sizeof(BITMAPINFOHEADER) + 4 * colours;
  std::vector<BYTE> r(data + length, 0x5A);
  // The first field, the record's size, stays 0, and records built this way are accepted.
  // PartsOutsideTheRecord writes 2 and 100000 there and both are refused.
  PASSTHRURECORD rec{};
  rec.partOffset = part;
  rec.totalSize = total;
  rec.chunkOffset = offset;
  rec.chunkLength = length;
  rec.imageNumber = number;
  rec.rotation = rotation;
  std::memcpy(r.data(), &rec, sizeof rec);
  std::memset(r.data() + part, 0, 4);
  PASSTHRUIMAGEHEADER h{};
  h.width = 64;
  h.height = 32;
  h.baseWidth = 64;
  h.baseHeight = 32;
  h.bitsOffset = data;
  h.bitmapHeaderOffset = header;
  h.rop = rop;
  std::memcpy(r.data() + part + 4, &h, sizeof h);
  BITMAPINFOHEADER bmi{};
  bmi.biSize = sizeof bmi;
  bmi.biWidth = 64;
  bmi.biHeight = 32;
  bmi.biPlanes = 1;
  bmi.biBitCount = bits;
  bmi.biCompression = compression;
  bmi.biClrUsed = colours;
  std::memcpy(r.data() + header, &bmi, sizeof bmi);
  return r;
}

TEST(PassThroughEscape, ImagesAndOverridesThroughTheStandIn) {
  EscapePrinter e;
  ASSERT_TRUE(e.p.ok());
  ASSERT_NE(e.dc, nullptr);
  // Until this control is sent, 0x1072 is reported as unsupported, as TableThroughTheStandIn
  // checks.
  std::vector<BYTE> on = Control(1, 0);
  ASSERT_EQ(e.esc(0x1071, &on, nullptr), 1);
  std::vector<BYTE> ask = U32(0x1072);
  EXPECT_EQ(e.esc(QUERYESCSUPPORT, &ask, nullptr), 1);

  // Pages per sheet 8 for the next job, put back at its end.
  const std::vector<BYTE> original = e.settings();
  // The override is sent before the job starts and shows up in the job's settings as item 295 = 8,
  // with item 264 at 3. Both have their old values again after EndDoc.
  std::vector<BYTE> eight = Control(0x1304, 8);
  ASSERT_EQ(e.esc(0x1074, &eight, nullptr), 1);
  ASSERT_TRUE(e.startPage());
  std::vector<BYTE> during = e.settings();
  EXPECT_EQ(Item(during, 295), 8);
  EXPECT_EQ(Item(during, 264), 3);

  // The chunks run in this order on one job, and the results depend on it. The first three fill 0
  // to 300 of a 300-byte image numbered 1, so a fourth has nothing to continue. The rotated image
  // and the 4-bit PNG are refused but still use up numbers 2 and 3, which is why the 8-bit PNG
  // gets 4.
  struct Chunk {
    const char* name;
    std::vector<BYTE> record;
    int result;  // 1000: the first image's number
  } chunks[] = {
      {"first of three", ImageRecord(300, 0, 100, 0), 1000},
      {"second", ImageRecord(300, 100, 100, 1), 1000},
      {"third completes it", ImageRecord(300, 200, 100, 1), 1000},
      {"a fourth finds no image being received", ImageRecord(300, 300, 100, 1), -4},
      {"a rotation of 45 is refused", ImageRecord(10, 0, 10, 0, 45), 251},
      {"a 4-bit PNG fails", ImageRecord(10, 0, 10, 0, 0, 5, 4), -1},
      {"an 8-bit PNG with its palette", ImageRecord(10, 0, 10, 0, 0, 5, 8, SRCCOPY, 16), 4},
      {"another raster operation is not passed", ImageRecord(10, 0, 10, 0, 0, 4, 24, 0x00EE0086), 0},
      {"a chunk longer than the record", [] {
         std::vector<BYTE> r = ImageRecord(10, 0, 10, 0);
         // The record still states a chunk of 10 bytes but now holds 9 of them.
         r.resize(r.size() - 1);
         return r;
       }(), -1},
  };
  for (Chunk& c : chunks) {
    const int want = c.result == 1000 ? 1 : c.result;
    EXPECT_EQ(e.esc(0x1072, &c.record, nullptr), want) << c.name;
  }
  ASSERT_GT(EndPage(e.dc), 0);
  ASSERT_GT(EndDoc(e.dc), 0);
  std::vector<BYTE> after = e.settings();
  EXPECT_EQ(Item(after, 295), Item(const_cast<std::vector<BYTE>&>(original), 295));
  EXPECT_EQ(Item(after, 264), Item(const_cast<std::vector<BYTE>&>(original), 264));
}

// A record in memory with intact signatures, for the cases that need a
// model version or state the fixture printer does not have.
struct EscDevice : ItemDevice {
  SURFOBJ so{};
  // The version and the two flags go to the pass-through state, where they decide which escapes
  // the device offers. Nothing here opens a job, so a test that needs one sets jobState itself.
  EscDevice(LONG version = 0x1010501, LONG printerFlag = 0, LONG tableFlag = 0) {
    pdev->signature = pdev->signatureEnd = PDEV_SIGNATURE;
    PassThru_InitState(&pdev->passThru, version, printerFlag, tableFlag);
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev.get());
  }
  // This runs before the base class releases pdev, so the job information is freed while the
  // record still exists.
  ~EscDevice() { Escape_FreeJobInfo(pdev.get()); }
  // Calls DrvEscape without ExtEscape or a device context in between; the driver finds the record
  // through so.dhpdev. The unsigned result is turned into a LONG so that codes such as -3 compare
  // as negative numbers.
  LONG esc(ULONG code, std::vector<BYTE>* in, std::vector<BYTE>* out) {
    return static_cast<LONG>(DrvEscape(&so, code, in ? static_cast<ULONG>(in->size()) : 0, in ? in->data() : nullptr,
                                       out ? static_cast<ULONG>(out->size()) : 0, out ? out->data() : nullptr));
  }
  void on() {
    std::vector<BYTE> in = Control(1, 0);
    ASSERT_EQ(esc(0x1071, &in, nullptr), 1);
  }
};

TEST(PassThroughEscape, CapabilitiesByModelVersion) {
  // For 0x1072 the flags grow with the version: 0, then 0x10, then 0x30. The printer flag adds
  // 0x0C to the 0x313 of 0x1074. At 0x1020001, 0x1073 is offered when the table flag is set and
  // gives -3 otherwise. A code the driver does not know, 0x1076, gives -3 as well.
  struct Case {
    LONG version, printerFlag, tableFlag;
    WORD escape;
    LONG result;
    DWORD flags;
  } cases[] = {
      {0x1010601, 0, 0, 0x1072, 1, 0x10},  {0x1010701, 0, 0, 0x1072, 1, 0x30}, {0x1010501, 0, 0, 0x1072, 1, 0},
      {0x1010501, 0, 0, 0x1074, 1, 0x313}, {0x1010501, 1, 0, 0x1074, 1, 0x31F}, {0x1020001, 0, 0, 0x1073, -3, 0},
      {0x1020001, 0, 1, 0x1073, 1, 0x1F},  {0x1020002, 0, 0, 0x1071, -3, 0},   {0x1010501, 0, 0, 0x1076, -3, 0},
  };
  for (const Case& c : cases) {
    EscDevice d(c.version, c.printerFlag, c.tableFlag);
    // Control code 3 asks about the escape named in the value field. The answer takes 20 bytes:
    // its own size comes first and the flags are at byte 8.
    std::vector<BYTE> in = Control(3, c.escape), out(20, 0xEE);
    ASSERT_EQ(d.esc(0x1071, &in, &out), c.result) << std::hex << c.version << " " << c.escape;
    if (c.result == 1) {
      EXPECT_EQ(ReadU32(out), 20u);
      EXPECT_EQ(ReadU32(out, 8), c.flags) << std::hex << c.version << " " << c.escape;
    }
  }
}

TEST(PassThroughEscape, ControlAndOverrideCodes) {
  EscDevice d(0x1020001, 1, 1);
  // Item 6 starts at 0, so the duplex field bit is clear and the long-edge request in the table
  // has to fail.
  d.set({{16, 1}, {295, 1}, {321, 0}, {6, 0}});
  std::vector<BYTE> out16(16, 0xEE), out20(20), out4(4), word(2);
  // The output states its own size of 16, which is too short for the 20-byte answer. That gives
  // -4, while no output at all gives -1.
  std::memcpy(out16.data(), "\x10\0\0\0", 4);
  struct Case {
    const char* name;
    ULONG code;
    std::vector<BYTE> in;
    std::vector<BYTE>* out;
    LONG result;
  } cases[] = {
      {"capability answer into 16 bytes", 0x1071, Control(3, 0x1072), &out16, -4},
      {"capability answer without output", 0x1071, Control(3, 0x1072), nullptr, -1},
      {"size field 7", 0x1071, Control(1, 0, 7), nullptr, -4},
      {"unknown control code", 0x1071, Control(9, 0), nullptr, -2},
      {"identification", 0x1071, Control(0x6585, 0), &out4, 1},
      {"layout before pass-through is on", 0x1074, Control(0x1301, 0), &word, 0},
      {"on", 0x1071, Control(1, 0), nullptr, 1},
      {"duplex read", 0x1074, Control(0x1301, 0), &word, 1},
      {"duplex read without output", 0x1074, Control(0x1301, 0), nullptr, -4},
      {"long-edge duplex without the duplex field bit", 0x1074, Control(0x1302, 0x1312), nullptr, -6},
      {"simplex override", 0x1074, Control(0x1302, 0x1311), nullptr, 1},
      {"bad duplex value", 0x1074, Control(0x1302, 0x1315), nullptr, -5},
      {"pages per sheet read", 0x1074, Control(0x1303, 0), &word, 1},
      {"pages per sheet 3", 0x1074, Control(0x1304, 3), nullptr, -5},
      {"unknown layout code", 0x1074, Control(0x1305, 0), nullptr, -3},
      {"layout size field 9", 0x1074, Control(0x1301, 0, 9), &word, -4},
      {"colour state while forcing is off", 0x1073, std::vector<BYTE>{0x03, 0x12}, nullptr, -6},
      {"colour code in the first word", 0x1073, Control(0x1201, 0), nullptr, -3},
      {"forcing on", 0x1073, std::vector<BYTE>{0x01, 0x12}, nullptr, 1},
      {"forced state 2", 0x1073, std::vector<BYTE>{0x04, 0x12}, nullptr, 1},
      {"colour code 0x1206", 0x1073, std::vector<BYTE>{0x06, 0x12}, nullptr, -3},
  };
  // All cases share one device and run in order. The layout read returns 0 until the "on" case,
  // and the colour state gives -6 until forcing is on. The colour escape takes its code from the
  // first word without a size field: 03 12 is 0x1203, while Control(0x1201, 0) starts with its
  // size, 8, and is refused as an unknown code.
  for (Case& c : cases) EXPECT_EQ(d.esc(c.code, &c.in, c.out), c.result) << c.name;
  EXPECT_EQ(out16, [] {
    std::vector<BYTE> v(16, 0xEE);
    std::memcpy(v.data(), "\x10\0\0\0", 4);
    return v;
  }()) << "a refused answer writes nothing";
  EXPECT_EQ(std::memcmp(out4.data(), "EPZT", 4), 0);
  EXPECT_EQ(d.pdev->passThru.duplex, 1);
  EXPECT_EQ(d.pdev->passThru.forcing, 1);
  EXPECT_EQ(d.pdev->passThru.forcedColourState, 2);
  // With the field bit set, the long-edge request that gave -6 above is accepted, and duplex goes
  // from 1 to 2.
  d.set({{6, 0x1000}});
  std::vector<BYTE> longEdge = Control(0x1302, 0x1312);
  EXPECT_EQ(d.esc(0x1074, &longEdge, nullptr), 1);
  EXPECT_EQ(d.pdev->passThru.duplex, 2);
}

TEST(PassThroughEscape, ImageSequence) {
  PASSTHRUSTATE s{};
  PassThru_InitState(&s, 0x1010501, 0, 0);
  // The counter starts at its last value so that the next image has to wrap. It wraps to 1 because
  // 0 is taken: a chunk numbered 0 starts an image, and a result of 0 means the chunk was refused.
  s.imageCounter = 0x3FFF;
  struct Step {
    DWORD total, offset, length;
    WORD number;
    LONG result;
  } steps[] = {
      {50, 10, 10, 0, 0},  // a first chunk must start at 0
      {50, 0, 20, 0, 1},   // the counter wraps from 0x3FFF to 1
      {50, 30, 10, 1, 0},  // out of order: stays in progress
      {50, 20, 40, 1, 0},  // past the total: stays in progress
      {50, 20, 30, 1, 1},  // completes
      {50, 0, 10, 0, 2},   {50, 10, 10, 7, 0},  // another number drops the image
      {50, 10, 10, 2, 0},  // so its next chunk is no continuation
  };
  // The steps share one state. After 20 of 50 bytes, offset 30 leaves a gap and 20 + 40 = 60
  // passes the total; both are refused, but the image survives and 20 + 30 = 50 completes it. A
  // chunk with a different number is harsher: it drops image 2, so the right chunk that follows is
  // refused too.
  for (const Step& st : steps)
    EXPECT_EQ(PassThru_NextChunk(&s, st.total, st.offset, st.length, st.number), st.result)
        << st.offset << " " << st.number;
}

// Sheet layout on a record whose job state the test sets: the counters are
// read, not changed.
TEST(Escape, SheetLayoutCounts) {
  // While printing, a sheet ends when P + 1 is a multiple of N: with N = 2, P = 3 ends one and P =
  // 2 does not. At the end of the job a sheet is open when P itself is no multiple, so 3 gives 1
  // and 4 gives 0. With firstOnly set and one sheet already counted, sheetEnds and pageAnnotation
  // drop to 0, but the label still follows the end of the sheet.
  struct Case {
    WORD p;
    LONG n, atEnd, sheetEndAnnotation, perPage, firstOnly, sheetCount;
    LONG sheetEnds, pageAnnotation, labelValue;
  } cases[] = {
      {4, 2, 1, 1, 0, 0, 0, 0, 0, 0},  {3, 2, 1, 1, 0, 0, 0, 1, 0, 1}, {3, 2, 0, 1, 0, 0, 0, 1, 0, 1},
      {2, 2, 0, 1, 0, 0, 0, 0, 0, 0},  {0, 1, 0, 0, 1, 1, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 1, 1, 0, 0, 1},
      {1, 2, 0, 1, 0, 1, 1, 0, 0, 1},  {1, 2, 0, 1, 0, 1, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    EscDevice d;
    PDEV& p = *d.pdev;
    // These bits stand in for the StartDoc and StartPage that a record in memory never went
    // through.
    p.jobState = JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE | JCTL_PHYSICAL_PAGE;
    p.jobOptions.nUp = static_cast<WORD>(c.n);
    p.jobOptions.sheetEndAnnotation = c.sheetEndAnnotation;
    p.jobOptions.perPageAnnotation = c.perPage;
    p.jobOptions.firstOnly = c.firstOnly;
    // Labels are wanted in every case, so a labelValue of 0 comes from the page counts.
    p.jobOptions.labelsWanted = 1;
    p.pageInSheet = c.p;
    p.sheetCount = c.sheetCount;
    std::vector<BYTE> in = U32(static_cast<DWORD>(c.atEnd)), out(sizeof(SHEETLAYOUTINFO));
    ASSERT_EQ(d.esc(ESC_GET_SHEET_LAYOUT, &in, &out), 1);
    SHEETLAYOUTINFO l;
    std::memcpy(&l, out.data(), sizeof l);
    EXPECT_EQ(l.sheetEnds, c.sheetEnds) << c.p << "/" << c.n << " end " << c.atEnd << " sheets " << c.sheetCount;
    EXPECT_EQ(l.pageAnnotation, c.pageAnnotation) << c.p << "/" << c.n;
    EXPECT_EQ(l.labelValue, c.labelValue) << c.p << "/" << c.n;
    EXPECT_EQ(p.pageInSheet, c.p);
    EXPECT_EQ(p.sheetCount, c.sheetCount);
  }
  EscDevice d;
  d.pdev->jobState = 7;
  std::vector<BYTE> out(sizeof(SHEETLAYOUTINFO));
  EXPECT_EQ(d.esc(ESC_GET_SHEET_LAYOUT, nullptr, &out), -1) << "no pages per sheet";
}

// A stamp offset of any size but 8 bytes leaves the record as it was; an
// 8-byte one on a record without a virtual printer fails at its first step.
TEST(Escape, StampOffsetSizes) {
  EscDevice d;
  d.pdev->jobState = JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE | JCTL_PHYSICAL_PAGE;
  // The snapshot is taken after jobState is set and covers the whole record, so a change to any
  // field would show. The return value cannot tell: it is 1 for the sizes that do nothing.
  std::vector<BYTE> before(sizeof(PDEV));
  std::memcpy(before.data(), d.pdev.get(), sizeof(PDEV));
  for (size_t size : {0, 4, 7, 9, 16}) {
    std::vector<BYTE> in(size, 0x11);
    EXPECT_EQ(d.esc(ESC_SET_STAMP_OFFSET, &in, nullptr), 1) << size;
    EXPECT_EQ(std::memcmp(before.data(), d.pdev.get(), sizeof(PDEV)), 0) << size;
  }
  std::vector<BYTE> eight(8, 0x11);
  EXPECT_EQ(d.esc(ESC_SET_STAMP_OFFSET, &eight, nullptr), -1);
}

// Records that do not locate their parts inside themselves.
TEST(PassThroughEscape, PartsOutsideTheRecord) {
  // Byte 8 holds the offset of the part. For 0xFFFFFFF0 a bounds check that adds a size in 32 bits
  // wraps round, since adding 16 already gives 0, so the sum would look as if it fitted.
  const auto withPart = [](DWORD offset) {
    std::vector<BYTE> r = ImageRecord(10, 0, 10, 0);
    std::memcpy(r.data() + 8, &offset, 4);
    return r;
  };
  // Overwrites four bytes at a byte offset in a record that is otherwise accepted. The value
  // 0xFFFFFFF8 for the bitmap header is another wrapping case: with the header's 40 bytes added it
  // becomes 32 in 32-bit arithmetic.
  const auto withField = [](size_t at, DWORD value) {
    std::vector<BYTE> r = ImageRecord(10, 0, 10, 0);
    std::memcpy(r.data() + at, &value, 4);
    return r;
  };
  // This is where the image header starts, after the part's four leading bytes. Its bits offset is
  // at + 32 and its bitmap header offset at + 36.
  const DWORD header = sizeof(PASSTHRURECORD) + 4;
  // direct: the image processing refuses it on its own too.
  struct Case {
    const char* name;
    std::vector<BYTE> record;
    bool direct;
  } cases[] = {
      {"no part", withPart(0), false},
      {"part past the end", withPart(0xFFFFFFF0), false},
      {"part cut by the end", withPart(static_cast<DWORD>(ImageRecord(10, 0, 10, 0).size() - 20)), true},
      {"record size 2", withField(0, 2), false},
      {"record size larger than given", withField(0, 100000), false},
      {"bits past the end", withField(header + 32, 0xFFFFFFFF), true},
      {"bitmap header past the end", withField(header + 36, 0xFFFFFFF8), true},
      {"clip past the end", withField(28, 0xFFFFFFFF), true},
      {"palette past the end", ImageRecord(10, 0, 0, 0, 0, 5, 8, SRCCOPY, 255), true},
      {"short record", std::vector<BYTE>(20, 0), false},
  };
  // The palette case claims 255 entries but holds 0 of them.
  {
    // The index counts on the palette case staying ninth in the table.
    std::vector<BYTE>& r = cases[8].record;
    // The record now ends right after the bitmap header, and the bits offset is moved to that end
    // so that it does not fail by itself. What remains wrong is the palette, 255 * 4 = 1020 bytes
    // that are not there.
    r.resize(sizeof(PASSTHRURECORD) + PASSTHRU_PART_BYTES + sizeof(BITMAPINFOHEADER));
    DWORD bits = static_cast<DWORD>(r.size());
    std::memcpy(r.data() + sizeof(PASSTHRURECORD) + 4 + 32, &bits, 4);
  }
  for (Case& c : cases) {
    // A new device for each case keeps one refusal from affecting the next, and pass-through is
    // switched on so that the record itself is what gets judged.
    EscDevice d;
    d.on();
    EXPECT_EQ(d.esc(0x1072, &c.record, nullptr), -1) << c.name;
    if (c.direct) {
      DWORD part;
      std::memcpy(&part, c.record.data() + 8, 4);
      // The part offset is read back from the record because a case may have changed it. The
      // pointer is formed only when it stays within the record or at its end.
      if (part <= c.record.size()) {
        EXPECT_EQ(JCTL_PassThroughImage(d.pdev.get(), c.record.data(), static_cast<DWORD>(c.record.size()),
                                        c.record.data() + part),
                  -1)
            << c.name;
      }
    }
  }
}

}  // namespace
