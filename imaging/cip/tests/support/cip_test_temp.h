// Temporary folders of a test's own: made with mkdtemp under $TMPDIR (or
// /tmp) and removed with everything in them, so test programs that ctest runs
// side by side never share a file name.
#pragma once
#include <string>

namespace cip_test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "cip-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // A path inside the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A path named name in a folder of this process's own, made on first use and
// removed when the process ends.
std::string temp_file(const std::string& name);

}  // namespace cip_test
