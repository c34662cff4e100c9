/*
 * Exercises the descriptor-level file calls against real files, folders and a pipe, and the
 * process millisecond clock at the end. Tests that need a path make their own TempDir and assert
 * that it works first, so they share no state and may run in any order. A failing call is judged
 * by its -1 result together with errno, so errno has to be looked at before another call can
 * change it. pattern() supplies the bytes for the two large transfers.
 */
#include "platform/lowio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

std::vector<unsigned char> pattern(size_t n) {
  std::vector<unsigned char> v(n);
  // i * 7 alone repeats after 256 bytes; the i / 251 term shifts it, so a block read from the
  // wrong offset shows up. v[0] is 0, but v[256] is 1793 mod 256 = 1.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return v;
}

TEST(LowIo, RoundTripWithSeekTellAndStat) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string path = tmp / "data.bin";
  const auto data = pattern(100000);
  const time_t before = time(nullptr);

  int fd = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0) << errno;
  EXPECT_EQ(_write(fd, data.data(), data.size()), 100000);
  EXPECT_EQ(_telli64(fd), 100000);

  unsigned char buf[16];
  // The expected positions follow from each step: reading 5 bytes at 1000 leaves 1005, and 10 more
  // gives 1015. Three before the end of 100000 is 99997, so a 16-byte read gets bytes 99997 to
  // 99999, and the last lands in buf[2].
  EXPECT_EQ(_lseeki64(fd, 1000, SEEK_SET), 1000);
  EXPECT_EQ(_read(fd, buf, 5), 5);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + 5),
            std::vector<unsigned char>(data.begin() + 1000, data.begin() + 1005));
  EXPECT_EQ(_lseeki64(fd, 10, SEEK_CUR), 1015);
  EXPECT_EQ(_lseeki64(fd, -3, SEEK_END), 99997);
  EXPECT_EQ(_read(fd, buf, sizeof buf), 3);  // short count at the end of file
  EXPECT_EQ(buf[2], data[99999]);
  EXPECT_EQ(_read(fd, buf, sizeof buf), 0);

  // Offsets past 4 GiB, on a sparse file.
  const int64_t far = (int64_t{5} << 30) + 3;
  // far is 5368709123; cut to 32 bits it would be 1073741827, so a narrowed offset cannot pass.
  // The single byte written there makes the file far + 1 long.
  EXPECT_EQ(_lseeki64(fd, far, SEEK_SET), far);
  EXPECT_EQ(_write(fd, "x", 1), 1);
  EXPECT_EQ(_telli64(fd), far + 1);
  EXPECT_EQ(_close(fd), 0);

  struct _stat64 st;
  ASSERT_EQ(_stat64(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, far + 1);
  EXPECT_EQ(st.st_mode & _S_IFMT, static_cast<uint32_t>(_S_IFREG));
  EXPECT_GE(st.st_mtime, before - 2);  // file times may lag the clock a little

  fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  // The file is now over 5 GiB, so the buffer is sized by data and the read stops where the
  // pattern ends.
  std::vector<unsigned char> back(data.size());
  EXPECT_EQ(_read(fd, back.data(), back.size()), 100000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(_close(fd), 0);
}

TEST(LowIo, CreateTruncateAppendAndExclusive) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string path = tmp / "f.txt";
  int fd = _open(path.c_str(), _O_CREAT | _O_WRONLY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "abcdef", 6), 6);
  _close(fd);

  EXPECT_EQ(_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, _S_IWRITE), -1);
  EXPECT_EQ(errno, EEXIST);

  fd = _open(path.c_str(), _O_WRONLY | _O_APPEND);
  ASSERT_GE(fd, 0);
  // Append mode must override this seek: "gh" goes after "abcdef" and the size becomes 8. Written
  // at position 0 it would replace "ab" and leave 6.
  _lseeki64(fd, 0, SEEK_SET);
  EXPECT_EQ(_write(fd, "gh", 2), 2);
  _close(fd);
  struct _stat64 st;
  ASSERT_EQ(_stat64(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 8);

  fd = _open(path.c_str(), _O_WRONLY | _O_TRUNC);
  ASSERT_GE(fd, 0);
  _close(fd);
  ASSERT_EQ(_stat64(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST(LowIo, WithoutWritePermissionTheNewFileIsReadOnly) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  struct Case {
    const char* name;
    int pmode;
    bool writable;
  };
  // Each case has a file name of its own because pmode counts only when _open creates the file.
  // Leaving out _S_IREAD takes nothing away: "w" and "none" must still come out readable.
  for (const Case& c : {Case{"rw", _S_IREAD | _S_IWRITE, true}, Case{"w", _S_IWRITE, true},
                        Case{"r", _S_IREAD, false}, Case{"none", 0, false}}) {
    SCOPED_TRACE(c.name);
    int fd = _open((tmp / c.name).c_str(), _O_CREAT | _O_WRONLY, c.pmode);
    ASSERT_GE(fd, 0);
    _close(fd);
    struct _stat64 st;
    ASSERT_EQ(_stat64((tmp / c.name).c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & 0200) != 0, c.writable);
    EXPECT_NE(st.st_mode & _S_IREAD, 0u);
  }
}

TEST(LowIo, MissingFileFailsWithEnoent) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  // Cleared first, so that an ENOENT left by an earlier call cannot satisfy the check.
  errno = 0;
  EXPECT_EQ(_open((tmp / "missing").c_str(), _O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  struct _stat64 st;
  errno = 0;
  EXPECT_EQ(_stat64((tmp / "missing").c_str(), &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(LowIo, FolderCannotBeOpenedButCanBeStated) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  // A plain POSIX open() accepts a folder for reading, so _open itself has to refuse the first two
  // flag sets; EISDIR is expected whatever the access mode.
  for (int flags : {_O_RDONLY, _O_RDONLY | _O_NOINHERIT, _O_RDWR}) {
    SCOPED_TRACE(flags);
    errno = 0;
    EXPECT_EQ(_open(tmp.path().c_str(), flags), -1);
    EXPECT_EQ(errno, EISDIR);
  }
  struct _stat64 st;
  ASSERT_EQ(_stat64(tmp.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & _S_IFMT, static_cast<uint32_t>(_S_IFDIR));
}

TEST(LowIo, NoInheritSetsCloseOnExec) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string path = tmp / "f";
  // The first round creates the file and the second opens the existing one, which works because
  // _O_EXCL is not given.
  for (int extra : {0, _O_NOINHERIT}) {
    SCOPED_TRACE(extra);
    int fd = _open(path.c_str(), _O_CREAT | _O_RDWR | extra, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0, extra != 0);
    _close(fd);
  }
}

TEST(LowIo, BadArgumentsFailWithErrno) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string path = tmp / "f";
  const int fd = _open(path.c_str(), _O_CREAT | _O_RDWR, _S_IWRITE);
  ASSERT_GE(fd, 0);
  char c = 0;
  struct Case {
    const char* what;
    std::function<int64_t()> call;
    int error;
  };
  // The buffer and seek cases use a valid fd, so their EINVAL can come only from the other
  // argument. The lambdas refer to fd, path and c, so fd stays open until the loop is done.
  const Case cases[] = {
      {"null path", [] { return _open(nullptr, _O_RDONLY); }, EINVAL},
      {"unknown flag", [&] { return _open(path.c_str(), _O_RDONLY | O_DIRECTORY); }, EINVAL},
      {"bad access mode", [&] { return _open(path.c_str(), O_ACCMODE); }, EINVAL},
      {"null read buffer", [&] { return _read(fd, nullptr, 4); }, EINVAL},
      {"null write buffer", [&] { return _write(fd, nullptr, 4); }, EINVAL},
      {"bad origin", [&] { return _lseeki64(fd, 0, 7); }, EINVAL},
      {"negative position", [&] { return _lseeki64(fd, -1, SEEK_SET); }, EINVAL},
      {"null stat", [&] { return _stat64(path.c_str(), nullptr); }, EINVAL},
      {"bad read fd", [&] { return _read(-1, &c, 1); }, EBADF},
      {"bad write fd", [&] { return _write(-1, &c, 1); }, EBADF},
      {"bad tell fd", [] { return _telli64(-1); }, EBADF},
      {"bad close fd", [] { return _close(-1); }, EBADF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    errno = 0;
    EXPECT_EQ(k.call(), -1);
    EXPECT_EQ(errno, k.error);
  }
  _close(fd);
}

TEST(LowIo, ReadWaitsForTheWholeCount) {
  // More than a pipe holds, written in pieces: one read() cannot return it all.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const auto data = pattern(300000);
  // The writer needs its own thread: once the pipe is full a write blocks until the main thread
  // reads. Its 74 pieces are 73 of 4099 bytes and a last one of 773. Closing the write end is what
  // lets the reader finish.
  std::thread writer([&] {
    for (size_t at = 0; at < data.size(); at += 4099)
      _write(fds[1], data.data() + at, std::min<size_t>(4099, data.size() - at));
    _close(fds[1]);
  });
  // Ten bytes more than will ever come, so _read must go on until end of file and then return the
  // short count 300000. The spare bytes are cut off again before the comparison.
  std::vector<unsigned char> back(data.size() + 10);
  EXPECT_EQ(_read(fds[0], back.data(), back.size()), static_cast<ptrdiff_t>(data.size()));
  writer.join();
  back.resize(data.size());
  EXPECT_EQ(back, data);
  _close(fds[0]);
}

TEST(LowIo, ProcessClockNeverGoesBack) {
  int64_t last = pel_process_milliseconds();
  EXPECT_GE(last, 0);
  for (int i = 0; i < 1000; ++i) {
    int64_t now = pel_process_milliseconds();
    // Equal readings are fine, since many rounds fall within one millisecond.
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
