// Time to the first page of a preview, without a window: open the file as
// pelview does (converting a job file first) and render page 1 at the fit
// zoom of a new window. Prints the rendered size; exit 1 when nothing shows.
#include <cstdio>
#include <string>

#include "PlotpeekApp.h"
#include "PlotpeekDoc.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelview_first_page FILE WORKFOLDER\n");
    return 2;
  }
  CPlotpeekDoc doc(CPlotpeekApp::MakeIniPath(), argv[2]);
  std::string why;
  if (!doc.OnOpenDocument(argv[1], &why) || doc.redraw == CPlotpeekDoc::kNothing) {
    std::fprintf(stderr, "pelview_first_page: %s: %s\n", argv[1], why.empty() ? "nothing shown" : why.c_str());
    return 1;
  }
  std::printf("%ux%u\n", doc.rst.renderedWidth, doc.rst.renderedHeight);
  return 0;
}
