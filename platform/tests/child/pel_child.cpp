// Child program for the process tests.
//   pel_child args FILE ARG...   writes each ARG followed by a NUL to FILE
//   pel_child fds FILE           writes the open descriptors, one a line
//   pel_child exit N             exits with N
//   pel_child block              waits until killed
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string mode = argv[1];
  if (mode == "fds" && argc == 3) {
    std::string list;
    // Looked at before anything of our own is opened.
    for (int fd = 0; fd < 1024; ++fd)
      if (fcntl(fd, F_GETFD) != -1) list += std::to_string(fd) + "\n";
    FILE* f = std::fopen(argv[2], "w");
    if (!f) return 101;
    std::fputs(list.c_str(), f);
    return std::fclose(f) == 0 ? 0 : 102;
  }
  if (mode == "args" && argc >= 3) {
    FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 101;
    for (int i = 3; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    return std::fclose(f) == 0 ? 0 : 102;
  }
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "block") {
    for (;;) pause();
  }
  return 100;
}
