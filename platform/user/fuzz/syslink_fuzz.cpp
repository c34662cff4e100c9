// Link mark-up from outside bytes: the input as UTF-16 text of a link
// control, then measured, painted, hit-tested and each link read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/commctrl.h"
#include "platform/present.h"
#include "platform/winuser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND link = CreateWindowExW(0, WC_LINK, u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 48, nullptr, nullptr,
                                     nullptr, nullptr);
  if (!link) __builtin_trap();
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  // The text ends at its first NUL, as a window text does.
  SetWindowTextW(link, text.c_str());
  SIZE ideal{};
  SendMessageW(link, LM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
  for (int k = 0;; ++k) {
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL | LIF_STATE;
    item.iLink = k;
    item.stateMask = LIS_ENABLED | LIS_FOCUSED | LIS_VISITED;
    if (!SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) break;
    if (item.szID[MAX_LINKID_TEXT - 1] || item.szUrl[L_MAX_URL_LENGTH - 1]) __builtin_trap();
  }
  for (int x = 0; x < 240; x += 7) {
    LHITTESTINFO hit{};
    hit.pt = POINT{x, 6};
    SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  }
  PelFrame frame;
  pel_render(link, frame);
  return 0;
}
