// The rich text reader on a generated 2 MiB licence-like document against
// `unrtf --text` on the same file: runs interleaved, medians compared, the
// ratio printed with the machine's load. Bar: the ratio is at most 1.
// Usage: rtf_read_bench [runs]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/user/src/controls/rtf.h"

namespace {

// Writes a generated document to a temporary file, then times our reader and the unrtf program on
// it in turn and compares medians. This function adds numbered paragraphs until the size is
// reached, so the result overshoots by up to one paragraph and the brace that closes the opening
// group. The time of ours covers reading the file, parsing and counting characters; that of unrtf
// covers starting the process and waiting for its end. A negative time marks a failed run and ends
// the program.
std::string make_document(size_t bytes) {
  std::string d =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green96\\blue160;}\\f0\\fs20\n";
  unsigned n = 0;
  while (d.size() < bytes) {
    ++n;
    d += "{\\pard\\sa120 {\\b " + std::to_string(n) +
         ". Grant of licence.} The licensor grants you a {\\i non-exclusive} licence to install and use "
         "the {\\ul software} on computers you own. {\\cf1 You may not rent, lease or lend it.} "
         "Caf\\'e9 na\\u239?ve \\u8364? {\\cf2\\f1 See section " +
         std::to_string(n + 1) + "}\\line for the terms\\tab that follow.\\par}\n";
  }
  return d + "}";
}

std::vector<double> g_parse;  // the parse alone, of each run

// The steady clock cannot be set back, so differences between two calls are never negative.
double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double run_unrtf(const std::string& path) {
  const double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    // Both output streams go to the null device, so no terminal or disk slows the peer.
    dup2(null, 1);
    dup2(null, 2);
    execlp("unrtf", "unrtf", "--nopict", "--text", path.c_str(), static_cast<char*>(nullptr));
    // Reached just when execlp fails. _exit skips the parent's exit handlers and buffered output,
    // which the fork copied, and 127 makes the check below return -1.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return now_ms() - t0;
}

double run_ours(const std::string& path, size_t& chars) {
  const double t0 = now_ms();
  std::string data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    data.resize(static_cast<size_t>(std::filesystem::file_size(path)));
    // Trims the string to what was really read, should that be less than the file's size.
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
  }
  const double t1 = now_ms();
  auto doc = pel::user::rtf::read(data);
  g_parse.push_back(now_ms() - t1);
  chars = 0;
  for (const auto& r : doc.runs) chars += r.text.size();
  // Taken while the document still exists, so freeing it is not counted.
  const double t = now_ms() - t0;
  return doc.status == pel::user::rtf::Status::ok ? t : -1;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; of four values it
// returns the third.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number becomes 0 and is raised to 1, so the medians have at least one
  // value.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::string dir = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/rtfbench-XXXXXX");
  if (!mkdtemp(dir.data())) return 1;
  const std::string path = dir + "/licence.rtf";
  {
    std::ofstream out(path, std::ios::binary);
    out << make_document(2u << 20);
  }
  std::vector<double> ours, peer;
  size_t chars = 0;
  for (int i = 0; i < runs; ++i) {
    const double a = run_ours(path, chars), b = run_unrtf(path);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "rtf_read_bench: %s failed\n", a < 0 ? "our reader" : "unrtf");
      std::filesystem::remove_all(dir);
      return 1;
    }
    ours.push_back(a);
    peer.push_back(b);
  }
  // The zeros stay if the load cannot be read.
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  const double mo = median(ours), mp = median(peer);
  std::printf("file %zu bytes, %zu characters; %d interleaved runs, load %.2f\n",
              static_cast<size_t>(std::filesystem::file_size(path)), chars, runs, load[0]);
  std::printf("ours (read file + parse) median %.2f ms, parse alone %.2f ms; unrtf --text median %.2f ms\n", mo,
              median(g_parse), mp);
  std::printf("ratio ours/unrtf %.3f (bar: at most 1) %s\n", mo / mp, mo <= mp ? "met" : "MISSED");
  // Must follow the printing above, which still asks for the file's size.
  std::filesystem::remove_all(dir);
  // Exit code 2 means the bar was missed, as distinct from 1 for a failed run.
  return mo <= mp ? 0 : 2;
}
