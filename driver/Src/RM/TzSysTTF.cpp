// TrueType faces installed on the system, collected through the font-family
// enumeration of the screen's device context.
#include "TzSysTTF.h"

#include <cstring>

#include "UiSubsFt.h"
#include "psmem.h"
#include "platform/wingdi.h"

WCHAR* TzSysTTF_GetFontList() {
  // The enumeration context keeps its names until the list is copied.
  auto* context = static_cast<UISUBSFTCONTEXT*>(TZ_ALLOC(sizeof(UISUBSFTCONTEXT)));
  if (!context) return nullptr;
  std::memset(context, 0, sizeof *context);
  context->ok = TRUE;
  WCHAR* list = nullptr;
  context->dc = GetDC(nullptr);
  if (context->dc) {
    EnumFontFamiliesW(context->dc, nullptr, uiSubsFt_EnumFamilies, reinterpret_cast<intptr_t>(context));
    if (context->ok && context->count > 0) {
      const DWORD room = context->bytes / sizeof(WCHAR) + 1;
      list = static_cast<WCHAR*>(TZ_ALLOC(room * sizeof(WCHAR)));
      if (list) {
        DWORD at = 0;
        for (UISUBSFTNODE* node = context->head; node; node = node->next) {
          DWORD n = 0;
          while (node->name[n]) ++n;
          if (at + n + 1 >= room) break;  // the closing zero must fit too
          std::memcpy(list + at, node->name, (n + 1) * sizeof(WCHAR));
          at += n + 1;
        }
        list[at] = 0;
      }
    }
    ReleaseDC(nullptr, context->dc);
  }
  uiSubsFt_FreeFontList(context);
  TZ_FREE(context);
  return list;
}
