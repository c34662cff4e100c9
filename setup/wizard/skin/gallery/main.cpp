// pelskin_gallery [--lang 1041] [--tips]: the skin's controls on one page, or
// (--tips) the page of three tooltips, in a window (PEL_UI=gtk) or as
// pictures (PEL_UI=png:DIR); ends with the page.
#include <cstdlib>
#include <cstring>

#include "gallery.h"
#include "tippage.h"
#include "uxskin.h"

int main(int argc, char** argv) {
  bool tips = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tips")) tips = true;
    if (i + 1 < argc && !std::strcmp(argv[i], "--lang"))
      UXStyle::SetUILanguage(static_cast<WORD>(std::atoi(argv[i + 1])));
  }
  if (tips) {
    CGalleryTipsDlg dlg;
    return dlg.DoModal() == -1 ? 1 : 0;
  }
  CGalleryDlg dlg;
  return dlg.DoModal() == -1 ? 1 : 0;
}
