// Which run of a page's worker is the page's own. Hiding or closing the
// page stops the run: the worker sees that between its steps and in its
// sleeps, ends on its own and posts nothing, so a result that comes late
// changes nothing. The worker is never killed: it may be inside a plug-in
// call.
#pragma once
#include <atomic>

#include "pausegate.h"
#include "platform/winuser.h"

class CWorkerRun {
 public:
  // A new run, the current one from now on.
  int Begin();
  // No run is current any more.
  void Stop();
  bool IsCurrent(int run) const { return run != 0 && current_.load() == run; }
  // Sleeps on the platform's clock in short steps, each through the gate;
  // FALSE as soon as the run is no longer current.
  BOOL Sleep(CPauseGate& gate, int run, unsigned milliseconds) const;
  // Posts to the page only while the run is current.
  void Post(int run, HWND page, UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  std::atomic<int> current_{0};
  int last_ = 0;
};
