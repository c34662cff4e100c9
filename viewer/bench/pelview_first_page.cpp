// Time to the first page of a preview, without a window: open the file as
// pelview does (converting a job file first) and render page 1 at the fit
// zoom of a new window. A third argument lifts the size limit, as the
// rendering module's "/M" does for pelview. Prints the rendered size; exit 1
// when nothing shows. With --convert, a job file is only converted, into OUT
// (to compare the pages of two builds).
#include <cstdio>
#include <cstring>
#include <string>

#include "PlotpeekApp.h"
#include "PlotpeekDoc.h"
#include "PrinterStream.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--convert") == 0) {
    CRstInterface rst;
    rst.ReadScaleInfo(CPlotpeekApp::MakeIniPath().c_str());
    std::string why;
    if (ConvertPrinterStream(rst, argv[2], argv[3], argv[4], &why)) return 0;
    std::fprintf(stderr, "pelview_first_page: %s: %s\n", argv[2], why.c_str());
    return 1;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: pelview_first_page FILE WORKFOLDER [/M]\n"
                         "       pelview_first_page --convert JOB OUT WORKFOLDER\n");
    return 2;
  }
  CPlotpeekDoc doc(CPlotpeekApp::MakeIniPath(), argv[2]);
  doc.sizeLimit = argc == 3;
  std::string why;
  if (!doc.OnOpenDocument(argv[1], &why) || doc.redraw == CPlotpeekDoc::kNothing) {
    std::fprintf(stderr, "pelview_first_page: %s: %s\n", argv[1], why.empty() ? "nothing shown" : why.c_str());
    return 1;
  }
  std::printf("%ux%u\n", doc.rst.renderedWidth, doc.rst.renderedHeight);
  return 0;
}
