/*
 * Runs fax jobs through the job control on a fixture printer and checks which header records reach
 * the page data channel, and in what order. FaxJob sets up the device and installs a hook in the
 * wrapped JobOutp_Discard, which sorts what passes into short labels. A test starts and opens the
 * job, hands over a destination block, then opens and sends pages and ends the job. The hook and
 * g_replayed are globals, so one FaxJob may live at a time. The last two tests call the record
 * functions directly, without running a job.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CFax.h"
#include "Enable.h"
#include "FaxLib.h"
#include "JCTL_PDL.h"
#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "pesc_PDL.h"
#include "psmem.h"
#include "item_device.h"
#include "rm_env.h"

// What the job control hands to the page data channel; it runs as ever.
std::function<void(DWORD, const void*)> g_discardHook;
// With the linker's --wrap option for this symbol, calls to JobOutp_Discard land in __wrap_ and
// __real_ reaches the genuine function. The mangled name spells out the parameter types, so a
// changed signature needs new names here and in the link option.
extern "C" int __real__Z15JobOutp_DiscardP4PDEVjPKv(PDEV* pdev, DWORD length, const void* data);
extern "C" int __wrap__Z15JobOutp_DiscardP4PDEVjPKv(PDEV* pdev, DWORD length, const void* data) {
  if (g_discardHook) g_discardHook(length, data);
  return __real__Z15JobOutp_DiscardP4PDEVjPKv(pdev, length, data);
}

extern std::vector<int> g_replayed;

namespace {

// Converts tenths of a millimetre at 18432 units to the inch (254 tenths), rounded to nearest:
// 2100 gives 152391.
LONG FormUnits(LONG tenths) { return std::lround(tenths * 18432.0 / 254.0); }

// A direct-fax device (the fixture model's table 23 is 1) on a stand-in
// printer, with a direct-fax block of the given destinations.
struct FaxJob : ItemDevice {
  RmEnv env;
  DddFixture f{"7905"};
  std::unique_ptr<FixturePrinter> printer;
  std::vector<std::string> records;  // "Ej", "Fd"+destination letter, or "cover:" + size

  FaxJob() {
    printer = std::make_unique<FixturePrinter>(f, "PW7905.DDD", "Fax job");
    pdev->printer = printer->handle();
    pdev->faxMode = 1;
    PassThru_InitState(&pdev->passThru, 0x1010501, 0, 0);
    set({{16, 1}, {295, 1}, {7, 1}, {270, 2}, {20, 600}, {5404, 0x1010903}});
    FORMGEOMETRY& form = pdev->logicalForm;
    form.imageableRight = form.paperWidth = FormUnits(2100);
    form.imageableBottom = form.paperHeight = FormUnits(2970);
    form.paperId = 9;
    pdev->outputForm = form;
    setText(1806, u"fax text");
    g_replayed.clear();
    // The lambda keeps a bare pointer to this object, so the hook must be cleared before the
    // object goes.
    g_discardHook = [this](DWORD n, const void* data) {
      const auto* b = static_cast<const BYTE*>(data);
      // In an "Fd" record the destination entry starts at byte 8, after a 4-byte record head and a
      // 4-byte section head, hence the n >= 9 test before b[8] is read. Data with neither prefix
      // counts as cover file bytes.
      if (n >= 9 && b[0] == 'F' && b[1] == 'd') records.push_back("Fd" + std::string(1, static_cast<char>(b[8])));
      else if (n >= 2 && b[0] == 'E' && b[1] == 'j') records.push_back("Ej" + std::to_string(n));
      else records.push_back("cover:" + std::to_string(n));
    };
  }
  ~FaxJob() {
    // Unhooked first, so nothing discarded during cleanup is recorded. Cleanup runs in the
    // destructor body because the printer member, whose handle the device holds, is destroyed
    // after it.
    g_discardHook = nullptr;
    JCTL_CleanupJob(pdev.get());
  }
  bool ok() const { return f.ok() && printer && printer->ok(); }
  // The block read with the non-device settings: destination i's entry
  // starts with the letter 'A' + i.
  void giveFaxBlock(WORD destinations) {
    const DWORD size = FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES * destinations;
    // Allocated with psmem since the job code releases the block through faxLibrary; memory from
    // new or the stack would not do.
    auto* block = static_cast<BYTE*>(psmem_memalloc(size, __FILE__, __LINE__));
    std::memset(block, 0, size);
    std::memcpy(block, "DFAX001", 7);
    std::memcpy(block + 16, &destinations, sizeof destinations);
    for (WORD i = 0; i < destinations; ++i) block[FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES * i] = 'A' + i;
    pdev->faxLibrary = block;
  }
  std::string driverFolder() {
    // The returned folder belongs to the caller and is freed here; a null folder gives an empty
    // string.
    WCHAR* folder = TzPD_GetDriverFolder(pdev->printer);
    std::string out;
    if (folder) pel::utf16_to_utf8(folder, out);
    if (folder) psmem_memfree(folder, __FILE__, __LINE__);
    return out;
  }
};

TEST(FaxJob, HeaderRecordsInOrder) {
  struct Case {
    const char* name;
    Items items;
    WORD destinations;
    int pages;
    std::vector<std::string> records;
    std::vector<int> replayed;
  };
  // Item 376 turns headers on, and 377 chooses job header records (1) or the cover file (0).
  // "Ej37" is 4 bytes of head, 8 characters of "fax text", 24 bytes of floats and a final zero.
  // The 20000-byte cover file arrives as 16384 + 3616. With two destinations the pages are
  // replayed once for each, so two pages give 0, 1, 0, 1.
  const Case cases[] = {
      {"two destinations, job headers",
       {{376, 1}, {377, 1}, {379, 0}, {380, 2}},
       2,
       2,
       {"Ej37", "FdA", "Ej37", "FdB"},
       {0, 1, 0, 1}},
      {"two destinations, cover file",
       {{376, 1}, {377, 0}, {379, 0}, {380, 2}},
       2,
       1,
       {"cover:16384", "cover:3616", "FdA", "cover:16384", "cover:3616", "FdB"},
       {0, 0}},
      {"one destination: its header page comes first", {{376, 1}, {377, 1}, {379, 0}, {380, 1}}, 1, 1, {"Ej37", "FdA"}, {}},
      {"no pages: the header page is the job", {{376, 1}, {377, 1}, {380, 1}, {381, 1}}, 1, 2, {"Ej37", "FdA"}, {}},
      {"without headers", {{376, 0}, {379, 0}, {380, 2}}, 2, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaxJob job;
    ASSERT_TRUE(job.ok());
    job.set(c.items);
    std::ofstream(job.driverFolder() + "/first") << std::string(20000, 'C');
    PDEV* p = job.pdev.get();
    // Taken before the job starts, so the fax block and whatever the job allocates must be gone
    // again when the counts are compared.
    const LONG live = psmem_GetLiveCount();
    ASSERT_EQ(JCTL_StartJob(p, p->printer), 0);
    ASSERT_EQ(JCTL_OpenJob(p, u"fax", nullptr, 1), 0);
    job.giveFaxBlock(c.destinations);
    for (int k = 0; k < c.pages; ++k) {
      ASSERT_EQ(JCTL_OpenPage(p), 0) << k;
      ASSERT_EQ(JCTL_SendPage(p), 0) << k;
    }
    EXPECT_FALSE(p->jobState & JCTL_JOB_ABORTED);
    EXPECT_EQ(JCTL_EndJob(p), 0);
    // Records and replayed pages are separate lists, so their order relative to each other is not
    // checked.
    EXPECT_EQ(job.records, c.records);
    EXPECT_EQ(g_replayed, c.replayed);
    EXPECT_EQ(p->faxLibrary, nullptr);  // released with the job objects
    // The destructor calls this again, so cleanup has to bear a second call on the same device.
    JCTL_CleanupJob(p);
    EXPECT_EQ(psmem_GetLiveCount(), live);
  }
}

TEST(FaxJob, CoverFileThroughALinkAbortsTheJob) {
  FaxJob job;
  ASSERT_TRUE(job.ok());
  job.set({{376, 1}, {377, 0}, {380, 1}});
  const std::string outside = job.env.outside() + "/secret";
  std::ofstream(outside) << "not a cover";
  // The cover file name exists but is a symbolic link to a file outside the driver folder. Opening
  // the page must fail before any byte is discarded, and the fax block must already be released.
  ASSERT_EQ(symlink(outside.c_str(), (job.driverFolder() + "/first").c_str()), 0);
  PDEV* p = job.pdev.get();
  ASSERT_EQ(JCTL_StartJob(p, p->printer), 0);
  ASSERT_EQ(JCTL_OpenJob(p, u"fax", nullptr, 1), 0);
  job.giveFaxBlock(1);
  EXPECT_EQ(JCTL_OpenPage(p), -1);
  EXPECT_TRUE(p->jobState & JCTL_JOB_ABORTED);
  EXPECT_TRUE(job.records.empty());
  EXPECT_EQ(p->faxLibrary, nullptr);
}

TEST(FaxJob, DestinationOutsideTheBlockFails) {
  FaxJob job;
  ASSERT_TRUE(job.ok());
  BYTE record[FAXDEST_BYTES];
  // Without a block even index 0 fails; with two destinations only 0 and 1 are valid, and index 1
  // yields the entry marked 'B'.
  EXPECT_EQ(JobData_GetFaxPageRecord(job.pdev.get(), 0, record), -1);
  job.giveFaxBlock(2);
  EXPECT_EQ(JobData_GetFaxPageRecord(job.pdev.get(), 1, record), 0);
  EXPECT_EQ(record[0], 'B');
  EXPECT_EQ(JobData_GetFaxPageRecord(job.pdev.get(), 2, record), -1);
  EXPECT_EQ(JobData_GetFaxPageRecord(job.pdev.get(), -1, record), -1);
  JobData_EndFax(job.pdev.get());
}

TEST(FaxJob, HeaderRecordLayouts) {
  BYTE jobRecord[702] = {};
  // Four bytes are two UTF-16 characters, ended by the zeros already in the record. Each becomes
  // one byte in the header: 4 + 2 + 24 + 1 = 31.
  std::memcpy(jobRecord + CFAX_JOBRECORD_TEXT, u"AB", 4);
  ASSERT_EQ(CFax_GetJobHeaderSize(jobRecord), 31);
  BYTE out[64] = {};
  ASSERT_EQ(CFax_BuildJobHeader(jobRecord, out), 31);
  // "Ej", length 2, the text, floats 1, 0, 0, 1, 0, 0 (big-endian), 0.
  const BYTE expected[31] = {'E', 'j', 0, 2, 'A', 'B', 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0,
                             0,   0,   0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, 31), 0);
  EXPECT_EQ(CFax_GetJobHeaderSize(nullptr), -1);

  std::vector<BYTE> destination(FAXDEST_BYTES, 7);
  const DWORD printer = 0x01020304;
  const BYTE paper[3] = {9, 8, 7};
  const CFAXHEADERPARTS parts{jobRecord, sizeof jobRecord, &printer, sizeof printer, paper, sizeof paper};
  const int size = CFax_GetDestHeaderSize(destination.data(), &parts);
  // A 4-byte record head, four section heads of 4 bytes each, then the destination, job, printer
  // and paper data.
  ASSERT_EQ(size, 4 + 16 + static_cast<int>(FAXDEST_BYTES) + 702 + 4 + 3);
  std::vector<BYTE> header(static_cast<size_t>(size));
  ASSERT_EQ(CFax_BuildDestHeader(destination.data(), &parts, header.data()), size);
  EXPECT_EQ(header[3], 4);  // four sections
  EXPECT_EQ((header[6] << 8) | header[7], static_cast<int>(FAXDEST_BYTES));
  EXPECT_EQ(header[size - 1], 7);
  const CFAXHEADERPARTS missing{nullptr, 0, &printer, sizeof printer, paper, sizeof paper};
  // A missing part is reported differently by the two functions: the size query returns -1, the
  // builder 0 bytes written.
  EXPECT_EQ(CFax_GetDestHeaderSize(destination.data(), &missing), -1);
  EXPECT_EQ(CFax_BuildDestHeader(destination.data(), &missing, header.data()), 0);
}

}  // namespace
