/*
 * Collects the distinct full names of TrueType fonts into a context supplied by the caller. The
 * family callback starts an inner enumeration for each TrueType family, and the inner callback
 * appends new names to the list. Running out of memory clears ok, which makes both callbacks
 * return 0 and ends both walks. Freeing empties the list but leaves the context itself to its
 * owner.
 */
#include "UiSubsFt.h"

#include <cstring>
#include <string_view>

#include "UM/PpMgnReg.h"
#include "psmem.h"

int uiSubsFt_EnumFamilies(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, intptr_t lParam) {
  auto* c = reinterpret_cast<UISUBSFTCONTEXT*>(lParam);
  // Without a context or font there is nothing to collect into, so 0 ends the enumeration.
  if (!c || !lf) return 0;
  if (fontType & TRUETYPE_FONTTYPE) EnumFontFamiliesW(c->dc, lf->lfFaceName, uiSubsFt_EnumFullNames, lParam);
  // After a failed inner walk this ends the outer one too.
  return c->ok ? 1 : 0;
}

int uiSubsFt_EnumFullNames(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, intptr_t lParam) {
  auto* c = reinterpret_cast<UISUBSFTCONTEXT*>(lParam);
  if (!c || !lf) return 0;
  if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
  const auto* e = reinterpret_cast<const ENUMLOGFONTW*>(lf);
  // A name may fill all 64 characters without a terminator, so the count is bounded and n + 1
  // characters are allocated below.
  size_t n = 0;
  while (n < 64 && e->elfFullName[n]) ++n;
  const std::u16string_view full(e->elfFullName, n);
  UISUBSFTNODE** tail = &c->head;
  for (UISUBSFTNODE* node = c->head; node; node = node->next) {
    // A name already listed changes neither count nor bytes.
    if (std::u16string_view(node->name) == full) return 1;
    tail = &node->next;
  }
  auto* node = static_cast<UISUBSFTNODE*>(psmem_memalloc(sizeof(UISUBSFTNODE), __FILE__, __LINE__));
  auto* name = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!node || !name) {
    if (node) psmem_memfree(node, __FILE__, __LINE__);
    if (name) psmem_memfree(name, __FILE__, __LINE__);
    c->ok = FALSE;
    return 0;
  }
  std::memcpy(name, full.data(), n * sizeof(WCHAR));
  node->name = name;
  *tail = node;
  c->bytes += static_cast<DWORD>((n + 1) * sizeof(WCHAR));
  ++c->count;
  return 1;
}

void uiSubsFt_FreeFontList(UISUBSFTCONTEXT* c) {
  if (!c) return;
  for (UISUBSFTNODE* node = c->head; node;) {
    // next is read before its node is freed.
    UISUBSFTNODE* next = node->next;
    psmem_memfree(node->name, __FILE__, __LINE__);
    psmem_memfree(node, __FILE__, __LINE__);
    node = next;
  }
  // ok and dc keep their values; after a memory failure ok is still FALSE.
  c->head = nullptr;
  c->count = 0;
  c->bytes = 0;
}

// Folds the negative results, access denied and hive not readable, into 0.
int uiSubsFt_IsUserAdmin() { return PpMgnReg_CanWriteMachineKey() == 1 ? 1 : 0; }
