// pelskin_gallery [--lang 1041]: the skin's controls on one page, in a
// window (PEL_UI=gtk) or as pictures (PEL_UI=png:DIR); ends with the page.
#include <cstdlib>
#include <cstring>

#include "gallery.h"
#include "uxskin.h"

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--lang")) UXStyle::SetUILanguage(static_cast<WORD>(std::atoi(argv[i + 1])));
  CGalleryDlg dlg;
  return dlg.DoModal() == -1 ? 1 : 0;
}
