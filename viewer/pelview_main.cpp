// pelview JOB [ANY]: previews a job before it prints. Exit status 1 prints
// it, 0 drops it; every failure says why and drops it.
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlotpeekApp.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelview JOB.tif|JOB.mmr [ANY]\n"
            "shows a print job's pages; exits 1 when Print is chosen, else 0\n", stdout);
    return 0;
  }
  const char* ui = std::getenv("PEL_UI");
  const char* display = std::getenv("DISPLAY");
  const bool shown = ui ? std::string(ui) == "gtk" : display && *display;
  if (!shown) {
    // Nobody could answer the window: waiting would hold the job forever.
    std::fprintf(stderr, "pelview: no display to show the preview on (PEL_UI is not gtk); the job is dropped\n");
    return 0;
  }
  std::vector<std::string> args(argv, argv + argc);
  CPlotpeekApp app;
  if (!app.InitInstance(args)) return app.ExitInstance();
  return app.Run();
}
