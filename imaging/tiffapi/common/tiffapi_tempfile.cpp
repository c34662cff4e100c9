/*
 * Ties a temporary file's life to an object: a non-empty path_ means the file is owned and gets
 * deleted. replace and release end that ownership by clearing path_.
 */
#include "tiffapi_tempfile.h"

#include <cstring>
#include <utility>

#include "platform/winfile.h"

namespace tiffapi {

TempFile::~TempFile() { remove(); }

// A moved-from string may still hold text, so it is cleared; otherwise both objects would delete
// the same file.
TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

bool TempFile::create(const char* folder, const char* prefix) {
  remove();
  if (!path_ok(folder) || !prefix) return false;
  char name[MAX_PATH];
  // With 0 as the number, the call picks an unused name and creates the file.
  if (GetTempFileNameA(folder, prefix, 0, name) == 0) return false;
  path_ = name;
  return true;
}

bool TempFile::replace(const char* target) {
  if (path_.empty() || !path_ok(target)) return false;
  if (!MoveFileExA(path_.c_str(), target, MOVEFILE_REPLACE_EXISTING)) return false;
  path_.clear();
  return true;
}

std::string TempFile::release() {
  std::string p = std::move(path_);
  path_.clear();
  return p;
}

void TempFile::remove() {
  if (!path_.empty()) DeleteFileA(path_.c_str());
  path_.clear();
}

bool path_ok(const char* path) {
  if (!path) return false;
  size_t n = strnlen(path, TIFFAPI_PATH_MAX);
  return n > 0 && n < TIFFAPI_PATH_MAX;
}

bool set_path(char (&slot)[TIFFAPI_PATH_MAX], const char* src) {
  if (!src) return false;
  size_t n = strnlen(src, TIFFAPI_PATH_MAX);
  if (n >= TIFFAPI_PATH_MAX) return false;
  // n + 1 takes the terminator along; unlike path_ok, an empty src is accepted.
  std::memcpy(slot, src, n + 1);
  return true;
}

}  // namespace tiffapi
