// pelskin_gallery [--lang 1041] [--tips | --lists] [--trace FILE]: the skin's
// controls on one page, or (--tips) the page of three tooltips, or (--lists)
// the page of lists, fields, bars, trees and the network selector, in a window
// (PEL_UI=gtk) or as pictures (PEL_UI=png:DIR); ends with the page. The
// trace notes what the user does, a line at a time.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gallery.h"
#include "listpage.h"
#include "tippage.h"
#include "uxskin.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelskin_gallery [--tips] [--lists] [--lang ID]\n"
            "shows the wizard skin's controls in a window\n", stdout);
    return 0;
  }
  bool tips = false, lists = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tips")) tips = true;
    if (!std::strcmp(argv[i], "--lists")) lists = true;
    if (i + 1 < argc && !std::strcmp(argv[i], "--lang"))
      UXStyle::SetUILanguage(static_cast<WORD>(std::atoi(argv[i + 1])));
  }
  if (tips) {
    CGalleryTipsDlg dlg;
    return dlg.DoModal() == -1 ? 1 : 0;
  }
  if (lists) {
    CGalleryListsDlg dlg;
    for (int i = 1; i + 1 < argc; ++i)
      if (!std::strcmp(argv[i], "--trace") && !(dlg.traceFile = std::fopen(argv[i + 1], "w"))) {
        std::perror(argv[i + 1]);
        return 1;
      }
    const int rc = dlg.DoModal() == -1 ? 1 : 0;
    if (dlg.traceFile) std::fclose(dlg.traceFile);
    return rc;
  }
  CGalleryDlg dlg;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--lang")) UXStyle::SetUILanguage(static_cast<WORD>(std::atoi(argv[i + 1])));
    if (!std::strcmp(argv[i], "--trace") && !(dlg.traceFile = std::fopen(argv[i + 1], "w"))) {
      std::perror(argv[i + 1]);
      return 1;
    }
  }
  const int rc = dlg.DoModal() == -1 ? 1 : 0;
  if (dlg.traceFile) std::fclose(dlg.traceFile);
  return rc;
}
