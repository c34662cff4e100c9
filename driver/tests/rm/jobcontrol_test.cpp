/*
 * Drives the job control calls through whole documents and checks the state flags, counters and
 * owned objects they leave on the device record. JobDevice prepares that record, startDoc and page
 * replay the entry calls in their normal order, and its destructor cleans the job up. The expected
 * order is start, open, pages, end, cleanup; several tests leave it on purpose and expect -1
 * together with an unchanged or aborted job. The last tests check which files count as the user's
 * temporary files, and that the fax file is deleted only if it is one of them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "pesc_PDL.h"
#include "cCom.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "psmem.h"
#include "item_device.h"
#include "rm_env.h"

namespace {

// Stands for the printer handle; the job's output writes nothing here.
HANDLE const kPrinter = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5100));

// Converts at 18432 units to 254 tenths and rounds to the nearest unit. A width of 2100 is
// 152390.55 and becomes 152391.
LONG FormUnits(LONG tenths) { return std::lround(tenths * 18432.0 / 254.0); }

// A device record as the entry layer leaves it before a document: a plain
// simplex 1-up job with a fixed colour mode (no page recording).
struct JobDevice : ItemDevice {
  // The test's own items are set after the defaults, so they replace a default with the same id:
  // {295, 4} turns the 1-up job into a 4-up one.
  explicit JobDevice(const Items& items = {}) {
    pdev->printer = kPrinter;
    PassThru_InitState(&pdev->passThru, 0x1010501, 0, 0);
    set({{16, 1}, {295, 1}, {7, 1}, {270, 2}, {20, 254}, {5404, 0x1010501}});
    set(items);
    // The imageable area is made as large as the paper, so there are no margins, and the output
    // form is then an exact copy of the logical one.
    FORMGEOMETRY& f = pdev->logicalForm;
    f.imageableRight = f.paperWidth = FormUnits(2100);
    f.imageableBottom = f.paperHeight = FormUnits(2970);
    f.paperId = 9;
    pdev->outputForm = f;
  }
  // Also runs when a failed ASSERT leaves the test early. The record is a member of the base and
  // is therefore still alive here.
  ~JobDevice() { JCTL_CleanupJob(pdev.get()); }
  // DrvStartDoc's part.
  int startDoc() {
    // Both calls are made even if the first one fails. A -1 from either makes the combined result
    // -1, since OR keeps all its bits set.
    const int rc = JCTL_StartJob(pdev.get(), kPrinter);
    return rc | JCTL_OpenJob(pdev.get(), u"document", nullptr, 7);
  }
  // DrvStartPage and DrvSendPage with nothing drawn.
  int page() {
    // The send follows even a failed open, so the result alone does not tell which of the two
    // failed.
    const int rc = JCTL_OpenPage(pdev.get());
    return rc | JCTL_SendPage(pdev.get());
  }
};

TEST(JobControl, FailingFirstPageAbortsTheJob) {
  RmEnv env;
  JobDevice d;
  ASSERT_EQ(d.startDoc(), 0);
  // An orientation outside the list: the page set-up fails.
  d.set({{7, 3}});
  // The options were read while the orientation was still valid, so the job did start. The bad
  // value is noticed only now, and a failure on the first page takes the whole job down.
  EXPECT_EQ(JCTL_OpenPage(d.pdev.get()), -1);
  EXPECT_TRUE(d.pdev->jobState & JCTL_JOB_ABORTED);
  EXPECT_FALSE(d.pdev->jobState & (JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE));
  EXPECT_EQ(d.pdev->colorConv, nullptr);
  EXPECT_EQ(JCTL_SendPage(d.pdev.get()), -1);
  EXPECT_EQ(d.pdev->pageInSheet, 0);
}

TEST(JobControl, DocumentTable) {
  struct Case {
    const char* name;
    Items items;
    int pages;
    // pageInSheet runs on through the whole job, and sheetCount grows once for each started group
    // of N-up pages: 5 pages at 4-up give 5 and 2. In duplex each side counts, so 3 pages give 3,
    // and sideIndex stays 1 after an odd number of them.
    WORD sheetCount, pageInSheet, sideIndex;
  };
  const Case cases[] = {
      {"empty pages", {}, 3, 3, 3, 0},
      {"no pages", {}, 0, 0, 0, 0},
      {"4-up with 5 pages leaves a sheet for the job end", {{295, 4}}, 5, 2, 5, 0},
      {"2-up with 4 pages", {{295, 2}}, 4, 2, 4, 0},
      {"duplex with 3 pages", {{16, 2}}, 3, 3, 3, 1},
      {"duplex with 4 pages", {{16, 2}}, 4, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RmEnv env;
    // Taken before the device exists and compared after the inner block has destroyed it, so
    // anything the job did not free shows as a difference.
    const LONG live = psmem_GetLiveCount();
    {
      JobDevice d(c.items);
      ASSERT_EQ(d.startDoc(), 0);
      EXPECT_EQ(d.pdev->jobState, JCTL_JOB_OPEN);
      EXPECT_NE(d.pdev->colorConv, nullptr);
      EXPECT_NE(d.pdev->jobData, nullptr);
      EXPECT_EQ(std::u16string(d.pdev->docName), u"document");
      for (int k = 0; k < c.pages; ++k) ASSERT_EQ(d.page(), 0) << k;
      if (c.pages) {
        // A part-filled sheet keeps its physical page open. With 5 pages at 4-up, 5 % 4 is 1 and
        // the flag is expected; with 4 pages at 2-up the remainder is 0 and it is not.
        const DWORD leftover = c.pageInSheet % d.pdev->jobOptions.nUp ? JCTL_PHYSICAL_PAGE : 0;
        EXPECT_EQ(d.pdev->jobState, JCTL_JOB_OPEN | JCTL_JOB_FIRST_PAGE | leftover);
      }
      // Ending the job also closes a part-filled sheet, which is why the 4-up row reaches its
      // second sheet only here.
      EXPECT_EQ(JCTL_EndJob(d.pdev.get()), 0);
      EXPECT_EQ(d.pdev->sheetCount, c.sheetCount);
      EXPECT_EQ(d.pdev->pageInSheet, c.pageInSheet);
      EXPECT_EQ(d.pdev->sideIndex, c.sideIndex);
      EXPECT_EQ(d.pdev->logIndex, 0);
      EXPECT_EQ(d.pdev->jobState, 0u);
      EXPECT_EQ(d.pdev->colorConv, nullptr);
      EXPECT_EQ(d.pdev->colorJudgeResult, nullptr);
      EXPECT_EQ(d.pdev->imageLink, nullptr);
      // A later event on the closed job fails.
      EXPECT_EQ(JCTL_OpenPage(d.pdev.get()), -1);
      EXPECT_EQ(JCTL_CleanupJob(d.pdev.get()), 0);
      EXPECT_EQ(d.pdev->jobData, nullptr);
    }
    EXPECT_EQ(psmem_GetLiveCount(), live);
  }
}

// A part-filled N-up sheet whose colour is judged is recorded until its
// end: ending the left pages closes it, so that the job's delivery reaches
// the printer channel rather than the recording, and the job end finds
// nothing left to end.
TEST(JobControl, LeftSheetEndsBeforeTheDelivery) {
  RmEnv env;
  // Item 270 replaces the fixed colour mode of the default job, which is what makes the sheet be
  // recorded.
  JobDevice d({{295, 4}, {270, 0}});
  ASSERT_EQ(d.startDoc(), 0);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(d.page(), 0) << k;
  EXPECT_NE(d.pdev->jobState & JCTL_PHYSICAL_PAGE, 0u);
  EXPECT_EQ(d.pdev->jobData->state, JOBDATA_RECORDING);
  EXPECT_EQ(JCTL_EndLeftPages(d.pdev.get()), 0);
  EXPECT_EQ(d.pdev->jobState & (JCTL_PHYSICAL_PAGE | JCTL_LOGICAL_PAGE), 0u);
  EXPECT_EQ(d.pdev->recState & 0x1, 0u);
  EXPECT_EQ(d.pdev->jobData->state, JOBDATA_SPOOLER);
  EXPECT_EQ(d.pdev->sheetCount, 1);
  EXPECT_EQ(d.pdev->pageInSheet, 3);
  // With no page left open the call succeeds and changes nothing, and the job end after it does
  // not count the sheet a second time.
  EXPECT_EQ(JCTL_EndLeftPages(d.pdev.get()), 0);
  EXPECT_EQ(JCTL_EndJob(d.pdev.get()), 0);
  EXPECT_EQ(d.pdev->sheetCount, 1);
}

TEST(JobControl, FailedStartDocRefusesPages) {
  RmEnv env;
  // Duplex 4 is no valid value: the job options cannot be read.
  JobDevice d({{16, 4}});
  // The failed start leaves no state flags behind, and that alone must make every later call
  // refuse. The page counter shows that no refused call counted a page.
  EXPECT_EQ(JCTL_StartJob(d.pdev.get(), kPrinter), -1);
  EXPECT_EQ(d.pdev->jobState, 0u);
  EXPECT_EQ(JCTL_OpenPage(d.pdev.get()), -1);
  EXPECT_EQ(JCTL_StartPage(d.pdev.get()), -1);
  EXPECT_EQ(JCTL_SendPage(d.pdev.get()), -1);
  EXPECT_EQ(JCTL_EnsurePage(d.pdev.get()), -1);
  EXPECT_EQ(JCTL_EndJob(d.pdev.get()), -1);
  EXPECT_EQ(d.pdev->pageInSheet, 0);
}

TEST(JobControl, SecondPageOpenFailsAndKeepsTheJob) {
  RmEnv env;
  JobDevice d;
  ASSERT_EQ(d.startDoc(), 0);
  ASSERT_EQ(JCTL_OpenPage(d.pdev.get()), 0);
  // Unlike a failing first page, opening a page twice does not abort: the open page stays and can
  // still be sent.
  EXPECT_EQ(JCTL_OpenPage(d.pdev.get()), -1);
  EXPECT_EQ(d.pdev->jobState & JCTL_JOB_ABORTED, 0u);
  EXPECT_EQ(JCTL_SendPage(d.pdev.get()), 0);
  // A page end without a page start still counts a page.
  EXPECT_EQ(JCTL_SendPage(d.pdev.get()), 0);
  EXPECT_EQ(d.pdev->pageInSheet, 2);
  EXPECT_EQ(JCTL_EndJob(d.pdev.get()), 0);
}

TEST(JobControl, AbortRefusesLaterEventsUntilCleanup) {
  RmEnv env;
  const LONG live = psmem_GetLiveCount();
  {
    JobDevice d;
    ASSERT_EQ(d.startDoc(), 0);
    ASSERT_EQ(JCTL_OpenPage(d.pdev.get()), 0);
    EXPECT_EQ(JCTL_AbortJob(d.pdev.get()), 0);
    // The abort drops the open and first page flags but leaves the page flags as they were. They
    // go only with the cleanup, which brings the state to 0 and makes the record usable for a new
    // job.
    EXPECT_EQ(d.pdev->jobState, JCTL_JOB_ABORTED | JCTL_PHYSICAL_PAGE | JCTL_LOGICAL_PAGE);
    EXPECT_EQ(d.pdev->colorConv, nullptr);
    EXPECT_EQ(JCTL_AbortJob(d.pdev.get()), -1);
    EXPECT_EQ(JCTL_OpenJob(d.pdev.get(), u"again", nullptr, 7), -1);
    EXPECT_EQ(JCTL_SendPage(d.pdev.get()), -1);
    EXPECT_EQ(JCTL_EndJob(d.pdev.get()), -1);
    EXPECT_EQ(d.pdev->pageInSheet, 0);
    EXPECT_EQ(JCTL_CleanupJob(d.pdev.get()), 0);
    EXPECT_EQ(d.pdev->jobState, 0u);
    EXPECT_EQ(d.pdev->outputPrinter, nullptr);
    // A new job runs on the same record.
    ASSERT_EQ(d.startDoc(), 0);
    EXPECT_EQ(d.page(), 0);
    EXPECT_EQ(JCTL_EndJob(d.pdev.get()), 0);
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(JobControl, ResetDuringTheJobReadsThePageAgain) {
  RmEnv env;
  JobDevice old;
  ASSERT_EQ(old.startDoc(), 0);
  ASSERT_EQ(old.page(), 0);
  // The new record carries the job: the geometry is read at the next page.
  JobDevice next;
  next.pdev->jobState = old.pdev->jobState;
  next.pdev->jobOptions = old.pdev->jobOptions;
  next.pdev->outOptions = old.pdev->outOptions;
  // The job data is swapped and not copied, so each pointer stays in one record only and the two
  // destructors cannot free the same object.
  std::swap(next.pdev->jobData, old.pdev->jobData);
  ASSERT_EQ(JobData_MarkCarried(next.pdev.get(), old.pdev.get()), 0);
  EXPECT_TRUE(next.pdev->jobState & JCTL_RESET_IN_JOB);
  // A width unlike the old one, so that 4200 in the output options proves the geometry was read
  // again and not carried over.
  next.pdev->logicalForm.imageableRight = next.pdev->logicalForm.paperWidth = FormUnits(4200);
  ASSERT_EQ(JCTL_OpenPage(next.pdev.get()), 0);
  EXPECT_EQ(next.pdev->outOptions.page.paperWidth, 4200);
  ASSERT_EQ(JCTL_SendPage(next.pdev.get()), 0);
  // The mark lasts for one page: once that page is sent, later pages use the geometry already
  // read.
  EXPECT_FALSE(next.pdev->jobState & JCTL_RESET_IN_JOB);
  // Not while a page is open.
  ASSERT_EQ(JCTL_OpenPage(next.pdev.get()), 0);
  EXPECT_EQ(JobData_MarkCarried(next.pdev.get(), old.pdev.get()), -1);
  EXPECT_EQ(JCTL_EndJob(next.pdev.get()), 0);
  EXPECT_EQ(next.pdev->pageInSheet, 2);  // the job end closed the open page
}

TEST(JobControl, AnnotationModeNeedsAnOpenSheetAndAnAnnotationJob) {
  RmEnv env;
  JobDevice d;
  EXPECT_EQ(JCTL_SetAnnotationMode(d.pdev.get(), 1, 1), -1);
  ASSERT_EQ(d.startDoc(), 0);
  ASSERT_EQ(JCTL_OpenPage(d.pdev.get()), 0);
  // A job and a page are open now, but the job is not marked for annotations, so the call still
  // fails and labelDrawing stays 0. Once perPageAnnotation is set below, the same page accepts it.
  EXPECT_EQ(JCTL_SetAnnotationMode(d.pdev.get(), 1, 1), -1);
  EXPECT_EQ(d.pdev->labelDrawing, 0);
  d.pdev->jobOptions.perPageAnnotation = 1;
  d.pdev->annotationDrawing = 0;
  EXPECT_EQ(JCTL_SetAnnotationMode(d.pdev.get(), 1, 5), 0);
  EXPECT_EQ(d.pdev->labelDrawing, 1);
  EXPECT_EQ(JCTL_SetAnnotationMode(d.pdev.get(), 0, 0), 0);
  EXPECT_EQ(JCTL_SendPage(d.pdev.get()), 0);
  EXPECT_EQ(JCTL_EndJob(d.pdev.get()), 0);
}

TEST(JobControl, JobStartChoosesTheFontNameGroups) {
  RmEnv env;
  // The mode is 0 only when bit 4096 is set and bit 2048 is not. Higher bits do not matter:
  // 0x30000 | 4096 still gives 0, while 4096 | 2048 gives 1.
  const std::pair<DWORD, LONG> cases[] = {{0, 1}, {4096, 0}, {4096 | 2048, 1}, {2048, 1}, {0x30000 | 4096, 0}};
  for (const auto& [start, mode] : cases) {
    JobDevice d;
    d.pdev->jobStartValue = start;
    ASSERT_EQ(JCTL_StartJob(d.pdev.get(), kPrinter), 0);
    // The getter takes no device, so the mode belongs to the process and holds what the latest job
    // start chose.
    EXPECT_EQ(JCTL_GetFontNameGroupMode(), mode) << start;
  }
}

TEST(JobControl, TraceLine) {
  PDEV pdev{};
  // A null text has to be accepted; the call is made only to show that it returns.
  JCTL_Trace(&pdev, nullptr, 1);
  EXPECT_EQ(JCTL_FormatTrace(&pdev, "EndPage of Logical", 0), "\"EndPage of Logical\"");
  const std::string timed = JCTL_FormatTrace(&pdev, "StartPage", 2);
  EXPECT_EQ(timed.substr(0, 2), "\"[");
  EXPECT_NE(timed.find("ms]StartPage\""), std::string::npos) << timed;
  // sizeof covers the terminating zero as well, so the name ends correctly in the record.
  std::memcpy(pdev.docName, u"doc", sizeof u"doc");
  // The length adds up as the opening quote, 21 for the time stamp, 5 for "[doc]", 2 for the empty
  // port, then the text and the closing quote: 31. The stamp starts at index 1, so the comma after
  // the year is at 6 and the document at 22.
  const std::string full = JCTL_FormatTrace(&pdev, "x", 4);
  // "[yyyy,mm/dd,hh:mm:ss]" then the document and (none here) the port.
  ASSERT_EQ(full.size(), 1 + 21 + 5 + 2 + 2u) << full;
  EXPECT_EQ(full[6], ',');
  EXPECT_EQ(full.substr(22), "[doc][]x\"");
}

TEST(JobControl, JobStartSetsUpThePageRecord) {
  RmEnv env;
  JobDevice d({{1326, 1}, {4625, 2829}});
  ASSERT_EQ(JCTL_StartJob(d.pdev.get(), kPrinter), 0);
  TIFFPAGEINFO* pi = CtrlBnd_GetPageInfo(d.pdev->jobData);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->planeMode, 1);
  EXPECT_EQ(pi->outputDpi, 600);
  EXPECT_EQ(pi->xScale, 1000);
  EXPECT_EQ(pi->listCount, 1u);
  EXPECT_EQ(pi->colorList[8], -1);
  EXPECT_EQ(pi->drawState[3], 0xFFFFFFFFu);
  EXPECT_EQ(pi->item277, 10u);
  EXPECT_EQ(pi->whitePatternAnd, 1u);
  EXPECT_EQ(pi->densityTable, nullptr);
  EXPECT_EQ(CtrlBnd_JobColourMode(d.pdev.get()), 2);
}

class TempFiles : public ::testing::Test {
 protected:
  // The user's temporary folder, without its last separator.
  std::string temp() {
    WCHAR path[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, path);
    std::string utf8;
    pel::utf16_to_utf8(path, utf8);
    // GetTempPathW returns the folder with a separator at its end, and the paths built from it
    // below add their own.
    if (!utf8.empty()) utf8.pop_back();
    return utf8;
  }
  std::u16string wide(const std::string& s) {
    std::u16string w;
    pel::utf8_to_utf16(s, w);
    return w;
  }
  RmEnv env_;
};

// The path is judged by where it leads. Parent parts that come back into the folder are accepted,
// while those that leave it, a link to an outside file and a file reached through a linked folder
// are refused. Folders, missing files and an empty name are refused too.
TEST_F(TempFiles, OnlyRegularFilesInTheUsersTemporaryFolder) {
  const std::string inside = temp() + "/VELLGDI";
  std::filesystem::create_directories(inside);
  const std::string file = inside + "/job.dat";
  std::ofstream(file) << "x";
  const std::string outsideFile = env_.outside() + "/other.dat";
  std::ofstream(outsideFile) << "x";
  ASSERT_EQ(symlink(outsideFile.c_str(), (temp() + "/link.dat").c_str()), 0);
  ASSERT_EQ(symlink(env_.outside().c_str(), (temp() + "/dirlink").c_str()), 0);
  const std::pair<std::string, int> cases[] = {
      {file, 1},
      {temp() + "/VELLGDI/../VELLGDI/job.dat", 1},
      {outsideFile, 0},
      {temp() + "/../../root/" + std::filesystem::path(outsideFile).filename().string(), 0},
      {temp() + "/link.dat", 0},
      {temp() + "/dirlink/other.dat", 0},
      {inside, 0},
      {inside + "/missing.dat", 0},
      {"", 0},
  };
  // The wide string is a temporary, which lives until the end of the whole expression and so
  // outlasts the call that reads it.
  for (const auto& [path, expected] : cases) EXPECT_EQ(cCom_IsUserTempFile(wide(path).c_str()), expected) << path;
}

TEST_F(TempFiles, FaxFileIsDeletedOnlyThere) {
  const std::string inside = temp() + "/fax375.dat";
  std::ofstream(inside) << "x";
  const std::string outsideFile = env_.outside() + "/keep.dat";
  std::ofstream(outsideFile) << "x";
  JobDevice d;
  EXPECT_EQ(JCTL_DeleteFaxFile(d.pdev.get()), 0);  // none named
  d.setText(375, wide(outsideFile));
  // A file outside the folder is refused and left in place, and the same setting makes
  // JCTL_ReadNonDevSettings fail. Having no file named at all, as above, counts as success.
  EXPECT_EQ(JCTL_DeleteFaxFile(d.pdev.get()), -1);
  EXPECT_TRUE(std::filesystem::exists(outsideFile));
  EXPECT_EQ(JCTL_ReadNonDevSettings(d.pdev.get()), -1);
  d.setText(375, wide(inside));
  EXPECT_EQ(JCTL_DeleteFaxFile(d.pdev.get()), 0);
  EXPECT_FALSE(std::filesystem::exists(inside));
}

}  // namespace
