// A stand-in for the preview program: it notes its arguments and whether
// the job file is there in the file named by PELVIEW_DOUBLE_LOG, and ends
// with the exit code PELVIEW_DOUBLE_EXIT (1, print, when unset), or is
// ended by the signal PELVIEW_DOUBLE_SIGNAL.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (const char* path = std::getenv("PELVIEW_DOUBLE_LOG")) {
    if (FILE* f = std::fopen(path, "a")) {
      struct stat st {};
      std::fprintf(f, "%d", argc - 1);
      for (int i = 1; i < argc; ++i) std::fprintf(f, "|%s", argv[i]);
      std::fprintf(f, "|%s\n", argc > 1 && stat(argv[1], &st) == 0 && S_ISREG(st.st_mode) ? "present" : "absent");
      std::fclose(f);
    }
  }
  if (const char* signal = std::getenv("PELVIEW_DOUBLE_SIGNAL")) {
    std::signal(std::atoi(signal), SIG_DFL);
    std::raise(std::atoi(signal));
  }
  const char* code = std::getenv("PELVIEW_DOUBLE_EXIT");
  return code ? std::atoi(code) : 1;
}
