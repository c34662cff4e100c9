// Frame cost of the window layer: one keystroke into an edit of a 1024 x 600
// window with 20 controls, timed from posting the character to the
// presenter's copy, with the bytes the presenter was handed. The whole-window
// repaint (what every change cost before only the changed parts were
// painted) runs beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "median_reporter.h"
#include "platform/present.h"
#include "platform/winuser.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stamps the time of the copy and counts what it copied.
class Stopwatch : public PelPresenter {
 public:
  // The clock is read first, so the bookkeeping below is not measured. Bytes and frames add up
  // until a benchmark zeroes them; parts holds the last frame only.
  void show(const PelFrame& f) override {
    copied = Clock::now();
    bytes += f.pixels.size() * sizeof(uint32_t);
    parts = f.parts;
    ++frames;
  }
  bool takes_parts() const override { return true; }
  bool wait_input(HWND) override { return false; }
  Clock::time_point copied;
  size_t bytes = 0;
  size_t frames = 0;
  std::vector<RECT> parts;
};

LRESULT frame_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    // Nothing is drawn, but the pair is needed: it validates the update region, without which
    // WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

struct Page {
  HWND top = nullptr, edit = nullptr;
  Stopwatch* watch = new Stopwatch;
  Page() {
    // Set before the window exists, so that its first frame already goes to the stopwatch.
    pel_set_presenter(watch);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = u"PelFrameBench";
    // A class brush given as a system colour is the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassExW(&wc);
    top = CreateWindowExW(0, u"PelFrameBench", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 600, nullptr, nullptr,
                          nullptr, nullptr);
    // 20 controls: 5 rows of label, edit, check box and button.
    for (int row = 0; row < 5; ++row) {
      int y = 20 + row * 100;
      int id = 100 + row * 4;
      auto make = [&](LPCWSTR cls, LPCWSTR text, DWORD style, int x, int w, int h, int k) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id + k)), nullptr, nullptr);
      };
      make(u"static", u"Media name:", 0, 20, 150, 20, 0);
      HWND e = make(u"edit", u"Plain paper", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 180, 300, 24, 1);
      make(u"button", u"Use this media", BS_AUTOCHECKBOX, 500, 200, 20, 2);
      make(u"button", u"Apply", BS_PUSHBUTTON, 740, 120, 30, 3);
      if (row == 2) edit = e;
    }
    // Typed text goes to the focused window, here the edit of the middle row. The pump then
    // finishes the first paint, so no measured frame includes it.
    SetFocus(edit);
    pel_pump();
  }
  ~Page() {
    DestroyWindow(top);
    pel_pump();
    pel_set_presenter(nullptr);
  }
  // The edit's rectangle relative to the top window's corner, from screen coordinates. For the
  // edit at (180, 220), 300 by 24, that is {180, 220, 480, 244}.
  RECT edit_part() const {
    RECT e, t;
    GetWindowRect(edit, &e);
    GetWindowRect(top, &t);
    return {e.left - t.left, e.top - t.top, e.right - t.left, e.bottom - t.top};
  }
};

Page& page() {
  static Page p;
  return p;
}

// Resets the edit between runs so the text does not grow without end.
void reset(Page& p) {
  SetWindowTextW(p.edit, u"Plain paper");
  // 11 is the length of "Plain paper": the caret goes to the end, so typed characters are
  // appended.
  SendMessageW(p.edit, EM_SETSEL, 11, 11);
  pel_pump();
}

void BM_Keystroke(benchmark::State& state) {
  Page& p = page();
  reset(p);
  size_t bytes = 0, frames = 0;
  int typed = 0;
  for (auto _ : state) {
    // Every 32nd keystroke starts from the short text again, so the edit never holds more than 11
    // + 32 = 43 characters.
    if (++typed % 32 == 0) {
      state.PauseTiming();
      reset(p);
      state.ResumeTiming();
    }
    // Zeroed after the possible reset, whose own repaint would otherwise be counted.
    p.watch->frames = 0;
    p.watch->bytes = 0;
    Clock::time_point start = Clock::now();
    pel_input_text(u"x");
    pel_pump();
    // A second frame would overwrite the time stamp and add its bytes, so anything but exactly one
    // ends the run.
    if (p.watch->frames != 1) {
      state.SkipWithError("the keystroke did not reach the presenter once");
      break;
    }
    // Ends at the stamp taken in show(), so whatever the pump does after the copy is left out.
    state.SetIterationTime(std::chrono::duration<double>(p.watch->copied - start).count());
    bytes += p.watch->bytes;
    ++frames;
    RECT want = p.edit_part();
    // A RECT is four integers of one size without padding, so comparing bytes compares the fields.
    if (p.watch->parts.size() != 1 || std::memcmp(&p.watch->parts[0], &want, sizeof want) != 0) {
      state.SkipWithError("more than the edit's rectangle was copied");
      break;
    }
  }
  // No frame was counted if the first iteration failed, and the division must then be skipped.
  if (frames) state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
}
BENCHMARK(BM_Keystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeWindow(benchmark::State& state) {
  Page& p = page();
  size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    p.watch->frames = 0;
    p.watch->bytes = 0;
    Clock::time_point start = Clock::now();
    // A null rectangle with TRUE marks the whole client area for repainting, background included.
    InvalidateRect(p.top, nullptr, TRUE);
    pel_pump();
    if (p.watch->frames != 1) {
      state.SkipWithError("the repaint did not reach the presenter once");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(p.watch->copied - start).count());
    bytes += p.watch->bytes;
    ++frames;
  }
  if (frames) state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
}
BENCHMARK(BM_WholeWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  pel_bench::MedianReporter reporter;
  return pel_bench::run_main(argc, argv, 9, reporter, [&] {
    // Manual timing appends "/manual_time" to the reported names, hence the slash.
    double key = reporter.median("BM_Keystroke/"), whole = reporter.median("BM_WholeWindow/");
    // A median of 0 counts as missed, not as a very fast keystroke.
    std::printf("keystroke to presenter: median %.3f ms (bar 5 ms: %s); whole window %.3f ms\n", key,
                key > 0 && key <= 5.0 ? "met" : "missed", whole);
  });
}
