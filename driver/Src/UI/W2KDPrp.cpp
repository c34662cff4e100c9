/*
 * Tells the kind of a document sheet from the title of the window at the top of its parent and
 * owner chain. The title is searched for the name of the defaults sheet, with care for printers
 * whose own name holds the same words.
 */
#include "W2KDPrp.h"

#include <string>

#include "PrpSheet.h"

namespace {
// The topmost window above `window`, through parents and owners.
std::u16string TopTitle(HWND window) {
  std::u16string title;
  for (HWND w = window; w;) {
    // Each step overwrites the title, so the last window reached wins; with no window above, the
    // title stays empty.
    HWND up = GetParent(w);
    if (!up) up = GetWindow(w, GW_OWNER);
    if (!up) break;
    WCHAR text[512] = {};
    GetWindowTextW(up, text, 512);
    title = text;
    w = up;
  }
  return title;
}
}  // namespace

int W2KDPrp_TitleContains(const WCHAR* title, const WCHAR* printerName, const WCHAR* text) {
  if (!title || !text || !*text) return 0;
  const std::u16string t(title), x(text);
  const size_t first = t.find(x);
  if (first == std::u16string::npos) return 0;
  // The first hit may be the printer's name: for a printer called "Printing Defaults A", the title
  // must hold "Printing Defaults" again further on.
  if (printerName && std::u16string(printerName).find(x) != std::u16string::npos)
    return t.find(x, first + x.size()) != std::u16string::npos ? 1 : 0;
  return 1;
}

// No printers folder of another system here: its title is never found.
int W2KDPrp_LoadDefaultsTitle(WCHAR* out, int chars) {
  if (out && chars > 0) out[0] = 0;
  return 0;
}

int W2KDPrp_IsShellHost(HWND) { return 0; }

int W2KDPrp_GetSheetKind(HWND window, const WCHAR* printerName, WORD sheetKind) {
  const std::u16string title = TopTitle(window);
  // Without bit 16 the sheet belongs to an application, and the title has no say.
  if (!(sheetKind & 16)) return 0;
  WCHAR own[260];
  if (W2KDPrp_LoadDefaultsTitle(own, 260) && W2KDPrp_TitleContains(title.c_str(), printerName, own)) return 3;
  for (const WCHAR* builtIn : {u"標準の設定", u"Printing Defaults"})
    if (W2KDPrp_TitleContains(title.c_str(), printerName, builtIn)) return 2;
  return 1;
}
