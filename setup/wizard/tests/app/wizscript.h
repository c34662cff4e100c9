// Drives the wizard's modal windows headless, as a user would: each time a
// modal loop has nothing to do, a visible window is noted once ("page" with its
// class and title, "box" with its message) and the next step runs on it.
// Steps, separated by ';': "key N" (a key press, virtual key N), "click N"
// (the centre of control N), "move X Y" (the window to a screen point),
// "sleep MS" (the platform's clock on by MS), "await PATH" (until that
// file holds something, ten seconds at most), "size" (a line with the
// window's size and the text of the wait box's line), "text T" (the
// characters of T typed), "alt N" and "shift N" (key N with Alt or Shift
// held), "ready" (turns pass until a wait box has come and gone, five
// seconds at most for it to come), "down X Y", "drag X Y", "up X Y" (the pointer pressed, moved pressed,
// let go at a window point), "wait" (a turn without input), "ok" (the
// window's OK command), "command N" (the window's command N), "restore" (an iconic window back), "note" (a line with the window's place,
// whether it is iconic or visible, and the focused control's id), "until N"
// (turns pass until the window shown has a visible control N, a minute at
// most: a page that moves on by itself), "end" (turns pass until the window
// has ended by itself, a minute at most: a silent run's page, whose work
// arrives from another thread). Without steps left the loop ends as with no
// input at all.
#pragma once
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/present.h"
#include "platform/utf.h"
#include "platform/wintime.h"

namespace wizscript {

inline std::string Text(HWND w) {
  char16_t text[512] = {};
  ::GetWindowTextW(w, text, 512);
  std::string out;
  pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

inline std::string Describe(HWND modal) {
  if (HWND message = ::GetDlgItem(modal, 2002)) return "box " + Text(message);
  char16_t cls[128] = {};
  ::GetClassNameW(modal, cls, 128);
  std::string c;
  pel::utf16_to_utf8(std::u16string(cls), c);
  return "page " + c + " " + Text(modal);
}

class Script {
 public:
  explicit Script(const std::string& steps) {
    std::stringstream s(steps);
    for (std::string step; std::getline(s, step, ';');)
      if (!step.empty()) steps_.push_back(step);
  }
  // What was seen, a line each.
  std::string seen;

  bool Turn(HWND modal) {
    // A window the user never sees is not noted.
    if (modal && modal != last_ && ::IsWindowVisible(modal)) seen += Describe(modal) + "\n";
    last_ = modal;
    if (next_ >= steps_.size()) return false;
    const std::string step = steps_[next_++];
    if (step.rfind("key ", 0) == 0) {
      const UINT vk = static_cast<UINT>(std::stoi(step.substr(4)));
      pel_input_key(vk, true);
      pel_input_key(vk, false);
    } else if (step.rfind("text ", 0) == 0) {
      std::u16string typed;
      pel::utf8_to_utf16(step.substr(5), typed);
      pel_input_text(typed);
    } else if (step.rfind("alt ", 0) == 0 || step.rfind("shift ", 0) == 0) {
      const UINT held = step[0] == 'a' ? VK_MENU : VK_SHIFT;
      const UINT vk = static_cast<UINT>(std::stoi(step.substr(step.find(' ') + 1)));
      pel_input_key(held, true);
      pel_input_key(vk, true);
      pel_input_key(vk, false);
      pel_input_key(held, false);
    } else if (step.rfind("click ", 0) == 0) {
      HWND control = ::GetDlgItem(modal, std::stoi(step.substr(6)));
      if (!control) return false;
      RECT r{}, top{};
      ::GetWindowRect(control, &r);
      ::GetWindowRect(modal, &top);
      const int x = (r.left + r.right) / 2 - top.left, y = (r.top + r.bottom) / 2 - top.top;
      pel_input_mouse(modal, WM_LBUTTONDOWN, x, y);
      pel_input_mouse(modal, WM_LBUTTONUP, x, y);
    } else if (step.rfind("move ", 0) == 0) {
      std::stringstream at(step.substr(5));
      int x = 0, y = 0;
      at >> x >> y;
      RECT r{};
      ::GetWindowRect(modal, &r);
      ::MoveWindow(modal, x, y, r.right - r.left, r.bottom - r.top, TRUE);
    } else if (step.rfind("down ", 0) == 0 || step.rfind("drag ", 0) == 0 || step.rfind("up ", 0) == 0) {
      // The pointer at a point of the window: pressed, moved with the button
      // held, or let go.
      std::stringstream at(step.substr(step.find(' ') + 1));
      int x = 0, y = 0;
      at >> x >> y;
      const UINT message = step[0] == 'd' && step[1] == 'o' ? WM_LBUTTONDOWN : step[0] == 'u' ? WM_LBUTTONUP : WM_MOUSEMOVE;
      pel_input_mouse(modal, message, x, y);
    } else if (step.rfind("sleep ", 0) == 0) {
      ::Sleep(static_cast<DWORD>(std::stoi(step.substr(6))));
    } else if (step == "size") {
      RECT r{};
      ::GetWindowRect(modal, &r);
      seen += "size " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + " text " +
              Text(::GetDlgItem(modal, 1535)) + "\n";
    } else if (step.rfind("await ", 0) == 0) {
      // Real time, not the platform's: another thread or process writes it.
      const std::string path = step.substr(6);
      for (int i = 0; i < 1000; ++i) {
        std::ifstream f(path);
        if (f && f.peek() != std::ifstream::traits_type::eof()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (step == "ready") {
      // A search's wait box takes the turns until the search ends.
      const bool box = ::GetDlgItem(modal, 1535) != nullptr;
      if (!readySince_) readySince_ = std::chrono::steady_clock::now().time_since_epoch().count() + 1;
      if (box) boxSeen_ = true;
      const auto waited = std::chrono::steady_clock::now().time_since_epoch().count() + 1 - readySince_;
      const bool timedOut = !boxSeen_ && waited > std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::seconds(5)).count();
      if ((boxSeen_ && !box) || timedOut) {
        readySince_ = 0;
        boxSeen_ = false;
      } else {
        --next_;
      }
    } else if (step.rfind("until ", 0) == 0) {
      HWND control = modal ? ::GetDlgItem(modal, std::stoi(step.substr(6))) : nullptr;
      const long long now = std::chrono::steady_clock::now().time_since_epoch().count() + 1;
      if (!untilSince_) untilSince_ = now;
      const bool timedOut = now - untilSince_ > std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::minutes(1)).count();
      if ((control && ::IsWindowVisible(control)) || timedOut) {
        untilSince_ = 0;
      } else {
        --next_;
        // Not a busy loop while another thread works.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (step == "end") {
      // A window that ended is no longer asked for turns, so only the time
      // limit ends this step.
      const long long now = std::chrono::steady_clock::now().time_since_epoch().count() + 1;
      if (!untilSince_) untilSince_ = now;
      if (now - untilSince_ > std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::minutes(1)).count()) {
        untilSince_ = 0;
      } else {
        --next_;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } else if (step == "wait") {
    } else if (step == "restore") {
      ::ShowWindow(modal, SW_RESTORE);
    } else if (step == "ok") {
      ::PostMessageW(modal, WM_COMMAND, IDOK, 0);
    } else if (step.rfind("command ", 0) == 0) {
      ::PostMessageW(modal, WM_COMMAND, static_cast<WPARAM>(std::stoi(step.substr(8))), 0);
    } else if (step == "note") {
      RECT r{};
      ::GetWindowRect(modal, &r);
      HWND focus = ::GetFocus();
      seen += "at " + std::to_string(r.left) + "," + std::to_string(r.top) + " iconic " +
              std::to_string(::IsIconic(modal) ? 1 : 0) + " visible " + std::to_string(::IsWindowVisible(modal) ? 1 : 0) +
              " focus " + std::to_string(focus ? ::GetDlgCtrlID(focus) : 0) + "\n";
    }
    return true;
  }

 private:
  std::vector<std::string> steps_;
  size_t next_ = 0;
  long long readySince_ = 0;
  long long untilSince_ = 0;
  bool boxSeen_ = false;
  HWND last_ = nullptr;
};

}  // namespace wizscript
