#include "settings.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/root.h"

namespace pel::settings {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The file's first lines (at most `most`), read with plain calls: it is
// asked for often (each version query), and a stream costs more than its
// few lines.
std::string head_of(const std::string& file, int most) {
  std::string text;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return text;
  char buf[4096];
  for (int lines = 0; lines < most;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    lines += static_cast<int>(std::count(buf, buf + n, '\n'));
  }
  ::close(fd);
  return text;
}

// Reads the file once for `keys`: each one's first line in `section`.
void read_values(const char* section, std::initializer_list<const char*> keys, std::vector<std::string>& out,
                 std::vector<bool>& found) {
  out.assign(keys.size(), std::string());
  found.assign(keys.size(), false);
  // A settings file is a few lines; a longer one is not read past this.
  constexpr int kMostLines = 10000;
  const std::string text = head_of(pel::root_folder() + "/config/platform.ini", kMostLines);
  std::string current;
  size_t start = 0;
  for (int n = 0; n < kMostLines && start < text.size(); ++n) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string line = trim(text.substr(start, stop - start));
    start = stop + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = trim(line.substr(1, line.size() - 2));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || strcasecmp(current.c_str(), section) != 0) continue;
    const std::string name = trim(line.substr(0, eq));
    size_t i = 0;
    for (const char* key : keys) {
      if (!found[i] && strcasecmp(name.c_str(), key) == 0) {
        out[i] = trim(line.substr(eq + 1));
        found[i] = true;
      }
      ++i;
    }
  }
}

}  // namespace

std::string platform_value(const char* section, const char* key, const std::string& fallback) {
  std::vector<std::string> out;
  std::vector<bool> found;
  read_values(section, {key}, out, found);
  return found[0] ? out[0] : fallback;
}

std::vector<std::string> platform_values(const char* section, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  std::vector<bool> found;
  read_values(section, keys, out, found);
  return out;
}

}  // namespace pel::settings
