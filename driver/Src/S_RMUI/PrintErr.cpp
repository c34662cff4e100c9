/*
 * Collects error bits while a document prints and appends one line to a log at its end.
 * PrintErr_Begin must come first, since it decides whether PrintErr_NoteError records anything.
 * PrintErr_WriteAtEnd leaves the bits set; PrintErr_Begin or PrintErr_Reset clears them.
 */
#include "PrintErr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "cCom.h"
#include "platform/codepage.h"
#include "platform/winfile.h"

namespace {

// One document at a time per process.
DWORD g_bits = 0;
bool g_enabled = false;

struct ErrorCode {
  DWORD bit;
  const char* code;
};
// PrintErr_FormatLine joins the codes of all matching rows without a separator.
constexpr ErrorCode kErrorCodes[] = {{PRINTERR_IMAGE_TRANSFER, "E00001"}};

}  // namespace

void PrintErr_Begin(PDEV* pdev) {
  g_bits = 0;
  g_enabled = pdev && cCom_IsTzmmrOutput(pdev);
}

void PrintErr_NoteError(DWORD bits) {
  if (g_enabled) g_bits |= bits;
}

void PrintErr_Reset() {
  g_bits = 0;
  g_enabled = false;
}

int PrintErr_GetLogPath(char* out, size_t size) {
  char folder[MAX_PATH] = {};
  if (!out || !cCom_GetTempFolder(folder)) return 0;
  const int n = std::snprintf(out, size, "%s/%s", folder, "PrintErr.log");
  // snprintf returns the length the full text needs, so a result of size or more means the path
  // was cut.
  return n > 0 && static_cast<size_t>(n) < size;
}

int PrintErr_FormatLine(const char* docName, DWORD bits, char* out, size_t size) {
  if (!out) return 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[80];  // room for any int the fields could hold
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string codes;
  for (const ErrorCode& e : kErrorCodes)
    if (bits & e.bit) codes += e.code;
  const int n = std::snprintf(out, size, "%s %s %s\n", stamp, docName ? docName : "", codes.c_str());
  return n > 0 && static_cast<size_t>(n) < size;
}

// O_APPEND places the line at the current end of the file even when another process has added to
// it. A partial write counts as a failure.
int PrintErr_AppendLine(const char* path, const char* line) {
  if (!path || !line) return 0;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  struct stat st {};
  const size_t length = std::strlen(line);
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  write(fd, line, length) == static_cast<ssize_t>(length);
  close(fd);
  return ok;
}

int PrintErr_WriteAtEnd(PDEV* pdev) {
  if (!g_enabled || !g_bits) return 1;
  char path[MAX_PATH + 16];
  if (!PrintErr_GetLogPath(path, sizeof path)) return 0;
  char name[520] = {};
  const WCHAR* doc = pdev ? Pdev_GetDocName(pdev) : nullptr;
  // A name that cannot be converted is left empty, and the line is still written with its time and
  // codes.
  if (doc && !cCom_WideToAnsi(doc, name, sizeof name)) name[0] = 0;
  // Room for the longest case: 19 characters of time, 519 of name, 6 of code, two spaces and the
  // line end make 547.
  char line[700];
  if (!PrintErr_FormatLine(name, g_bits, line, sizeof line)) return 0;
  return PrintErr_AppendLine(path, line);
}
