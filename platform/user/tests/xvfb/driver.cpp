// The acceptance script once more, in a real window under Xvfb driven by
// xdotool: the trace equals the golden one, the screen equals the headless
// snapshots and a dropped combo list is an X window of its own. Then the input script: a modal dialog over an owner window must
// run its timer and a worker's posts while idle, take double, right and
// middle clicks, the wheel, Ctrl keys, named keys and the desktop clipboard
// (through xclip), and let no click reach its disabled owner. Exits 77
// (skipped) when Xvfb, xdotool, import, xclip or xwininfo is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../all_dialog.h"
#include "../harness.h"
#include "../settings_dialog.h"
#include "../../../tests/common/wait_until.h"
#include "xproc.h"

namespace {

using namespace peltest::xproc;

// Reads the peer's counts until it reports `want` handled inputs; a minute
// is only a guard against a peer that died.
bool wait_count(int fd, int want, std::string& pending) {
  for (;;) {
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      int n = std::atoi(pending.substr(0, nl).c_str());
      pending.erase(0, nl + 1);
      if (n >= want) return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return false;
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<size_t>(n));
  }
}

// The number after "key=" in a line, or -1.
long long field(const std::string& line, const std::string& key) {
  size_t at = line.find(key + "=");
  if (at == std::string::npos) return -1;
  return std::atoll(line.c_str() + at + key.size() + 1);
}

int fail(const char* what) {
  std::fprintf(stderr, "xvfb acceptance: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string peer = argv[1];
  for (const char* tool : {"Xvfb", "xdotool", "import", "xclip", "xwininfo"})
    if (!on_path(tool)) {
      std::printf("%s is missing: skipped\n", tool);
      return 77;
    }
  peltest::TempDir dir;
  std::string error;
  std::string res = peltest::compile_rc(peltest::read_file(std::string(PEL_USER_TESTDATA) + "/testdlg.rc"), dir.path(),
                                        "testdlg", &error);
  if (res.empty()) return fail(error.c_str());

  // Where the script clicks, from the same template laid out headless.
  ::unsetenv("PEL_UI");
  HMODULE m = LoadLibraryExA((dir.path() + "/testdlg.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HWND d = CreateDialogParamW(m, MAKEINTRESOURCEW(IDD_TEST), nullptr, settings_proc, 0);
  if (!d) return fail("no dialog");
  auto centre = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(d, id), &r);
    return std::make_pair((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  auto combo = centre(IDC_MEDIA);
  auto paper = centre(IDC_TAB_PAPER);
  RECT cr;
  GetWindowRect(GetDlgItem(d, IDC_MEDIA), &cr);
  DestroyWindow(d);

  // The same for the input script's dialog.
  std::string allRes = peltest::compile_rc(peltest::read_file(std::string(PEL_USER_TESTDATA) + "/alldlg.rc"),
                                           dir.path(), "alldlg", &error);
  if (allRes.empty()) return fail(error.c_str());
  HMODULE am = LoadLibraryExA((dir.path() + "/alldlg.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HWND ad = CreateDialogParamW(am, MAKEINTRESOURCEW(IDD_ALL), nullptr, all_proc, 0);
  if (!ad) return fail("no dialog of every control");
  RECT adr, listR, nameR;
  GetWindowRect(ad, &adr);
  GetWindowRect(GetDlgItem(ad, IDC_A_LIST), &listR);
  GetWindowRect(GetDlgItem(ad, IDC_A_NAME), &nameR);
  int listRow = static_cast<int>(SendDlgItemMessageW(ad, IDC_A_LIST, LB_GETITEMHEIGHT, 0, 0));
  DestroyWindow(ad);
  FreeLibrary(am);
  auto in_dialog = [&](int x, int y) { return std::make_pair(x - adr.left, y - adr.top); };
  auto listItem3 = in_dialog(listR.left + 20, listR.top + 2 + 3 * listRow + listRow / 2);
  auto nameCentre = in_dialog((nameR.left + nameR.right) / 2, (nameR.top + nameR.bottom) / 2);
  auto bare = in_dialog(listR.left + 20, listR.bottom + 40);  // no control there
  std::pair<int, int> ownerButton{450 + 100, 350 + 50};       // beside the dialog, on the owner

  // Xvfb picks a free display and tells it through a pipe.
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
  std::vector<std::string> env = {"DISPLAY=:" + display, "PEL_UI=gtk"};
  int status = 1;
  std::string trace = dir.path() + "/trace.txt";
  int out = -1;
  pid_t p = spawn({peer, res, trace}, env, &out);
  std::string pending;
  int want = 0;
  auto xdo = [&](std::vector<std::string> args, int inputs) {
    args.insert(args.begin(), "xdotool");
    if (run(args, env) != 0) return false;
    want += inputs;
    return wait_count(out, want, pending);
  };
  auto shot = [&](const std::string& golden) {
    PelFrame g;
    if (!peltest::decode_png(std::string(PEL_USER_TESTDATA) + "/" + golden, g)) return false;
    std::string file = dir.path() + "/root-" + golden;
    std::string crop = std::to_string(g.width) + "x" + std::to_string(g.height) + "+0+0";
    // The peer has handled the input, but GTK paints on its own frame clock
    // and the X server draws later still: on a loaded machine the first
    // capture can be a frame early. Look again for a while before failing.
    bool broken = false;
    const pel_test::Waited same = pel_test::wait_until("the screen as " + golden, 60, [&] {
      PelFrame s;
      broken = run({"import", "-window", "root", "-crop", crop, "png24:" + file}, env) != 0 || !peltest::decode_png(file, s);
      return broken || (s.width == g.width && s.height == g.height && s.pixels == g.pixels);
    });
    if (broken) return false;
    if (same) return true;
    std::fprintf(stderr, "xvfb acceptance: %s\n", same.why.c_str());
    if (const char* keep = std::getenv("PEL_XVFB_KEEP")) run({"cp", file, std::string(keep) + "/" + std::to_string(::getpid()) + "-" + golden}, {});
    return false;
  };
  std::string wid;
  int itemY = cr.bottom + 1;
  // The list's rows are one line of the dialog font plus two pixels.
  int row = (cr.bottom - cr.top) - 6;
  auto at = [](std::pair<int, int> xy) { return std::vector<std::string>{std::to_string(xy.first), std::to_string(xy.second)}; };
  auto click = [&](std::pair<int, int> xy) {
    auto v = at(xy);
    return xdo({"mousemove", "--sync", v[0], v[1], "click", "1"}, 1);
  };
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  std::vector<Step> steps = {
      {"the peer shows the dialog", [&] { return p > 0 && wait_count(out, 0, pending); }},
      {"xdotool finds the window",
       [&] {
         return run({"xdotool", "search", "--sync", "--name", "Print Settings"}, env, &wid) == 0 && !wid.empty() &&
                run({"xdotool", "windowfocus", "--sync", wid.substr(0, wid.find('\n'))}, env) == 0;
       }},
      {"first snapshot", [&] { return shot("testdlg-1.png"); }},
      {"click the combo box", [&] { return click(combo); }},
      {"second snapshot", [&] { return shot("testdlg-2.png"); }},
      {"the dropped list is an X window of its own under the combo",
       [&] {
         // xwininfo lists each child of the root as "0xID ...  WxH+X+Y  +X+Y".
         std::string tree;
         if (run({"xwininfo", "-root", "-children"}, env, &tree) != 0) return false;
         std::string dialogId = wid.substr(0, wid.find('\n'));
         std::string place = " " + std::to_string(cr.right - cr.left) + "x";
         std::string at = "  +" + std::to_string(cr.left) + "+" + std::to_string(cr.bottom);
         std::istringstream lines(tree);
         for (std::string l; std::getline(lines, l);) {
           size_t id = l.find("0x");
           if (id == std::string::npos || l.size() < at.size() || l.compare(l.size() - at.size(), at.size(), at) != 0 ||
               l.find(place) == std::string::npos)
             continue;
           if (std::strtoul(l.c_str() + id, nullptr, 16) != std::strtoul(dialogId.c_str(), nullptr, 10)) return true;
         }
         std::fprintf(stderr, "xvfb acceptance: no window at%s among:\n%s", at.c_str(), tree.c_str());
         return false;
       }},
      // The list closes on the press. With the peer stopped, X queues the
      // release for the list's window too: the release must still arrive.
      {"click the second item, both halves queued at once",
       [&] {
         auto v = at({cr.left + 20, itemY + row + row / 2});
         if (run({"xdotool", "mousemove", "--sync", v[0], v[1]}, env) != 0 || ::kill(p, SIGSTOP) != 0) return false;
         bool sent = run({"xdotool", "click", "1"}, env) == 0;
         ::kill(p, SIGCONT);
         want += 1;
         return sent && wait_count(out, want, pending);
       }},
      {"Tab", [&] { return xdo({"key", "Tab"}, 1); }},
      {"type Poster", [&] { return xdo({"type", "Poster"}, 6); }},
      {"Tab", [&] { return xdo({"key", "Tab"}, 1); }},
      {"type 3a", [&] { return xdo({"type", "3a"}, 2); }},
      {"Shift+Tab", [&] { return xdo({"key", "shift+Tab"}, 1); }},
      {"End", [&] { return xdo({"key", "End"}, 1); }},
      {"BackSpace", [&] { return xdo({"key", "BackSpace"}, 2); }},
      {"click the Paper tab", [&] { return click(paper); }},
      {"third snapshot", [&] { return shot("testdlg-3.png"); }},
      {"type c", [&] { return xdo({"type", "c"}, 1); }},
      {"Return", [&] { return run({"xdotool", "key", "Return"}, env) == 0; }},
  };
  bool ok = true;
  for (const Step& s : steps)
    if (!s.run()) {
      std::fprintf(stderr, "xvfb acceptance: failed at: %s (inputs wanted %d)\n", s.name, want);
      ok = false;
      break;
    }
  if (p > 0) {
    int st = 0;
    if (!ok) ::kill(p, SIGTERM);
    ::waitpid(p, &st, 0);
    ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  if (out >= 0) ::close(out);
  if (ok) {
    std::string got = peltest::read_file(trace), golden = peltest::read_file(std::string(PEL_USER_TESTDATA) + "/testdlg.trace");
    if (got == golden) status = 0;
    else std::fprintf(stderr, "xvfb acceptance: trace differs:\n%s", got.c_str());
  } else {
    std::fprintf(stderr, "xvfb acceptance: the script did not run through\n");
  }

  // The input script: each step sends real X input and reads the line the
  // peer writes once it has handled it.
  if (status == 0) {
    status = 1;
    pending.clear();
    out = -1;
    pid_t ip = spawn({peer, "--input", allRes}, env, &out);
    std::string line;
    auto expect = [&](const std::string& prefix, std::function<bool(const std::string&)> check) {
      if (!wait_line(out, prefix, pending, line)) return false;
      std::fprintf(stderr, "peer: %s\n", line.c_str());
      if (check && !check(line)) {
        std::fprintf(stderr, "xvfb input: unexpected \"%s\"\n", line.c_str());
        return false;
      }
      return true;
    };
    auto is = [](const std::string& want) { return [want](const std::string& l) { return l == want; }; };
    auto tool = [&](std::vector<std::string> args) {
      args.insert(args.begin(), "xdotool");
      return run(args, env) == 0;
    };
    auto xy = [](std::pair<int, int> p) { return std::vector<std::string>{std::to_string(p.first), std::to_string(p.second)}; };
    auto click_at = [&](std::pair<int, int> p, const std::string& button, int times = 1) {
      // No --sync: it waits for a motion that never comes when the pointer is
      // there already; the server takes the move before the click anyway.
      auto v = xy(p);
      return tool({"mousemove", v[0], v[1], "click", "--repeat", std::to_string(times), "--delay", "80", button});
    };
    std::string clip = dir.path() + "/clip.txt";
    peltest::write_file(clip, "Roll");
    std::string copied;
    std::vector<Step> input = {
        // A post that waits for input, or for the next 500 ms timer tick, waits
        // 400 ms or more; one the loop woke for runs in a few milliseconds,
        // more only on a loaded machine. The test takes the first as the fault
        // and reports the figure against its 50 ms bar, since a scheduler's
        // delay is no fault of the loop.
        {"ten idle seconds: the timer fires 18 to 20 times, every post runs without waiting for input",
         [&] {
           return ip > 0 && expect("idle", [](const std::string& l) {
                    long long ticks = field(l, "ticks"), latency = field(l, "maxlatency");
                    std::fprintf(stderr, "xvfb input: timer ticks %lld in 10 s, latest worker post %lld ms (bar 50 ms)\n",
                                 ticks, latency);
                    return ticks >= 18 && ticks <= 20 && l.find("posts=100/100") != std::string::npos && latency >= 0 &&
                           latency < 250;
                  });
         }},
        {"xdotool finds the dialog",
         [&] {
           return run({"xdotool", "search", "--sync", "--name", "All Controls"}, env, &wid) == 0 && !wid.empty() &&
                  tool({"windowfocus", "--sync", wid.substr(0, wid.find('\n'))});
         }},
        {"a click on the disabled owner, then a right click on the dialog reach the dialog only",
         [&] { return click_at(ownerButton, "1") && click_at(bare, "3") && expect("rbutton", is("rbutton owner=0")); }},
        {"middle click", [&] { return click_at(bare, "2") && expect("mbutton", is("mbutton owner=0")); }},
        {"double click on the fourth form", [&] { return click_at(listItem3, "1", 2) && expect("dblclk", is("dblclk 3")); }},
        {"wheel down twice",
         [&] {
           return click_at(listItem3, "5") && expect("wheel", is("wheel top=3")) && click_at(listItem3, "5") &&
                  expect("wheel", is("wheel top=6"));
         }},
        {"Ctrl+A, Ctrl+C in the name",
         [&] {
           return click_at(nameCentre, "1") && tool({"key", "ctrl+a"}) && expect("char", is("char 1 text=Poster sel=0-6")) &&
                  tool({"key", "ctrl+c"}) && expect("char", is("char 3 text=Poster sel=0-6"));
         }},
        {"xclip reads what we copied",
         [&] {
           return run({"xclip", "-o", "-selection", "clipboard"}, env, &copied) == 0 && copied == "Poster";
         }},
        {"what xclip holds pastes with Ctrl+V",
         [&] {
           return run({"xclip", "-i", "-selection", "clipboard", clip}, env) == 0 && tool({"key", "ctrl+a"}) &&
                  expect("char", is("char 1 text=Poster sel=0-6")) && tool({"key", "ctrl+v"}) &&
                  expect("char", is("char 22 text=Roll sel=4-4"));
         }},
        {"Ctrl+Z undoes the paste", [&] { return tool({"key", "ctrl+z"}) && expect("char", is("char 26 text=Poster sel=0-6")); }},
        {"F1, F12, Insert and the keypad's Home, End and Delete",
         [&] {
           return tool({"key", "F1"}) && expect("key", is("key 112")) && tool({"key", "F12"}) &&
                  expect("key", is("key 123")) && tool({"key", "Insert"}) && expect("key", is("key 45")) &&
                  tool({"key", "KP_Home"}) && expect("key", is("key 36")) && tool({"key", "KP_End"}) &&
                  expect("key", is("key 35")) && tool({"key", "KP_Delete"}) && expect("key", is("key 46"));
         }},
        {"Escape ends the dialog; the owner heard nothing",
         [&] { return tool({"key", "Escape"}) && expect("end", is("end 2 owner=0")); }},
    };
    bool inputOk = true;
    for (const Step& s : input)
      if (!s.run()) {
        std::fprintf(stderr, "xvfb input: failed at: %s\n", s.name);
        inputOk = false;
        break;
      }
    if (ip > 0) {
      int st = 0;
      if (!inputOk) ::kill(ip, SIGTERM);
      ::waitpid(ip, &st, 0);
      inputOk = inputOk && WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }
    if (out >= 0) ::close(out);
    if (inputOk) status = 0;
  }
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  FreeLibrary(m);
  return status;
}
