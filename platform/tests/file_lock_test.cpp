#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "temp_dir.h"

namespace {

// Whether another open of `path` could take the lock now; flock locks
// belong to the open file, so a second open in this process competes.
bool lock_free(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST(FileLock, HeldForTheScopeOnly) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "lock";
  {
    pel::FileLock lock(path, 0640);
    ASSERT_TRUE(lock.ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0640u, 0u);
    EXPECT_FALSE(lock_free(path));
  }
  EXPECT_TRUE(lock_free(path));
}

// A link planted at the lock's name must not make us create or lock the
// file it points at.
TEST(FileLock, RefusesALink) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string target = dir / "elsewhere";
  const std::string path = dir / "lock";
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  pel::FileLock lock(path, 0600);
  EXPECT_FALSE(lock.ok());
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

}  // namespace
