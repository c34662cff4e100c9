// pelview JOB [ANY]: previews a job before it prints. Exit status 1 prints
// it, 0 drops it; every failure says why and drops it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlotpeekApp.h"

int main(int argc, char** argv) {
  const char* ui = std::getenv("PEL_UI");
  if (!ui || std::string(ui) != "gtk") {
    // Nobody could answer the window: waiting would hold the job forever.
    std::fprintf(stderr, "pelview: no display to show the preview on (PEL_UI is not gtk); the job is dropped\n");
    return 0;
  }
  std::vector<std::string> args(argv, argv + argc);
  CPlotpeekApp app;
  if (!app.InitInstance(args)) return app.ExitInstance();
  return app.Run();
}
