/*
 * Merges a caller's device mode into the driver's own settings, field by field.
 * CdmDdm_MergeDevmode works on a padded copy of the input and takes a field only if the caller set
 * its bit and the model supports it; paper and resolution have their own steps, because several
 * items must change together there. Paper goes from CdmDdm_MatchForm, which picks a spooler form,
 * to CdmDdm_ResolvePaper, which confirms it with the model. The driver part is copied only from a
 * device mode recognised as the driver's own, and the dependent items are synchronised last.
 */
#include "CdmDdmMerge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CdmDdmCheck.h"
#include "CdmDdmDefaults.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

// The cell is zeroed first, so a failed read leaves 0 for callers that ignore the result.
bool Get(void* dm, void* pd, WORD id, uint64_t* v, WORD* type = nullptr, INT* size = nullptr) {
  WORD t = 0;
  INT s = 0;
  *v = 0;
  const bool ok = TzDM_GetItem(id, dm, pd, &t, &s, v) == DMITEM_OK;
  if (type) *type = t;
  if (size) *size = s;
  return ok;
}

// The item is read first to learn its type, so a number is stored in the type the item already
// has; an item that cannot be read is not written.
bool Put(void* dm, void* pd, WORD id, uint64_t v) {
  uint64_t old = 0;
  WORD type = 0;
  return Get(dm, pd, id, &old, &type) && CdmDdm_SetItemTyped(dm, pd, id, type, v) == DMITEM_OK;
}

const WCHAR* TextOf(uint64_t cell) {
  const WCHAR* t = nullptr;
  std::memcpy(&t, &cell, sizeof t);
  return t;
}

WCHAR* Copy(const WCHAR* t) {
  return t ? DFile_NewText(t, std::char_traits<char16_t>::length(t), nullptr) : nullptr;
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
  return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

// Owns the spooler's form list for the length of one search. Pass it by reference, as a copy would
// free the list a second time. A failed listing shows as count 0.
struct Forms {
  FORM_INFO_1W* list = nullptr;
  DWORD count = 0;
  explicit Forms(HANDLE printer) {
    DWORD bytes = 0;
    if (TzFORM_EnumForms(printer, &list, &bytes, &count) != TZFORM_OK) count = 0;
  }
  ~Forms() {
    if (list) psmem_memfree(list, __FILE__, __LINE__);
  }
  WORD width(DWORD i) const { return static_cast<WORD>(list[i].Size.cx / 100); }
  WORD length(DWORD i) const { return static_cast<WORD>(list[i].Size.cy / 100); }
};

// The form number is the list index plus one. result->name is a new copy that the caller must
// free, and a failed copy makes the whole call fail.
int Fill(const Forms& f, DWORD i, CDMPAPER* result) {
  result->number = static_cast<WORD>(i + 1);
  result->width = f.width(i);
  result->length = f.length(i);
  result->name = Copy(f.list[i].pName);
  return result->name ? 1 : 0;
}

bool ModelPaper(CDDDFINFO* data, int way, const CDMPAPER* request, TZPAPERINFO* info) {
  TZPAPERREQUEST r{request->number, request->width, request->length, request->name};
  WORD st = 0;
  return CdddFInf_FindPaper(data, 8, way, &r, info, &st) == 1;
}

}  // namespace

// Candidates are indexes into forms, tried in the order given. Way 4 compares the one-based
// number, so index 3 matches number 4; any other way compares the full name. picked is left alone
// when nothing matches.
int CdmDdm_PickForm(const FORM_INFO_1W* forms, const DWORD* candidates, DWORD count, int way,
                    const CDMPAPER* request, DWORD* picked) {
  if (!forms || !candidates || !request || !picked) return 0;
  for (DWORD i = 0; i < count; ++i) {
    const DWORD at = candidates[i];
    const bool match = way == 4 ? at + 1 == request->number
                                : request->name && forms[at].pName &&
                                      std::u16string_view(forms[at].pName) == std::u16string_view(request->name);
    if (match) {
      *picked = at;
      return 1;
    }
  }
  return 0;
}

// Way 1 searches by exact name, way 4 takes the number as a position, and way 2 collects the forms
// of equal size and narrows them down. result is cleared first, so a miss leaves it empty.
int CdmDdm_MatchForm(CDDDFINFO* data, void*, void*, HANDLE printer, int way, const CDMPAPER* request,
                     CDMPAPER* result) {
  if (!request || !result) return 0;
  *result = CDMPAPER{};
  Forms f(printer);
  if (!f.count) return 0;
  if (way == 1) {
    if (!request->name) return 0;
    for (DWORD i = 0; i < f.count; ++i)
      if (f.list[i].pName && std::u16string_view(f.list[i].pName) == std::u16string_view(request->name))
        return Fill(f, i, result);
    return 0;
  }
  if (way == 4) return request->number >= 1 && request->number <= f.count ? Fill(f, request->number - 1u, result) : 0;
  if (way != 2) return 0;
  std::vector<DWORD> same;
  for (DWORD i = 0; i < f.count; ++i)
    if (f.width(i) == request->width && f.length(i) == request->length) same.push_back(i);
  if (same.empty()) return 0;
  DWORD picked = 0;
  bool found = false;
  if (request->number) found = CdmDdm_PickForm(f.list, same.data(), static_cast<DWORD>(same.size()), 4, request, &picked);
  // The name is tried even after the number has matched, and it wins. With indexes 3 and 7 of
  // equal size, number 4 picks index 3, but a name equal to that of index 7 moves the choice
  // there.
  if (request->name && CdmDdm_PickForm(f.list, same.data(), static_cast<DWORD>(same.size()), 1, request, &picked))
    found = true;
  if (!found) {
    TZPAPERINFO info{};
    if (data && ModelPaper(data, 2, request, &info)) {
      CDMPAPER byName{0, 0, 0, info.name};
      found = CdmDdm_PickForm(f.list, same.data(), static_cast<DWORD>(same.size()), 1, &byName, &picked);
    }
    CdddFInf_FreePaperInfo(&info);
  }
  // Next come the generic names "Custom Size1" to "Custom Size10", and if none of them is present
  // the first form of that size is taken.
  for (int k = 1; !found && k <= 10; ++k) {
    std::u16string generic = u"Custom Size";
    for (char ch : std::to_string(k)) generic += static_cast<char16_t>(ch);
    CDMPAPER byName{0, 0, 0, const_cast<WCHAR*>(generic.c_str())};
    found = CdmDdm_PickForm(f.list, same.data(), static_cast<DWORD>(same.size()), 1, &byName, &picked);
  }
  if (!found) picked = same.front();
  return Fill(f, picked, result);
}

// Checks a matched form against the model. This overload differs from the one taking a field mask:
// way tells how the form was found, and result is both the request and, for way 4, possibly the
// answer.
int CdmDdm_ResolvePaper(CDDDFINFO* data, void* incoming, void* pd, HANDLE printer, int way, CDMPAPER* result) {
  if (!data || !result) return 0;
  TZPAPERINFO info{};
  int ok = 0;
  if (way == 1) {
    ok = ModelPaper(data, 3, result, &info);
  } else if (way == 2) {
    ok = ModelPaper(data, 2, result, &info);
  } else if (way == 4) {
    // A built-in form is accepted without asking the model. info is still empty here, so there is
    // nothing to release.
    if (TzFORM_GetFormFlags(printer, result->number) == FORM_BUILTIN) return 1;
    if (ModelPaper(data, 3, result, &info)) {
      ok = 1;
    } else if (ModelPaper(data, 2, result, &info)) {
      CDMPAPER byName{0, 0, 0, info.name};
      CDMPAPER found{};
      if (CdmDdm_MatchForm(data, incoming, pd, printer, 1, &byName, &found)) {
        // The printer's form that bears the model's name replaces the match. The old name is freed
        // first, and the copy in found passes to result.
        psmem_memfree(result->name, __FILE__, __LINE__);
        *result = found;
        ok = 1;
      }
    }
  }
  CdddFInf_FreePaperInfo(&info);
  return ok;
}

// Mode 1 compares with the stored names and skips slots without text; mode 2 compares with the
// generic names built here. It is a prefix test, so "Custom Size1" also matches "Custom Size10".
int CdmDdm_FindUserPaperName(void*, void* pd, const WCHAR* name, int mode) {
  if (!name) return 0;
  for (int k = 0; k < 10; ++k) {
    std::u16string prefix;
    if (mode == 1) {
      uint64_t cell = 0;
      if (!Get(nullptr, pd, static_cast<WORD>(5427 + k), &cell) || !TextOf(cell)) continue;
      prefix = TextOf(cell);
    } else if (mode == 2) {
      prefix = u"Custom Size";
      for (char ch : std::to_string(k + 1)) prefix += static_cast<char16_t>(ch);
    } else {
      return 0;
    }
    if (StartsWith(name, prefix)) return 1;
  }
  return 0;
}

// Returns 1 with dm unchanged when there is no paper field to merge, the size is user-defined, or
// no form is found and confirmed. Only a failed read or write gives 0.
int CdmDdm_MergePaper(CDDDFINFO* data, void* dm, void* in, void* pd, HANDLE printer) {
  uint64_t length, width, number, formName, inFields, fields;
  if (!Get(in, nullptr, 9, &length) || !Get(in, nullptr, 10, &width) || !Get(in, nullptr, 8, &number) ||
      !Get(in, nullptr, 19, &formName) || !Get(in, nullptr, 6, &inFields) || !Get(dm, nullptr, 6, &fields))
    return 0;
  fields |= inFields & 0x1000E;
  // The mask 0x1000E joins the bits for paper size, length, width and form name.
  if (!(inFields & 0x1000E)) return 1;
  const WORD n = static_cast<WORD>(number), w = static_cast<WORD>(width), l = static_cast<WORD>(length);
  if (n == 256 && l && w) return 1;
  const WCHAR* name = TextOf(formName);
  // An empty name becomes null, which switches off the name comparisons in the search.
  CDMPAPER request{n, w, l, name && name[0] ? const_cast<WCHAR*>(name) : nullptr};
  std::vector<int> ways;
  if (inFields & 0x2) ways.push_back(4);
  if (inFields & 0x10000) ways.push_back(1);
  // The search by size comes last, and is left out when the name begins with a stored custom paper
  // name.
  if ((inFields & 0xC) && l && w && !CdmDdm_FindUserPaperName(dm, pd, request.name, 1)) ways.push_back(2);
  CDMPAPER result{};
  int way = 0;
  for (int candidate : ways) {
    if (CdmDdm_MatchForm(data, in, pd, printer, candidate, &request, &result)) {
      way = candidate;
      break;
    }
  }
  if (!way) return 1;
  // If the model refuses the form, the remaining ways are not tried and dm keeps its paper.
  if (!CdmDdm_ResolvePaper(data, in, pd, printer, way, &result)) {
    psmem_memfree(result.name, __FILE__, __LINE__);
    return 1;
  }
  fields |= 0xC;
  const WCHAR* resultName = result.name;
  // Counts bytes with the terminator: "A4" goes from 2 over 4 to 6.
  INT nameBytes = 2;
  while (resultName && resultName[nameBytes / 2 - 1]) nameBytes += 2;
  const bool ok = Put(dm, nullptr, 9, result.length) && Put(dm, nullptr, 10, result.width) &&
                  Put(dm, nullptr, 8, result.number) &&
                  TzDM_SetItem(19, dm, nullptr, 6, nameBytes, &resultName) == DMITEM_OK && Put(dm, nullptr, 6, fields);
  psmem_memfree(result.name, __FILE__, __LINE__);
  return ok ? 1 : 0;
}

// op selects the source: 2 takes item 14 if the model offers that choice, 16 puts item 20 into
// both 20 and 21. A value that is not taken returns 1 and leaves dm as it was; any other op fails.
int CdmDdm_MergeResolution(CDDDFINFO* data, void* dm, void* in, void*, int op) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  bool ok;
  if (op == 2) {
    if (!Get(in, nullptr, 14, &v, &type, &size)) return 0;
    if (!CdddFInf_HasChoice(data, 14, &v, sizeof v)) return 1;
    ok = TzDM_SetItem(14, dm, nullptr, type, size, &v) == DMITEM_OK;
  } else if (op == 16) {
    if (!Get(in, nullptr, 20, &v)) return 0;
    // The low 16 bits are read as signed, so 0xFFFC is -4 and is passed over like 0.
    if (static_cast<int16_t>(v) <= 0) return 1;
    ok = Put(dm, nullptr, 20, v) && Put(dm, nullptr, 21, v);
  } else {
    return 0;
  }
  uint64_t fields = 0;
  if (ok && Get(dm, nullptr, 6, &fields)) Put(dm, nullptr, 6, fields | 0x2400);
  return ok ? 1 : 0;
}

// Replaces what follows the 220 bytes of the standard DEVMODEW. Item 3 is read before the copy and
// put back afterwards, so dm keeps its own value. Both blocks must be 220 + TZ_DRIVER_EXTRA bytes
// long.
int CdmDdm_CopyDriverPart(void* dm, const void* in) {
  uint64_t mine = 0, theirs = 0;
  if (!dm || !in || !Get(dm, nullptr, 3, &mine) || !Get(const_cast<void*>(in), nullptr, 3, &theirs)) return 0;
  std::memcpy(static_cast<BYTE*>(dm) + 220, static_cast<const BYTE*>(in) + 220, TZ_DRIVER_EXTRA);
  return Put(dm, nullptr, 3, mine) ? 1 : 0;
}

// changed names the item that leads. When item 17 leads, 1 gives 1 in item 292, and otherwise a
// nonzero 292 becomes 2 while 0 stays 0. When 292 leads, item 17 becomes 1 or 3.
int CdmDdm_SyncTrueType(void* dm, void* pd, WORD changed) {
  uint64_t tt = 0, v292 = 0;
  if (!Get(dm, pd, 17, &tt) || !Get(dm, pd, 292, &v292)) return 0;
  if (changed == 17) return Put(dm, pd, 292, tt == 1 ? 1 : (v292 ? 2 : 0)) ? 1 : 0;
  return Put(dm, pd, 17, v292 == 1 ? 1 : 3) ? 1 : 0;
}

// Item 345 leads: 1 sets item 15 to 1, anything else sets it to 2, whatever item 15 held before.
int CdmDdm_SyncColor(void* dm, void* pd) {
  uint64_t v345 = 0;
  if (!Get(dm, pd, 345, &v345)) return 0;
  return Put(dm, pd, 15, v345 == 1 ? 1 : 2) ? 1 : 0;
}

int CdmDdm_MergeDevmode(CDDDFINFO* data, void* dm, const void* incoming, void* pd, HANDLE printer, int op) {
  if (!dm || !pd) return 0;
  if (!incoming) return 1;
  // A zeroed copy holds what the caller's device mode says it has, no more.
  std::vector<BYTE> copy(TZ_DEVMODE_BYTES, 0);
  WORD dmSize = 0, dmExtra = 0;
  // dmSize and dmDriverExtra lie at offsets 68 and 70 of a DEVMODEW. A size below 72 would not
  // even cover these two fields, so it is refused.
  std::memcpy(&dmSize, static_cast<const BYTE*>(incoming) + 68, 2);
  std::memcpy(&dmExtra, static_cast<const BYTE*>(incoming) + 70, 2);
  if (dmSize < 72) return 0;
  std::memcpy(copy.data(), incoming, std::min<size_t>(static_cast<size_t>(dmSize) + dmExtra, TZ_DEVMODE_BYTES));
  void* in = copy.data();
  uint64_t inFields = 0, fields = 0, scale = 0;
  DWORD supported = 0;
  if (!Get(in, nullptr, 6, &inFields) || !Get(dm, nullptr, 6, &fields) ||
      !CdmDdm_GetSupportedFields(data, &supported, 2))
    return 0;
  Get(in, nullptr, 1324, &scale);
  // Whether scaling counts as supported follows item 1324 of the incoming settings and not the
  // model's mask.
  supported = scale ? (supported | 0x10) : (supported & ~0x10u);
  static const struct {
    DWORD mask;
    WORD item;
  } rows[] = {{0x1, 7},     {0x10, 11},     {0x100, 12},     {0x200, 13},      {0x800, 15},      {0x1000, 16},
              {0x4000, 17}, {0x8000, 18},   {0x800000, 22},  {0x1000000, 23},  {0x2000000, 24},  {0x4000000, 25}};
  for (const auto& r : rows) {
    if (!(r.mask & supported) || !(r.mask & inFields)) continue;
    const WORD id = r.item;
    const bool checked = id == 12 || id == 13 || id == 16 || id == 7 || id == 17 || id == 22 || id == 15 ||
                         id == 11 || id == 18 || id == 23;
    // A refused value is skipped without failing the merge: dm keeps its own value and gains no
    // field bit.
    if (checked && !CdmDdm_ValidateItem(data, id, in, pd, op)) continue;
    uint64_t v = 0;
    WORD type = 0;
    INT size = 0;
    if (!Get(in, nullptr, id, &v, &type, &size) || TzDM_SetItem(id, dm, nullptr, type, size, &v) != DMITEM_OK)
      return 0;
    fields |= r.mask;
  }
  // The field bits must be stored before the paper and resolution steps, because both read item 6
  // of dm and add to it.
  if (!Put(dm, nullptr, 6, fields)) return 0;
  const DWORD common = supported & static_cast<DWORD>(inFields);
  if ((common & 0x1000E) && !CdmDdm_MergePaper(data, dm, in, pd, printer)) return 0;
  if ((common & 0x2400) && !CdmDdm_MergeResolution(data, dm, in, pd, op)) return 0;
  // The bytes after the standard part have a meaning only to the driver that wrote them, so
  // another driver's are not copied.
  if (CdmDdm_IsOwnDevmode(data, in, pd)) {
    if (!CdmDdm_CopyDriverPart(dm, in)) return 0;
    // The driver part comes whole: what the model does not take goes back
    // to its default, as a refused standard field keeps the driver's value.
    CdmDdm_ResetRefusedItems(data, dm, pd);
  }
  // This runs after the driver part is in place, so that item 292 follows the merged item 17 and
  // not the copied value.
  if (!CdmDdm_SyncTrueType(dm, pd, 17)) return 0;
  const int rc = CdmDdm_SyncColor(dm, pd);
  uint64_t flag = 0;
  // Item 6 is read again because the steps above may have changed it; the scale bit then follows
  // item 1324 of the merged settings. A failure here does not alter the result.
  if (Get(dm, nullptr, 6, &fields) && Get(dm, nullptr, 1324, &flag))
    Put(dm, nullptr, 6, flag ? (fields | 0x10) : (fields & ~uint64_t{0x10}));
  return rc;
}
