// Skin tests: the skin's bitmaps and the tests' dialogs compiled into one
// resource file, loaded as the class library's resources; input through the
// presenters' entry points, pumped through PreTranslateMessage.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/module.h"
#include "classlib/wnd.h"
#include "platform/present.h"
#include "platform/wintime.h"
#include "rcparser.h"

namespace skintest {

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class SkinResources {
 public:
  // The skin's script with the tests' own, or with another of the given folder;
  // without the skin's lines that start with `without` when it is given.
  explicit SkinResources(const std::string& folder = PEL_SKIN_TESTDATA, const std::string& own = "skintest.rc",
                         const std::string& without = "") {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/pelskin-XXXXXX";
    if (::mkdtemp(t.data())) dir_ = t;
    std::string skin = slurp(std::string(PEL_SKIN_ART) + "/uxstyle.rc");
    for (size_t at = 0; !without.empty() && (at = skin.find("\n" + without, at)) != std::string::npos;)
      skin.erase(at + 1, skin.find('\n', at + 1) - at - 1);
    const std::string script = skin + "\n" + slurp(folder + "/" + own);
    auto reader = [folder](const std::string& name, std::string& out) {
      for (const std::string& at : {folder, std::string(PEL_SKIN_ART)}) {
        std::ifstream f(at + "/" + name, std::ios::binary);
        if (!f) continue;
        std::ostringstream s;
        s << f.rdbuf();
        out = s.str();
        return true;
      }
      return false;
    };
    std::string res, error;
    EXPECT_TRUE(pel::rc::compile(script, reader, res, &error)) << error;
    std::ofstream(dir_ + "/skintest.res", std::ios::binary) << res;
    module_ = LoadLibraryExA((dir_ + "/skintest.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module_, nullptr);
    AfxSetResourceHandle(module_);
  }
  ~SkinResources() {
    AfxSetResourceHandle(nullptr);
    if (module_) FreeLibrary(module_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  HMODULE module_ = nullptr;
};

inline void Pump() { AfxPumpMessages(); }

// Pointer input at a client point of `w`.
inline void Mouse(HWND w, UINT message, POINT client) {
  HWND top = GetAncestor(w, 2);
  POINT s = client;
  ClientToScreen(w, &s);
  RECT r{};
  GetWindowRect(top, &r);
  pel_input_mouse(top, message, s.x - r.left, s.y - r.top);
  Pump();
}
inline void Advance(DWORD ms) {
  Sleep(ms);
  Pump();
}
inline POINT Centre(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return POINT{r.right / 2, r.bottom / 2};
}
inline void Key(UINT vk) {
  pel_input_key(vk, true);
  Pump();
  pel_input_key(vk, false);
  Pump();
}

// The pixel (0x00RRGGBB) at a client point of a child, in its top level's frame.
inline uint32_t PixelAt(HWND w, POINT client) {
  HWND top = GetAncestor(w, 2);
  PelFrame f;
  pel_render(top, f);
  POINT s = client;
  ClientToScreen(w, &s);
  RECT r{};
  GetWindowRect(top, &r);
  const int x = s.x - r.left, y = s.y - r.top;
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return 0xFFFFFFFFu;
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

// The pixels of a child's rectangle in its top level's frame, row by row.
inline std::vector<uint32_t> Face(HWND w) {
  HWND top = GetAncestor(w, 2);
  PelFrame f;
  pel_render(top, f);
  RECT r, d;
  GetWindowRect(w, &r);
  GetWindowRect(top, &d);
  std::vector<uint32_t> px;
  for (int y = r.top - d.top; y < r.bottom - d.top; ++y)
    for (int x = r.left - d.left; x < r.right - d.left; ++x) px.push_back(f.pixels[static_cast<size_t>(y) * f.width + x]);
  return px;
}

}  // namespace skintest
