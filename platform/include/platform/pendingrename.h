// Renames and deletions put off until the machine starts again
// (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT). They are kept where Windows
// keeps them, the machine hive's value PendingFileRenameOperations under
// SYSTEM\CurrentControlSet\Control\Session Manager (REG_MULTI_SZ, pairs of
// "\??\source" and "\??\target", "!\??\target" to replace an existing one, or
// "" to delete the source), and carried out by `pelplat boot` at start-up.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pel {

struct PendingRename {
  std::string from;  // file-system paths
  std::string to;    // empty: delete `from`
  bool replace = false;
};

// Adds one operation at the end of the list. ERROR_SUCCESS, or an error code
// (ERROR_ACCESS_DENIED for a user who may not change the machine hive).
DWORD add_pending_rename(const PendingRename& op);

// The list as it stands; ERROR_INVALID_DATA for a value that is not such a
// list (it is then left alone).
DWORD pending_renames(std::vector<PendingRename>& ops);

// Carries out every operation in order and removes the value. Operations that
// fail are dropped too, as Windows does; each one is described in `failures`.
DWORD run_pending_renames(std::vector<std::string>& failures);

}  // namespace pel
