// The document events of real jobs on the fixture model's driver, seen
// through a recorder in front of the rendering module (escrec): what the
// user-interface module hands over at each step, and what the rendering
// module does with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "DocEvent.h"
#include "PpMgnReg.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "psmem.h"
#include "test_env.h"
#include "platform/wingdi.h"
#include "platform/winsysinfo.h"
#include "platform/wintime.h"
#include "platform/winspool.h"

namespace doc_events {

using Lines = std::vector<std::string>;

// Writes each byte as two lower-case digits in memory order, so on a little-endian machine the
// WCHAR 'b' reads "6200". The recorder's lines are compared with such strings directly, with no
// decoding step.
std::string Hex(const void* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<const unsigned char*>(data)[i];
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Lays each value out as a little-endian 16-bit word and drops the bits above 16: 30 gives "1e00"
// and 40 gives "2800". Five values make 20 digits, the form of both the margin tail and the 0x5010
// input.
std::string Words(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    s += Hex(b, 2);
  }
  return s;
}

// The item is read first to learn its stored type, which the write then reuses, and the value is
// read back to prove that it took. A failed ASSERT returns from this helper and not from the test
// that called it, so the test runs on with the failure recorded.
void SetValue(void* dm, WORD id, uint64_t value) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  ASSERT_EQ(TzDM_GetItem(id, dm, nullptr, &type, &size, &cell), DMITEM_OK) << id;
  CdmDdm_SetItemTyped(dm, nullptr, id, type, value);
  ASSERT_EQ(static_cast<uint64_t>(CdmDdm_GetItemInt(dm, nullptr, id)), value) << id;
}

// A text travels as a pointer inside the 64-bit cell, and its size counts bytes with the
// terminator: "Stamp" gives (5 + 1) * 2 = 12.
void SetText(void* dm, WORD id, const std::u16string& text) {
  const WCHAR* p = text.c_str();
  uint64_t cell = 0;
  std::memcpy(&cell, &p, sizeof p);
  ASSERT_EQ(TzDM_SetItem(id, dm, nullptr, 6, static_cast<INT>((text.size() + 1) * 2), &cell), DMITEM_OK) << id;
}

// Rectangle `which` (1 or 2) of the last sheet layout the module answered
// at a page end.
bool LayoutRect(const Lines& trace, int which, float* rect) {
  // Later matches overwrite earlier ones, so the last layout wins. The answer must be 44 bytes (88
  // digits): rectangle 1 starts at byte 12 (digit 24) and rectangle 2 at byte 28 (digit 56), each
  // of four floats. On false, `rect` is left untouched.
  std::string layout;
  for (const std::string& l : trace)
    if (l.rfind("esc 0x5001 in=00000000 rc=1 out=", 0) == 0) layout = l.substr(l.find("out=") + 4);
  if (layout.size() != 88) return false;
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    const size_t at = (which == 1 ? 24 : 56) + 8 * i;
    // The digits hold a little-endian float, so the bytes are gathered from the last to the first:
    // "0000803f" becomes 0x3f800000, which is 1.0.
    for (int b = 3; b >= 0; --b) bits = bits << 8 | std::stoul(layout.substr(at + 2 * b, 2), nullptr, 16);
    std::memcpy(&rect[i], &bits, 4);
  }
  return true;
}

// The stamp font's escapement and orientation, in tenths of a degree.
void SetAngle(void* dm, LONG tenths) {
  // Item 304 answers a pointer to its record, and the font is changed in place through that
  // pointer, with no set call. Reading item 311 back proves that the new angle is visible in the
  // device mode. The copies through memcpy avoid relying on the record's alignment.
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  ASSERT_EQ(TzDM_GetItem(304, dm, nullptr, &type, &size, &cell), DMITEM_OK);
  BYTE* record = nullptr;
  std::memcpy(&record, &cell, sizeof record);
  LOGFONTW font;
  std::memcpy(&font, record, sizeof font);
  font.lfEscapement = font.lfOrientation = tenths;
  std::memcpy(record, &font, sizeof font);
  ASSERT_EQ(CdmDdm_GetItemInt(dm, nullptr, 311), tenths);
}

// The escape lines of one code, their input bytes in hex.
Lines Inputs(const Lines& trace, const std::string& code) {
  Lines out;
  for (const std::string& l : trace)
    if (l.rfind("esc " + code + " in=", 0) == 0) {
      // The field ends at the next space. Without one, the length wraps to a huge count and substr
      // takes the rest of the line.
      const size_t from = l.find("in=") + 3;
      out.push_back(l.substr(from, l.find(' ', from) - from));
    }
  return out;
}

// Text for failure messages. Lines are cut at 120 characters, because an escape's hex bytes can be
// very long.
std::string Join(const Lines& trace) {
  std::string s;
  for (const std::string& l : trace) s += l.substr(0, 120) + "\n";
  return s;
}

// Compares beginnings, so a caller may leave off the part of a line that does not matter: "esc
// 0x500a" counts that escape whatever its input and answer were.
size_t Count(const Lines& trace, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& l : trace) n += l.rfind(prefix, 0) == 0;
  return n;
}

// A printer of the fixture model whose rendering module is the recorder.
class RecordedPrinter {
 public:
  // A constructor cannot use ASSERT, so the outcome is kept in ok_ and a test has to check ok()
  // before anything else. The steps in the shell are chained with &&, so a failed one leaves rc
  // non-zero. The quoted here-document keeps the outer shell from expanding $PWD, which the inner
  // bash must do after its cd.
  RecordedPrinter() {
    const std::string pelprint = PEL_PELPRINT, top = PEL_SOURCE_DIR;
    bin_ = pelprint.substr(0, pelprint.rfind('/'));
    work_ = root_.root() + "/..";
    int rc = -1;
    Shell("bash <<'PEL_SETUP'\ncd '" + work_ + "' && export LD_LIBRARY_PATH='" + bin_ + "' && . '" + top +
              "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin_ + "' '" + work_ +
              "' && cp '" + bin_ + "/pelescrec.so' driver/ && : > driver/pelescrec.dll && '" + bin_ +
              "/pelspool' add-driver 'PEL Wide 7905' \"$PWD/driver\" --driver pelescrec.dll --data PW7905.DDD --config "
              "pelui.dll && pel_printer '" + bin_ + "' '" + work_ + "' 'PEL Events' FILE: >/dev/null 2>&1\n"
              "PEL_SETUP\n",
          &rc);
    ok_ = rc == 0 && OpenPrinterW(const_cast<WCHAR*>(kName), &printer_, nullptr);
    if (!ok_) return;
    // The first call has no buffer and serves to learn the size; the second one fills the buffer.
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ok_ = GetPrinterW(printer_, 2, info.data(), needed, &needed);
    const DEVMODEW* dm = ok_ ? reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode : nullptr;
    // Tests here address the block by the driver's full length, so a device mode of another size
    // counts as a failed setup.
    ok_ = dm && dm->dmSize + dm->dmDriverExtra == TZ_DEVMODE_BYTES;
    // pDevMode points into `info`, which ends with the constructor, hence the copy.
    if (ok_) devmode_.assign(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + TZ_DEVMODE_BYTES);
  }
  ~RecordedPrinter() {
    if (printer_) ClosePrinter(printer_);
    unsetenv("PEL_ESCREC_TRACE");
  }
  bool ok() const { return ok_; }
  HANDLE printer() const { return printer_; }
  const std::string& work() const { return work_; }
  const std::string& bin() const { return bin_; }
  std::vector<BYTE> devmode() const { return devmode_; }

  // The job's paper id in the data file.
  WORD PaperId(const std::vector<BYTE>& dm) const {
    // Answers 0 when the form has no paper id, which callers can test for.
    WORD id = 0;
    const SHORT size = reinterpret_cast<const DEVMODEW*>(dm.data())->dmPaperSize;
    return TzFORM_MapFormToPaperId(printer_, static_cast<WORD>(size), &id) == TZFORM_OK ? id : 0;
  }
  // Stored margins r0..r3 of a paper in the user's margin store.
  bool StoreMargins(WORD paperId, const LONG* margins) const {
    // The margins are stored under a name read from table 31 of the printer's data file. That
    // string belongs to the caller and is freed even when the read or the write failed; the data
    // file is closed last.
    CDDDFINFO* data = CdddFInf_OpenForPrinter(printer_);
    WCHAR* base = nullptr;
    const bool ok = data && DAccess_GetTableString(data->main, 31, 0, &base) == DF_OK && base &&
                    PpMgnReg_WriteMargins(printer_, base, paperId, margins) == 1;
    if (base) psmem_memfree(base, __FILE__, __LINE__);
    if (data) CdddFInf_Close(data);
    return ok;
  }

  // A job of `pages` pages on the device mode; `during` runs on the DC
  // after the document started. The recorder's lines.
  Lines Print(const std::vector<BYTE>& dm, int pages, const std::function<void(HDC)>& during = nullptr) {
    // A new trace file for each job keeps one job's lines out of the next one's checks. The
    // variable is set before the DC is created and cleared after it is deleted, so the trace spans
    // the DC's whole life, and the file is read once the DC is gone.
    const std::string trace = work_ + "/trace" + std::to_string(++jobs_) + ".txt";
    setenv("PEL_ESCREC_TRACE", trace.c_str(), 1);
    HDC dc = CreateDCW(nullptr, kName, nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
    EXPECT_TRUE(dc);
    if (dc) {
      // Widens the path character by character, which holds for ASCII paths.
      std::u16string output(work_.begin(), work_.end());
      output += u"/job.prn";
      DOCINFOW doc{sizeof doc, u"events", output.c_str(), nullptr, 0};
      EXPECT_GT(StartDocW(dc, &doc), 0);
      if (during) during(dc);
      for (int p = 0; p < pages; ++p) {
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
      }
      // With -1 pages the loop above does not run and EndDoc is left out, for a job that `during`
      // has already ended. With 0 pages the document would still be ended normally.
      if (pages >= 0) {
        EXPECT_GT(EndDoc(dc), 0);
      }
      DeleteDC(dc);
    }
    unsetenv("PEL_ESCREC_TRACE");
    Lines lines;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // Must stay the same as the name in the constructor's setup script and in the pelprint command
  // lines, which spell it out.
  static constexpr const WCHAR* kName = u"PEL Events";

 private:
  TestRoot root_;
  std::string bin_, work_;
  HANDLE printer_ = nullptr;
  std::vector<BYTE> devmode_;
  bool ok_ = false;
  int jobs_ = 0;
};

// Runs a table of jobs: every row changes a copy of the same device mode, prints it through the
// recorder and checks the lines that came back. The stored margins are set once and shared by all
// rows.
TEST(DocEvents, WhatTheRenderingModuleReceives) {
  RecordedPrinter p;
  ASSERT_TRUE(p.ok());
  const std::vector<BYTE> base = p.devmode();
  const WORD paper = p.PaperId(base);
  ASSERT_NE(paper, 0);
  // Four different values, so that a changed order shows: stored as 10, 20, 30, 40 they are
  // expected as 30, 40, 10, 20.
  const LONG stored[4] = {10, 20, 30, 40};
  ASSERT_TRUE(p.StoreMargins(paper, stored));
  // The device mode's tail begins with dmPaperSize, while the 0x5010 input begins with the data
  // file's paper id, so the two expectations are built from different numbers.
  const unsigned size = static_cast<WORD>(reinterpret_cast<const DEVMODEW*>(base.data())->dmPaperSize);
  const std::string margins = Words({paper, 30, 40, 10, 20});

  struct Row {
    const char* name;
    std::function<void(std::vector<BYTE>&)> settings;
    int pages;
    std::function<void(const Lines&)> check;
  };
  // An ASSERT inside a check leaves that lambda alone, so the rows after it still run.
  const Row rows[] = {
      {"item 387 off: the device mode as it was", [](std::vector<BYTE>& dm) { SetValue(dm.data(), 387, 0); }, 1,
       [](const Lines& t) {
         // The tail is five 16-bit words, 10 bytes, which takes the extra size from 2712 to 2722.
         EXPECT_EQ(Count(t, "pdev extra=2712"), 1u);
         EXPECT_EQ(Count(t, "pdev extra=2722"), 0u);
       }},
      {"item 387 on: the margin tail", [](std::vector<BYTE>& dm) { SetValue(dm.data(), 387, 1); }, 1,
       [&](const Lines& t) { EXPECT_EQ(Count(t, "pdev extra=2722 tail=" + Words({size, 30, 40, 10, 20})), 1u); }},
      {"the login name at byte 16", [](std::vector<BYTE>& dm) { SetValue(dm.data(), 1296, 1); }, 1,
       [](const Lines& t) {
         const Lines info = Inputs(t, "0x5007");
         ASSERT_EQ(info.size(), 1u);
         WCHAR name[64] = {};
         DWORD n = 64;
         ASSERT_TRUE(GetUserNameW(name, &n));
         std::string expected;
         for (DWORD i = 0; name[i]; ++i) expected += Hex(&name[i], 2);
         // Byte 16 is hex digit 32. Each UTF-16 unit of the name takes four digits, and the four
         // added to the length cover the terminator, so a name that runs on past its end fails
         // too.
         EXPECT_EQ(info[0].substr(32, expected.size() + 4), expected + "0000");
       }},
      {"the time alone: an empty date", [](std::vector<BYTE>& dm) { SetValue(dm.data(), 1301, 1); }, 1,
       [](const Lines& t) {
         const Lines info = Inputs(t, "0x5007");
         ASSERT_EQ(info.size(), 1u);
         EXPECT_EQ(info[0].substr(2 * 16, 2 * 2), "0000");               // no user name
         // The date field is the 22 bytes from 732, which end where the time begins at 754.
         EXPECT_EQ(info[0].substr(2 * 732, 2 * 22), std::string(44, '0'));  // no date
         const std::string time = info[0].substr(2 * 754, 2 * 12);
         // The time is six UTF-16 units of four digits each. Digit 8 is the third unit, the colon
         // (0x3a), and digit 20 the sixth, the terminator after "HH:MM".
         EXPECT_EQ(time.substr(8, 4), "3a00") << time;  // "HH:MM"
         EXPECT_EQ(time.substr(20, 4), "0000") << time;
       }},
      {"no label option: no job information", [](std::vector<BYTE>&) {}, 1,
       [](const Lines& t) { EXPECT_TRUE(Inputs(t, "0x5007").empty()); }},
      {"user name and date at one position: one label",
       [](std::vector<BYTE>& dm) {
         SetValue(dm.data(), 1296, 1);
         SetValue(dm.data(), 1300, 1);
         // Items 351 and 355 get the same position, which is what makes the two labels come out as
         // one text joined by " : ".
         SetValue(dm.data(), 351, 0x101);
         SetValue(dm.data(), 355, 0x101);
       },
       1,
       [](const Lines& t) {
         WCHAR name[64] = {};
         DWORD n = 64;
         ASSERT_TRUE(GetUserNameW(name, &n));
         SYSTEMTIME now{};
         GetLocalTime(&now);
         std::string expected = "text ";
         for (DWORD i = 0; name[i]; ++i) expected += static_cast<char>(name[i]);
         expected += " : " + std::to_string(now.wYear) + "/" + std::to_string(now.wMonth) + "/" +
                     std::to_string(now.wDay);
         EXPECT_EQ(Count(t, expected), 1u) << Join(t);
         // The escape comes twice, with a 32-bit 1 and then a 32-bit 0, so the labels are opened
         // once and closed once.
         EXPECT_EQ(Inputs(t, "0x5008"), (Lines{"01000000", "00000000"}));
       }},
      {"two pages: margins at each, printer data at the first", [](std::vector<BYTE>&) {}, 2,
       [&](const Lines& t) {
         EXPECT_EQ(Inputs(t, "0x5010"), (Lines{margins, margins}));
         EXPECT_EQ(Count(t, "esc 0x500b in=#3652 rc=1"), 1u);
         EXPECT_EQ(Count(t, "esc 0x500a"), 2u);
       }},
      {"sheet-end stamp and labels at the end: one extra page",
       [](std::vector<BYTE>& dm) {
         SetValue(dm.data(), 295, 2);
         SetText(dm.data(), 297, u"Stamp");
         SetText(dm.data(), 299, u"CONFIDENTIAL");
         SetValue(dm.data(), 1288, 1);
         SetValue(dm.data(), 1296, 1);
       },
       1,
       [](const Lines& t) {
         // Print starts a single page here, so the second "startpage" line is the added page.
         EXPECT_EQ(Count(t, "startpage"), 2u) << Join(t);
         EXPECT_EQ(Count(t, "sendpage"), 2u);
         EXPECT_EQ(Inputs(t, "0x5003"), (Lines{"01000000", "00000000"}));
         EXPECT_EQ(Inputs(t, "0x5008"), (Lines{"01000000", "00000000"}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new copy for every row, so one row's settings cannot reach the next.
    std::vector<BYTE> dm = base;
    row.settings(dm);
    row.check(p.Print(dm, row.pages));
  }

  // An aborted document: the module answers and sends nothing.
  const Lines aborted = p.Print(base, -1, [](HDC dc) { EXPECT_GT(AbortDoc(dc), 0); });
  // Finds the last 0x5002 line; past it no escape may appear. Were there no such line, the index
  // would stay 0 and the check would cover all lines but the first.
  size_t afterStart = 0;
  for (size_t i = 0; i < aborted.size(); ++i)
    if (aborted[i].rfind("esc 0x5002", 0) == 0) afterStart = i;
  for (size_t i = afterStart + 1; i < aborted.size(); ++i) EXPECT_EQ(aborted[i].rfind("esc", 0), std::string::npos);
  EXPECT_EQ(DrvDocumentEvent(p.printer(), nullptr, DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr), 1);
}

// The device mode handed back at CREATEDCPRE, and what the post event frees.
TEST(DocEvents, MarginTailDeviceMode) {
  // Calls the two handlers directly, without a DC, so that the block handed back and the count of
  // live allocations can be looked at between them.
  RecordedPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.devmode();
  const WORD paper = p.PaperId(dm);
  const LONG stored[4] = {10, 20, 30, 40};
  ASSERT_TRUE(p.StoreMargins(paper, stored));
  SetValue(dm.data(), 387, 1);
  // Taken after the setup, so that later differences come from the handlers alone.
  const LONG before = psmem_GetLiveCount();
  DEVMODEW* handed = nullptr;
  EXPECT_EQ(DocEvent_OnCreateDcPre(p.printer(), reinterpret_cast<DEVMODEW*>(dm.data()), &handed), 1);
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->dmDriverExtra, DOCEVENT_TAIL_EXTRA);
  EXPECT_EQ(Hex(reinterpret_cast<BYTE*>(handed) + TZ_DEVMODE_BYTES, 10),
            Words({static_cast<WORD>(handed->dmPaperSize), 30, 40, 10, 20}));
  // One block is live between the two events, and the post event has to release it. A caller that
  // skips the post event would keep it allocated.
  EXPECT_EQ(psmem_GetLiveCount(), before + 1);
  EXPECT_EQ(DocEvent_OnCreateDcPost(p.printer(), &handed), 1);
  EXPECT_EQ(psmem_GetLiveCount(), before);

  // A device mode shorter than the driver's is not read past its end (the
  // exact-size block lets the address checker see it), nor substituted.
  for (WORD extra : {WORD{0}, WORD{2711}}) {
    std::vector<BYTE> shortMode(dm.begin(), dm.begin() + sizeof(DEVMODEW) + extra);
    // The header is made to agree with the shortened block. 2711 is one byte below the driver's
    // own 2712, the closest length that must be turned down.
    reinterpret_cast<DEVMODEW*>(shortMode.data())->dmDriverExtra = extra;
    handed = nullptr;
    EXPECT_EQ(DocEvent_OnCreateDcPre(p.printer(), reinterpret_cast<DEVMODEW*>(shortMode.data()), &handed), 1);
    EXPECT_FALSE(handed) << extra;
  }
  // Of the driver's length but another model's: not substituted either.
  std::vector<BYTE> foreign = dm;
  SetText(foreign.data(), 259, u"Another Model");
  handed = nullptr;
  EXPECT_EQ(DocEvent_OnCreateDcPre(p.printer(), reinterpret_cast<DEVMODEW*>(foreign.data()), &handed), 1);
  EXPECT_FALSE(handed);
  // Item 387 off: nothing made, nothing freed.
  SetValue(dm.data(), 387, 0);
  EXPECT_EQ(DocEvent_OnCreateDcPre(p.printer(), reinterpret_cast<DEVMODEW*>(dm.data()), &handed), 1);
  EXPECT_FALSE(handed);
  // Also covers the short and the foreign device modes above: turning them down must leave nothing
  // allocated.
  EXPECT_EQ(psmem_GetLiveCount(), before);
}

// A name of 63 letters is kept whole, while one of 64 leaves the field empty instead of cut short,
// and the build succeeds in both cases. The same JOBINFO serves both calls, so the second also
// shows that the earlier name does not stay behind.
TEST(DocEvents, UserNameFieldHoldsSixtyThreeBytes) {
  std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES, 0);
  SetValue(settings.data(), 1296, 1);
  JOBINFO info;
  const std::u16string fits(63, u'n'), over(64, u'n');
  EXPECT_TRUE(DocEvent_BuildJobInfo(settings.data(), fits.c_str(), &info));
  EXPECT_EQ(std::u16string(info.userName), fits);
  EXPECT_TRUE(DocEvent_BuildJobInfo(settings.data(), over.c_str(), &info));
  EXPECT_EQ(info.userName[0], 0);
}

// Margins kept in the user's margin store reach the next job: pelprint's
// job, the paper-margin escape the rendering module receives.
TEST(DocEvents, StoredMarginsReachTheNextJob) {
  // The job runs in a separate pelprint process that is given no margins on its command line, so
  // the values can reach it through the store alone.
  RecordedPrinter p;
  ASSERT_TRUE(p.ok());
  const WORD paper = p.PaperId(p.devmode());
  const LONG stored[4] = {52, 61, 73, 84};
  ASSERT_TRUE(p.StoreMargins(paper, stored));
  const std::string trace = p.work() + "/pelprint-trace.txt", top = PEL_SOURCE_DIR;
  int rc = -1;
  // Variables put in front of the command apply to that process alone, so this test's own
  // environment needs no clearing afterwards.
  Shell("PEL_ESCREC_TRACE='" + trace + "' LD_LIBRARY_PATH='" + p.bin() + "' '" + PEL_PELPRINT +
            "' --printer 'PEL Events' --output '" + p.work() + "/demo.prn' '" + top + "/examples/demo.pgs' >/dev/null 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  Lines lines;
  std::ifstream in(trace);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const Lines sent = Inputs(lines, "0x5010");
  ASSERT_EQ(sent.size(), 2u);  // the demo's two pages
  for (const std::string& m : sent) EXPECT_EQ(m, Words({paper, 73, 84, 52, 61}));
  // Both pages carry the same input, so the first one's text finds both lines, and rc=1 shows that
  // each was accepted.
  EXPECT_EQ(Count(lines, "esc 0x5010 in=" + sent[0] + " rc=1"), 2u);
}


// A stamp and labels kept in the user's device mode reach the next
// pelprint job: the stamp's ink on the page, the label text, the header's
// label lines, and repeated copies over the sheet.
TEST(DocEvents, StampAndLabelsOnTheNextJob) {
  RecordedPrinter p;
  ASSERT_TRUE(p.ok());
  const std::string top = PEL_SOURCE_DIR;
  {
    // The page is blank so that any ink found later comes from the stamp or the labels. The braces
    // close the stream, and so write the file out, before a job reads it.
    std::ofstream(p.work() + "/blank.pgs") << "paper 210 297\nstartdoc \"blank\"\nstartpage\nendpage\nenddoc\n";
  }
  std::vector<BYTE> dm = p.devmode();
  SetText(dm.data(), 297, u"Stamp");
  SetText(dm.data(), 299, u"CONFIDENTIAL");
  SetValue(dm.data(), 303, 0x202);  // centre, middle
  SetValue(dm.data(), 302, 2);      // an ellipse
  SetAngle(dm.data(), 450);         // 45 degrees
  SetValue(dm.data(), 1296, 1);
  SetValue(dm.data(), 1300, 1);
  SetValue(dm.data(), 351, 0x101);
  SetValue(dm.data(), 355, 0x101);
  // Level 9 stores the device mode as the user's own default for the printer, where pelprint picks
  // it up, as the command line carries no settings. The trace lines are appended to `trace`, and
  // the path of the printed file is returned.
  const auto job = [&](const std::vector<BYTE>& mode, const std::string& name, Lines* trace) {
    PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(mode.data()))};
    EXPECT_TRUE(SetPrinterW(p.printer(), 9, reinterpret_cast<LPBYTE>(&keep), 0));
    const std::string out = p.work() + "/" + name + ".prn", log = p.work() + "/" + name + ".txt";
    int rc = -1;
    Shell("PEL_ESCREC_TRACE='" + log + "' LD_LIBRARY_PATH='" + p.bin() + "' '" + PEL_PELPRINT +
              "' --printer 'PEL Events' --output '" + out + "' '" + p.work() + "/blank.pgs' >/dev/null 2>&1",
          &rc);
    EXPECT_EQ(rc, 0);
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) trace->push_back(l);
    return out;
  };

  Lines trace;
  const std::string placed = job(dm, "placed", &trace);
  // The stamp is centred on the layout's first rectangle.
  float rect[4];
  ASSERT_TRUE(LayoutRect(trace, 1, rect)) << Join(trace);
  // Ink of the page in three bands: the labels' at the top, the stamp's
  // middle and the rest, where none may be.
  const long middle = static_cast<long>((rect[1] + rect[3]) / 2);
  // The middle band runs from 500 to 2 * middle - 500 and so lies evenly about the stamp's centre:
  // with a middle of 2400 it is 500 to 4300, and the last band starts at 4301.
  int rc = -1;
  const std::string ink = Shell("/usr/bin/python3 '" + top + "/driver/tests/ui/data/page_ink.py' '" + placed +
                                    "' 0 499 500 " + std::to_string(2 * middle - 500) + " " +
                                    std::to_string(2 * middle - 499) + " 100000",
                                &rc);
  ASSERT_EQ(rc, 0);
  long lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  char rest[16] = {};
  // Nine fields are needed: the labels' box, the stamp's box and one word for the last band. %15s
  // leaves room for the terminator in `rest`.
  ASSERT_EQ(sscanf(ink.c_str(), "%ld %ld %ld %ld\n%ld %ld %ld %ld\n%15s", &lx0, &ly0, &lx1, &ly1, &x0, &y0, &x1, &y1,
                   rest),
            9)
      << ink;
  EXPECT_STREQ(rest, "none") << ink;
  EXPECT_LT(ly1, 200) << ink;  // the label line at the top left
  EXPECT_LT(lx0, 100) << ink;
  // The stamp's circle (a turned ellipse frame of a text's diagonal) is
  // centred on the rectangle, as wide as high.
  EXPECT_NEAR((x0 + x1) / 2.0, (rect[0] + rect[2]) / 2, 2) << ink;
  EXPECT_NEAR((y0 + y1) / 2.0, (rect[1] + rect[3]) / 2, 2) << ink;
  EXPECT_NEAR(x1 - x0, y1 - y0, 2) << ink;
  // A lower bound on the size, since a mere speck at the centre would pass the three checks before
  // it.
  EXPECT_GT(x1 - x0, 300) << ink;
  WCHAR name[64] = {};
  DWORD n = 64;
  ASSERT_TRUE(GetUserNameW(name, &n));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::string label = "text ";
  for (DWORD i = 0; name[i]; ++i) label += static_cast<char>(name[i]);
  label += " : " + std::to_string(now.wYear) + "/" + std::to_string(now.wMonth) + "/" + std::to_string(now.wDay);
  EXPECT_EQ(Count(trace, label), 1u) << Join(trace);
  EXPECT_EQ(Count(trace, "text CONFIDENTIAL"), 1u);
  const std::string header = Shell("/usr/bin/python3 '" + top + "/driver/tests/pjl/pjl_check.py' '" + placed + "'", &rc);
  ASSERT_EQ(rc, 0) << header;
  EXPECT_NE(header.find("@PJL DEFAULT LABELSTRING"), std::string::npos) << header;

  // Repeated over the sheet: as many copies as boxes of the stamp's size
  // it takes to cover the second rectangle.
  SetValue(dm.data(), 1288, 1);
  // `dm` still holds the stamp and labels of the first job; item 1288 is the one setting that
  // differs.
  Lines tiled;
  job(dm, "tiled", &tiled);
  float sheet[4];
  ASSERT_TRUE(LayoutRect(tiled, 2, sheet)) << Join(tiled);
  // The size measured in the first job's ink serves as the tile. Part tiles count as whole ones: a
  // rectangle of 4700 by 6800 with a box of 1000 takes 5 * 7 = 35 copies.
  const double box = static_cast<double>(x1 - x0);
  const size_t expected = static_cast<size_t>(std::ceil((sheet[2] - sheet[0]) / box) * std::ceil((sheet[3] - sheet[1]) / box));
  size_t copies = 0;
  bool stamping = false;
  for (const std::string& l : tiled) {
    // 0x5003 with 1 opens the stamp and with 0 closes it. Counting 0x5004 between the two leaves
    // out those sent for anything else, such as the labels.
    if (l.rfind("esc 0x5003 in=", 0) == 0) stamping = l.rfind("esc 0x5003 in=01", 0) == 0;
    copies += stamping && l.rfind("esc 0x5004", 0) == 0;
  }
  EXPECT_EQ(copies, expected) << box;
  EXPECT_EQ(Inputs(tiled, "0x5003"), (Lines{"01000000", "00000000"}));
}

}  // namespace doc_events
