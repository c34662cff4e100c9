// Paint cost of a scrolling view over a 5000 x 7000 24-bit page (about an A0
// page at the viewer's largest zoom): one whole paint of a 768 x 768 client
// area, and one wheel step, which paints only the rows it uncovers; each from
// the change to the presenter's copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "../platform/user/tests/test_view.h"
#include "median_reporter.h"
#include "platform/present.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the screen: it ignores the pixels and notes when a frame arrived and how many
// came, which is all the benchmarks need.
class Stopwatch : public PelPresenter {
 public:
  void show(const PelFrame&) override {
    copied = Clock::now();
    ++frames;
  }
  bool takes_parts() const override { return true; }
  bool wait_input(HWND) override { return false; }
  Clock::time_point copied;
  size_t frames = 0;
};

LRESULT frame_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(h, msg, wParam, lParam); }

// Sets up the window under test. The presenter goes in before any window exists, so even the first
// paint goes to the stopwatch.
struct Viewer {
  Stopwatch* watch = new Stopwatch;
  HWND top = nullptr;
  peltest::PageView* view = nullptr;
  Viewer() {
    pel_set_presenter(watch);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = u"PelViewBench";
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"PelViewBench", u"View", WS_POPUP | WS_VISIBLE, 0, 0, 768 + 17, 768 + 17, nullptr,
                          nullptr, nullptr, nullptr);
    view = new peltest::PageView(top, 1);
    MoveWindow(view->hwnd(), 0, 0, 768 + 17, 768 + 17, TRUE);
    view->Load();
    // Handles the messages left by creation and loading now, so that they do not fall into the
    // first timed iteration.
    pel_pump();
  }
};

// Shared by both benchmarks and deliberately not destroyed, so the scroll position carries over
// from one run to the next.
Viewer& viewer() {
  static Viewer* v = new Viewer;
  return *v;
}

void BM_PaintClient(benchmark::State& state) {
  Viewer& v = viewer();
  for (auto _ : state) {
    v.watch->frames = 0;
    const Clock::time_point start = Clock::now();
    InvalidateRect(v.view->hwnd(), nullptr, TRUE);
    pel_pump();
    // Exactly one frame is required: with none, copied would still hold a time from before start,
    // and with several it would time only the last.
    if (v.watch->frames != 1) {
      state.SkipWithError("the paint did not reach the presenter once");
      break;
    }
    // Stops at the frame's arrival, leaving out whatever the pump does afterwards.
    state.SetIterationTime(std::chrono::duration<double>(v.watch->copied - start).count());
  }
}
BENCHMARK(BM_PaintClient)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WheelStep(benchmark::State& state) {
  Viewer& v = viewer();
  int direction = -WHEEL_DELTA;
  for (auto _ : state) {
    v.watch->frames = 0;
    // Turns round near either end, so that each step still has rows to uncover. Going down, a
    // position of 6050 switches to upward steps, which last until the position falls below 100.
    if (GetScrollPos(v.view->hwnd(), SB_VERT) > 6000) direction = WHEEL_DELTA;
    if (GetScrollPos(v.view->hwnd(), SB_VERT) < 100) direction = -WHEEL_DELTA;
    const Clock::time_point start = Clock::now();
    // The wheel distance travels in the high word; a negative delta passes through WORD as its
    // two's complement bits.
    SendMessageW(v.view->hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(direction)), 0);
    pel_pump();
    state.SetIterationTime(std::chrono::duration<double>(v.watch->copied - start).count());
  }
}
BENCHMARK(BM_WheelStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  pel_bench::MedianReporter reporter;
  return pel_bench::run_main(argc, argv, 9, reporter, [&] {
    // Manual timing adds a suffix after a slash to the benchmark's name, hence the slash in both
    // lookups. A median that is not positive counts as a missed bar.
    const double paint = reporter.median("BM_PaintClient/"), wheel = reporter.median("BM_WheelStep/");
    std::printf("768 x 768 paint from the 5000 x 7000 page: median %.3f ms (bar 5 ms: %s); wheel step %.3f ms\n", paint,
                paint > 0 && paint <= 5.0 ? "met" : "missed", wheel);
  });
}
