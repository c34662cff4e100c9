// Choosing the presenter, the headless presenters, PNG frames and the one
// agent every message box goes through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/present.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "msgbox.h"
#include "window.h"

namespace {

std::function<bool(HWND)>& idle_script() {
  static auto* f = new std::function<bool(HWND)>;
  return *f;
}

class NonePresenter : public PelPresenter {
 public:
  void show(const PelFrame&) override {}
  bool wait_input(HWND modal) override {
    auto& script = idle_script();
    return script && script(modal);
  }
};

// Writes every changed frame as DIR/frame-NNNN.png (never over an existing
// file). With `alpha`, a layered window's frame keeps its alpha (RGBA);
// otherwise it is shown over black, as a screen without alpha would.
class PngPresenter : public NonePresenter {
 public:
  PngPresenter(std::string dir, bool alpha) : dir_(std::move(dir)), alpha_(alpha) {}
  bool takes_parts() const override { return true; }
  bool shows_windows() const override { return true; }
  bool shows_alpha() const override { return alpha_; }
  void destroyed(HWND window) override { last_.erase(window); }
  void show(const PelFrame& part) override {
    if (part.width <= 0) return;
    // Each file is the whole window: parts patch the last one.
    PelFrame& f = last_[part.window];
    if (part.parts.empty() || f.width != part.width || f.height != part.height) {
      f = part;
      f.parts.clear();
      f.alpha = part.alpha && alpha_;
    } else {
      const uint32_t* from = part.pixels.data();
      for (const RECT& r : part.parts)
        for (LONG y = r.top; y < r.bottom; ++y, from += r.right - r.left)
          std::copy(from, from + (r.right - r.left), f.pixels.begin() + static_cast<long>(y) * f.width + r.left);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04u.png", next_++);
    if (!pel_write_png(f, dir_ + name))
      std::fprintf(stderr, "PEL_UI png: cannot write %s%s: %s\n", dir_.c_str(), name, std::strerror(errno));
  }

 private:
  std::string dir_;
  bool alpha_ = false;
  unsigned next_ = 0;
  std::map<HWND, PelFrame> last_;
};

std::mutex g_lock;
std::unique_ptr<PelPresenter>& current() {
  static auto* p = new std::unique_ptr<PelPresenter>;
  return *p;
}

PelPresenter* from_environment() {
  const char* ui = std::getenv("PEL_UI");
  std::string s = ui ? ui : "";
  // A user at a screen expects the windows; PEL_UI=none keeps them away.
  const char* display = std::getenv("DISPLAY");
  if (!ui && display && *display) s = "gtk";
  if (s.rfind("png:", 0) == 0 && s.size() > 4) {
    const std::string option = ",alpha";
    const bool alpha = s.size() > 4 + option.size() && s.compare(s.size() - option.size(), option.size(), option) == 0;
    return new PngPresenter(s.substr(4, s.size() - 4 - (alpha ? option.size() : 0)), alpha);
  }
  if (s == "gtk") {
    // Only this module links GTK; it is loaded as data-free code by name.
    HMODULE m = LoadLibraryA("pelpresent_gtk.dll");
    // A program that lies elsewhere (on the medium) finds it beside this
    // library; dlopen's own search cannot be trusted for that under ASan.
    Dl_info self{};
    if (!m && dladdr(reinterpret_cast<void*>(&from_environment), &self) && self.dli_fname) {
      const std::string own = self.dli_fname;
      m = LoadLibraryA((own.substr(0, own.find_last_of('/') + 1) + "pelpresent_gtk.so").c_str());
    }
    auto make = m ? reinterpret_cast<PelPresenter* (*)()>(GetProcAddress(m, "pel_present_gtk_create")) : nullptr;
    if (PelPresenter* p = make ? make() : nullptr) return p;
    std::fprintf(stderr, "PEL_UI=gtk: the GTK presenter cannot start (%s); nothing is shown\n",
                 m ? "no display" : pel_module_error_text());
  } else if (!s.empty() && s != "none") {
    std::fprintf(stderr, "PEL_UI \"%s\" is not none, png:DIR or gtk; nothing is shown\n", s.c_str());
  }
  return new NonePresenter;
}

// Message boxes: the scripted answer, else the layer's own dialog where
// windows are shown (or a presenter's own box); with none, the call fails and
// says so instead of waiting for nobody.
std::function<void(const std::string&)>& unscripted_handler() {
  static auto* f = new std::function<void(const std::string&)>;
  return *f;
}

int agent(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, int scripted) {
  if (scripted) return scripted;
  PelPresenter* presenter = pel_presenter();
  if (presenter->shows_windows())
    if (int answer = pel::user::message_box_dialog(owner, text, caption, style)) return answer;
  if (int answer = presenter->message_box(owner, text, caption, style)) return answer;
  std::string t, c;
  if (text) pel::utf16_to_utf8(text, t);
  if (caption) pel::utf16_to_utf8(caption, c);
  std::string what = "unscripted message box \"" + c + "\": " + t;
  std::fprintf(stderr, "MessageBoxW: %s\n", what.c_str());
  if (auto& h = unscripted_handler()) h(what);
  SetLastError(ERROR_TIMEOUT);
  return 0;
}

// The window layer takes the message boxes over as soon as it is loaded.
[[maybe_unused]] const bool g_installed = [] {
  pel_set_msgbox_agent(agent);
  return true;
}();

std::function<PelChoice(const PelChooserRequest&, PelChooserAnswer&)>& chooser_script() {
  static auto* f = new std::function<PelChoice(const PelChooserRequest&, PelChooserAnswer&)>;
  return *f;
}

void put32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

PelPresenter* pel_presenter() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!current()) current().reset(from_environment());
  return current().get();
}

void pel_set_presenter(PelPresenter* p) {
  std::lock_guard<std::mutex> guard(g_lock);
  current().reset(p);  // null: PEL_UI chooses again on next use
}

void pel_set_idle_script(std::function<bool(HWND)> script) { idle_script() = std::move(script); }

void pel_set_unscripted_msgbox_handler(std::function<void(const std::string&)> handler) {
  unscripted_handler() = std::move(handler);
}

void pel_set_chooser_script(std::function<PelChoice(const PelChooserRequest&, PelChooserAnswer&)> script) {
  chooser_script() = std::move(script);
}

PelChoice pel_choose(const PelChooserRequest& request, PelChooserAnswer& answer) {
  if (auto& script = chooser_script()) {
    PelChoice c = script(request, answer);
    if (c != PelChoice::NotShown) return c;
  }
  PelChoice c = pel_presenter()->choose(request, answer);
  if (c != PelChoice::NotShown) return c;
  static const char* const kinds[] = {"open-file", "save-file", "folder", "colour"};
  std::string title;
  pel::utf16_to_utf8(request.title, title);
  std::string what = std::string("unscripted ") + kinds[static_cast<int>(request.kind)] + " chooser \"" + title + "\"";
  std::fprintf(stderr, "%s\n", what.c_str());
  if (auto& h = unscripted_handler()) h(what);
  return PelChoice::NotShown;
}

bool pel_write_png(const PelFrame& f, const std::string& path) {
  if (f.width <= 0 || f.height <= 0 || f.pixels.size() != static_cast<size_t>(f.width) * f.height) {
    errno = EINVAL;
    return false;
  }
  // PNG alpha is straight: premultiplied colours are divided back out.
  const int channels = f.alpha ? 4 : 3;
  std::string raw;
  raw.reserve(static_cast<size_t>(f.height) * (1 + channels * static_cast<size_t>(f.width)));
  for (int y = 0; y < f.height; ++y) {
    raw += '\0';
    for (int x = 0; x < f.width; ++x) {
      uint32_t p = f.pixels[static_cast<size_t>(y) * f.width + x];
      const uint32_t a = p >> 24;
      for (int shift = 16; shift >= 0; shift -= 8) {
        uint32_t c = (p >> shift) & 0xFF;
        if (f.alpha) c = a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
        raw += static_cast<char>(c);
      }
      if (f.alpha) raw += static_cast<char>(a);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string z(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK) {
    errno = ENOMEM;
    return false;
  }
  z.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, static_cast<uint32_t>(f.width));
  put32(ihdr, static_cast<uint32_t>(f.height));
  ihdr += std::string(f.alpha ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < png.size()) {
    ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n <= 0) {
      int e = errno;
      ::close(fd);
      ::unlink(path.c_str());
      errno = e;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}
