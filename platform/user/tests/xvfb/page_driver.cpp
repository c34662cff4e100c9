// The test page in real windows under Xvfb, driven by xdotool: moves over
// the tile and off it, a click on Next that shows the balloon, a click on the
// balloon and one on Back give the headless trace, and the X server's
// picture of each window (import, cropped where the window stands) equals
// the headless PNG by ImageMagick's compare. The presenter's virtual screen
// is Xvfb's, and without a compositing manager USER32 offers no
// UpdateLayeredWindow. Exits 77 (skipped) when Xvfb, xdotool, import or
// compare is missing.
#include <signal.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../harness.h"
#include "../test_page.h"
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
  if (argc != 2) return 2;
  for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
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
  const std::string trace = dir.path() + "/trace.txt";
  int out = -1;
  pid_t peer = spawn({argv[1], trace}, env, &out);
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
  auto shot = [&](const std::string& golden, const RECT& r) {
    const std::string file = dir.path() + "/root-" + golden;
    const std::string crop = num(r.right - r.left) + "x" + num(r.bottom - r.top) + "+" + num(r.left) + "+" + num(r.top);
    // GTK paints on its own frame clock and the X server later still: look
    // again for a while before failing.
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (attempt) ::usleep(250000);
      if (run({"import", "-window", "root", "-crop", crop, "+repage", "png24:" + file}, env) != 0) return false;
      if (run({"compare", "-metric", "AE", std::string(PEL_USER_TESTDATA) + "/" + golden, file, "null:"}, env) == 0)
        return true;
    }
    std::fprintf(stderr, "xvfb page: the screen differs from %s (kept in %s)\n", golden.c_str(), file.c_str());
    return false;
  };
  const RECT page{TestPage::kX, TestPage::kY, TestPage::kX + TestPage::kW, TestPage::kY + TestPage::kH};
  auto at = [&](long x, long y) { return std::vector<std::string>{"mousemove", "--sync", num(page.left + x), num(page.top + y)}; };
  auto with_click = [](std::vector<std::string> v) {
    v.insert(v.end(), {"click", "1"});
    return v;
  };
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  const std::vector<Step> steps = {
      {"the peer shows the page",
       [&] {
         return peer > 0 && wait_line(out, "ready", pending, line) &&
                line == "ready screen=1,0,0,1280,800 alpha=0" && state("inputs=0 hot=0 balloon=0");
       }},
      {"xdotool finds the window",
       [&] {
         std::string wid;
         return run({"xdotool", "search", "--sync", "--name", "Test page"}, env, &wid) == 0 && !wid.empty();
       }},
      {"onto the tile", [&] { return xdo(at(210, 140), "inputs=0 hot=1 balloon=0"); }},
      {"off the tile", [&] { return xdo(at(500, 300), "inputs=0 hot=0 balloon=0"); }},
      {"click Next", [&] { return xdo(with_click(at(TestPage::kNext.x, TestPage::kNext.y)), "inputs=1 hot=0 balloon=1"); }},
      {"the page with its balloon", [&] { return shot("page-1.png", page); }},
      {"the balloon", [&] { return shot("page-balloon.png", TestPage::kBalloon); }},
      {"click the balloon",
       [&] {
         return xdo({"mousemove", "--sync", num(TestPage::kBalloon.left + 30), num(TestPage::kBalloon.top + 20), "click", "1"},
                    "inputs=2 hot=0 balloon=0");
       }},
      {"click Back", [&] { return xdo(with_click(at(TestPage::kBack.x, TestPage::kBack.y)), "inputs=3 hot=0 balloon=0"); }},
      {"the page again", [&] { return shot("page-2.png", page); }},
  };
  bool ok = true;
  for (const Step& s : steps) {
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
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  if (!ok) return 1;
  const std::string got = peltest::read_file(trace);
  if (got != peltest::read_file(std::string(PEL_USER_TESTDATA) + "/page.trace"))
    return fail("the trace differs:\n" + got);
  std::printf("xvfb page: trace and screens equal the headless run\n");
  return 0;
}
