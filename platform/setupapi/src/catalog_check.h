// A package's catalog file: a SHA-256 manifest in sha256sum's form
// ("DIGEST  NAME" a line) that the package's INF names with "CatalogFile".
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace pel::setup {

// Every file the catalog lists must be there with its digest; each is read
// from `staged` (the copies the store is about to keep) or, when not staged,
// from `package`. ERROR_SUCCESS, or ERROR_INVALID_DATA (a digest differs, a
// line or name is not a catalog's) or ERROR_FILE_NOT_FOUND, with the reason.
DWORD check_catalog(const std::string& staged, const std::string& package, const std::string& catalog,
                    std::string* why);

}  // namespace pel::setup
