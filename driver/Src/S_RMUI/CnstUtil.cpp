/*
 * Evaluates the model's rule records against an item value and supplies the lists, comparisons and
 * paper sizes this needs. Control runs from CnstUtil_EvalRuleList through EvalRule to the
 * condition groups and single conditions, each reading items through CnstUtil_GetItemValue so that
 * the proposed value hides the stored one. Comparisons and conditions answer 9 for true and 10 for
 * false; smaller codes are failures. A rule that fires is then either noted in the CNSTCONFLICT or
 * has its targets applied, depending on the form. Id lists begin in inline storage and move to the
 * heap when they outgrow it.
 */
#include "CnstUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "CnstHndl.h"
#include "DMlib.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "psmem.h"

namespace {

// Derives a list's capacity from its count, since none is stored: n inline entries, then steps of
// 5. With n = 5, counts 6 to 10 give 10 and count 11 gives 15. A list must therefore be given the
// same n on every call.
WORD Capacity(WORD n, WORD count) { return count <= n ? n : static_cast<WORD>(n + 5 * ((count - n + 4) / 5)); }

template <class T>
int Cmp(T x, T r, int op) {
  switch (op) {
    // Operators 7, 8 and 10 to 12 are plain equality at this level; their paper-size part is added
    // in CnstUtil_EvalCondition.
    case 0: case 1: case 7: case 8:
    case 10: case 11: case 12: return x == r ? 9 : 10;
    case 2: return x != r ? 9 : 10;
    case 3: return x < r ? 9 : 10;
    case 4: return x <= r ? 9 : 10;
    case 5: return x > r ? 9 : 10;
    case 6: return x >= r ? 9 : 10;
    default: return 11;
  }
}

template <class T>
T Load(const void* p) {
  T v;
  // Copied bytewise because values in data-file records need not be aligned for their type.
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Copies one list, growing into its own block when it left its inline entries.
int CopyList(WORD count, const WORD* from, WORD n, WORD* inlineStorage, WORD** entries, WORD* outCount) {
  *outCount = 0;
  *entries = inlineStorage;
  // Adding one by one, and not copying the block, keeps the allocated size in step with what
  // Capacity derives from the count.
  for (WORD i = 0; i < count; ++i)
    if (CnstUtil_AddUniqueId(from[i], n, entries, outCount, inlineStorage) == 2) return 2;
  return 0;
}

}  // namespace

// Returns 0 both when the id was added and when it was already there, and 2 when there is no list
// or no memory. The order of first insertion is kept.
int CnstUtil_AddUniqueId(WORD value, WORD n, WORD** entries, WORD* count, WORD* inlineStorage) {
  if (!entries || !count) return 2;
  if (!*entries) *entries = inlineStorage;
  for (WORD i = 0; i < *count; ++i)
    if ((*entries)[i] == value) return 0;
  const WORD capacity = Capacity(n, *count);
  // The list is full exactly when the count equals the derived capacity. Five inline entries
  // become a block of ten, and the next growth comes at count 10. If the allocation fails, the old
  // list stays usable.
  if (*count >= capacity) {
    auto* grown = static_cast<WORD*>(psmem_memalloc((capacity + 5u) * sizeof(WORD), __FILE__, __LINE__));
    if (!grown) return 2;
    std::memcpy(grown, *entries, *count * sizeof(WORD));
    // Inline entries belong to the owner of the list and must not be freed.
    if (*entries != inlineStorage) psmem_memfree(*entries, __FILE__, __LINE__);
    *entries = grown;
  }
  (*entries)[(*count)++] = value;
  return 0;
}

// Ids added before a failure stay in the list; a null array adds nothing.
int CnstUtil_AddIds(const WORD* values, WORD howMany, WORD n, WORD** entries, WORD* count, WORD* inlineStorage) {
  for (WORD i = 0; values && i < howMany; ++i)
    if (CnstUtil_AddUniqueId(values[i], n, entries, count, inlineStorage) == 2) return 2;
  return 0;
}

void CnstUtil_InitConflictList(CNSTCONFLICT* c) {
  if (!c) return;
  // Meant for a record that owns no heap lists yet: the wipe would lose their pointers.
  // CnstUtil_ClearConflictList releases them first and then comes here.
  std::memset(c, 0, sizeof *c);
  c->a = c->inlineA;
  c->b = c->inlineB;
  c->c = c->inlineC;
}

void CnstUtil_ClearConflictList(CNSTCONFLICT* c) {
  if (!c) return;
  if (c->a && c->a != c->inlineA) psmem_memfree(c->a, __FILE__, __LINE__);
  if (c->b && c->b != c->inlineB) psmem_memfree(c->b, __FILE__, __LINE__);
  if (c->c && c->c != c->inlineC) psmem_memfree(c->c, __FILE__, __LINE__);
  CnstUtil_InitConflictList(c);
}

int CnstUtil_CopyConflictList(CNSTCONFLICT* d, const CNSTCONFLICT* s) {
  // Copying a record onto itself is refused because clearing the target would empty the source.
  // The target must have been initialised, since its pointers are examined for freeing.
  if (!d || !s || d == s) return 1;
  CnstUtil_ClearConflictList(d);
  d->severity = s->severity;
  d->mention = s->mention;
  if (CopyList(s->countA, s->a, 8, d->inlineA, &d->a, &d->countA) == 2 ||
      CopyList(s->countB, s->b, 8, d->inlineB, &d->b, &d->countB) == 2 ||
      CopyList(s->countC, s->c, 20, d->inlineC, &d->c, &d->countC) == 2) {
    // A half-copied record is not left behind: after a failure the target is empty but valid.
    CnstUtil_ClearConflictList(d);
    return 2;
  }
  return 0;
}

// Tests x op r, with the item's value on the left. Besides 9 and 10 it returns 6 for a null side,
// 7 for differing types, 8 for a type it cannot compare and 11 for an operator the type does not
// take. Callers that look for 9 treat all of these as no match. For type 6 both pointers address
// the text itself.
int CnstUtil_CompareValue(int op, WORD type, const void* x, WORD ruleType, const void* r) {
  if (!x || !r) return 6;
  if (type != ruleType) return 7;
  switch (type) {
    case 1: {
      // Ordering operators 3 to 6 are refused for type 1, although it is loaded as a number.
      if (op != 0 && op != 1 && op != 2 && op != 7 && op != 8 && (op < 10 || op > 12)) return 11;
      return Cmp(Load<uint32_t>(x), Load<uint32_t>(r), op);
    }
    case 4: case 10: return Cmp(Load<int32_t>(x), Load<int32_t>(r), op);
    case 5: return Cmp(Load<uint32_t>(x), Load<uint32_t>(r), op);
    case 2: return Cmp(Load<int16_t>(x), Load<int16_t>(r), op);
    case 3: return Cmp(Load<uint16_t>(x), Load<uint16_t>(r), op);
    case 8: return Cmp(Load<uint8_t>(x), Load<uint8_t>(r), op);
    case 6: {
      if (op > 2 && op != 7 && op != 8 && (op < 10 || op > 12)) return 11;
      const bool equal =
          std::u16string_view(static_cast<const WCHAR*>(x)) == std::u16string_view(static_cast<const WCHAR*>(r));
      // Text equality is turned into 0 or 1 and compared with 0, so operator 2 on differing texts
      // becomes 1 != 0 and gives 9.
      return Cmp(equal ? 0 : 1, 0, op);
    }
    default: return 8;
  }
}

// The severity codes are not in order of weight, so they must be compared by rank: code 2 (500)
// outweighs code 3 (300), and code 6 outweighs all others. An unknown code ranks 0, below the 100
// of no conflict.
int CnstUtil_SeverityRank(BYTE severity) {
  switch (severity) {
    case 6: return 900;
    case 7: return 800;
    case 8: return 700;
    case 1: return 600;
    case 12: return 590;
    case 10: return 550;
    case 11: return 540;
    case 2: return 500;
    case 5: return 400;
    case 3: return 300;
    case 9: return 270;
    case 4: return 200;
    case 0: return 100;
    default: return 0;
  }
}

// The heavier code wins whatever the order of the rules. A current 3 is replaced by 2, and a 4
// arriving later (rank 200) changes nothing. Unknown codes are ignored.
void CnstUtil_RaiseSeverity(BYTE* current, BYTE severity) {
  if (!current || severity == 0) return;
  const int rank = CnstUtil_SeverityRank(severity);
  if (rank > 0 && rank > CnstUtil_SeverityRank(*current)) *current = severity;
}

// The model's rules.

namespace {

constexpr WORD kOutInline = 5;

// A null out means that the caller wants only the verdict, so nothing is added and that counts as
// success.
int AddOut(WORD id, WORD** out, WORD* count, WORD* inlineOut) {
  if (!out) return 0;
  return CnstUtil_AddUniqueId(id, kOutInline, out, count, inlineOut);
}

// An unreadable item and a text item both give 0, so callers can't tell them from a stored 0.
WORD ItemWord(const CNSTCHECK* k, WORD id) {
  WORD type = 0;
  uint64_t cell = 0;
  const void* v = nullptr;
  if (CnstUtil_GetItemValue(k, id, &type, &cell, &v) != 0 || type == 6) return 0;
  return static_cast<WORD>(CdmDdm_ValueToInt(type, v));
}

// Both limits are inclusive on both axes.
bool Fits(DWORD w, DWORD l, const DENT_PAIR& min, const DENT_PAIR& max) {
  return min.x <= w && w <= max.x && min.y <= l && l <= max.y;
}

// 1 fits, 0 does not (also without a size range), -1 the paper has no size.
int PaperFits(const CNSTCHECK* k, WORD paper, WORD rangeKind, WORD rangeKey, bool turned = false) {
  DWORD w = 0, l = 0;
  if (!CnstUtil_GetPaperSize(k, paper, &w, &l)) return -1;
  DENT_PAIR min{}, max{};
  if (!CnstUtil_GetSizeRange(k, rangeKind, rangeKey, &min, &max)) return 0;
  // Turning swaps the paper's sides and not the range. A 210 x 297 paper fails a range up to 300 x
  // 250 when straight, as 297 exceeds 250, but fits turned as 297 x 210, provided the minimums
  // allow it.
  return turned ? Fits(l, w, min, max) : Fits(w, l, min, max);
}

const DENT_ATTRVALUE2* Conditions(const DREC_ATTRLIST* rule) {
  return static_cast<const DENT_ATTRVALUE2*>(rule->list521.items);
}

}  // namespace

// Width 0 marks types without a fixed-width number, text among them; callers take it as a value
// they can't load or count.
WORD CnstUtil_TypeWidth(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    default: return 0;
  }
}

int CnstUtil_GetItemValue(const CNSTCHECK* k, WORD id, WORD* type, uint64_t* cell, const void** value) {
  *cell = 0;
  *value = nullptr;
  // The proposal stands in for the stored value of its own item, so rules judge the device mode as
  // it would be after the change, without writing to it.
  if (id == k->item && k->value) {
    *type = k->type;
    *value = k->value;
    return 0;
  }
  INT size = 0;
  if (TzDM_GetItem(id, k->devmode, k->printerData, type, &size, cell) != DMITEM_OK) return 1;
  if (*type == 6) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    *value = text ? text : u"";
  } else {
    *value = cell;
  }
  return 0;
}

// Presents a rule's value as an array of count elements of width bytes. Plain values point into
// the rule record, so the record must stay loaded while they are used; only a resolved array is
// owned and released by CnstUtil_FreeRuleValues. A missing value succeeds with count 0 and so
// matches nothing.
int CnstUtil_GetRuleValues(const CNSTCHECK* k, WORD type, WORD size, const void* value, CNSTVALUES* v) {
  *v = CNSTVALUES{};
  v->type = type;
  if (!value || size == 0) return 0;
  if (type == 128) {
    // An array of the data file; the resolver frees what it is given.
    void* copy = psmem_memalloc(size, __FILE__, __LINE__);
    if (!copy) return 2;
    std::memcpy(copy, value, size);
    DVALUEDESC d{128, 0, copy, 1};
    const WORD rc = DFile_ResolveArrayValue(k->data->main, &d);
    if (rc != DF_OK) {
      // The descriptor can still hold a buffer after a failed resolve, so it is released here
      // before the error is returned.
      if (d.value) psmem_memfree(d.value, __FILE__, __LINE__);
      return rc == DF_NOMEM ? 2 : 1;
    }
    v->type = d.type;
    v->owned = d.value;
    v->elements = static_cast<const BYTE*>(d.value);
    v->width = CnstUtil_TypeWidth(d.type);
    // An element size that disagrees with the type's width gives count 0, so the array is not
    // walked with the wrong stride.
    v->count = v->width && v->width == d.elementSize ? d.count : 0;
    return 0;
  }
  v->elements = static_cast<const BYTE*>(value);
  if (type == 6) {
    // Text is a single element of width 0, so stepping by index times width stays at its start.
    v->count = 1;
    return 0;
  }
  v->width = CnstUtil_TypeWidth(type);
  // Six bytes of type 3 are three values, each of which can match.
  v->count = v->width ? static_cast<WORD>(size / v->width) : 0;
  return 0;
}

void CnstUtil_FreeRuleValues(CNSTVALUES* v) {
  if (v && v->owned) psmem_memfree(v->owned, __FILE__, __LINE__);
  if (v) *v = CNSTVALUES{};
}

// Collects the items the size checks use, read as the proposal would leave them. Unreadable ones
// become 0, and the function itself returns 0 in every case.
int CnstUtil_GetPaperContext(const CNSTCHECK* k, CNSTPAPERCTX* ctx) {
  *ctx = CNSTPAPERCTX{};
  const WORD output = ItemWord(k, 262);
  // The values 267 and 305 of item 262 name no paper of their own and defer to item 8: with 262 at
  // 267 and item 8 at 9, the paper is 9.
  ctx->paper = output == 267 || output == 305 ? ItemWord(k, 8) : output;
  ctx->source = ItemWord(k, 265);
  // Source 258 is likewise replaced by item 13, unless bit 0x10 of the model's table value is set.
  if (ctx->source == 258 && !(DAccess_GetTableValue(k->data->main, 26, 4, 0) & 0x10)) ctx->source = ItemWord(k, 13);
  ctx->item266 = ItemWord(k, 266);
  ctx->item389 = ItemWord(k, 389);
  ctx->item332 = ItemWord(k, 332);
  ctx->item333 = ItemWord(k, 333);
  ctx->item410 = ItemWord(k, 410);
  ctx->item411 = ItemWord(k, 411);
  for (WORD i = 0; i < 3; ++i) ctx->item407to409[i] = ItemWord(k, static_cast<WORD>(407 + i));
  ctx->flag1313 = ItemWord(k, 1313) ? 1 : 0;
  return 0;
}

// Custom sizes come from the printer data, with widths starting at item 5407 and lengths at 5417;
// slot 2 reads 5409 and 5419. It returns 0 for a paper that is not custom or a size that can't be
// read, and then leaves the outputs untouched.
int CnstUtil_GetCustomSize(const CNSTCHECK* k, WORD paper, DWORD* width, DWORD* length) {
  if (!tzLib_IsCustomPaperId(paper)) return 0;
  const WORD slot = tzLib_GetCustomPaperIndex(paper);
  if (slot == 0xFFFF) return 0;
  WORD type = 0;
  INT size = 0;
  uint64_t w = 0, l = 0;
  if (TzDM_GetItem(static_cast<WORD>(5407 + slot), nullptr, k->printerData, &type, &size, &w) != DMITEM_OK ||
      TzDM_GetItem(static_cast<WORD>(5417 + slot), nullptr, k->printerData, &type, &size, &l) != DMITEM_OK)
    return 0;
  *width = static_cast<DWORD>(CdmDdm_ValueToInt(type, &w));
  *length = static_cast<DWORD>(CdmDdm_ValueToInt(type, &l));
  return 1;
}

// Custom papers take their size from the printer data, the others from the model's choice records
// of item 8.
int CnstUtil_GetPaperSize(const CNSTCHECK* k, WORD paper, DWORD* width, DWORD* length) {
  if (tzLib_IsCustomPaperId(paper)) return CnstUtil_GetCustomSize(k, paper, width, length);
  WORD w = 0, l = 0, st = 0;
  const SHORT key = static_cast<SHORT>(paper);
  DWORD keyCell = 0;  // a choice value may be compared as 32-bit
  std::memcpy(&keyCell, &key, 2);
  if (!CdddFInf_GetPaperSizes(k->data, 8, &keyCell, sizeof keyCell, &w, &l, nullptr, nullptr, &st)) return 0;
  *width = w;
  *length = l;
  return 1;
}

// Kind 5 or 6 selects which value map the key is looked up in. A map without a size id has no
// range and returns 0 like a missing record, which PaperFits counts as not fitting.
int CnstUtil_GetSizeRange(const CNSTCHECK* k, WORD kind, WORD key, DENT_PAIR* min, DENT_PAIR* max) {
  if (kind != 5 && kind != 6) return 0;
  void* rec = nullptr;
  WORD got = 0;
  if (DAccess_FindRecord(0, k->data->main, k->data->sub, kind == 5 ? DA_ITEM_VALUEMAP5 : DA_ITEM_VALUEMAP6, &key, sizeof key, &got,
                         &rec) != DF_OK)
    return 0;
  const auto* m = static_cast<const DREC_VALUEMAP*>(rec);
  const bool sized = m->sizeId != 0;
  // The range is copied out because the record is released on the next step.
  if (sized) *min = m->first, *max = m->second;
  DFree_ValueMap(rec);
  return sized ? 1 : 0;
}

// The first pair of sizes reported for the paper serves as the minimum and the second as the
// maximum.
int CnstUtil_GetPaperSizeRange(const CNSTCHECK* k, WORD paper, DENT_PAIR* min, DENT_PAIR* max) {
  WORD a1w = 0, a1l = 0, a2w = 0, a2l = 0, st = 0;
  DWORD keyCell = paper;
  if (!CdddFInf_GetPaperSizes(k->data, 8, &keyCell, sizeof keyCell, &a1w, &a1l, &a2w, &a2l, &st)) return 0;
  min->x = a1w, min->y = a1l, max->x = a2w, max->y = a2l;
  return 1;
}

// Returns 1 when the paper does not fit, the reverse of PaperFits. The size class picks which
// paper is measured and against which map and key: 1024 measures the current paper against the
// source's range, for instance.
int CnstUtil_CheckFeedSize(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, WORD sizeClass, DWORD* sizeFlags) {
  int fits = 1;
  switch (sizeClass) {
    case 1024: fits = PaperFits(k, ctx->paper, 5, ctx->source); break;
    case 2048:
      // While item 1313 is 0 this class has nothing to measure, so fits stays 1 and no conflict
      // results; class 9216 depends on item 332 in the same way.
      if (ctx->flag1313) fits = PaperFits(k, ctx->paper, 5, ctx->item389);
      break;
    case 3072: fits = PaperFits(k, ctx->paper, 6, ctx->item266); break;
    case 5120: fits = PaperFits(k, ctx->item410, 5, 4); break;
    case 6144: fits = PaperFits(k, ctx->item411, 5, 264); break;
    case 7168: fits = PaperFits(k, ctx->item411, 6, ctx->item266); break;
    case 8192: fits = PaperFits(k, ctx->item410, 6, ctx->item266); break;
    case 9216:
      if (ctx->item332) fits = PaperFits(k, ctx->paper, 5, ctx->item333);
      break;
    default: return 0;
  }
  // A paper without a known size cannot be shown not to fit.
  if (fits != 0) return 0;
  if (sizeFlags && (sizeClass == 5120 || sizeClass == 6144)) {
    const WORD marked = sizeClass == 5120 ? 4 : 264;
    // Each of items 407 to 409 that selects the measured source sets its own bit from 0x100
    // upward. If only item 408 holds 4 under class 5120, the flag is 0x200.
    for (int i = 0; i < 3; ++i)
      if (ctx->item407to409[i] == marked) *sizeFlags |= 0x100u << i;
  }
  return 1;
}

// Returns 1 only for a custom paper whose size and range are both known and which lies outside
// that range.
int CnstUtil_CheckPaperInRange(const CNSTCHECK* k, const CNSTPAPERCTX* ctx) {
  if (!tzLib_IsCustomPaperId(ctx->paper)) return 0;
  DWORD w = 0, l = 0;
  DENT_PAIR min{}, max{};
  if (!CnstUtil_GetCustomSize(k, ctx->paper, &w, &l) || !CnstUtil_GetPaperSizeRange(k, ctx->paper, &min, &max))
    return 0;
  return Fits(w, l, min, max) ? 0 : 1;
}

// Returns 1 when the paper fails the fit the operator asks about: as it lies for 7, 8 and 10,
// turned for 11, and both ways for 12. Papers that are not custom pass.
int CnstUtil_CheckPaperSizeFit(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, int op) {
  if (!tzLib_IsCustomPaperId(ctx->paper)) return 0;
  // Operator 8 measures against the range of item 389, the other operators against that of the
  // current source.
  const WORD key = op == 8 ? ctx->item389 : ctx->source;
  const int straight = PaperFits(k, ctx->paper, 5, key);
  // An unknown size is settled here, so the turned checks below have to deal only with fits or
  // does not fit.
  if (straight < 0) return 0;
  switch (op) {
    case 7: case 8: case 10: return straight == 0;
    case 11: return PaperFits(k, ctx->paper, 5, key, true) == 0;
    case 12: return straight == 0 && PaperFits(k, ctx->paper, 5, key, true) == 0;
    default: return 0;
  }
}

// The same test as the range check above, but with the limits taken from a size record of kind 17
// named by the condition. A missing record counts as no violation.
int CnstUtil_CheckCustomSizeRange(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, WORD sizeRecord) {
  DWORD w = 0, l = 0;
  if (!tzLib_IsCustomPaperId(ctx->paper) || !CnstUtil_GetCustomSize(k, ctx->paper, &w, &l)) return 0;
  void* rec = nullptr;
  if (DAccess_LoadRecord(0, k->data->main, k->data->sub, 17, sizeRecord, 0, &rec) != DF_OK) return 0;
  const auto* pair = static_cast<const DREC_SIZEPAIR*>(rec);
  const bool inside = Fits(w, l, pair->first, pair->second);
  DFree_SizePair(rec);
  return inside ? 0 : 1;
}

int CnstUtil_EvalCondition(const CNSTCHECK* k, const DENT_ATTRVALUE2* e, const CNSTPAPERCTX* ctx) {
  // Operator 9 tests the custom paper alone: it names a size record in place of a value, and no
  // item is read.
  if (e->b == 9) return CnstUtil_CheckCustomSizeRange(k, ctx, e->c) ? 9 : 10;
  WORD type = 0;
  uint64_t cell = 0;
  const void* x = nullptr;
  if (CnstUtil_GetItemValue(k, e->a, &type, &cell, &x) != 0) return 1;
  CNSTVALUES values;
  const int rc = CnstUtil_GetRuleValues(k, e->valueType, e->valueSize, e->value, &values);
  if (rc != 0) return rc;
  bool equal = false;
  // The values are alternatives, so one equal element is enough. With values 1 and 3 and a current
  // 2, an equality condition gives 10 and operator 2, which needs none of them to match, gives 9.
  // A type mismatch counts as not equal.
  for (WORD i = 0; i < values.count && !equal; ++i)
    equal =
        CnstUtil_CompareValue(0, type, x, values.type, values.elements + static_cast<size_t>(i) * values.width) == 9;
  CnstUtil_FreeRuleValues(&values);
  bool holds = e->b == 2 ? !equal : equal;
  // The paper operators need both: the item has the named value and the paper fails its fit.
  if (holds && (e->b == 7 || e->b == 8 || (e->b >= 10 && e->b <= 12)))
    holds = CnstUtil_CheckPaperSizeFit(k, ctx, e->b) != 0;
  return holds ? 9 : 10;
}

// Records which items could change this rule's verdict, whether or not it fires. These ids in the
// third list let a filtered check recognise a dependent item.
int CnstUtil_AddAffectedIds(const DREC_ATTRLIST* rule, CNSTCONFLICT* c) {
  auto add = [&](WORD id) { return CnstUtil_AddUniqueId(id, 20, &c->c, &c->countC, c->inlineC); };
  if (rule->head.kind == 8) return add(rule->value.a);
  const DENT_ATTRVALUE2* conds = Conditions(rule);
  for (WORD i = 0; conds && i < rule->list521.count; ++i)
    if (add(conds[i].a) == 2) return 2;
  static const struct {
    WORD sizeClass;
    WORD ids[4];
  } byClass[] = {{1024, {262, 8, 265, 13}}, {2048, {262, 8, 389}}, {3072, {262, 8, 266}}, {5120, {410}}, {6144, {411}},
                 {7168, {411, 266}},        {8192, {410, 266}},    {9216, {262, 8, 333}}};
  const WORD sizeClass = rule->attribute & CNST_SIZE_CLASS_MASK;
  // The size class reads items that its conditions need not mention, so they are added from the
  // table; the zeros filling short rows are skipped.
  for (const auto& row : byClass)
    if (row.sizeClass == sizeClass)
      for (WORD id : row.ids)
        if (id && add(id) == 2) return 2;
  return 0;
}

// Conditions form groups closed by connector 3 or 4. Within a group each OR set must hold, and one
// group that holds fires the rule. Connectors 2, other, 3, 4 therefore read as (c0 or c1) and c2
// for the first group, with c3 alone as the second.
int CnstUtil_EvalConditionGroups(const CNSTCHECK* k, const DREC_ATTRLIST* rule, const CNSTPAPERCTX* ctx, WORD** out,
                                 WORD* outCount, WORD* outInline, int* fired) {
  *fired = 0;
  const DENT_ATTRVALUE2* conds = Conditions(rule);
  const WORD n = conds ? rule->list521.count : 0;
  auto closes = [&](WORD i) { return conds[i].d == 3 || conds[i].d == 4; };
  WORD i = 0;
  while (i < n) {
    WORD held[64];
    WORD heldCount = 0;
    bool groupHolds = true;
    bool groupEnded = false;
    while (i < n && !groupEnded) {
      // An OR set: a run of connector-2 conditions and the one after it.
      WORD last = i;
      while (last + 1 < n && conds[last].d == CNST_OR) ++last;
      bool setHolds = false;
      // Evaluation stops at the first condition that holds, so only that one of an OR set is
      // reported as being in conflict.
      for (WORD m = i; m <= last && !setHolds; ++m) {
        const int rc = CnstUtil_EvalCondition(k, &conds[m], ctx);
        if (rc != 9 && rc != 10) return rc;
        if (rc == 9) {
          setHolds = true;
          if (heldCount < 64) held[heldCount++] = conds[m].a;
        }
      }
      groupEnded = closes(last);
      i = static_cast<WORD>(last + 1);
      // A failed set decides its group, so the rest is skipped up to and including the closing
      // condition; the next group starts from a correct index.
      if (!setHolds) {
        groupHolds = false;
        while (!groupEnded && i < n) groupEnded = closes(i++);
      }
    }
    if (!groupHolds) continue;
    // In mode 1 a group does not count if one of the items that made it hold is itself in conflict
    // with severity 1.
    if (k->mode == 1) {
      const int rc = CnstUtil_AnyInConflict(k, held, heldCount);
      if (rc == 2) return 2;
      if (rc == 1) continue;
    }
    *fired = 1;
    // Without an id list the first group that fires settles the answer; with one, the later groups
    // are evaluated too, so that their items are listed.
    if (!out) return 0;
    for (WORD h = 0; h < heldCount; ++h)
      if (AddOut(held[h], out, outCount, outInline) == 2) return 2;
  }
  return 0;
}

int CnstUtil_EvalRule(const CNSTCHECK* k, const DREC_ATTRLIST* rule, int form, CNSTCONFLICT* c, WORD** out,
                      WORD* outCount, WORD* outInline, int* fired) {
  *fired = 0;
  // A rule without conditions fires at once, with no trigger test and without recording
  // dependents.
  if (rule->list521.count == 0 || !rule->list521.items) {
    *fired = 1;
    return 0;
  }
  // Comes before the trigger test because the dependents are wanted even for a rule that does not
  // fire.
  if (form == CNST_COLLECT && CnstUtil_AddAffectedIds(rule, c) == 2) return 2;
  // The trigger: the changed item with a value the rule names.
  if (rule->value.a != k->item) return 0;
  CNSTVALUES trigger;
  int rc = CnstUtil_GetRuleValues(k, rule->value.valueType, rule->value.valueSize, rule->value.value, &trigger);
  if (rc != 0) return rc;
  // One trigger value that satisfies the rule's operator against the checked value is enough.
  bool triggered = false;
  for (WORD i = 0; i < trigger.count && !triggered; ++i)
    triggered = CnstUtil_CompareValue(rule->value.b, k->type, k->value, trigger.type,
                                      trigger.elements + static_cast<size_t>(i) * trigger.width) == 9;
  CnstUtil_FreeRuleValues(&trigger);
  if (!triggered) return 0;
  if ((k->mode == 1 && (rule->attribute & CNST_SKIP_MODE1)) || (k->mode == 2 && (rule->attribute & CNST_SKIP_MODE2)))
    return 0;
  CNSTPAPERCTX ctx;
  CnstUtil_GetPaperContext(k, &ctx);
  if (rule->head.kind == 8) {
    // A requirement: it fires when its one condition does not hold.
    rc = CnstUtil_EvalCondition(k, Conditions(rule), &ctx);
    if (rc != 9 && rc != 10) return rc;
    if (rc == 10) {
      *fired = 1;
      if (form == CNST_COLLECT && AddOut(Conditions(rule)->a, out, outCount, outInline) == 2) return 2;
    }
    return 0;
  }
  return CnstUtil_EvalConditionGroups(k, rule, &ctx, form == CNST_COLLECT ? out : nullptr, outCount, outInline, fired);
}

// Applies the targets in order and stops at the first failure; those already written stay in the
// device mode. A rule with no targets returns 3, which also ends the rule list that called it.
int CnstUtil_ApplyRuleTargets(const CNSTCHECK* k, const DREC_ATTRLIST* rule, WORD** out, WORD* outCount,
                              WORD* outInline) {
  const auto* targets = static_cast<const DENT_ATTRVALUE*>(rule->list517.items);
  if (!targets || rule->list517.count == 0) return 3;
  for (WORD i = 0; i < rule->list517.count; ++i) {
    const DENT_ATTRVALUE& t = targets[i];
    if (!DMlib_ApplyItemValue(k->devmode, k->printerData, t.a, t.valueType, t.valueSize, t.value)) return 1;
    if (AddOut(t.a, out, outCount, outInline) == 2) return 2;
  }
  return 0;
}

// Runs the rules in list order and returns the first non-zero code. The conflict record is touched
// only when collecting; in the other form a fired rule changes the device mode, so later rules see
// its effect.
int CnstUtil_EvalRuleList(const CNSTCHECK* k, WORD kind, const DLIST* ids, int form, CNSTCONFLICT* c, WORD** out,
                          WORD* outCount, WORD* outInline) {
  const auto* entries = static_cast<const DENT_VALUE*>(ids ? ids->items : nullptr);
  for (WORD i = 0; entries && i < ids->count; ++i) {
    void* rec = nullptr;
    // An absent or unreadable rule ends the list.
    if (DAccess_LoadRecord(0, k->data->main, k->data->sub, kind, entries[i].value, 0, &rec) != DF_OK) return 0;
    const auto* rule = static_cast<const DREC_ATTRLIST*>(rec);
    int rc = 0, fired = 0;
    if (!(rule->attribute & CNST_NOT_APPLICABLE))
      rc = CnstUtil_EvalRule(k, rule, form, c, out, outCount, outInline, &fired);
    if (rc == 0 && fired) {
      // One attribute word carries the severity, the size class and the skip flags. A rule with a
      // size class must pass a second test: its conditions held, but it remains fired only if the
      // paper fails the measurement.
      const WORD sizeClass = rule->attribute & CNST_SIZE_CLASS_MASK;
      if (sizeClass == 4096 || (sizeClass >= 1024 && sizeClass <= 9216 && sizeClass != 4096)) {
        CNSTPAPERCTX ctx;
        CnstUtil_GetPaperContext(k, &ctx);
        DWORD sizeFlags = 0;
        fired = sizeClass == 4096 ? CnstUtil_CheckPaperInRange(k, &ctx)
                                  : CnstUtil_CheckFeedSize(k, &ctx, sizeClass, &sizeFlags);
        if (fired && form == CNST_COLLECT) c->mention |= sizeFlags;
      }
    }
    if (rc == 0 && fired) {
      if (form == CNST_COLLECT) {
        const bool listA = kind == 7;
        rc = listA ? CnstUtil_AddUniqueId(rule->head.id, 8, &c->a, &c->countA, c->inlineA)
                   : CnstUtil_AddUniqueId(rule->head.id, 8, &c->b, &c->countB, c->inlineB);
        // The rule id goes to one list per kind, while both kinds share the one severity.
        CnstUtil_RaiseSeverity(&c->severity, static_cast<BYTE>(rule->attribute & CNST_SEVERITY_MASK));
      } else {
        rc = CnstUtil_ApplyRuleTargets(k, rule, out, outCount, outInline);
      }
    }
    DFree_AttrList(rec);
    if (rc != 0) return rc;
  }
  return 0;
}

// Checks the stored values of the ids, without the outer check's proposal. Mode 0 keeps the nested
// evaluation from calling this function again, which bounds the recursion. Any failure of a nested
// check, a failed read included, returns 2.
int CnstUtil_AnyInConflict(const CNSTCHECK* k, const WORD* ids, WORD count) {
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  if (!c) return 2;
  int result = 0;
  for (WORD i = 0; i < count && result == 0; ++i) {
    CnstUtil_ClearConflictList(c);
    const int rc = CnstHndl_CheckItemValue(0, k->printer, k->data, k->devmode, k->printerData, nullptr, ids[i], 0,
                                           nullptr, c, nullptr);
    if (rc != 0)
      result = 2;
    else if (c->severity == 1)
      result = 1;
  }
  CnstHndl_FreeConflictList(c);
  return result;
}

namespace {

// A number as text into out (ASCII digits widened).
void PutAscii(WCHAR* out, size_t cap, const char* ascii) {
  size_t i = 0;
  // Text that is too long is cut to leave room for the terminator.
  for (; cap && i + 1 < cap && ascii[i]; ++i) out[i] = static_cast<WCHAR>(ascii[i]);
  if (cap) out[i] = 0;
}

// Decimal places a power-of-ten divisor asks for; 0 for any other divisor.
int DecimalPlaces(long divisor) {
  int places = 0;
  for (long d = divisor; d > 1; d /= 10, ++places)
    if (d % 10) return 0;
  return places;
}

}  // namespace

// Writes the value divided by the divisor, with whole dropping the remainder. For type 6 the value
// is the address of a text pointer, unlike in CnstUtil_CompareValue. It returns 0 for a type it
// can't print and leaves the buffer unwritten.
int CnstUtil_FormatItemValue(int whole, WCHAR* out, size_t cap, long divisor, WORD type, const void* value) {
  if (!out || !cap || !value) return 0;
  long long v = 0;
  switch (type) {
    case 2: v = Load<int16_t>(value); break;
    case 3: v = Load<uint16_t>(value); break;
    case 4: case 10: v = Load<int32_t>(value); break;
    case 5: v = Load<uint32_t>(value); break;
    case 8: v = Load<uint8_t>(value); break;
    case 6: {
      const WCHAR* text = Load<const WCHAR*>(value);
      if (!text) return 0;
      size_t n = 0;
      while (text[n] && n + 1 < cap) ++n;
      // Never the first half of a pair alone.
      if (n && text[n] && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
      std::memcpy(out, text, n * sizeof(WCHAR));
      out[n] = 0;
      return 1;
    }
    default: return 0;
  }
  char buf[96];
  if (divisor <= 1) {
    std::snprintf(buf, sizeof buf, "%lld", v);
  } else {
    // Works on the magnitude so that the remainder is never negative; the unsigned subtraction
    // also holds for the lowest value.
    const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    const unsigned long long q = magnitude / static_cast<unsigned long long>(divisor);
    const unsigned long long r = magnitude % static_cast<unsigned long long>(divisor);
    // The sign appears only if some non-zero part is shown: -5 with divisor 10 is -0.5, but 0 when
    // whole.
    const char* sign = v < 0 && (q || (!whole && r)) ? "-" : "";
    if (whole) {
      std::snprintf(buf, sizeof buf, "%s%llu", sign, q);
    } else {
      // Padded to the divisor's places: 1005 / 100 is 10.05, not 10.5.
      char digits[24];
      const int n = std::snprintf(digits, sizeof digits, "%llu", r);
      const int zeros = std::max(0, DecimalPlaces(divisor) - n);
      std::snprintf(buf, sizeof buf, "%s%llu.%.*s%s", sign, q, zeros, "0000000000000000000", digits);
    }
  }
  PutAscii(out, cap, buf);
  return 1;
}

// The capacity includes the terminator, so 4 leaves room for three ids. An id that finds the list
// full is dropped without notice, and 0 is refused because it would end the list.
void CnstUtil_AddIdToList(WORD id, WORD* list, int capacity) {
  if (!list || capacity < 2 || id == 0) return;
  int n = 0;
  while (n < capacity - 1 && list[n]) {
    if (list[n] == id) return;
    ++n;
  }
  if (n >= capacity - 1) return;
  list[n] = id;
  list[n + 1] = 0;
}

int CnstUtil_IsIdInList(WORD id, const WORD* list) {
  for (; list && *list; ++list)
    if (*list == id) return 1;
  return 0;
}

// Evaluates one condition outside a rule run and translates the codes: 1 holds, 0 does not, 2
// can't be decided. Without a changed item the check has no value of its own, so each item is read
// from the stored settings.
int CnstUtil_TestCondition(const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const DENT_ATTRVALUE2* entry) {
  if (!ctx || !ctx->data || !entry) return 2;
  CNSTCHECK k{};
  k.printer = ctx->printer;
  k.data = ctx->data;
  k.devmode = ctx->devmode;
  k.printerData = ctx->printerData;
  if (changed && changed->value) {
    k.item = changed->id;
    k.type = changed->type;
    if (changed->type == 6) {
      // An ITEMVALUE holds the address of the text pointer, while the check wants the text itself,
      // so one level is removed here.
      k.value = Load<const WCHAR*>(changed->value);
      if (!k.value) return 2;
    } else {
      const WORD width = CnstUtil_TypeWidth(changed->type);
      if (!width) return 2;
      std::memcpy(&k.cell, changed->value, width);
      k.value = &k.cell;
    }
  }
  CNSTPAPERCTX paper;
  CnstUtil_GetPaperContext(&k, &paper);
  const int rc = CnstUtil_EvalCondition(&k, entry, &paper);
  return rc == 9 ? 1 : rc == 10 ? 0 : 2;
}

void CnstUtil_InitChanged(CNSTCHANGED* list) {
  if (!list) return;
  *list = CNSTCHANGED{};
  list->ids = list->inlineIds;
}

// Leaves the list initialised and empty, so it can be used again or freed twice.
void CnstUtil_FreeChanged(CNSTCHANGED* list) {
  if (!list) return;
  if (list->ids && list->ids != list->inlineIds) psmem_memfree(list->ids, __FILE__, __LINE__);
  CnstUtil_InitChanged(list);
}

int CnstUtil_AddChanged(CNSTCHANGED* list, WORD id) {
  if (!list) return 1;
  return CnstUtil_AddUniqueId(id, 5, &list->ids, &list->count, list->inlineIds);
}

// Returns 0 on success, the reverse of the library call it wraps. Text is unwrapped from its
// pointer, and a null text is applied as an empty one.
int CnstUtil_ApplyItemValue(const CNSTCONTEXT* ctx, const ITEMVALUE* v) {
  if (!ctx || !v || !v->value) return 1;
  const void* value = v->value;
  if (v->type == 6) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, v->value, sizeof text);
    value = text ? text : u"";
  }
  return DMlib_ApplyItemValue(ctx->devmode, ctx->printerData, v->id, v->type, 8, value) ? 0 : 1;
}

// Returns 9 for equal, 10 for different and 1 when no comparison is possible; the comparison's
// other codes become 1 too. A null text equals an empty one.
int CnstUtil_CompareWithCurrent(const CNSTCONTEXT* ctx, const ITEMVALUE* v) {
  if (!ctx || !v || !v->value) return 1;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(v->id, ctx->devmode, ctx->printerData, &type, &size, &cell) != DMITEM_OK) return 1;
  if (v->type == 6) {
    const WCHAR *now = nullptr, *given = nullptr;
    std::memcpy(&now, &cell, sizeof now);
    std::memcpy(&given, v->value, sizeof given);
    return std::u16string_view(now ? now : u"") == std::u16string_view(given ? given : u"") ? 9 : 10;
  }
  // A byte item presented as a 16-bit one compares by its number.
  if (type != v->type && CnstUtil_TypeWidth(type) && CnstUtil_TypeWidth(v->type))
    return CdmDdm_ValueToInt(type, &cell) == CdmDdm_ValueToInt(v->type, v->value) ? 9 : 10;
  const int rc = CnstUtil_CompareValue(1, type, &cell, v->type, v->value);
  return rc == 9 || rc == 10 ? rc : 1;
}

// Returns 0 with both sizes set, or 1. Other papers have a fixed printable size in their record;
// for a custom paper it is worked out from its own size.
int CnstUtil_GetPaperPrintableSize(const CNSTCONTEXT* ctx, WORD paper, DWORD* width, DWORD* height) {
  if (!ctx || !ctx->data || !width || !height) return 1;
  const SHORT key = static_cast<SHORT>(paper);
  DWORD keyCell = 0;  // a choice value may be compared as 32-bit
  std::memcpy(&keyCell, &key, 2);
  WORD kind = 0, st = 0;
  void* record = nullptr;
  if (tzLib_IsCustomPaperId(paper)) {
    // Every custom paper shares the model's custom-size paper record.
    const WORD custom = 262;
    if (DAccess_FindRecord(0, ctx->data->main, ctx->data->sub, DA_ITEM_PAPER_RECORD, &custom, sizeof custom, &kind,
                           &record) != DF_OK)
      record = nullptr;
  } else {
    record = CdddFInf_GetChoiceLink(ctx->data, 8, &keyCell, sizeof keyCell, &kind, &st);
  }
  if (!record) return 1;
  int rc = 1;
  const DENT_PAIR* printable = DAccess_GetPaperPrintableSize(record);
  if (printable && tzLib_IsCustomPaperId(paper)) {
    const WORD slot = tzLib_GetCustomPaperIndex(paper);
    const INT w = CdmDdm_GetItemInt(ctx->devmode, ctx->printerData, static_cast<WORD>(5407 + slot));
    const INT h = CdmDdm_GetItemInt(ctx->devmode, ctx->printerData, static_cast<WORD>(5417 + slot));
    DENT_PAIR m1{}, m2{};
    const DENT_PAIR* most = DAccess_GetPaperAltSize(record);
    // The printable size is the custom size less both margins, held between the record's printable
    // size and its alternative size. A width of 2100 with margins of 50 and 50 gives 2000, or 1900
    // if that is the upper limit.
    if (w >= 0 && h >= 0 && most && DAccess_GetPaperMargins(record, &m1, &m2) == DF_OK) {
      // If the upper limit lies below the lower one, the lower one wins.
      auto fit = [](long v, long hi, long lo) { return v > hi ? (hi < lo ? lo : hi) : v < lo ? lo : v; };
      *width = static_cast<DWORD>(fit(long(w) - m1.x - m2.x, most->x, printable->x));
      *height = static_cast<DWORD>(fit(long(h) - m1.y - m2.y, most->y, printable->y));
      rc = 0;
    }
  } else if (printable) {
    *width = printable->x;
    *height = printable->y;
    rc = 0;
  }
  // Released only here because the size pointers taken from the record are still in use above.
  DFree_ByKind(record, -1);
  return rc;
}

// Applies a record's targets without testing its conditions. Success is 4, which callers must tell
// apart from 3 for nothing to apply, 1 for a failed write and 2 for no memory.
int CnstUtil_ApplyActionRecord(const CNSTCONTEXT* ctx, const DREC_ATTRLIST* record, CNSTCHANGED* changed) {
  if (!ctx || !record) return 1;
  const auto* targets = static_cast<const DENT_ATTRVALUE*>(record->list517.items);
  if (!targets || record->list517.count == 0) return 3;
  for (WORD i = 0; i < record->list517.count; ++i) {
    const DENT_ATTRVALUE& t = targets[i];
    if (!DMlib_ApplyItemValue(ctx->devmode, ctx->printerData, t.a, t.valueType, t.valueSize, t.value)) return 1;
    // An id is noted only after its value was applied, so after a failure the list still names the
    // items that were changed.
    if (changed && CnstUtil_AddChanged(changed, t.a) == 2) return 2;
  }
  return 4;
}
