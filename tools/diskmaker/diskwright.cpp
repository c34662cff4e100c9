// diskwright: writes setup disks of the installed printers' models. It reads
// no command line and sets no exit status of its own.
#include <cstdio>
#include <cstring>

#include "tzludwrightapp.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: diskwright\n"
            "writes a setup disk of an installed printer, in a window; it lies on the installation medium\n", stdout);
    return 0;
  }
  CTzLuDwrightApp app;
  app.InitInstance();
  return 0;
}
