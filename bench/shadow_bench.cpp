// The page shadow's image for a 1024 x 600 page (RenderShadowBits into a
// 1034 x 610 buffer), timed in rounds of 20 renders; prints each round's
// median and the median of the rounds with the machine's load.
// Bar: under 5 ms a render in the release build.
// Usage: shadow_bench [rounds]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frameshadow.h"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PelShadowBench";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"PelShadowBench", u"", WS_POPUP, 0, 0, 1024, 600, nullptr, nullptr, nullptr, nullptr);
  RECT r{};
  GetWindowRect(owner, &r);
  CFrameShadow shadow;
  std::vector<uint32_t> bits(static_cast<size_t>(1024 + 10) * (600 + 10));
  std::vector<double> medians;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
      const double t0 = now_ms();
      shadow.RenderShadowBits(r, bits.data(), owner);
      times.push_back(now_ms() - t0);
    }
    medians.push_back(median(times));
  }
  double load[3] = {};
  getloadavg(load, 3);
  const double m = median(medians);
  std::printf("shadow 1024x600: median %.3f ms (rounds %d, load %.2f %.2f %.2f); bar 5 ms: %s\n", m, rounds, load[0],
              load[1], load[2], m < 5.0 ? "met" : "missed");
  DestroyWindow(owner);
  return m < 5.0 ? 0 : 1;
}
