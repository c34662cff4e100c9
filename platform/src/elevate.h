// Starting a program as the administrator; not part of the platform's
// interface (ShellExecuteExW with "runas" is).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace pel::kernel {

// Starts `program` (an absolute path) with `args` (args[0] included) as root,
// or records the request when the settings name the recording elevator.
// Answers ERROR_SUCCESS with the pid of the running program (-1 when nothing
// runs), or ERROR_CANCELLED (no elevator, cancelled, not authorised) or
// another error code.
DWORD start_elevated(const std::string& program, const std::vector<std::string>& args, const char* directory,
                     pid_t& pid);

}  // namespace pel::kernel
