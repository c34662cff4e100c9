// What the exports of peltiffedit share: argument checks and the temporary
// files of one export.
#pragma once
#include <cstdint>
#include <cstring>

#include "tiffapi_edit.h"
#include "tiffapi_tempfile.h"
#include "tiffpageinfo.h"

namespace peltiffedit {

// A record path that is terminated within its slot (it may be empty).
inline bool terminated(const char* path) { return path && strnlen(path, TIFFAPI_PATH_MAX) < TIFFAPI_PATH_MAX; }

// The work folder of the call, or null when the arguments are unusable.
inline const char* work_folder(const TIFFPAGEINFO* r, const TIFFWORKPATHS* w) {
  if (!r || !w || !tiffapi::path_ok(w->path[0])) return nullptr;
  return w->path[0];
}

// Both plane files of the page name something.
inline bool planes_ok(const TIFFPAGEINFO& r) { return tiffapi::path_ok(r.pageFile0) && tiffapi::path_ok(r.pageFile1); }

inline const char* plane_file(const TIFFPAGEINFO& r, int plane) { return plane == 0 ? r.pageFile0 : r.pageFile1; }

// Moves both results onto the plane files; called only once both were made, so black and red stay in register.
inline bool replace_planes(tiffapi::TempFile (&results)[2], const TIFFPAGEINFO& r) {
  return results[0].replace(r.pageFile0) && results[1].replace(r.pageFile1);
}

}  // namespace peltiffedit
