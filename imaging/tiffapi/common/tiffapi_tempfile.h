// Temporary files of the TIFF libraries: made exclusively with mode 0600 in
// the caller's work folder, deleted unless the export hands them on.
#pragma once
#include <cstddef>
#include <string>

#include "tiffpageinfo.h"

namespace tiffapi {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;

  // "<folder>/<prefix>XXXX.TMP", created empty. False when the folder is
  // missing or the name does not fit a record path.
  bool create(const char* folder, const char* prefix);
  const char* path() const { return path_.c_str(); }
  bool empty() const { return path_.empty(); }

  // Moves the file over `target`, replacing it; the object then owns nothing.
  // On failure the file stays owned (and is deleted with the object).
  bool replace(const char* target);
  // Keeps the file on disk and forgets it (its name was handed out).
  std::string release();

 private:
  void remove();
  std::string path_;
};

// A record path is usable: non-null, terminated within TIFFAPI_PATH_MAX, not empty.
bool path_ok(const char* path);
// Copies `src` into a record path slot; false (slot untouched) when it does not fit.
bool set_path(char (&slot)[TIFFAPI_PATH_MAX], const char* src);

}  // namespace tiffapi
