/*
 * Builds a linked list of distinct TrueType full names by nesting two font enumerations.
 * uiSubsFt_EnumFamilies receives each family and starts a second enumeration for it, whose
 * callback uiSubsFt_EnumFullNames appends the names. Both get the same context through lParam; its
 * ok field carries a memory failure from the inner walk to the outer one and stops both.
 */
#include "uiSubsFt.h"

#include <cstring>

#include "psmem.h"

namespace {

// Never reads past max characters, so the source needs no terminator.
size_t WideLen(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

bool Same(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

UISUBSFT_CONTEXT* uiSubsFt_CreateContext(HDC dc) {
  auto* c = static_cast<UISUBSFT_CONTEXT*>(psmem_memalloc(sizeof(UISUBSFT_CONTEXT), __FILE__, __LINE__));
  if (!c) return nullptr;
  // Only ok and dc are set here; the list head and the counters have to come zeroed from the
  // allocation.
  c->ok = TRUE;
  c->dc = dc;
  return c;
}

int uiSubsFt_EnumFamilies(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, intptr_t lParam) {
  auto* c = reinterpret_cast<UISUBSFT_CONTEXT*>(lParam);
  if (!c || !lf) return 1;
  // Returning 1 skips the font and keeps the enumeration going.
  if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
  // A local copy with a forced terminator, passed on as the family name.
  WCHAR face[32];
  memcpy(face, lf->lfFaceName, sizeof face);
  face[31] = 0;
  EnumFontFamiliesW(c->dc, face, uiSubsFt_EnumFullNames, lParam);
  return c->ok ? 1 : 0;
}

int uiSubsFt_EnumFullNames(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, intptr_t lParam) {
  auto* c = reinterpret_cast<UISUBSFT_CONTEXT*>(lParam);
  if (!c || !lf) return 1;
  if (!(fontType & TRUETYPE_FONTTYPE)) return 1;
  const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(lf);
  WCHAR full[64];
  // At most 63 characters are taken, so the terminator fits in full.
  const size_t n = WideLen(elf->elfFullName, 63);
  memcpy(full, elf->elfFullName, n * sizeof(WCHAR));
  full[n] = 0;
  // tail ends up at the last next field, or at head for an empty list, so names are kept in the
  // order found.
  UISUBSFT_NODE** tail = &c->head;
  for (UISUBSFT_NODE* node = c->head; node; node = node->next) {
    if (Same(node->name, full)) return 1;
    tail = &node->next;
  }
  auto* node = static_cast<UISUBSFT_NODE*>(psmem_memalloc(sizeof(UISUBSFT_NODE), __FILE__, __LINE__));
  auto* name = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  // If either allocation failed, the other is released and the list stays as it was.
  if (!node || !name) {
    if (node) psmem_memfree(node, __FILE__, __LINE__);
    if (name) psmem_memfree(name, __FILE__, __LINE__);
    c->ok = FALSE;
    return 0;
  }
  memcpy(name, full, (n + 1) * sizeof(WCHAR));
  node->name = name;
  *tail = node;
  // "Arial" adds 12 bytes: five characters and the terminator, two bytes each.
  c->totalBytes += static_cast<DWORD>((n + 1) * sizeof(WCHAR));
  ++c->count;
  return 1;
}

void uiSubsFt_FreeFontList(UISUBSFT_OWNER* owner) {
  if (!owner) return;
  // The buffers below are freed even if there is no context.
  if (UISUBSFT_CONTEXT* c = owner->context) {
    for (UISUBSFT_NODE* node = c->head; node;) {
      UISUBSFT_NODE* next = node->next;
      psmem_memfree(node->name, __FILE__, __LINE__);
      psmem_memfree(node, __FILE__, __LINE__);
      node = next;
    }
    psmem_memfree(c, __FILE__, __LINE__);
    owner->context = nullptr;
  }
  // Taken by reference, so the owner's pointers become null and a second call frees nothing twice.
  for (void*& b : owner->buffers) {
    if (b) psmem_memfree(b, __FILE__, __LINE__);
    b = nullptr;
  }
}
