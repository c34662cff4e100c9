// Registry text files against the platform's own export, as commands: a
// generated subtree of 5,000 values (scripts/regfile_subtree.py) in a fresh
// user hive; `pellu regfile save` of it, `pellu regfile load` of the file
// under another key, and `pelplat reg export` of the subtree into a file,
// each run as its own process beside this program; interleaved runs,
// medians of RUNS (10), the ratios of save and of load to the export (bar:
// at most 2 each) and the load average.
//   lu_regfile_bench [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "median_reporter.h"

extern char** environ;

namespace {

// Runs the program with its arguments, standard output into `out` (or
// /dev/null); its wall time in seconds, or -1 when it failed.
double timed(const std::vector<std::string>& args, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const char* base = std::getenv("TMPDIR");
  std::string work = std::string(base && *base ? base : "/tmp") + "/lu-regfile-XXXXXX";
  if (!mkdtemp(work.data())) return 1;
  setenv("PEL_ROOT", (work + "/root").c_str(), 1);
  setenv("LD_LIBRARY_PATH", bin.c_str(), 1);
  std::filesystem::create_directories(work + "/root/registry/HKCU");
  const std::string hive = work + "/root/registry/HKCU/" + std::to_string(geteuid()) + ".reg";
  const std::string make = "/usr/bin/python3 '" PEL_REGFILE_SUBTREE "' '" + hive +
                           "' 'HKEY_CURRENT_USER\\Software\\Gen' 5000";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "the subtree could not be made\n");
    return 1;
  }
  const std::string file = work + "/gen.txt";
  const std::vector<std::string> save{bin + "/pellu", "regfile", "save", "HKCU\\Software\\Gen", file},
      load{bin + "/pellu", "regfile", "load", "HKCU\\Software\\Copy", file},
      exportIt{bin + "/pelplat", "reg", "export", "HKCU\\Software\\Gen"};
  if (timed(save, "") < 0) {
    std::fprintf(stderr, "pellu regfile save failed\n");
    return 1;
  }
  std::vector<double> saves, loads, exports;
  std::printf("load before: %s\n", pel_bench::load_average().c_str());
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int which = (i + k) % 3;
      const double s = which == 0 ? timed(save, "") : which == 1 ? timed(load, "") : timed(exportIt, work + "/export");
      if (s < 0) {
        std::fprintf(stderr, "step %d failed\n", which);
        return 1;
      }
      (which == 0 ? saves : which == 1 ? loads : exports).push_back(s);
    }
  }
  std::printf("load after: %s\n", pel_bench::load_average().c_str());
  const double a = pel_bench::median(saves), b = pel_bench::median(loads), c = pel_bench::median(exports);
  std::printf("5000 values: pellu regfile save %.4f s, load %.4f s, pelplat reg export %.4f s (medians of %d)\n", a,
              b, c, runs);
  std::printf("save / export %.2f, load / export %.2f (bar 2 each: %s); save and load / export %.2f\n", a / c, b / c,
              a / c <= 2 && b / c <= 2 ? "met" : "missed", (a + b) / c);
  std::filesystem::remove_all(work);
  return 0;
}
