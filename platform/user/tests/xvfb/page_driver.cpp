// The test page in real windows under Xvfb, driven by xdotool: a move onto
// the tile, a rest there until it hears the hover, a move off it (the
// leave), a click on Next that shows the round balloon, a click on the
// balloon's cut corner (the page's, by the X shape), one on the balloon, one
// on Back and a drag of the header band give the headless trace, and the X
// server's picture of each window (import, cropped where the window stands)
// equals the headless PNG by ImageMagick's compare; outside the balloon's
// shape the page shows through. The presenter's virtual screen
// is Xvfb's, and without a compositing manager USER32 offers no
// UpdateLayeredWindow. With "composited", xcompmgr runs: USER32 offers it,
// the peer's layered shadow reaches the screen blended over the page as
// X Render's Over gives it, and a move through it reaches the tile below.
// Exits 77 (skipped) when Xvfb, xdotool, import, compare (or xcompmgr) is
// missing.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../harness.h"
#include "../test_page.h"
#include "../../../tests/common/wait_until.h"
#include "xproc.h"

namespace {

using namespace peltest::xproc;
using peltest::TestPage;

int fail(const std::string& what) {
  std::fprintf(stderr, "xvfb page: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const bool composited = argc == 3 && std::string(argv[2]) == "composited";
  for (const char* tool : {"Xvfb", "xdotool", "import", "compare", composited ? "xcompmgr" : "Xvfb"})
    if (!on_path(tool)) {
      std::printf("%s is missing: skipped\n", tool);
      return 77;
    }
  peltest::TempDir dir;
  int dispPipe[2];
  if (::pipe(dispPipe) != 0) return fail("pipe");
  pid_t xvfb = spawn({"Xvfb", "-displayfd", std::to_string(dispPipe[1]), "-screen", "0", "1280x800x24", "-nolisten",
                      "tcp", "-noreset"},
                     {}, nullptr);
  ::close(dispPipe[1]);
  std::string display;
  char c;
  while (::read(dispPipe[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(dispPipe[0]);
  if (xvfb < 0 || display.empty()) return fail("Xvfb did not start");
  const std::vector<std::string> env = {"DISPLAY=:" + display, "PEL_UI=gtk"};
  const pid_t compositor = composited ? spawn({"xcompmgr"}, env, nullptr) : -1;
  const std::string trace = dir.path() + "/trace.txt";
  int out = -1;
  std::vector<std::string> peerArgs = {argv[1], trace};
  if (composited) peerArgs.push_back("shadow");
  pid_t peer = spawn(peerArgs, env, &out);
  std::string pending, line, last;
  // The peer writes a state line only when something changed: wait for one.
  auto state = [&](const std::string& want) {
    while (last != want) {
      if (!wait_line(out, "inputs=", pending, line)) return false;
      last = line;
    }
    return true;
  };
  auto xdo = [&](std::vector<std::string> args, const std::string& want) {
    args.insert(args.begin(), "xdotool");
    return run(args, env) == 0 && state(want);
  };
  auto num = [](long v) { return std::to_string(v); };
  // The window's place on the root, cropped and compared with the golden.
  auto shot = [&](const std::string& golden, const RECT& r, const std::string& expected = "") {
    const std::string file = dir.path() + "/root-" + golden;
    const std::string want = expected.empty() ? std::string(PEL_USER_TESTDATA) + "/" + golden : expected;
    const std::string crop = num(r.right - r.left) + "x" + num(r.bottom - r.top) + "+" + num(r.left) + "+" + num(r.top);
    // GTK paints on its own frame clock and the X server later still: look
    // again for a while before failing.
    bool broken = false;
    const pel_test::Waited same = pel_test::wait_until("the screen as " + golden, 60, [&] {
      broken = run({"import", "-window", "root", "-crop", crop, "+repage", "png24:" + file}, env) != 0;
      return broken || run({"compare", "-metric", "AE", want, file, "null:"}, env) == 0;
    });
    if (broken) return false;
    if (same) return true;
    std::fprintf(stderr, "xvfb page: %s (kept in %s)\n", same.why.c_str(), file.c_str());
    return false;
  };
  // The shaped balloon: its headless picture inside the shape, the page's
  // (which shows the balloon over it) outside, as one expected picture.
  auto balloon_expected = [&]() -> std::string {
    PelFrame balloon, under;
    const std::string data = PEL_USER_TESTDATA;
    if (!peltest::decode_png(data + "/page-balloon.png", balloon) || !peltest::decode_png(data + "/page-1.png", under))
      return "";
    HRGN shape = TestPage::balloon_region();
    for (int y = 0; y < balloon.height; ++y)
      for (int x = 0; x < balloon.width; ++x)
        if (!PtInRegion(shape, x, y))
          balloon.pixels[static_cast<size_t>(y) * balloon.width + x] =
              under.pixels[static_cast<size_t>(TestPage::kBalloon.top - TestPage::kY + y) * under.width +
                           (TestPage::kBalloon.left - TestPage::kX + x)];
    DeleteObject(shape);
    const std::string file = dir.path() + "/balloon-expected.png";
    return pel_write_png(balloon, file) ? file : "";
  };
  RECT page{TestPage::kX, TestPage::kY, TestPage::kX + TestPage::kW, TestPage::kY + TestPage::kH};
  auto at = [&](long x, long y) { return std::vector<std::string>{"mousemove", "--sync", num(page.left + x), num(page.top + y)}; };
  auto with_click = [](std::vector<std::string> v) {
    v.insert(v.end(), {"click", "1"});
    return v;
  };
  // The shadow over the page: each pixel is its premultiplied colour plus
  // the page's (the headless picture) times one less its alpha, rounded once.
  auto blended = [&] {
    PelFrame under;
    if (!peltest::decode_png(std::string(PEL_USER_TESTDATA) + "/page-2.png", under)) return false;
    const RECT& r = TestPage::kShadow;
    const std::string file = dir.path() + "/root-shadow.png";
    const std::string crop = num(r.right - r.left) + "x" + num(r.bottom - r.top) + "+" + num(r.left) + "+" + num(r.top);
    int worst = 256;
    bool broken = false;
    pel_test::wait_until("the shadow as blended", 60, [&] {
      PelFrame got;
      if (run({"import", "-window", "root", "-crop", crop, "+repage", "png24:" + file}, env) != 0 ||
          !peltest::decode_png(file, got) || got.width != r.right - r.left || got.height != r.bottom - r.top)
        return broken = true;
      worst = 0;
      for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
          const uint32_t s = TestPage::shadow_pixel(x), a = s >> 24;
          const uint32_t d = under.pixels[static_cast<size_t>(r.top - page.top + y) * under.width + (r.left - page.left + x)];
          const uint32_t g = got.pixels[static_cast<size_t>(y) * got.width + x];
          for (int shift = 0; shift < 24; shift += 8) {
            const int want = static_cast<int>(((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * (255 - a) + 127) / 255);
            worst = std::max(worst, std::abs(want - static_cast<int>((g >> shift) & 0xFF)));
          }
        }
      return worst <= 1;
    });
    if (broken) return false;
    if (worst > 1) std::fprintf(stderr, "xvfb page: the shadow is off by %d (kept in %s)\n", worst, file.c_str());
    return worst <= 1;
  };
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  const std::vector<Step> layered = {
      {"the peer shows the page and its shadow",
       [&] {
         return peer > 0 && wait_line(out, "ready", pending, line) &&
                line == "ready screen=1,0,0,1280,800 alpha=1" && state("inputs=0 hot=0 hover=0 balloon=0 at=40,30");
       }},
      {"the shadow blended over the page", blended},
      {"onto the tile through the shadow",
       [&] { return xdo({"mousemove", "--sync", "340", "200"}, "inputs=0 hot=1 hover=0 balloon=0 at=40,30"); }},
      {"a hover through the shadow", [&] { return state("inputs=0 hot=1 hover=1 balloon=0 at=40,30"); }},
  };
  const std::vector<Step> script = {
      {"the peer shows the page",
       [&] {
         return peer > 0 && wait_line(out, "ready", pending, line) &&
                line == "ready screen=1,0,0,1280,800 alpha=0" && state("inputs=0 hot=0 hover=0 balloon=0 at=40,30");
       }},
      {"xdotool finds the window",
       [&] {
         std::string wid;
         return run({"xdotool", "search", "--sync", "--name", "Test page"}, env, &wid) == 0 && !wid.empty();
       }},
      {"onto the tile", [&] { return xdo(at(210, 140), "inputs=0 hot=1 hover=0 balloon=0 at=40,30"); }},
      {"a rest on the tile", [&] { return state("inputs=0 hot=1 hover=1 balloon=0 at=40,30"); }},
      {"off the tile", [&] { return xdo(at(500, 300), "inputs=0 hot=0 hover=1 balloon=0 at=40,30"); }},
      {"click Next",
       [&] {
         return xdo(with_click(at(TestPage::kNext.x, TestPage::kNext.y)), "inputs=1 hot=0 hover=1 balloon=1 at=40,30");
       }},
      {"the page with its balloon", [&] { return shot("page-1.png", page); }},
      {"the balloon",
       [&] {
         const std::string want = balloon_expected();
         return !want.empty() && shot("page-balloon.png", TestPage::kBalloon, want);
       }},
      {"click the balloon's cut corner",
       [&] {
         return xdo({"mousemove", "--sync", num(TestPage::kBalloon.left + 1), num(TestPage::kBalloon.top + 1), "click", "1"},
                    "inputs=2 hot=0 hover=1 balloon=1 at=40,30");
       }},
      {"click the balloon",
       [&] {
         return xdo({"mousemove", "--sync", num(TestPage::kBalloon.left + 30), num(TestPage::kBalloon.top + 20), "click", "1"},
                    "inputs=3 hot=0 hover=1 balloon=0 at=40,30");
       }},
      {"click Back",
       [&] {
         return xdo(with_click(at(TestPage::kBack.x, TestPage::kBack.y)), "inputs=4 hot=0 hover=1 balloon=0 at=40,30");
       }},
      {"the page again", [&] { return shot("page-2.png", page); }},
      // One step at a time: a press let go before the page heard it drags nothing.
      {"press on the header band",
       [&] {
         std::vector<std::string> press = at(300, 20);
         press.insert(press.end(), {"mousedown", "1"});
         return xdo(press, "inputs=4 hot=0 hover=1 balloon=0 at=40,30 moving");
       }},
      {"drag it", [&] { return xdo(at(340, 50), "inputs=4 hot=0 hover=1 balloon=0 at=80,60 moving"); }},
      {"let go", [&] { return xdo({"mouseup", "1"}, "inputs=4 hot=0 hover=1 balloon=0 at=80,60"); }},
      {"the page where it was dragged",
       [&] {
         page = RECT{page.left + 40, page.top + 30, page.right + 40, page.bottom + 30};
         return shot("page-2.png", page);
       }},
  };
  bool ok = true;
  for (const Step& s : composited ? layered : script) {
    std::fprintf(stderr, "xvfb page: %s\n", s.name);
    if (!s.run()) {
      std::fprintf(stderr, "xvfb page: failed at: %s (last line \"%s\")\n", s.name, line.c_str());
      ok = false;
      break;
    }
  }
  if (peer > 0) {
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
  }
  if (out >= 0) ::close(out);
  if (compositor > 0) {
    ::kill(compositor, SIGTERM);
    ::waitpid(compositor, nullptr, 0);
  }
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  if (!ok) return 1;
  const std::string got = peltest::read_file(trace);
  const std::string want = composited ? "tile hot\ntile hover 240,90\n" : peltest::read_file(std::string(PEL_USER_TESTDATA) + "/page.trace");
  if (got != want) return fail("the trace differs:\n" + got);
  std::printf("xvfb page: trace and screens equal the headless run\n");
  return 0;
}
