/*
 * Answers message boxes from a script or a default button instead of drawing a window. MessageBoxW
 * derives the buttons and the default from the style, takes the next entry of PEL_MSGBOX_ANSWERS
 * if one is left, lets an installed agent override the result, and appends a record to msgbox.log.
 * One mutex guards the agent pointer, the script position and the log write.
 */
#include "platform/winmsgbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "kernel_internal.h"
#include "platform/wintime.h"

namespace {

std::vector<int> buttons_of(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

// Ignores case, spaces and an ID prefix, so " idYes" gives IDYES. Unknown or empty words give 0,
// which matches no button, so the caller keeps the default.
int parse_answer(std::string word) {
  std::string w;
  for (char c : word)
    if (!std::isspace(static_cast<unsigned char>(c))) w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (w.rfind("ID", 0) == 0) w = w.substr(2);
  static const struct {
    const char* name;
    int id;
  } names[] = {{"OK", IDOK},         {"CANCEL", IDCANCEL},     {"ABORT", IDABORT},
               {"RETRY", IDRETRY},   {"IGNORE", IDIGNORE},     {"YES", IDYES},
               {"NO", IDNO},         {"TRYAGAIN", IDTRYAGAIN}, {"CONTINUE", IDCONTINUE}};
  for (const auto& n : names)
    if (w == n.name) return n.id;
  // At most three characters reach atoi, so the number cannot overflow; "6" gives 6.
  if (!w.empty() && w.size() < 4 && std::isdigit(static_cast<unsigned char>(w[0]))) return std::atoi(w.c_str());
  return 0;
}

// The answers are taken in order by the whole process; a changed variable
// starts its list again.
std::mutex g_mutex;
std::string g_answersText;
size_t g_answerIndex = 0;

// Callers hold g_mutex. Returns -1 once the list is used up, while an unreadable entry gives 0 and
// still uses its turn.
int next_answer() {
  const char* env = std::getenv("PEL_MSGBOX_ANSWERS");
  std::string text = env ? env : "";
  if (text != g_answersText) {
    g_answersText = text;
    g_answerIndex = 0;
  }
  std::vector<std::string> words;
  size_t start = 0;
  // The <= keeps an empty last entry: "YES," yields two words, the second empty.
  while (!text.empty() && start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (g_answerIndex >= words.size()) return -1;
  return parse_answer(words[g_answerIndex++]);
}

PelMsgBoxAgent g_agent = nullptr;

// Keeps a log record on one line with its tabs as field separators. Null gives an empty field,
// failed conversion a "?".
std::string escaped(LPCWSTR w) {
  std::string s;
  if (w && !pel::kernel::utf16_to_utf8(pel::kernel::wide_view(w), s)) s.assign(1, '?');
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace

void pel_set_msgbox_agent(PelMsgBoxAgent agent) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_agent = agent;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  std::vector<int> buttons = buttons_of(style);
  // The default button's index sits in bits 8 to 11: MB_YESNO with 0x100 gives index 1, IDNO. An
  // index past the last button falls back to the first.
  size_t defIndex = (style & MB_DEFMASK) >> 8;
  int answer = buttons[defIndex < buttons.size() ? defIndex : 0];
  PelMsgBoxAgent agent;
  // Stays 0 when no entry is left, which tells the agent that nothing was scripted.
  int scripted = 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    agent = g_agent;
    int asked = next_answer();  // -1: none left
    if (asked >= 0) {
      scripted = answer;
      for (int b : buttons)
        if (b == asked) scripted = b;
      answer = scripted;
    }
  }
  // The agent may show a real dialog: no lock is held while it runs.
  if (agent) answer = agent(owner, text, caption, style, scripted);
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string folder;
  // Logging is best effort: a failure here leaves the answer unchanged.
  if (pel::kernel::user_temp_folder(folder)) {
    int fd = ::open((folder + "/msgbox.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      SYSTEMTIME t;
      GetLocalTime(&t);
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                    t.wSecond);
      char styleText[16];
      std::snprintf(styleText, sizeof styleText, "0x%08X", style);
      std::string line = std::string(stamp) + "\t" + styleText + "\t" + escaped(caption) + "\t" + escaped(text) + "\t" +
                         std::to_string(answer) + "\n";
      ssize_t ignored = ::write(fd, line.data(), line.size());
      (void)ignored;
      ::close(fd);
    }
  }
  return answer;
}
