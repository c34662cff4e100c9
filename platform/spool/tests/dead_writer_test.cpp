// Jobs whose writing program was killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "spool_fixture.h"

namespace {

class DeadWriterTest : public SpoolTest {
 protected:
  // Starts a child that opens a document, writes `bytes` and then waits to be
  // killed; the job's id.
  DWORD start_writer(size_t bytes) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    child_ = fork();
    if (child_ == 0) {
      close(fds[0]);
      HANDLE h = nullptr;
      DWORD id = 0;
      if (OpenPrinterW(u"Plotter A", &h, nullptr)) {
        const std::u16string out = wide(dir_ / "out.bin");
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), const_cast<LPWSTR>(out.c_str()), const_cast<LPWSTR>(u"RAW")};
        id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
        std::string data = pattern(bytes, 3);
        DWORD written = 0;
        if (id && bytes && !WritePrinter(h, data.data(), static_cast<DWORD>(data.size()), &written)) id = 0;
      }
      if (write(fds[1], &id, sizeof id) != sizeof id) _exit(1);
      for (;;) pause();
    }
    close(fds[1]);
    DWORD id = 0;
    if (child_ < 0 || read(fds[0], &id, sizeof id) != sizeof id) id = 0;
    close(fds[0]);
    return id;
  }

  void kill_writer() {
    ASSERT_GT(child_, 0);
    ASSERT_EQ(kill(child_, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
  }

  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    SpoolTest::TearDown();
  }

  pid_t child_ = -1;
};

TEST_F(DeadWriterTest, AJobOfAKilledWriterIsSettledAtTheNextCall) {
  struct Case {
    const char* what;
    size_t bytes;
    bool kept;  // in error with its bytes; else removed
  };
  const Case cases[] = {
      {"killed before writing a byte", 0, false},
      {"killed after writing some bytes", 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD id = start_writer(c.bytes);
    ASSERT_NE(id, 0u);
    // A writer that is alive keeps its job as it is.
    auto live = pel::SpoolStore::job(id);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->status, uint32_t(JOB_STATUS_SPOOLING));
    ASSERT_NO_FATAL_FAILURE(kill_writer());

    auto list = pel::SpoolStore::jobs();
    auto it = std::find_if(list.begin(), list.end(), [&](const pel::SpoolJob& j) { return j.id == id; });
    ASSERT_EQ(it != list.end(), c.kept);
    EXPECT_EQ(std::filesystem::exists(pel::SpoolStore::job_bytes_path(id)), c.kept);
    if (c.kept) {
      EXPECT_EQ(it->status, uint32_t(JOB_STATUS_ERROR));
      EXPECT_EQ(it->status_text, "error: its program ended before the document did");
      EXPECT_EQ(it->size, c.bytes);
      // The user may drop it.
      EXPECT_TRUE(pel::SpoolStore::delete_job(id));
    }
  }
}

// A job written by a process that then reads it through GetJobW is also settled
// there, not only in the job list.
TEST_F(DeadWriterTest, GetJobSettlesTheJobToo) {
  const DWORD id = start_writer(100);
  ASSERT_NE(id, 0u);
  ASSERT_NO_FATAL_FAILURE(kill_writer());
  HANDLE h = open();
  BYTE buf[1024];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(h, id, 1, buf, sizeof buf, &needed));
  JOB_INFO_1W info;
  std::memcpy(&info, buf, sizeof info);
  EXPECT_EQ(info.Status, DWORD(JOB_STATUS_ERROR));
  EXPECT_EQ(narrow(info.pStatus), "error: its program ended before the document did");
  ClosePrinter(h);
}

}  // namespace
