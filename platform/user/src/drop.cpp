// Files dropped on windows. Only local regular files reach the program: a
// drop naming a remote URI, a folder or a missing file gives nothing.
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/present.h"
#include "platform/shellapi.h"
#include "platform/utf.h"
#include "window.h"

namespace {

// Turns files dropped on a window into a WM_DROPFILES message whose HDROP is the address of a
// heap-allocated Drop. A URI list is parsed into paths, the window under the pointer or an
// accepting ancestor is chosen, and the paths that pass the file test are posted to it as one
// record. The receiver reads them through the DragQuery calls and ends with DragFinish, which
// frees the record. A set of live records, guarded by a mutex, decides whether a handle is
// honoured.
struct Drop {
  std::vector<std::u16string> files;
  POINT point{};
};

std::mutex g_lock;
// Handles are looked up here by address first, so testing one does not read the memory it points
// at. The set is never destroyed and stays usable during process exit.
std::set<const Drop*>& live() {
  static auto* s = new std::set<const Drop*>;
  return *s;
}

Drop* drop_of(HDROP h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* d = reinterpret_cast<Drop*>(h);
  return d && live().count(d) ? d : nullptr;
}

constexpr size_t kMaxFiles = 4096, kMaxPath = 4096;

bool local_file(const std::string& path) {
  struct stat st {};
  // An embedded NUL is refused because c_str() would end there and stat would test a shorter name.
  // stat follows symbolic links, so a link to a regular file passes.
  return !path.empty() && path[0] == '/' && path.size() <= kMaxPath && path.find('\0') == std::string::npos &&
         ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" void DragAcceptFiles(HWND h, BOOL accept) {
  if (pel::user::Window* w = pel::user::find(h)) w->acceptFiles = accept != FALSE;
}

extern "C" UINT DragQueryFileW(HDROP h, UINT index, LPWSTR buffer, UINT size) {
  Drop* d = drop_of(h);
  if (!d) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::u16string& f = d->files[index];
  if (!buffer || size == 0) return static_cast<UINT>(f.size());
  // One unit is kept for the terminator: with size 4, a six-unit name gives three units and a
  // null, and 3 is returned.
  const size_t n = std::min<size_t>(f.size(), size - 1);
  std::memcpy(buffer, f.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

extern "C" BOOL DragQueryPoint(HDROP h, POINT* point) {
  Drop* d = drop_of(h);
  if (!d || !point) return FALSE;
  *point = d->point;
  return TRUE;
}

extern "C" void DragFinish(HDROP h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* d = reinterpret_cast<Drop*>(h);
  // erase tests and withdraws the handle in one step under the lock, so two calls for one record
  // cannot both delete it.
  if (d && live().erase(d)) delete d;
}

std::vector<std::string> pel_uri_list_paths(std::string_view list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < list.size() && out.size() < kMaxFiles) {
    size_t end = list.find('\n', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#' || line.substr(0, 7) != "file://") continue;
    line.remove_prefix(7);
    // file:///path or file://localhost/path: any other host is not this machine.
    const size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    const std::string_view host = line.substr(0, slash);
    if (!host.empty() && host != "localhost") continue;
    std::string path;
    bool ok = true;
    for (size_t i = slash; i < line.size() && ok; ++i) {
      if (line[i] != '%') {
        path += line[i];
        continue;
      }
      // Both digits must lie inside the line, so a path ending in "%4" is dropped whole. "%20"
      // gives 2 * 16 + 0 = 32, a space.
      const int hi = i + 2 < line.size() ? hex(line[i + 1]) : -1, lo = i + 2 < line.size() ? hex(line[i + 2]) : -1;
      ok = hi >= 0 && lo >= 0 && (hi || lo);  // "%00" would cut the name
      path += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (ok && path.size() <= kMaxPath) out.push_back(std::move(path));
  }
  return out;
}

bool pel_input_drop(HWND top, int x, int y, const std::vector<std::string>& paths) {
  using namespace pel::user;
  Window* t = find(top);
  if (!t) return false;
  // x and y count from the top window's outer corner: with that corner at (100, 50), (10, 20) is
  // screen point (110, 70).
  const POINT screen{t->rect.left + x, t->rect.top + y};
  bool nonclient = false;
  HWND target = window_at(top, x, y, nonclient);
  // Climbs from the window hit until one accepts files. A window without WS_CHILD ends the climb
  // even if it has a parent.
  while (target && !(find(target)->acceptFiles)) {
    Window* w = find(target);
    target = w->parent && (w->style & WS_CHILD) ? w->parent : nullptr;
  }
  if (!target || !IsWindowEnabled(target)) return false;
  auto d = std::make_unique<Drop>();
  for (const std::string& p : paths) {
    if (d->files.size() >= kMaxFiles || !local_file(p)) continue;
    std::u16string wide;
    if (pel::utf8_to_utf16(p, wide)) d->files.push_back(std::move(wide));
  }
  if (d->files.empty()) return false;
  POINT pt = screen;
  ScreenToClient(target, &pt);
  d->point = pt;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Registered before posting, since the receiver looks the handle up when it handles the
    // message.
    live().insert(d.get());
  }
  return PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(d.release()), 0) != FALSE;
}

bool pel_input_uri_drop(HWND top, int x, int y, std::string_view list) {
  return pel_input_drop(top, x, y, pel_uri_list_paths(list));
}
