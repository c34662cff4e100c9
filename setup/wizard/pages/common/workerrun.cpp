/*
 * Numbers the runs of a worker and lets a stale run find out, between short sleeps and before a
 * post, that its number no longer matches.
 */
#include "workerrun.h"

#include <algorithm>

namespace {

// How soon a stopped run notices it while it sleeps.
constexpr unsigned kStopCheckMs = 100;

}  // namespace

int CWorkerRun::Begin() {
  // After 0x7FFFFFFF the count restarts at 1, since 0 means no run.
  last_ = last_ == 0x7FFFFFFF ? 1 : last_ + 1;
  current_.store(last_);
  return last_;
}

void CWorkerRun::Stop() { current_.store(0); }

BOOL CWorkerRun::Sleep(CPauseGate& gate, int run, unsigned milliseconds) const {
  while (milliseconds > 0) {
    if (!IsCurrent(run)) return FALSE;
    const unsigned step = std::min(milliseconds, kStopCheckMs);
    gate.Sleep(step);
    milliseconds -= step;
  }
  return IsCurrent(run);
}

void CWorkerRun::Post(int run, HWND page, UINT message, WPARAM wParam, LPARAM lParam) const {
  if (IsCurrent(run)) ::PostMessageW(page, message, wParam, lParam);
}
