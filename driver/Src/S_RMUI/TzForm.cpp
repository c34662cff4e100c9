/*
 * Reads a printer's forms from the spooler and answers for them by number or by name: flags, name,
 * area and paper id. Each lookup by number takes a fresh enumeration, so a number holds only while
 * the spooler's list keeps its order. Texts and forms handed out are psmem blocks that the caller
 * frees. The paper id of a built-in form is its number, while other forms are matched by name
 * against the model data.
 */
#include "TzForm.h"

#include <cstring>
#include <string_view>

#include "CdddFInf.h"
#include "platform/winerror.h"
#include "psmem.h"

namespace {

void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

constexpr size_t kNameChars = 31;

// The struct and room for 32 characters share one block, so one free releases both. The struct
// assignment first takes over a pName that points into the spooler's buffer; it must be redirected
// to the text behind the struct before that buffer goes. No terminator is written, so the text's
// end rests on psmem_memalloc returning zeroed memory.
FORM_INFO_1W* CopyForm(const FORM_INFO_1W& f) {
  const size_t bytes = sizeof(FORM_INFO_1W) + (kNameChars + 1) * sizeof(WCHAR);
  auto* copy = static_cast<FORM_INFO_1W*>(psmem_memalloc(bytes, __FILE__, __LINE__));
  if (!copy) return nullptr;
  *copy = f;
  auto* name = reinterpret_cast<WCHAR*>(copy + 1);
  size_t n = 0;
  while (f.pName && n < kNameChars && f.pName[n]) ++n;
  if (n) std::memcpy(name, f.pName, n * sizeof(WCHAR));
  copy->pName = name;
  return copy;
}

// Form n (from 1) of a fresh enumeration, handed to `use`.
template <class Use>
int WithForm(HANDLE printer, DWORD n, Use use) {
  // Numbers start at 1, so 0 is refused before n - 1 could wrap around.
  if (!printer || n == 0) return TZFORM_BAD;
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  const int rc = TzFORM_EnumForms(printer, &forms, &bytes, &count);
  if (rc != TZFORM_OK) return rc;
  // The callback runs while the block is still alive; f.pName points into it, so whatever is kept
  // must be copied before returning.
  const int out = n > count ? TZFORM_NOTFOUND : use(forms[n - 1]);
  Free(forms);
  return out;
}

}  // namespace

int TzFORM_EnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* bytes, DWORD* count) {
  if (!printer || !forms || !bytes || !count) return TZFORM_BAD;
  *forms = nullptr;
  DWORD needed = 0, returned = 0;
  // A size query without a buffer: its failure is expected, and only the needed size counts.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) return TZFORM_SPOOLER;
  auto* buffer = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!buffer) return TZFORM_BAD;
  // The list can grow between the two calls, so this one may fail as well. An empty list counts as
  // a failure too, which makes count at least 1 on success.
  if (!EnumFormsW(printer, 1, buffer, needed, &needed, &returned) || returned == 0) {
    Free(buffer);
    return TZFORM_SPOOLER;
  }
  *forms = reinterpret_cast<FORM_INFO_1W*>(buffer);
  *bytes = needed;
  *count = returned;
  return TZFORM_OK;
}

int TzFORM_ReadFormFlags(HANDLE printer, DWORD n, DWORD* flags) {
  if (!flags) return TZFORM_BAD;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) {
    *flags = f.Flags;
    return TZFORM_OK;
  });
}

int TzFORM_ReadFormName(HANDLE printer, DWORD n, WCHAR** name) {
  if (!name) return TZFORM_BAD;
  *name = nullptr;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) {
    if (!f.pName) return TZFORM_NOTFOUND;
    // The whole name is copied here, without the cut at 31 characters that CopyForm makes.
    const size_t len = std::char_traits<char16_t>::length(f.pName);
    *name = static_cast<WCHAR*>(psmem_memalloc((len + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (!*name) return TZFORM_BAD;
    std::memcpy(*name, f.pName, len * sizeof(WCHAR));
    return TZFORM_OK;
  });
}

int TzFORM_ReadFormByNumber(HANDLE printer, DWORD n, FORM_INFO_1W** form) {
  if (!form) return TZFORM_BAD;
  *form = nullptr;
  return WithForm(printer, n, [&](const FORM_INFO_1W& f) {
    *form = CopyForm(f);
    return *form ? TZFORM_OK : TZFORM_BAD;
  });
}

int TzFORM_ReadFormByName(HANDLE printer, const WCHAR* name, FORM_INFO_1W** form) {
  if (!printer || !name || !form) return TZFORM_BAD;
  *form = nullptr;
  DWORD needed = 0;
  // For an existing form the size query fails with ERROR_INSUFFICIENT_BUFFER; another error is
  // taken as no such form.
  if (!GetFormW(printer, name, 1, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return TZFORM_NOTFOUND;
  if (needed == 0) return TZFORM_NOTFOUND;
  auto* buffer = static_cast<BYTE*>(psmem_memalloc(needed, __FILE__, __LINE__));
  if (!buffer) return TZFORM_BAD;
  // Stays the result when the second call fails although the size query succeeded.
  int rc = TZFORM_SPOOLER;
  if (GetFormW(printer, name, 1, buffer, needed, &needed)) {
    *form = CopyForm(*reinterpret_cast<FORM_INFO_1W*>(buffer));
    rc = *form ? TZFORM_OK : TZFORM_BAD;
  }
  Free(buffer);
  return rc;
}

// A result of 0 stands for a failure as well as for a form without flags; TzFORM_ReadFormFlags
// tells the two apart.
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
    if (!forms[i].pName || std::u16string_view(forms[i].pName) != std::u16string_view(name)) continue;
    found = (forms[i].Flags & FORM_BUILTIN) ? i + 1 : 0;  // only the first form of the name counts
    break;
  }
  Free(forms);
  return found;
}

int TzFORM_GetFormArea(HANDLE printer, const WCHAR* name, DWORD n, INT* area) {
  if (!area) return TZFORM_BAD;
  FORM_INFO_1W* f = nullptr;
  // A given name wins and n is then ignored.
  const int rc = name ? TzFORM_ReadFormByName(printer, name, &f) : TzFORM_ReadFormByNumber(printer, n, &f);
  if (rc != TZFORM_OK) return rc;
  const LONG v[6] = {f->Size.cx, f->Size.cy, f->ImageableArea.left, f->ImageableArea.top, f->ImageableArea.right,
                     f->ImageableArea.bottom};
  // The spooler measures in thousandths of a millimetre, so a width of 210000 becomes 2100; the
  // division drops a remainder below a tenth.
  for (int i = 0; i < 6; ++i) area[i] = v[i] / 100;
  Free(f);
  return TZFORM_OK;
}

int TzFORM_MapFormToPaperId(HANDLE printer, DWORD n, WORD* paperId) {
  if (!paperId) return TZFORM_BAD;
  DWORD flags = 0;
  int rc = TzFORM_ReadFormFlags(printer, n, &flags);
  if (rc != TZFORM_OK) return rc;
  // An exact comparison, not a bit test: with another flag set as well, the form takes the name
  // search below. A built-in form 9 gives paper id 9 without opening the model data.
  if (flags == FORM_BUILTIN) {
    *paperId = static_cast<WORD>(n);
    return TZFORM_OK;
  }
  WCHAR* name = TzFORM_GetFormName(printer, n);
  if (!name) return TZFORM_BAD;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) {
    Free(name);
    return TZFORM_BAD;
  }
  // The choices of item 8 are tried from 1 up until one matches or a load fails. The failing
  // load's own code then becomes the result, and paperId stays unwritten.
  for (WORD k = 1;; ++k) {
    void* choice = nullptr;
    WORD kind = 0;
    const WORD got = DAccess_LoadItemChoice(0, data->main, data->sub, 8, k, &kind, &choice);
    if (got != DF_OK) {
      rc = got;
      break;
    }
    void* linked = nullptr;
    const auto* c = static_cast<DREC_CHOICE*>(choice);
    bool match = false;
    if (DAccess_LoadLinkedRecord(0, data->main, data->sub, c, &kind, &linked) == DF_OK) {
      const WCHAR* linkedName = DAccess_GetRecordText(linked);
      // linkedName is obtained from the linked record, so the comparison must come before that
      // record is freed.
      match = linkedName && std::u16string_view(linkedName) == std::u16string_view(name);
      DFree_ByKind(linked, -1);
    }
    // A choice of the right name without a value of two bytes does not end the search. The value
    // is copied out before its choice is freed.
    if (match && c->value && c->valueSize >= 2) {
      std::memcpy(paperId, c->value, 2);
      DFree_ByKind(choice, -1);
      rc = TZFORM_OK;
      break;
    }
    DFree_ByKind(choice, -1);
  }
  Free(name);
  CdddFInf_Close(data);
  return rc;
}
