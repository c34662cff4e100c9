/*
 * Decides where an item's default comes from, judges stored values and releases what the defaults
 * allocated. A table of descriptors, built once from the settings block table and then shared,
 * tells for an item whether a constant, the handler function or the data file answers. To fill the
 * settings, control runs through the lists: fetch a default into an 8-byte cell, write it, then
 * free it through the same descriptor. Validation looks up the same descriptors and falls back to
 * the data file's choices.
 */
#include "CdmDdmDefaults.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "TzPD.h"
#include "platform/logfont.h"
#include "platform/winmodule.h"
#include "psmem.h"

namespace {

void* Alloc(size_t n) { return psmem_memalloc(n, __FILE__, __LINE__); }
void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

template <class T>
T Load(const void* p) {
  T v{};
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

constexpr char16_t kGothic[] = u"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af";  // "ＭＳ ゴシック"

// A new zeroed text block of `bytes` holding up to bytes/2 - 1 characters of t.
WCHAR* NewTextBlock(size_t bytes, std::u16string_view t) {
  auto* p = static_cast<WCHAR*>(Alloc(bytes));
  if (!p) return nullptr;
  // One character is held back for the terminator: 64 bytes take at most 31 characters and 30
  // bytes at most 14.
  const size_t n = std::min(t.size(), bytes / 2 - 1);
  std::memcpy(p, t.data(), n * sizeof(WCHAR));
  return p;
}

bool OnAnyIcmPlatform() {
  WORD kind = 0;
  return tzLib_GetOsKind(&kind) == 1 && (kind == 257 || kind == 513);
}

int Ok(CDMDEFAULTARG* a, WORD type, uint64_t value) {
  *a->type = type;
  std::memset(a->cell, 0, 8);
  std::memcpy(a->cell, &value, 8);
  *a->size = -1;
  return 1;
}
// The cell receives the block's address and the block passes to the caller, who frees it with
// CdmDdm_FreeDefaultValue; type 9 travels the same way as text. A null block leaves the outputs
// untouched.
int OkText(CDMDEFAULTARG* a, WORD type, void* block) {
  if (!block) return 0;
  *a->type = type;
  Store<void*>(a->cell, block);
  *a->size = -1;
  return 1;
}

WORD Value16(const CDMVALIDARG* v) { return Load<WORD>(v->value); }
DWORD Value32(const CDMVALIDARG* v) { return Load<DWORD>(v->value); }

// Op 1. A 0 from here becomes status 1 in CdmDdm_GetItemDefault, and that ends the current list in
// CdmDdm_BuildDefaults.
int Default(CDDDFINFO* data, WORD item, CDMDEFAULTARG* a) {
  WORD w = 0, l = 0, st = 0;
  const WORD nine = 9;
  switch (item) {
    case 1: {
      if (!a->deviceName || !a->deviceName[0]) return 0;
      return OkText(a, 6, NewTextBlock(64, std::u16string_view(a->deviceName).substr(0, 31)));
    }
    case 6: {
      DWORD fields = 0;
      return CdmDdm_GetSupportedFields(data, &fields, 1) ? Ok(a, 5, fields) : 0;
    }
    case 19: {
      // The name is passed on uncopied; it must come from psmem, because CdmDdm_FreeDefaultValue
      // releases it there.
      WCHAR* name = CdddFInf_GetDefaultChoiceName(data, 8, &st);
      return name ? OkText(a, 6, name) : 0;
    }
    case 9:
    case 10:
      if (!CdddFInf_GetDefaultPaperSize(data, 8, &w, &l, &st)) return 0;
      return Ok(a, 2, item == 9 ? l : w);
    case 15: {
      uint64_t cell = 0;  // a text default comes back as its address
      WORD type = 0;
      const int has = CdddFInf_GetItemDefault(data, 345, &cell, &type, &st);
      // Only a number matters here, so a text default is released at once; the answer is 1 only
      // for a number 1, and 2 in every other case, no default included.
      if (has && type == 6) CdddFInf_FreeDefaultValue(Load<void*>(&cell), 6);
      return Ok(a, 2, has && type != 6 && cell == 1 ? 1 : 2);
    }
    case 259: {
      WCHAR* name = CdddFInf_GetModelName(data, &st);
      return name ? OkText(a, 6, name) : 0;
    }
    case 298: return OkText(a, 6, NewTextBlock(66, u""));
    case 305: return OkText(a, 6, NewTextBlock(64, u""));
    case 358: return OkText(a, 6, NewTextBlock(64, kGothic));
    case 12: return Ok(a, 2, 1);
    case 357: {
      auto* f = static_cast<LOGFONTW*>(Alloc(sizeof(LOGFONTW)));
      if (!f) return 0;
      f->lfHeight = 9;
      f->lfWeight = 400;
      f->lfCharSet = 128;
      f->lfQuality = 2;
      std::memcpy(f->lfFaceName, kGothic, sizeof kGothic);
      return OkText(a, 9, f);
    }
    default: break;
  }
  if (item >= 5407 && item <= 5426) {
    // The ten slots start with the size of choice 9 of item 8: 5407 to 5416 take its width, 5417
    // to 5426 its length.
    if (!CdddFInf_GetPaperSizes(data, 8, &nine, sizeof nine, &w, &l, nullptr, nullptr, &st)) return 0;
    return Ok(a, 3, item <= 5416 ? w : l);
  }
  if (item >= 5427 && item <= 5436) {
    WCHAR name[32] = {};
    if (!tzLib_LoadCustomPaperName(item - 5427, name)) return 0;
    // The stored name holds 14 characters: a long base text is cut before the number.
    std::u16string full(name), digits = std::u16string(full.end() - (item - 5427 >= 9 ? 2 : 1), full.end());
    std::u16string base = full.substr(0, full.size() - digits.size());
    // Slot 9 ends in two digits, so a base of 13 characters is cut to 12; the other slots keep up
    // to 13.
    if (base.size() + digits.size() > 14) base.resize(14 - digits.size());
    return OkText(a, 6, NewTextBlock(30, base + digits));
  }
  return 0;
}

// CdmDdm_ValidateItem passes an 8-byte cell, so reading 4 bytes is in range even for a 2-byte
// item. Several accepted numbers repeat the k constants further down and have to change with them.
int Validate(CDDDFINFO* data, WORD item, int op, const CDMVALIDARG* v) {
  const WORD w = Value16(v);
  const DWORD d = Value32(v);
  switch (item) {
    case 2: return w == 1025;
    case 3: case 258: case 5394: return w == 7169;
    // 2932 is 220 plus the 2712 that item 5 accepts.
    case 4: return w == 220 || w == 2932;
    case 5: return w == 2712;
    case 257: case 1793: case 5403: return w == 27024;
    case 15: return w == 1 || w == 2;
    case 22:
      // Op 2 does not judge the value: it rewrites item 22 from item 293, so this check changes
      // the device mode.
      if (op == 2) return CdmDdm_SyncIcmMethod(v->devmode);
      return (d >= 1 && d <= 4) || OnAnyIcmPlatform();
    case 23: return (d >= 1 && d <= 4) || OnAnyIcmPlatform();
    case 259: {
      WORD st = 0;
      WCHAR* name = CdddFInf_GetModelName(data, &st);
      const WCHAR* have = Load<const WCHAR*>(v->value);
      const bool same = name && have && std::u16string_view(name) == std::u16string_view(have);
      Free(name);
      return same;
    }
    case 12:
      // The signed view rejects 0x8000 and above, so 0xFFFF reads as -1. Op 2 adds the data file's
      // copy limit as the upper bound.
      if (op == 2) return static_cast<SHORT>(w) >= 1 && w <= CdddFInf_GetCopyLimit(data);
      return static_cast<SHORT>(w) > 0;
    case 7: return w == 1 || w == 2;
    case 11: return static_cast<SHORT>(w) > 0;
    case 13: return static_cast<SHORT>(w) > 0;  // op 2 goes to the data file
    case 16: return w >= 1 && w <= 3;
    case 17: return w >= 1 && w <= 4;
    case 18: return w <= 1;
    case 24: case 25: return 1;
    case 5393: return w == TZ_PRINTERDATA_BYTES;
    default: return 0;  // the never-valid items
  }
}

// Op 4 describes the list in kind and count, op 8 then returns entry n. Texts are given out as
// addresses that stay with their owner, so callers copy them and do not free them.
int UiOp(CDDDFINFO* data, WORD item, int op, CDMUIARG* u) {
  if (item == 12) {
    if (op == 4) {
      u->kind = 4;
      u->count = 3;
      return 1;
    }
    if (u->n > 2) return 0;
    u->entry = u->n == 1 ? CdddFInf_GetCopyLimit(data) : 1;
    return 1;
  }
  if (item == 298) {
    if (op == 4) {
      u->kind = 2;
      // One extra entry for the resource text at 0: with 3 given texts the count is 4, and n = 2
      // reads list[1].
      u->count = static_cast<WORD>(u->given + 1);
      return 1;
    }
    if (u->n == 0) {
      const WCHAR* text = nullptr;
      HMODULE res = TzPD_GetResourceModule();
      // With a buffer size of 0 LoadStringW stores a pointer to the resource text itself instead
      // of copying it.
      if (!res || LoadStringW(res, 426, reinterpret_cast<WCHAR*>(&text), 0) <= 0) return 0;
      u->entry = reinterpret_cast<uint64_t>(text);
      return 1;
    }
    if (!u->list) return 0;
    u->entry = reinterpret_cast<uint64_t>(u->list[u->n - 1]);
    return 1;
  }
  if (item == 305 || item == 358) {
    if (op == 4) {
      if (u->given == 0) return 0;
      u->kind = 2;
      u->count = u->given;
      return 1;
    }
    if (!u->list) return 0;
    u->entry = reinterpret_cast<uint64_t>(u->list[u->n]);
    return 1;
  }
  return 0;
}

// arg is an untyped pointer whose record depends on op: CDMDEFAULTARG for 1, CDMVALIDARG for 2 and
// 16, CDMUIARG for 4 and 8. A mismatch would be read with the wrong layout.
int Handler(CDDDFINFO* data, WORD item, int op, void* arg) {
  if (!arg) return 0;
  switch (op) {
    case 1: return Default(data, item, static_cast<CDMDEFAULTARG*>(arg));
    case 2: case 16: {
      auto* v = static_cast<CDMVALIDARG*>(arg);
      return v->value ? Validate(data, item, op, v) : 0;
    }
    case 4: case 8: return UiOp(data, item, op, static_cast<CDMUIARG*>(arg));
    default: return 0;
  }
}

constexpr CDMCONSTVALUE kSpec{1, 3, -1, 1025};
constexpr CDMCONSTVALUE kDriverVersion{1, 3, -1, 7169};
constexpr CDMCONSTVALUE kSize{1, 3, -1, 220};
constexpr CDMCONSTVALUE kExtra{1, 3, -1, 2712};
constexpr CDMCONSTVALUE kIcm{1, 5, -1, 1};
constexpr CDMCONSTVALUE kPdSize{1, 3, -1, 3652};
constexpr CDMCONSTVALUE kMark{1, 3, -1, 27024};
constexpr CDMCONSTVALUE kEmpty32{1, 6, 32, 0};
constexpr CDMCONSTVALUE kUnmarked{0, 0, -1, 0};

constexpr WORD kAll = 0x1F;
const CDMHANDLER kByHandler{nullptr, Handler, kAll};
const CDMHANDLER kSpecDesc{&kSpec, Handler, kAll};
const CDMHANDLER kDriverVersionDesc{&kDriverVersion, Handler, kAll};
const CDMHANDLER kSizeDesc{&kSize, Handler, kAll};
const CDMHANDLER kExtraDesc{&kExtra, Handler, kAll};
const CDMHANDLER kIcmDesc{&kIcm, Handler, kAll};
const CDMHANDLER kMarkDesc{&kMark, Handler, kAll};
// The printer data size has no handler function of its own; it only
// accepts its one size, so a stored block of another size is not taken.
const CDMHANDLER kPdSizeDesc{&kPdSize, Handler, 0x13};
// 0x12 is ops 2 and 16: the handler judges the value while the default comes from the data file.
const CDMHANDLER kValidOnly{nullptr, Handler, 0x12};
const CDMHANDLER kFixedOnly{nullptr, Handler, 0x10};
const CDMHANDLER kNone{nullptr, Handler, 0};
const CDMHANDLER kDataFile{&kUnmarked, nullptr, 0};
const CDMHANDLER kEmptyText{&kEmpty32, nullptr, 1};

// A null descriptor is a normal answer: the item keeps its entry in the list and the data file
// serves it.
const CDMHANDLER* DescriptorOf(WORD id) {
  switch (id) {
    case 2: return &kSpecDesc;
    case 3: case 258: case 5394: return &kDriverVersionDesc;
    case 4: return &kSizeDesc;
    case 5: return &kExtraDesc;
    case 22: return &kIcmDesc;
    case 257: case 1793: case 5403: return &kMarkDesc;
    case 5393: return &kPdSizeDesc;
    case 1: case 6: case 9: case 10: case 12: case 15: case 19: case 259: case 298: case 305: case 357: case 358:
      return &kByHandler;
    case 7: case 11: case 17: case 18: case 23: return &kValidOnly;
    case 13: case 16: return &kFixedOnly;
    case 24: case 25: return &kNone;
    case 439: return &kDataFile;
    case 5396: return &kEmptyText;
    default:
      if (id >= 5407 && id <= 5436) return &kByHandler;
      return nullptr;
  }
}

struct ListShape {
  DWORD list;
  WORD first, last;
  WORD blockKind;
  std::vector<WORD> without;
};
// Row n must describe list n, since CdmDdm_GetHandlerList uses the list number as index. The
// ranges must not overlap, because CdmDdm_FindItemHandler stops at the first one that contains the
// item.
const ListShape kShapes[11] = {
    {0, 4097, 4128, 2, {}},
    {1, 4609, 4677, 2, {}},
    {2, 5377, 5573, 2, {5378, 5379, 5380, 5381, 5382, 5383, 5384, 5385, 5386, 5387, 5388, 5389, 5390, 5391, 5392}},
    {3, 1, 25, 0, {20, 21}},
    {4, 257, 303, 0, {}},
    {5, 304, 351, 0, {304, 309, 310, 312, 313, 314, 315, 316, 317, 318, 319, 329}},
    {6, 352, 399, 0, {362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372}},
    {7, 400, 441, 0, {}},
    {8, 442, 485, 0, {}},
    {9, 1281, 1376, 0, {}},
    {10, 1793, 1828, 1, {}},
};

struct Lists {
  std::vector<CDMHANDLERENTRY> entries[11];
};

Lists BuildLists() {
  Lists l;
  std::vector<WORD> ids;
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b && b->rows; ++b)
    for (size_t i = 0; i < b->count; ++i) ids.push_back(b->rows[i].id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (const ListShape& s : kShapes) {
    for (WORD id : ids) {
      if (id < s.first || id > s.last) continue;
      if (std::find(s.without.begin(), s.without.end(), id) != s.without.end()) continue;
      if (s.list == 9 && id >= 1350) continue;  // flags 1350-1376 have no entry
      l.entries[s.list].push_back({id, DescriptorOf(id)});
    }
  }
  return l;
}

// Held in static storage rather than on the heap: the module is unloaded
// after each device context, and its destructors then free the lists.
const Lists& AllLists() {
  static const Lists lists = BuildLists();
  return lists;
}

// Type 9 is a font block, yet like a text its cell holds an address that has to be freed.
bool IsText(WORD type) { return type == 6 || type == 9; }

}  // namespace

// Null means the item has no entry, as for 20 and 21; an entry may still carry a null descriptor.
const CDMHANDLERENTRY* CdmDdm_FindItemHandler(WORD item) {
  for (const ListShape& s : kShapes) {
    if (item < s.first || item > s.last) continue;
    for (const CDMHANDLERENTRY& e : AllLists().entries[s.list])
      if (e.id == item) return &e;
    return nullptr;
  }
  return nullptr;
}

int CdmDdm_GetHandlerList(DWORD list, const CDMHANDLERENTRY** entries, WORD* count, WORD* blockKind) {
  if (list > 10) return 0;
  const auto& v = AllLists().entries[list];
  if (entries) *entries = v.empty() ? nullptr : v.data();
  if (count) *count = static_cast<WORD>(v.size());
  if (blockKind) *blockKind = kShapes[list].blockKind;
  return 1;
}

// Sources in order: the data file when bit 0 of operations is clear, then an applicable constant,
// then the handler. A text result belongs to the caller and has to be freed with the same entry.
int CdmDdm_GetItemDefault(CDDDFINFO* data, void* printerData, const WCHAR* deviceName, const CDMHANDLERENTRY* entry,
                          void* cell, WORD* type, INT* size, WORD* status) {
  WORD st = 1;
  int ok = 0;
  if (entry && cell && type && size) {
    std::memset(cell, 0, 8);
    const CDMHANDLER* d = entry->descriptor;
    if (!d || !(d->operations & 1)) {
      ok = CdddFInf_GetItemDefault(data, entry->id, cell, type, &st);
      if (ok) *size = IsText(*type) ? -1 : CdmDdm_ValueSize(cell, *type, -1);
    } else if (d->constant && (d->constant->present & 1)) {
      *type = d->constant->type;
      if (*type == 6) {
        const size_t bytes = static_cast<size_t>(std::max(d->constant->size, 0)) * 2 + 2;
        void* text = Alloc(bytes);
        ok = text != nullptr;
        st = ok ? 0 : 3;
        if (ok) Store<void*>(cell, text);
        *size = static_cast<INT>(bytes);
      } else {
        std::memcpy(cell, &d->constant->value, 8);
        *size = d->constant->size == -1 ? CdmDdm_ValueSize(cell, *type, -1) : d->constant->size;
        ok = 1;
      }
    } else if (d->handler) {
      CDMDEFAULTARG arg{printerData, deviceName, type, cell, size};
      ok = d->handler(data, entry->id, 1, &arg);
    }
  }
  // Keeps result and status in step: success is 0, and a failure that left 0 behind becomes 1.
  // Other data file codes pass through, among them the 2 that callers test.
  if (ok) st = 0;
  else if (st == 0) st = 1;
  if (status) *status = st;
  return ok ? 1 : 0;
}

// Returns 1 with a value, 2 when the status is 2, and -1 for any other failure or an unknown item.
// Texts go back through CdmDdm_ReleaseItemValue.
int CdmDdm_GetDefaultValue(CDDDFINFO* data, WORD item, WORD* type, INT* size, void* cell) {
  const CDMHANDLERENTRY* e = CdmDdm_FindItemHandler(item);
  if (!e) return -1;
  WORD st = 0;
  if (CdmDdm_GetItemDefault(data, nullptr, nullptr, e, cell, type, size, &st)) return 1;
  return st == 2 ? 2 : -1;
}

int CdmDdm_FreeDefaultValue(const CDMHANDLERENTRY* entry, void* cell, WORD type) {
  if (!entry || !cell) return 0;
  if (!IsText(type)) return 1;
  void* p = Load<void*>(cell);
  const CDMHANDLER* d = entry->descriptor;
  // Repeats the test in CdmDdm_GetItemDefault, so that a block returns to the side that allocated
  // it.
  if (d && (d->operations & 1)) Free(p);
  else CdddFInf_FreeDefaultValue(p, type);
  Store<void*>(cell, nullptr);
  return 1;
}

int CdmDdm_ReleaseItemValue(WORD item, void* cell, WORD type) {
  return CdmDdm_FreeDefaultValue(CdmDdm_FindItemHandler(item), cell, type);
}

int CdmDdm_ResetItemToDefault(CDDDFINFO* data, void* devmode, WORD item, void* printerData) {
  const CDMHANDLERENTRY* e = CdmDdm_FindItemHandler(item);
  if (!e) return 1;
  uint64_t cell = 0;
  WORD type = 0, st = 0;
  INT size = 0;
  if (!CdmDdm_GetItemDefault(data, printerData, nullptr, e, &cell, &type, &size, &st)) return 1;
  const int rc = CdmDdm_SetItem(item, devmode, printerData, size, type, &cell);
  CdmDdm_FreeDefaultValue(e, &cell, type);
  return rc;
}

int CdmDdm_BuildDefaults(CDDDFINFO* data, void* devmode, void* printerData, const WCHAR* deviceName) {
  if (devmode) TzDM_ClearSettings(devmode, 0);
  if (printerData) std::memset(printerData, 0, TZ_PRINTERDATA_BYTES);
  int last = 1;
  for (DWORD list = 0; list <= 10; ++list) {
    const CDMHANDLERENTRY* entries = nullptr;
    WORD count = 0, kind = 0;
    if (!CdmDdm_GetHandlerList(list, &entries, &count, &kind) || count == 0) continue;
    // Block kind 2 writes to the printer data, the other kinds to the device mode; a list whose
    // target is null is skipped.
    if ((kind == 2 && !printerData) || (kind != 2 && !devmode)) continue;
    for (WORD i = 0; i < count; ++i) {
      uint64_t cell = 0;
      WORD type = 0, st = 0;
      INT size = 0;
      if (!CdmDdm_GetItemDefault(data, printerData, deviceName, &entries[i], &cell, &type, &size, &st)) {
        // Status 2 skips just this item; another failure ends this list, and the next list still
        // runs.
        if (st == 2) continue;
        last = 0;
        break;
      }
      const int wrote = CdmDdm_SetItem(entries[i].id, devmode, printerData, size, type, &cell);
      const int freed = CdmDdm_FreeDefaultValue(&entries[i], &cell, type);
      last = wrote && freed;
      if (!last) break;
    }
  }
  return last;
}

int CdmDdm_ValidateItem(CDDDFINFO* data, WORD item, void* devmode, void* printerData, int op) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(item, devmode, printerData, &type, &size, &cell) != DMITEM_OK) return 0;
  const CDMHANDLERENTRY* e = CdmDdm_FindItemHandler(item);
  const CDMHANDLER* d = e ? e->descriptor : nullptr;
  // Only op 2 is checked against the operations bits. Item 13 shows the effect: op 2 goes to the
  // data file's choices, op 16 to the handler.
  if (!d || (op == 2 && !(d->operations & 2)) || !d->handler) {
    const void* key = IsText(type) ? Load<const void*>(&cell) : static_cast<const void*>(&cell);
    const size_t keySize = IsText(type) ? DAccess_TextKeySize(static_cast<const WCHAR*>(key)) : sizeof cell;
    return CdddFInf_HasChoice(data, item, key, keySize) ? 1 : 0;
  }
  CDMVALIDARG arg{&cell, devmode, printerData};
  return d->handler(data, item, op, &arg) ? 1 : 0;
}

int CdmDdm_IsOwnDevmode(CDDDFINFO* data, void* devmode, void* printerData) {
  if (!devmode) return 0;
  // Op 2 accepts 1025, 220 or 2932, 2712 and 27024 for the first four; item 259 must equal the
  // data file's model name.
  for (WORD item : {2, 4, 5, 257, 259})
    if (!CdmDdm_ValidateItem(data, item, devmode, printerData, 2)) return 0;
  return 1;
}

// use selects bits in the column of the running OS kind. With use 1 on kind 513, items 9 and 10
// hold 2 and drop out of the mask, while item 19 holds 3 and adds 0x10000.
int CdmDdm_GetSupportedFields(CDDDFINFO* data, DWORD* fields, int use) {
  struct Row {
    DWORD mask;
    WORD item;
    WORD uses[4];
  };
  static const Row rows[] = {
      {0x1, 7, {3, 3, 3, 3}},           {0x2, 8, {3, 3, 3, 3}},           {0xC, 9, {3, 3, 2, 2}},
      {0xC, 10, {3, 3, 2, 2}},          {0x10, 11, {3, 3, 3, 3}},         {0x100, 12, {3, 3, 3, 3}},
      {0x200, 13, {3, 3, 3, 3}},        {0x400, 20, {3, 3, 3, 3}},        {0x800, 15, {3, 3, 3, 3}},
      {0x1000, 16, {3, 3, 3, 3}},       {0x2000, 21, {3, 3, 3, 3}},       {0x4000, 17, {3, 3, 3, 3}},
      {0x8000, 18, {3, 3, 3, 3}},       {0x10000, 19, {0, 0, 3, 3}},      {0x800000, 22, {7, 7, 7, 7}},
      {0x1000000, 23, {7, 7, 7, 7}},    {0x2000000, 24, {7, 7, 7, 7}},    {0x4000000, 25, {7, 7, 7, 7}},
  };
  if (!fields) return 0;
  WORD kind = 0, level = 0;
  if (tzLib_GetOsKind(&kind) != 1) return 0;
  int column = -1;
  const WORD kinds[4] = {257, 258, 513, 514};
  for (int i = 0; i < 4; ++i)
    if (kinds[i] == kind) column = i;
  if (column < 0) return 0;
  const int platformLevel = tzLib_GetOsLevel(&level);
  if (platformLevel == -1) return 0;
  const int mode = CdddFInf_GetModeByte(data);
  DWORD out = 0;
  for (const Row& r : rows) {
    const WORD w = r.uses[column];
    if (!(w & use)) continue;
    // Rows with bit 4 also need a mode byte other than -1 and 0 and a platform level of 1.
    if ((w & 4) && (mode == -1 || mode == 0 || platformLevel != 1)) continue;
    out |= r.mask;
  }
  *fields = out;
  return 1;
}

// Gives 0, 1 or -1, and 2 when the values cannot be compared. The type sets the sign: 0xFFFF is
// below 1 as type 2 and above it as type 3. For type 6 the arguments are the texts themselves, not
// cells holding addresses.
int CdmDdm_CompareValues(WORD type, const void* first, const void* second) {
  if (!first || !second) return 2;
  auto cmp = [](auto a, auto b) { return a == b ? 0 : a > b ? 1 : -1; };
  switch (type) {
    case 1: case 4: case 10: return cmp(Load<int32_t>(first), Load<int32_t>(second));
    case 5: return cmp(Load<uint32_t>(first), Load<uint32_t>(second));
    case 2: return cmp(Load<int16_t>(first), Load<int16_t>(second));
    case 3: return cmp(Load<uint16_t>(first), Load<uint16_t>(second));
    case 8: return cmp(Load<uint8_t>(first), Load<uint8_t>(second));
    case 7: {
      const float a = Load<float>(first), b = Load<float>(second);
      if (a != a || b != b) return 2;
      return cmp(a, b);
    }
    case 6: {
      const auto* a = static_cast<const WCHAR*>(first);
      const auto* b = static_cast<const WCHAR*>(second);
      size_t i = 0;
      while (a[i] && a[i] == b[i]) ++i;
      return cmp(static_cast<uint16_t>(a[i]), static_cast<uint16_t>(b[i]));
    }
    default: return 2;
  }
}

int CdmDdm_SyncIcmMethod(void* devmode) {
  if (!devmode) return 0;
  const WORD v293 = TzDM_GetItemWord(devmode, 293);
  // Value 3 in item 293 gives 2, anything else 1.
  return CdmDdm_SetItemTyped(devmode, nullptr, 22, 5, v293 == 3 ? 2 : 1) == DMITEM_OK ? 1 : 0;
}
