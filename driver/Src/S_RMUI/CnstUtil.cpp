#include "CnstUtil.h"

#include <cstring>
#include <string_view>

#include "psmem.h"

namespace {

WORD Capacity(WORD n, WORD count) { return count <= n ? n : static_cast<WORD>(n + 5 * ((count - n + 4) / 5)); }

template <class T>
int Cmp(T x, T r, int op) {
  switch (op) {
    case 0: case 1: case 7: case 8: case 10: case 11: case 12: return x == r ? 9 : 10;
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
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Copies one list, growing into its own block when it left its inline entries.
int CopyList(WORD count, const WORD* from, WORD n, WORD* inlineStorage, WORD** entries, WORD* outCount) {
  *outCount = 0;
  *entries = inlineStorage;
  for (WORD i = 0; i < count; ++i)
    if (CnstUtil_AddUniqueId(from[i], n, entries, outCount, inlineStorage) == 2) return 2;
  return 0;
}

}  // namespace

int CnstUtil_AddUniqueId(WORD value, WORD n, WORD** entries, WORD* count, WORD* inlineStorage) {
  if (!entries || !count) return 2;
  if (!*entries) *entries = inlineStorage;
  for (WORD i = 0; i < *count; ++i)
    if ((*entries)[i] == value) return 0;
  const WORD capacity = Capacity(n, *count);
  if (*count >= capacity) {
    auto* grown = static_cast<WORD*>(psmem_memalloc((capacity + 5u) * sizeof(WORD), __FILE__, __LINE__));
    if (!grown) return 2;
    std::memcpy(grown, *entries, *count * sizeof(WORD));
    if (*entries != inlineStorage) psmem_memfree(*entries, __FILE__, __LINE__);
    *entries = grown;
  }
  (*entries)[(*count)++] = value;
  return 0;
}

int CnstUtil_AddIds(const WORD* values, WORD howMany, WORD n, WORD** entries, WORD* count, WORD* inlineStorage) {
  for (WORD i = 0; values && i < howMany; ++i)
    if (CnstUtil_AddUniqueId(values[i], n, entries, count, inlineStorage) == 2) return 2;
  return 0;
}

void CnstUtil_InitConflictList(CNSTCONFLICT* c) {
  if (!c) return;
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
  if (!d || !s || d == s) return 1;
  CnstUtil_ClearConflictList(d);
  d->severity = s->severity;
  if (CopyList(s->countA, s->a, 8, d->inlineA, &d->a, &d->countA) == 2 ||
      CopyList(s->countB, s->b, 8, d->inlineB, &d->b, &d->countB) == 2 ||
      CopyList(s->countC, s->c, 20, d->inlineC, &d->c, &d->countC) == 2) {
    CnstUtil_ClearConflictList(d);
    return 2;
  }
  return 0;
}

int CnstUtil_CompareValue(int op, WORD type, const void* x, WORD ruleType, const void* r) {
  if (!x || !r) return 6;
  if (type != ruleType) return 7;
  switch (type) {
    case 1: {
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
      const bool equal = std::u16string_view(static_cast<const WCHAR*>(x)) ==
                         std::u16string_view(static_cast<const WCHAR*>(r));
      return Cmp(equal ? 0 : 1, 0, op);
    }
    default: return 8;
  }
}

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

void CnstUtil_RaiseSeverity(BYTE* current, BYTE severity) {
  if (!current || severity == 0) return;
  const int rank = CnstUtil_SeverityRank(severity);
  if (rank > 0 && rank > CnstUtil_SeverityRank(*current)) *current = severity;
}
