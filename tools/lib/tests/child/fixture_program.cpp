// A version-up program for the tests: writes its arguments, one a line, to
// the file named by the first, and ends with the code of the second.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return 98;
  for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::atoi(argv[2]);
}
