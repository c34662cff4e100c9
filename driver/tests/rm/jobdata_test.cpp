/*
 * Checks the job data channel, which gathers written bytes in a buffer and passes them on to the
 * spooler, to a mirror file as well, or into a spool file while a page is recorded, depending on
 * its state. The ChannelTest cases print to a file port, so what was sent can be compared byte for
 * byte. The other cases work without a real printer; where they force a state by hand, they set it
 * back to closed before JobData_Free. Wrapped spooler calls count the closing steps and can make
 * the first one fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>

#include "JOBDATA.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "platform/winmsgbox.h"
#include "prompt_hook.h"
#include "rm_env.h"

// The spooler calls of the raw-job close, counted and made to fail on demand.
namespace {
// Global, so it also affects the fixture's own EndDocPrinter calls and must be switched off again
// right after the call under test.
bool g_failEndDoc = false;
int g_endDocs = 0, g_closes = 0;
}  // namespace
extern "C" BOOL __real_EndDocPrinter(HANDLE h);
extern "C" BOOL __real_ClosePrinter(HANDLE h);
// A call made to fail is counted but never reaches the spooler. ClosePrinter below has no such
// switch, so handles are still released.
extern "C" BOOL __wrap_EndDocPrinter(HANDLE h) {
  ++g_endDocs;
  if (g_failEndDoc) return FALSE;
  return __real_EndDocPrinter(h);
}
extern "C" BOOL __wrap_ClosePrinter(HANDLE h) {
  ++g_closes;
  return __real_ClosePrinter(h);
}

namespace {

// A file that cannot be opened gives an empty string, so a missing output shows up as a difference
// and not as an error of its own.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The seed is fixed, so each run gets the same bytes, starting with 204. The top byte is taken
// because the low bits of such a generator repeat after a short period. Zero bytes can occur, so
// lengths have to be passed along and not measured.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 7;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// A printer on the stand-in spooler's FILE: port; each job goes to a file.
class ChannelTest : public ::testing::Test {
 protected:
  // The steps build on each other: the driver files must exist before the driver is added, the
  // driver before its printer, and the printer before it is opened and a document started. A
  // failed ASSERT here skips the test body but not TearDown, which is why that checks both
  // pointers.
  void SetUp() override {
    const char* root = getenv("PEL_ROOT");
    ASSERT_TRUE(root);
    dir = std::filesystem::path(root).parent_path().string();
    const std::string src = dir + "/driver-src";
    std::filesystem::create_directories(src);
    for (const char* f : {"pelrender.so", "pelui.so", "model.dat"}) std::ofstream(src + "/" + f) << f;
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrender.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    pel::SpoolPrinter p;
    p.name = "Plotter";
    p.driver = "PEL Wide";
    p.port = "FILE:";
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    ASSERT_TRUE(OpenPrinterW(u"Plotter", &printer, nullptr));
    output = dir + "/job.out";
    // Widens byte by byte, which is right only for plain ASCII paths.
    std::u16string out(output.begin(), output.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), out.data(), const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
    jd = JobData_Create(nullptr);
    ASSERT_NE(jd, nullptr);
  }
  void TearDown() override {
    if (jd) JobData_Free(jd);
    if (printer) {
      EndDocPrinter(printer);
      ClosePrinter(printer);
    }
  }
  // Ends the spooler job; its bytes as the port wrote them.
  std::string finish() {
    EXPECT_TRUE(EndDocPrinter(printer));
    EXPECT_TRUE(ClosePrinter(printer));
    // Keeps TearDown from ending and closing the same handle again.
    printer = nullptr;
    return contents(output);
  }

  RmEnv env;
  std::string dir, output;
  HANDLE printer = nullptr;
  JOBDATA* jd = nullptr;
};

TEST_F(ChannelTest, FullBufferStaysThenFlushesAndSendsDirectly) {
  const std::string bytes = pattern(2049);
  ASSERT_EQ(JobData_OpenOwn(jd, printer), 0);
  EXPECT_EQ(jd->state, JOBDATA_SPOOLER);
  // A write that exactly fills the 2048 byte buffer is kept, and nothing is sent yet. The next
  // byte finds no room: the buffer goes out, the byte follows directly, and buffered drops to 0.
  EXPECT_EQ(JobData_Write(jd, 2048, bytes.data()), 2048);
  EXPECT_EQ(jd->buffered, 2048u);
  EXPECT_EQ(JobData_Write(jd, 1, bytes.data() + 2048), 1);
  EXPECT_EQ(jd->buffered, 0u);
  EXPECT_EQ(JobData_CloseOwn(jd), 0);
  EXPECT_EQ(jd->state, JOBDATA_CLOSED);
  EXPECT_EQ(JobData_CloseOwn(jd), -1);
  EXPECT_EQ(finish(), bytes);
}

TEST_F(ChannelTest, MirrorReceivesEverySentByteInOrder) {
  JobData_OpenOwn(jd, printer);
  const std::string mirror = dir + "/mirror.out";
  const std::u16string wmirror(mirror.begin(), mirror.end());
  ASSERT_EQ(JobData_OpenMirror(jd, wmirror.c_str()), 0);
  EXPECT_EQ(jd->state, JOBDATA_SPOOLER_AND_MIRROR);
  const std::string bytes = pattern(9000);
  size_t at = 0;
  // The sizes cover the buffer's edges: 2010 bytes leave no room for 100 more, 3000 is larger than
  // the whole buffer, and 1 + 2047 fill it exactly, so the last bytes go out only at the close.
  // Together they make 7158 of the 9000 bytes.
  for (size_t piece : {10u, 2000u, 100u, 3000u, 1u, 2047u}) {
    ASSERT_EQ(JobData_Write(jd, static_cast<DWORD>(piece), bytes.data() + at), static_cast<int>(piece));
    at += piece;
  }
  EXPECT_EQ(JobData_SetState(jd, JOBDATA_SPOOLER), -1);  // refused from state 4
  EXPECT_EQ(jd->state, JOBDATA_SPOOLER_AND_MIRROR);
  EXPECT_EQ(JobData_CloseOwn(jd), 0);
  EXPECT_EQ(JobData_LeaveMirror(jd), -1);  // already closed, but the mirror file is let go
  const std::string sent = finish();
  EXPECT_EQ(sent, bytes.substr(0, at));
  // cmp exits with 0 only when both files are the same, so the mirror must match the port's output
  // in order and length.
  EXPECT_EQ(std::system(("cmp -s '" + output + "' '" + mirror + "'").c_str()), 0);
}

TEST_F(ChannelTest, RawJobIsClosedEvenWhenItsEndFails) {
  struct Case {
    bool failEndDoc;
    int result;
    bool keepsHandle;
  } cases[] = {{false, 0, false}, {true, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failEndDoc);
    ASSERT_EQ(JobData_OpenRawJob(jd, printer, u"second pass"), 0);
    ASSERT_NE(jd->printer, printer);
    EXPECT_EQ(jd->state, JOBDATA_SPOOLER);
    EXPECT_EQ(JobData_Write(jd, 9, "raw bytes"), 9);
    // Cleared just before the close, so that only the calls made by JobData_CloseRawJob are
    // counted.
    g_endDocs = g_closes = 0;
    g_failEndDoc = c.failEndDoc;
    EXPECT_EQ(JobData_CloseRawJob(jd), c.result);
    g_failEndDoc = false;
    EXPECT_EQ(g_endDocs, 1);
    // The handle is closed once even after EndDocPrinter has failed; without that the failing row
    // would leave it open. The failure itself is still reported as -1.
    EXPECT_EQ(g_closes, 1);
    EXPECT_EQ(jd->printer != nullptr, c.keepsHandle);
    EXPECT_EQ(jd->state, c.keepsHandle ? JOBDATA_SPOOLER : JOBDATA_CLOSED);
    jd->printer = nullptr;  // already closed: the next open replaces it
    jd->state = JOBDATA_CLOSED;
  }
  EXPECT_EQ(JobData_OpenRawJob(jd, nullptr, u"x"), -1);
}

TEST(Channel, ClosedChannelBuffersThenFailsItsFlush) {
  RmEnv env;
  JOBDATA* jd = JobData_Create(nullptr);
  ASSERT_NE(jd, nullptr);
  // Five bytes fit into the buffer, so the write succeeds although nothing is open. The flush is
  // the first to notice, and it empties the buffer even though it fails, so those bytes are
  // dropped.
  EXPECT_EQ(JobData_Write(jd, 5, "short"), 5);
  EXPECT_EQ(JobData_Flush(jd), -1);
  EXPECT_EQ(jd->buffered, 0u);
  // A null pointer is accepted only together with a length of 0.
  EXPECT_EQ(JobData_Write(jd, 0, nullptr), 0);
  EXPECT_EQ(JobData_Write(jd, 1, nullptr), -1);
  EXPECT_EQ(JobData_OpenOwn(jd, nullptr), -1);
  EXPECT_EQ(jd->state, JOBDATA_CLOSED);
  EXPECT_EQ(JobData_Discard(jd, 3, "abc"), -1);
  EXPECT_EQ(JobData_Free(jd), 0);
  EXPECT_EQ(JobData_Write(nullptr, 1, "x"), -1);
}

TEST(Channel, PageDirectoryAcceptsOnlyTheNextPage) {
  RmEnv env;
  JOBDATA* jd = JobData_Create(nullptr);
  ASSERT_NE(jd, nullptr);
  jd->state = JOBDATA_SPOOLER;
  // Not a real handle, so it must be cleared again before JobData_Free at the end.
  jd->printer = reinterpret_cast<HANDLE>(1);  // never written to: every page is recorded
  // The directory starts at page 5, so page 5 has index 0 and page 6 index 1.
  ASSERT_EQ(JobData_BeginDirectory(jd, 5, 1), 0);
  struct Step {
    // Pages must follow each other without a gap. Page 8 is refused while 7 is still open, and 9
    // is refused after 7 has ended because 8 would be next.
    WORD page;
    int begin;
    const char* bytes;
  } steps[] = {{5, 0, "page five"}, {6, 0, "page six"}, {7, 0, "seven"}, {9, -1, nullptr}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page);
    EXPECT_EQ(JobData_BeginPage(jd, s.page), s.begin);
    if (s.begin != 0) continue;
    EXPECT_EQ(jd->state, JOBDATA_RECORDING);
    EXPECT_EQ(JobData_Write(jd, static_cast<DWORD>(strlen(s.bytes)), s.bytes), static_cast<int>(strlen(s.bytes)));
    if (s.page == 7) {
      EXPECT_EQ(JobData_BeginPage(jd, 8), -1);  // page 7 is still open
      EXPECT_EQ(JobData_EndPage(jd), 0);
    } else {
      EXPECT_EQ(JobData_EndPage(jd), 0);
    }
    EXPECT_EQ(jd->state, JOBDATA_SPOOLER);
  }
  EXPECT_EQ(jd->pageCount, 3);
  // Each page's bytes lie in the spool file between its offsets.
  PAGEOFFSETRECORD rec{};
  ASSERT_EQ(VarArray_Get(&jd->offsets, 1, &rec), 0);
  // The end offset is exclusive, so the length is a plain difference: 8 bytes for "page six".
  std::string page(rec.end - rec.start, '\0');
  ASSERT_EQ(JobOut_SeekSpoolFile(&jd->spool, static_cast<LONG>(rec.start)), static_cast<int>(rec.start));
  ASSERT_EQ(JobOut_ReadSpoolFile(&jd->spool, page.data(), static_cast<DWORD>(page.size())),
            static_cast<int>(page.size()));
  EXPECT_EQ(page, "page six");
  EXPECT_EQ(rec.chain, -1);
  PAGEENTRY entry{};
  entry.value = 42;
  EXPECT_EQ(JobData_WriteEntry(jd, 6, sizeof entry, &entry), 0);
  // Page 4 lies before the directory's first page. The write after it fails for its size: an entry
  // is taken only at its full length, and one byte less is refused.
  EXPECT_EQ(JobData_WriteEntry(jd, 4, sizeof entry, &entry), -1);
  EXPECT_EQ(JobData_WriteEntry(jd, 6, sizeof entry - 1, &entry), -1);
  PAGEENTRY back{};
  EXPECT_EQ(JobData_ReadEntry(jd, 6, sizeof back, &back), 0);
  EXPECT_EQ(back.value, 42);
  EXPECT_EQ(JobData_EndDirectory(jd), 0);
  jd->printer = nullptr;
  jd->state = JOBDATA_CLOSED;
  EXPECT_EQ(JobData_Free(jd), 0);
}

TEST(Channel, StoreInFolderRefusals) {
  RmEnv env;
  const std::string base = std::filesystem::path(getenv("PEL_ROOT")).parent_path().string();
  std::filesystem::create_directories(base + "/store");
  // Target of the link placed in the way below. Its text must be the same at the end, which shows
  // that nothing was written through the link.
  std::ofstream(base + "/elsewhere") << "keep";
  std::filesystem::create_symlink(base + "/elsewhere", base + "/store/linked.qfd");
  std::filesystem::create_directories(base + "/store/dir.qfd");
  struct Case {
    const char* name;
    std::string folder, file;
    // The answer the prompt would get. Rows that expect no prompt carry IDCANCEL, so one shown by
    // mistake would also turn their result into -1. With IDOK the job goes on without a stored
    // copy: the result is 0 and nothing is mirrored.
    int answer;
    int result;
    int prompts;
    bool mirrored;
  } cases[] = {
      {"new folder", base + "/newstore", "job1", IDCANCEL, 0, 0, true},
      {"new folder in a missing one", base + "/a/b", "job1", IDOK, 0, 1, false},
      {"existing folder with a backslash", base + "\\store\\", "job2", IDCANCEL, 0, 0, true},
      {"relative folder, OK", "rel/store", "job", IDOK, 0, 1, false},
      {"relative folder, Cancel", "rel/store", "job", IDCANCEL, -1, 1, false},
      {"parent part", base + "/store/../store", "job", IDOK, 0, 1, false},
      {"name with a path", base + "/store", "../job", IDOK, 0, 1, false},
      {"name with a backslash", base + "/store", "a\\b", IDOK, 0, 1, false},
      {"a link in the way", base + "/store", "linked", IDCANCEL, 0, 0, false},
      {"a folder in the way", base + "/store", "dir", IDCANCEL, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JOBDATA* jd = JobData_Create(nullptr);
    ASSERT_NE(jd, nullptr);
    // Forced by hand with no printer behind it, which works because no data is written here. It is
    // set back to closed before the free.
    jd->state = JOBDATA_SPOOLER;
    g_prompts = 0;
    // The lambda refers to the current row, so it must not outlive the loop and is cleared after
    // it.
    g_answer = [&] { return c.answer; };
    const std::u16string folder(c.folder.begin(), c.folder.end()), file(c.file.begin(), c.file.end());
    EXPECT_EQ(JobData_StoreInFolder(jd, folder.c_str(), file.c_str()), c.result);
    EXPECT_EQ(g_prompts, c.prompts);
    EXPECT_EQ(jd->state == JOBDATA_SPOOLER_AND_MIRROR, c.mirrored);
    jd->state = JOBDATA_CLOSED;
    JobData_Free(jd);
  }
  g_answer = nullptr;
  // The file name given is stored with .qfd added.
  EXPECT_TRUE(std::filesystem::exists(base + "/newstore/job1.qfd"));
  EXPECT_TRUE(std::filesystem::exists(base + "/store/job2.qfd"));
  EXPECT_TRUE(std::filesystem::is_symlink(base + "/store/linked.qfd"));
  EXPECT_EQ(contents(base + "/elsewhere"), "keep");
  // A relative folder would have appeared in the working directory, even in the row where the
  // prompt was answered with OK.
  EXPECT_FALSE(std::filesystem::exists("rel"));
}

}  // namespace
