// The shell's start calls: programs directly, documents through xdg-open,
// "runas" through the elevator.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "elevate.h"
#include "kernel_internal.h"
#include "platform/winerror.h"
#include "platform/winprocess.h"

namespace {

struct Started {
  DWORD error = ERROR_SUCCESS;
  int oldCode = 42;  // ShellExecuteW's "above 32" success
  pid_t pid = -1;
};

Started fail(DWORD error, int oldCode) {
  Started s;
  s.error = error;
  s.oldCode = oldCode;
  return s;
}

bool is_program(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// "scheme:" at the start: a letter, then letters, digits, '+', '-' or '.',
// at least two characters (so "C:" stays a drive).
bool has_scheme(const std::string& s) {
  size_t i = 0;
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  return i >= 2 && i < s.size() && s[i] == ':';
}

Started execute(LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory) {
  std::string verb, params, dir, path;
  if ((operation && !pel::kernel::utf16_to_utf8(pel::kernel::wide_view(operation), verb)) ||
      (parameters && !pel::kernel::utf16_to_utf8(pel::kernel::wide_view(parameters), params)))
    return fail(ERROR_INVALID_PARAMETER, SE_ERR_NOASSOC);
  if (!verb.empty() && verb != "open" && verb != "runas") return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  if (!pel::kernel::native_path(file, path)) return fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
  if (directory && directory[0] && !pel::kernel::native_path(directory, dir))
    return fail(ERROR_PATH_NOT_FOUND, SE_ERR_FNF);
  const char* cwd = dir.empty() ? nullptr : dir.c_str();
  std::string program = pel::kernel::find_program(path);
  if (!program.empty() && program[0] != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here)) program = std::string(here) + "/" + program;
  }
  bool runnable = !program.empty() && is_program(program);
  // The parameters as the started program's words, by the Windows rules.
  std::vector<std::string> args = pel_split_command_line("x " + params);
  args[0] = program;
  Started s;
  if (verb == "runas") {
    if (!runnable) return fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    s.error = pel::kernel::start_elevated(program, args, cwd, s.pid);
    if (s.error != ERROR_SUCCESS) s.oldCode = s.error == ERROR_CANCELLED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
    return s;
  }
  if (runnable) {
    int e = pel::kernel::start_program(program, args, cwd, s.pid);
    return e == 0 ? s : fail(pel::kernel::error_from_errno(e), SE_ERR_FNF);
  }
  // A document that is not there cannot be opened, as on Windows; only an
  // address with a scheme ("https:", "mailto:") names no file.
  if (!has_scheme(path)) {
    struct stat st;
    const std::string at = path[0] == '/' || dir.empty() ? path : dir + "/" + path;
    if (::stat(at.c_str(), &st) != 0) return fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
  }
  std::string opener = pel::kernel::find_program("xdg-open");
  if (opener.empty()) return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  // "--" is not understood by xdg-open; a leading '-' is kept from being an option instead.
  if (!path.empty() && path[0] == '-') path = "./" + path;
  pid_t pid = -1;
  int e = pel::kernel::start_program(opener, {"xdg-open", path}, nullptr, pid);
  if (e != 0) return fail(pel::kernel::error_from_errno(e), SE_ERR_NOASSOC);
  pel::kernel::reap_in_background(pid);
  return s;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT) {
  Started s = execute(operation, file, parameters, directory);
  if (s.pid > 0) pel::kernel::reap_in_background(s.pid);
  if (s.error != ERROR_SUCCESS) SetLastError(s.error);
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(s.oldCode));
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  Started s = execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory);
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(s.oldCode));
  if (s.error != ERROR_SUCCESS) {
    SetLastError(s.error);
    return FALSE;
  }
  if (s.pid > 0) {
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
      info->hProcess = pel::kernel::adopt_process(s.pid);
    else
      pel::kernel::reap_in_background(s.pid);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
