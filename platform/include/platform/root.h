// The machine-state root: registry hives, configuration and the spooler's
// state live below it. PEL_ROOT chooses it, so tests run in a temporary folder.
#pragma once
#include <string>

namespace pel {

// PEL_ROOT, or /var/lib/pelprint when unset or empty; no trailing '/'.
std::string root_folder();

}  // namespace pel
