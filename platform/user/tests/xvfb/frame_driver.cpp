// The test frame's script in a real window under Xvfb, driven by xdotool:
// the menu by keys, accelerators, a click on a disabled toolbar button and a
// hover give the golden trace, and the screen (menu and tooltip pop-ups
// included) equals the headless pictures. Exits 77 (skipped) when Xvfb,
// xdotool or import is missing.
#include <signal.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../harness.h"
#include "../../../tests/common/wait_until.h"
#include "xproc.h"

namespace {

using namespace peltest::xproc;

// Yields 1, the exit code of a failed run, so that main can report and leave in one statement.
int fail(const std::string& what) {
  std::fprintf(stderr, "xvfb frame: %s\n", what.c_str());
  return 1;
}

// The peer's "inputs=N tip=T" lines: waits for N (and T, when asked). The
// peer writes a line only when something changed, so the last one counts.
struct PeerState {
  // Both start at -1, below any real count, so even a wait for 0 inputs has to read a first line
  // from the peer.
  int inputs = -1, tip = -1;
};

// The count may pass the one asked for, but the tooltip must match exactly; a negative tip means
// it does not matter. Text read past the current line stays in pending for the next call. False
// means no further line could be had.
bool wait_state(int fd, std::string& pending, PeerState& last, int inputs, int tip) {
  std::string line;
  // Tests the last known state before reading: the peer does not repeat an unchanged state, so
  // waiting for a line after it was already reached would fail.
  while (!(last.inputs >= inputs && (tip < 0 || last.tip == tip))) {
    if (!wait_line(fd, "inputs=", pending, line)) return false;
    // Skips the 7 characters of "inputs=", then the 4 of "tip=": "inputs=5 tip=1" gives 5 and 1.
    last.inputs = std::atoi(line.c_str() + 7);
    const size_t t = line.find("tip=");
    last.tip = t == std::string::npos ? -1 : std::atoi(line.c_str() + t + 4);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!on_path(tool)) {
      std::printf("%s is missing: skipped\n", tool);
      return 77;
    }
  peltest::TempDir dir;
  std::string error;
  const std::string res = peltest::compile_rc(peltest::read_file(std::string(PEL_USER_TESTDATA) + "/frame.rc"),
                                              dir.path(), "frame", &error);
  if (res.empty()) return fail("frame.rc: " + error);
  // Xvfb picks a free display itself and writes its number to this pipe. The parent has to close
  // its own write end, or the read below would never see the end of the pipe if Xvfb died early.
  int dispPipe[2];
  if (::pipe(dispPipe) != 0) return fail("pipe");
  pid_t xvfb = spawn({"Xvfb", "-displayfd", std::to_string(dispPipe[1]), "-screen", "0", "800x600x24", "-nolisten",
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
  pid_t peer = spawn({argv[1], res, trace}, env, &out);
  std::string pending, ready;
  PeerState last;
  // The running total over all steps, since the peer never resets its count. A modifier's key-down
  // counts too: the click makes 1, Alt+V 3, two Downs 5, Return 6, Ctrl+J 8 and Next 9.
  int want = 0;
  int px = 0, py = 0, nx = 0, ny = 0;
  // With inputs 0 and no tip the wait is met at once, so such a step ends when xdotool does.
  auto xdo = [&](std::vector<std::string> args, int inputs, int tip = -1) {
    args.insert(args.begin(), "xdotool");
    if (run(args, env) != 0) return false;
    want += inputs;
    return wait_state(out, pending, last, want, tip);
  };
  // The golden picture's size sets the crop, taken from the root's top left corner, and every
  // pixel must be equal.
  auto shot = [&](const std::string& golden) {
    PelFrame g;
    if (!peltest::decode_png(std::string(PEL_USER_TESTDATA) + "/" + golden, g)) return false;
    const std::string file = dir.path() + "/root-" + golden;
    const std::string crop = std::to_string(g.width) + "x" + std::to_string(g.height) + "+0+0";
    // GTK paints on its own frame clock and the X server later still: look
    // again for a while before failing.
    bool broken = false;
    // A failed import or decode also returns true, to end the wait at once instead of trying
    // again; hence broken is tested before same.
    const pel_test::Waited same = pel_test::wait_until("the screen as " + golden, 60, [&] {
      PelFrame s;
      broken = run({"import", "-window", "root", "-crop", crop, "png24:" + file}, env) != 0 || !peltest::decode_png(file, s);
      return broken || (s.width == g.width && s.height == g.height && s.pixels == g.pixels);
    });
    if (broken) return false;
    if (same) return true;
    std::fprintf(stderr, "xvfb frame: %s (kept in %s)\n", same.why.c_str(), file.c_str());
    return false;
  };
  auto num = [](int v) { return std::to_string(v); };
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  // The lambdas capture by reference, so px to ny are read when a step runs, after the first step
  // has filled them. The order matters: each step builds on the focus, menu and pointer left by
  // the ones before.
  const std::vector<Step> steps = {
      {"the peer shows the frame",
       [&] {
         return peer > 0 && wait_line(out, "ready", pending, ready) &&
                std::sscanf(ready.c_str(), "ready prev=%d,%d next=%d,%d", &px, &py, &nx, &ny) == 4 &&
                wait_state(out, pending, last, 0, -1);
       }},
      {"xdotool finds the window",
       [&] {
         // The search may print several windows, one a line; the first gets the focus, which the
         // key steps need.
         std::string wid;
         return run({"xdotool", "search", "--sync", "--name", "Test frame"}, env, &wid) == 0 && !wid.empty() &&
                run({"xdotool", "windowfocus", "--sync", wid.substr(0, wid.find('\n'))}, env) == 0;
       }},
      {"click the disabled button", [&] { return xdo({"mousemove", "--sync", num(px), num(py), "click", "1"}, 1); }},
      {"off the toolbar", [&] { return xdo({"mousemove", "--sync", "240", "200"}, 0); }},
      {"Alt+V", [&] { return xdo({"key", "alt+v"}, 2); }},
      {"Down", [&] { return xdo({"key", "Down"}, 1); }},
      {"Down", [&] { return xdo({"key", "Down"}, 1); }},
      {"the menu open", [&] { return shot("frame-script-1.png"); }},
      {"Return", [&] { return xdo({"key", "Return"}, 1); }},
      {"Ctrl+J", [&] { return xdo({"key", "ctrl+j"}, 2); }},
      {"Next", [&] { return xdo({"key", "Next"}, 1); }},
      {"hover the next button", [&] { return xdo({"mousemove", "--sync", num(nx), num(ny)}, 0, 1); }},
      {"the tooltip", [&] { return shot("frame-script-2.png"); }},
      {"away again", [&] { return xdo({"mousemove", "--sync", "240", "200"}, 0, 0); }},
      {"the tooltip gone", [&] { return shot("frame-script-3.png"); }},
  };
  // A failed step only leaves the loop, so the peer and Xvfb are still stopped and reaped below.
  bool ok = true;
  for (const Step& s : steps) {
    std::fprintf(stderr, "xvfb frame: %s\n", s.name);
    if (!s.run()) {
      std::fprintf(stderr, "xvfb frame: failed at: %s (inputs wanted %d)\n", s.name, want);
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
  // The peer writes the trace before it tells the matching state, so the file already holds all
  // that the last awaited line stands for.
  const std::string got = peltest::read_file(trace);
  if (got != peltest::read_file(std::string(PEL_USER_TESTDATA) + "/frame.trace"))
    return fail("the trace differs:\n" + got);
  std::printf("xvfb frame: trace and screens equal the headless run\n");
  return 0;
}
