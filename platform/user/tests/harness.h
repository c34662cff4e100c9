// Drives dialogs made from a resource script as a person would: clicks, keys
// and typed text go in through the presenters' entry points; the WM_COMMAND /
// WM_NOTIFY trace (with the focus at delivery) and snapshots come out.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/present.h"
#include "platform/utf.h"
#include "platform/wintime.h"
#include "platform/winuser.h"
#include "rcparser.h"
#include "trace_line.h"

namespace peltest {

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/peluser-XXXXXX";
    if (::mkdtemp(t.data())) path_ = t;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Compiles a script from the test data into DIR/NAME.res; "" on failure.
inline std::string compile_rc(const std::string& script, const std::string& dir, const std::string& name,
                              std::string* error = nullptr) {
  std::string res;
  auto reader = [](const std::string& n, std::string& out) {
    std::ifstream f(std::string(PEL_USER_TESTDATA) + "/" + n, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
  };
  if (!pel::rc::compile(script, reader, res, error)) return "";
  std::string path = dir + "/" + name + ".res";
  write_file(path, res);
  return path;
}

// PNG bytes decoded by libpng into 0x00RRGGBB pixels.
inline bool decode_png(const std::string& path, PelFrame& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = (uint32_t(buf[3 * i]) << 16) | (uint32_t(buf[3 * i + 1]) << 8) | buf[3 * i + 2];
  return true;
}

inline bool updating_golden() {
  const char* e = std::getenv("PEL_UPDATE_GOLDEN");
  return e && *e == '1';
}

// The pointer as a person moves it: points are in the client pixels of
// `window` as it lies when the call begins; the pointer keeps its place on
// the screen while the window moves under it.
inline void pointer_input(HWND window, UINT message, POINT client) {
  HWND top = GetAncestor(window, 2);  // GA_ROOT
  POINT screen = client;
  ClientToScreen(window, &screen);
  RECT r{};
  GetWindowRect(top, &r);
  pel_input_mouse(top, message, screen.x - r.left, screen.y - r.top);
}
// Moves the pointer onto a point of the window.
inline void Hover(HWND window, POINT client) {
  pointer_input(window, WM_MOUSEMOVE, client);
  pel_pump();
}
// The pointer leaves the top-level window holding `window` for the desktop.
inline void Leave(HWND window) {
  pel_input_leave(GetAncestor(window, 2));
  pel_pump();
}
// Press at `from`, `steps` moves to `to`, release there (left button).
inline void Drag(HWND window, POINT from, POINT to, int steps = 4) {
  POINT a = from, b = to;
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  HWND top = GetAncestor(window, 2);
  auto at = [&](UINT message, POINT screen) {
    RECT r{};
    GetWindowRect(top, &r);
    pel_input_mouse(top, message, screen.x - r.left, screen.y - r.top);
    pel_pump();
  };
  at(WM_LBUTTONDOWN, a);
  for (int i = 1; i <= steps; ++i)
    at(WM_MOUSEMOVE, POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
  at(WM_LBUTTONUP, b);
}
// Moves the platform's clock on and runs what came due.
inline void Advance(DWORD ms) {
  Sleep(ms);
  pel_pump();
}

class Harness {
 public:
  explicit Harness(const std::string& rcFile = "testdlg.rc") {
    // Timers follow a clock the test moves.
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    std::string error;
    resPath_ = compile_rc(read_file(std::string(PEL_USER_TESTDATA) + "/" + rcFile), dir_.path(), "testdlg", &error);
    EXPECT_FALSE(resPath_.empty()) << error;
    module_ = LoadLibraryExA((dir_.path() + "/testdlg.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module_, nullptr);
    self_ = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Harness::record, nullptr, 0);
    // A message box nobody scripted fails the test at once.
    ::unsetenv("PEL_MSGBOX_ANSWERS");
    pel_set_unscripted_msgbox_handler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  ~Harness() {
    pel_set_unscripted_msgbox_handler(nullptr);
    UnhookWindowsHookEx(hook_);
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    if (module_) FreeLibrary(module_);
    self_ = nullptr;
  }

  HMODULE module() const { return module_; }
  const std::string& dir() const { return dir_.path(); }

  HWND Create(int id, DLGPROC proc, LPARAM param = 0) {
    dialog_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(id), nullptr, proc, param);
    if (dialog_) ShowWindow(dialog_, SW_SHOW);
    Pump();
    return dialog_;
  }
  HWND dialog() const { return dialog_; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  // A click in the middle of a control, or at (x, y) of the dialog.
  void Click(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    RECT d;
    GetWindowRect(dialog_, &d);
    ClickAt((r.left + r.right) / 2 - d.left, (r.top + r.bottom) / 2 - d.top);
  }
  void ClickAt(int x, int y) {
    pel_input_mouse(dialog_, WM_LBUTTONDOWN, x, y);
    pel_input_mouse(dialog_, WM_LBUTTONUP, x, y);
    Pump();
  }
  void Key(UINT vk, bool shift = false) {
    if (shift) pel_input_key(VK_SHIFT, true);
    pel_input_key(vk, true);
    Pump();
    pel_input_key(vk, false);
    if (shift) pel_input_key(VK_SHIFT, false);
    Pump();
  }
  void Type(std::u16string_view text) {
    pel_input_text(text);
    Pump();
  }
  void Advance(DWORD ms) { peltest::Advance(ms); }
  void Hover(HWND window, POINT client) { peltest::Hover(window, client); }
  void Leave(HWND window) { peltest::Leave(window); }
  void Drag(HWND window, POINT from, POINT to, int steps = 4) { peltest::Drag(window, from, to, steps); }
  void Pump() { pel_pump(); }

  PelFrame Snapshot() {
    PelFrame f;
    pel_render(dialog_, f);
    return f;
  }
  // Compares with DATA/NAME (or writes it when PEL_UPDATE_GOLDEN=1).
  void ExpectSnapshot(const std::string& name) {
    PelFrame f = Snapshot();
    std::string mine = dir_.path() + "/" + name;
    ASSERT_TRUE(pel_write_png(f, mine));
    std::string golden = std::string(PEL_USER_TESTDATA) + "/" + name;
    if (updating_golden()) {
      write_file(golden, read_file(mine));
      return;
    }
    EXPECT_EQ(read_file(mine), read_file(golden)) << name << " differs from the golden PNG";
    PelFrame back;
    ASSERT_TRUE(decode_png(mine, back)) << "libpng cannot read " << mine;
    EXPECT_EQ(back.width, f.width);
    EXPECT_EQ(back.pixels, f.pixels);
  }

  std::string trace;

 private:
  static LRESULT record(int code, WPARAM wParam, LPARAM lParam) {
    if (self_) self_->trace += trace_line(*reinterpret_cast<CWPSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  TempDir dir_;
  std::string resPath_;
  HMODULE module_ = nullptr;
  HWND dialog_ = nullptr;
  HHOOK hook_ = nullptr;
  static inline Harness* self_ = nullptr;
};

}  // namespace peltest
