/*
 * Makes a uniquely named folder on construction and deletes it on destruction; if creation fails
 * the path stays empty, which ok() reports and the destructor checks before removing anything.
 */
#include "support/cip_test_temp.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace cip_test {

TempDir::TempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string temp_file(const std::string& name) {
  static const TempDir folder("cip-test");
  if (!folder.ok()) throw std::runtime_error("cannot make a temporary folder");
  return folder.file(name);
}

}  // namespace cip_test
