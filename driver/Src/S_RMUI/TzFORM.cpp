#include "TzFORM.h"

#include <cstring>

#include "psmem.h"

namespace {

constexpr size_t kNameChars = 31;

WORD NoModelData(HANDLE, DWORD, WCHAR*, WORD*) { return TZFORM_BADARG; }
TzFORM_PaperChoiceLookup g_lookup = NoModelData;

size_t WideLen(const WCHAR* s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return false;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// A new block holding the form and its name cut to 31 characters.
FORM_INFO_1W* CopyForm(const FORM_INFO_1W& form) {
  auto* copy = static_cast<FORM_INFO_1W*>(
      psmem_memalloc(sizeof(FORM_INFO_1W) + (kNameChars + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!copy) return nullptr;
  *copy = form;
  WCHAR* name = reinterpret_cast<WCHAR*>(copy + 1);
  size_t n = WideLen(form.pName);
  if (n > kNameChars) n = kNameChars;
  if (n) memcpy(name, form.pName, n * sizeof(WCHAR));
  name[n] = 0;
  copy->pName = name;
  return copy;
}

// Calls f with form n of a fresh enumeration.
template <class F>
WORD WithForm(HANDLE printer, DWORD n, F f) {
  if (!printer || n == 0) return TZFORM_BADARG;
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  WORD r = TzFORM_EnumForms(printer, &forms, &bytes, &count);
  if (r != TZFORM_OK) return r;
  r = n > count ? TZFORM_NOTFOUND : f(forms[n - 1]);
  psmem_memfree(forms, __FILE__, __LINE__);
  return r;
}

}  // namespace

void TzFORM_SetPaperChoiceLookup(TzFORM_PaperChoiceLookup lookup) { g_lookup = lookup ? lookup : NoModelData; }

WORD TzFORM_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* bytes, DWORD* count) {
  if (!printer || !forms || !bytes || !count) return TZFORM_BADARG;
  *forms = nullptr;
  *bytes = 0;
  *count = 0;
  DWORD needed = 0, returned = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) return TZFORM_SPOOLER;
  auto* buffer = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!buffer) return TZFORM_BADARG;
  if (!EnumFormsW(printer, 1, buffer, needed, &needed, &returned) || returned == 0) {
    psmem_memfree(buffer, __FILE__, __LINE__);
    return TZFORM_SPOOLER;
  }
  *forms = reinterpret_cast<FORM_INFO_1W*>(buffer);
  *bytes = needed;
  *count = returned;
  return TZFORM_OK;
}

WORD TzFORM_ReadFormFlags(HANDLE printer, DWORD n, DWORD* flags) {
  if (!flags) return TZFORM_BADARG;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) {
    *flags = f.Flags;
    return TZFORM_OK;
  });
}

WORD TzFORM_ReadFormName(HANDLE printer, DWORD n, WCHAR** name) {
  if (!name) return TZFORM_BADARG;
  *name = nullptr;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) -> WORD {
    auto* copy = static_cast<WCHAR*>(psmem_memalloc((kNameChars + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (!copy) return TZFORM_BADARG;
    size_t len = WideLen(f.pName);
    if (len > kNameChars) len = kNameChars;
    if (len) memcpy(copy, f.pName, len * sizeof(WCHAR));
    *name = copy;
    return TZFORM_OK;
  });
}

WORD TzFORM_ReadFormByNumber(HANDLE printer, DWORD n, FORM_INFO_1W** form) {
  if (!form) return TZFORM_BADARG;
  *form = nullptr;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) -> WORD {
    *form = CopyForm(f);
    return *form ? TZFORM_OK : TZFORM_BADARG;
  });
}

WORD TzFORM_ReadFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form) {
  if (!printer || !name || !form) return TZFORM_BADARG;
  *form = nullptr;
  DWORD needed = 0;
  if (!GetFormW(printer, name, 1, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return TZFORM_NOTFOUND;
  if (needed == 0) return TZFORM_NOTFOUND;
  auto* buffer = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!buffer) return TZFORM_BADARG;
  WORD r = TZFORM_SPOOLER;
  if (GetFormW(printer, name, 1, buffer, needed, &needed)) {
    *form = CopyForm(*reinterpret_cast<FORM_INFO_1W*>(buffer));
    r = *form ? TZFORM_OK : TZFORM_BADARG;
  }
  psmem_memfree(buffer, __FILE__, __LINE__);
  return r;
}

DWORD TzFORM_GetFormFlags(HANDLE printer, DWORD n) {
  DWORD flags = 0;
  return TzFORM_ReadFormFlags(printer, n, &flags) == TZFORM_OK ? flags : 0;
}

WCHAR* TzFORM_GetFormName(HANDLE printer, DWORD n) {
  WCHAR* name = nullptr;
  return TzFORM_ReadFormName(printer, n, &name) == TZFORM_OK ? name : nullptr;
}

DWORD TzFORM_FindBuiltinForm(HANDLE printer, const WCHAR* name) {
  if (!printer || !name) return 0;
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  if (TzFORM_EnumForms(printer, &forms, &bytes, &count) != TZFORM_OK) return 0;
  DWORD found = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!SameText(forms[i].pName, name)) continue;
    if (forms[i].Flags & FORM_BUILTIN) found = i + 1;
    break;  // only the first form of the name counts
  }
  psmem_memfree(forms, __FILE__, __LINE__);
  return found;
}

WORD TzFORM_GetFormArea(HANDLE printer, const WCHAR* name, DWORD n, INT area[6]) {
  if (!printer || !area) return TZFORM_BADARG;
  FORM_INFO_1W* form = nullptr;
  WORD r = name ? TzFORM_ReadFormByName(printer, name, &form) : TzFORM_ReadFormByNumber(printer, n, &form);
  if (r != TZFORM_OK) return r;
  area[0] = form->Size.cx / 100;
  area[1] = form->Size.cy / 100;
  area[2] = form->ImageableArea.left / 100;
  area[3] = form->ImageableArea.top / 100;
  area[4] = form->ImageableArea.right / 100;
  area[5] = form->ImageableArea.bottom / 100;
  psmem_memfree(form, __FILE__, __LINE__);
  return TZFORM_OK;
}

WORD TzFORM_MapFormToPaperId(HANDLE printer, DWORD n, WORD* paperId) {
  if (!printer || !paperId || n == 0) return TZFORM_BADARG;
  DWORD flags = 0;
  WORD r = TzFORM_ReadFormFlags(printer, n, &flags);
  if (r == TZFORM_OK && flags == FORM_BUILTIN) {
    *paperId = static_cast<WORD>(n);
    return TZFORM_OK;
  }
  WCHAR* name = TzFORM_GetFormName(printer, n);
  if (!name) return TZFORM_BADARG;
  for (DWORD k = 1;; ++k) {
    WCHAR paperName[64] = {};
    WORD value = 0;
    r = g_lookup(printer, k, paperName, &value);
    if (r != TZFORM_OK) break;
    paperName[63] = 0;
    if (SameText(paperName, name)) {
      *paperId = value;
      break;
    }
  }
  psmem_memfree(name, __FILE__, __LINE__);
  return r;
}
