// pelplat COMMAND ...: dispatches to the command's handler.
#include <cstdio>
#include <cstring>

int pelplat_keys(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "keys") == 0) return pelplat_keys(argc - 1, argv + 1);
  std::fprintf(stderr, "usage: pelplat keys init [--force] | keys import KIND FILE.pem\n");
  return 2;
}
