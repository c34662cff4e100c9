// The platform's own settings file, "config/platform.ini" under the root
// folder; not part of the platform's interface.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace pel::settings {

// The value of `key` in `section` (both without case), trimmed; `fallback`
// when the file, the section or the key is missing. Read afresh each call, so
// a test or an administrator may change it while programs run.
std::string platform_value(const char* section, const char* key, const std::string& fallback = {});
// The values of several keys of `section` from one reading of the file, in
// the order asked; empty for a missing one.
std::vector<std::string> platform_values(const char* section, std::initializer_list<const char*> keys);

}  // namespace pel::settings
