// Argument checks and small helpers shared by the exports of peltifffile.
#pragma once
#include <cstdint>
#include <cstring>

#include "tiffapi_tempfile.h"
#include "tiffpageinfo.h"

namespace tifffile {

// A record path slot that may be empty but must be terminated.
inline bool slot_terminated(const char (&slot)[TIFFAPI_PATH_MAX]) {
  return strnlen(slot, TIFFAPI_PATH_MAX) < TIFFAPI_PATH_MAX;
}

// Record and work paths are present and the work folder is usable.
inline bool frame_ok(const TIFFPAGEINFO* r, const TIFFWORKPATHS* p) {
  return r && p && tiffapi::path_ok(p->path[0]);
}

// Hands a finished temporary file out through a record slot; false (file
// deleted) when the name does not fit.
inline bool hand_out(tiffapi::TempFile& file, char (&slot)[TIFFAPI_PATH_MAX]) {
  if (!tiffapi::set_path(slot, file.path())) return false;
  file.release();
  return true;
}

}  // namespace tifffile
