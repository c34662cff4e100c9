// Staging folders that name the process that made them, so that a later
// run can tell which ones a killed process left behind.
#pragma once
#include <string>

namespace pel {

// Makes "<parent>/<prefix><pid>-XXXXXX" for this process, after removing
// the folders of that prefix whose process no longer runs. Empty when the
// folder cannot be made.
std::string make_owned_staging(const std::string& parent, const std::string& prefix);

// Removes the folders "<parent>/<prefix><pid>-*" whose process no longer
// runs: what killed runs left behind.
void remove_dead_staging(const std::string& parent, const std::string& prefix);

}  // namespace pel
