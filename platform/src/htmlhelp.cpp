/*
 * Shows a help page by handing its file to an outside launcher program, not in a window of its
 * own. HtmlHelpW picks the page name from the command, and open_page checks that the page lies
 * inside the help folder before it starts the launcher. The returned HWND is null on each path, so
 * the last error alone tells success from failure.
 */
#include "platform/htmlhelp.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/utf.h"
#include "platform/winerror.h"

namespace {

HWND fail(DWORD code) {
  SetLastError(code);
  return nullptr;
}

std::string narrow(LPCWSTR s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s, pel::wide_length(s)), out);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// A relative name of plain components: no absolute path, no "..".
bool plain_relative(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::string real(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return {};
  std::string out(r);
  std::free(r);
  return out;
}

HWND open_page(const std::string& folder, const std::string& page) {
  if (!plain_relative(page)) return fail(ERROR_ACCESS_DENIED);
  std::string base = real(folder);
  if (base.empty()) return fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (::stat((base + "/" + page).c_str(), &st) != 0) return fail(ERROR_FILE_NOT_FOUND);
  // Links are followed first, so one pointing out of the folder is caught here.
  std::string target = real(base + "/" + page);
  // The slash belongs to the comparison: with base /a/help, the target /a/help2/x.html would
  // otherwise pass as inside.
  if (target.empty() || target.compare(0, base.size() + 1, base + "/") != 0) return fail(ERROR_ACCESS_DENIED);
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  const char* chosen = std::getenv("PEL_LAUNCHER");
  std::string launcher = pel::kernel::find_program(chosen && *chosen ? chosen : "xdg-open");
  if (launcher.empty()) return fail(ERROR_NO_ASSOCIATION);
  pid_t pid = -1;
  if (int e = pel::kernel::start_program(launcher, {launcher, target}, nullptr, pid)) return fail(pel::kernel::error_from_errno(e));
  // No handle to the child is handed out, so it is collected here; otherwise it would stay a
  // zombie after it ends.
  pel::kernel::reap_in_background(pid);
  return fail(ERROR_SUCCESS);
}

}  // namespace

HWND HtmlHelpW(HWND, LPCWSTR file, UINT command, uintptr_t data) {
  switch (command) {
    case HH_GET_WIN_HANDLE:
    case HH_CLOSE_ALL:
      return fail(ERROR_SUCCESS);
    case HH_DISPLAY_TOPIC:
    case HH_HELP_CONTEXT:
      break;
    default:
      return fail(ERROR_NOT_SUPPORTED);
  }
  if (!file || !*file) return fail(ERROR_INVALID_PARAMETER);
  std::string page;
  // Only the low 32 bits of the number name the page: 1001 gives 1001.html.
  if (command == HH_HELP_CONTEXT)
    page = std::to_string(static_cast<uint32_t>(data)) + ".html";
  else
    page = data ? narrow(reinterpret_cast<LPCWSTR>(data)) : std::string("index.html");
  // The help file's name is taken as a folder that holds the pages.
  return open_page(narrow(file), page);
}
