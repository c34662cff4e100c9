// The one test a module file passes before its code is loaded into a
// process: nobody but root or the caller could have put it there or changed
// it since.
#pragma once
#include <string>

#include "platform/wintypes.h"

namespace pel {

// Empty when `path` (UTF-8, '/' separated) is trusted, else why not: the
// file must be a regular file (not a link), and it and its folder must each
// belong to root or the effective user and be writable by neither group nor
// others.
std::string module_trust_problem(const std::string& path);
inline bool is_trusted_module_file(const std::string& path) { return module_trust_problem(path).empty(); }

}  // namespace pel

// The same for the file LoadLibraryW opens for a Windows module path
// ("NAME.dll" is "NAME.so"); FALSE with
// ERROR_ACCESS_DENIED when not trusted, ERROR_FILE_NOT_FOUND when missing.
BOOL PelIsTrustedModuleFileW(LPCWSTR path);

namespace pel {

// Why PelIsTrustedModuleFileW refuses a Windows module path (the file it
// checks, then the reason); empty when it does not.
std::string module_file_trust_problem(LPCWSTR path);

}  // namespace pel
