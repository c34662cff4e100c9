#include "TzDmItem.h"

#include <cstring>

#include "TzDmMap.h"
#include "psmem.h"

namespace {

int TypeWidth(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 6: case 9: return 8;
    case 8: return 1;
    default: return 0;
  }
}

bool IsFlagWordItem(WORD id) { return (id >= 1281 && id <= 1376) || (id >= 4097 && id <= 4128); }
bool IsPdWordFlag(WORD id) { return id >= 4667 && id <= 4676; }
bool IsPacked(WORD id) { return id >= 392 && id <= 403; }
DWORD PackedMask(WORD id) { return 0xFFu << (8 * ((id - 392) % 3)); }

bool FindMask(const DMFLAGMASK* list, WORD id, DWORD* mask) {
  // Two lists back to back, each ended by id 0.
  for (int pass = 0; pass < 2; ++pass) {
    for (; list->id; ++list)
      if (list->id == id) {
        *mask = list->mask;
        return true;
      }
    ++list;
  }
  return false;
}

template <class T>
T Load(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Store(BYTE* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Byte length with terminator of a text in at most fieldBytes; the field's
// size when it has no terminator (a corrupt block is not read past its field).
INT FieldTextBytes(const BYTE* p, DWORD fieldBytes) {
  const DWORD units = fieldBytes / 2;
  for (DWORD i = 0; i < units; ++i)
    if (Load<WCHAR>(p + 2 * i) == 0) return static_cast<INT>(2 * (i + 1));
  return static_cast<INT>(units * 2);
}

// Byte length with terminator of a caller's text, looking at no more than
// limitUnits code units; -1 when none ends within them.
INT TextBytes(const WCHAR* s, size_t limitUnits) {
  for (size_t i = 0; i < limitUnits; ++i)
    if (s[i] == 0) return static_cast<INT>(2 * (i + 1));
  return -1;
}

struct Located {
  const DMITEMDESC* row;
  BYTE* base;
};

WORD Locate(WORD id, void* devmode, void* printerData, Located* out) {
  WORD kind = 0;
  const DMITEMDESC* row = nullptr;
  WORD rc = TzDM_FindItem(id, &row, &kind);
  if (rc) return rc;
  BYTE* base = nullptr;
  if (kind == DMBLOCK_DEVMODE) base = static_cast<BYTE*>(devmode);
  else if (kind == DMBLOCK_JOBEXT) base = devmode ? static_cast<BYTE*>(devmode) + TZ_DEVMODE_BYTES : nullptr;
  else base = static_cast<BYTE*>(printerData);
  if (!base) return DMITEM_FAILED;
  if (TypeWidth(row->type) == 0) return DMITEM_FAILED;
  out->row = row;
  out->base = base;
  return DMITEM_OK;
}

}  // namespace

WORD TzDM_FindItem(WORD id, const DMITEMDESC** row, WORD* kind) {
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b) {
    if (id < b->first || id > b->last) continue;
    for (const DMITEMDESC* r = b->rows; r->id; ++r)
      if (r->id == id) {
        if (row) *row = r;
        if (kind) *kind = b->kind;
        return DMITEM_OK;
      }
    return DMITEM_FAILED;
  }
  return DMITEM_NOBLOCK;
}

WORD TzDM_GetItem(WORD id, void* devmode, void* printerData, WORD* type, INT* size, void* cell) {
  if (!type || !size || !cell) return DMITEM_FAILED;
  Located at;
  WORD rc = Locate(id, devmode, printerData, &at);
  if (rc) return rc;
  const DMITEMDESC& row = *at.row;
  BYTE* slot = at.base + row.offset;
  if (id == 311 && Load<DWORD>(at.base + 1116) != Load<DWORD>(at.base + 1120)) return DMITEM_FAILED;

  BYTE value[8] = {};
  int storedWidth = TypeWidth(row.type);
  if (id == 14) {
    const int32_t hi = Load<SHORT>(at.base + 90), lo = Load<SHORT>(at.base + 96);
    Store<uint32_t>(value, static_cast<uint32_t>(static_cast<int64_t>(hi) * 65536 + lo));
    storedWidth = 4;
  } else if (IsPacked(id)) {
    Store<DWORD>(value, Load<DWORD>(slot) & PackedMask(id));
    storedWidth = 4;
  } else if (id == 1284) {
    Store<DWORD>(value, (Load<DWORD>(slot) & 0x8u) ? 0u : 1u);
    storedWidth = 4;
  } else if (IsFlagWordItem(id)) {
    DWORD mask = 0;
    if (!FindMask(TzDM_GetFlagMasks(), id, &mask)) return DMITEM_FAILED;
    Store<DWORD>(value, (Load<DWORD>(slot) & mask) ? 1u : 0u);
    storedWidth = 4;
  } else if (IsPdWordFlag(id)) {
    const WORD mask = static_cast<WORD>(1u << (id - 4667));
    Store<DWORD>(value, (Load<WORD>(slot) & mask) ? 1u : 0u);
    storedWidth = 4;
  } else if (row.type == 6 || row.type == 9) {
    Store<BYTE*>(value, slot);
  } else {
    std::memcpy(value, slot, storedWidth);
  }

  const WORD shown = row.presented ? row.presented : row.type;
  const int shownWidth = TypeWidth(shown);
  std::memset(cell, 0, shownWidth);
  std::memcpy(cell, value, storedWidth);
  *type = shown;
  if (shown == 6) *size = FieldTextBytes(slot, row.size);
  else if (shown == 9) *size = 92;
  else *size = shownWidth;
  return DMITEM_OK;
}

WORD TzDM_SetItem(WORD id, void* devmode, void* printerData, WORD type, INT size, const void* value) {
  Located at;
  WORD rc = Locate(id, devmode, printerData, &at);
  if (rc) return rc;
  if (!value) return DMITEM_FAILED;
  const DMITEMDESC& row = *at.row;
  BYTE* slot = at.base + row.offset;
  const bool flag = IsFlagWordItem(id) || IsPdWordFlag(id);
  if (flag && !row.presented) size = 4;

  int expected;
  if (type == row.type) expected = TypeWidth(row.type);
  else if (row.presented && type == row.presented) expected = TypeWidth(row.presented);
  else return DMITEM_BADTYPE;

  const BYTE* src = static_cast<const BYTE*>(value);
  INT textBytes = 0;
  if (row.type == 6) {
    const WCHAR* text = Load<const WCHAR*>(src);
    if (!text) return DMITEM_FAILED;
    if (!row.presented && size > static_cast<INT>(row.size)) return DMITEM_TOOLONG;
    textBytes = TextBytes(text, row.size / 2);
    if (textBytes < 0 || textBytes > size) return DMITEM_TOOLONG;
    std::memcpy(slot, text, textBytes);
  } else if (row.type == 9) {
    const BYTE* rec = Load<const BYTE*>(src);
    if (!rec) return DMITEM_FAILED;
    if (size > static_cast<INT>(row.size)) return DMITEM_TOOLONG;
    std::memcpy(slot, rec, row.size);
  } else {
    if (size != expected) return DMITEM_BADSIZE;
    // The caller's value at the width it declared, widened for the masks.
    DWORD v = 0;
    std::memcpy(&v, src, expected < 4 ? expected : 4);
    if (id == 14) {
      Store<WORD>(at.base + 90, static_cast<WORD>(v >> 16));
      Store<WORD>(at.base + 96, static_cast<WORD>(v & 0xFFFF));
    } else if (IsPacked(id)) {
      const DWORD mask = PackedMask(id);
      Store<DWORD>(slot, (Load<DWORD>(slot) & ~mask) | (v & mask));
    } else if (id == 1284) {
      DWORD w = Load<DWORD>(slot);
      Store<DWORD>(slot, (v & 1u) ? (w & ~0x8u) : (w | 0x8u));
    } else if (IsFlagWordItem(id)) {
      DWORD mask = 0;
      if (!FindMask(TzDM_GetFlagMasks(), id, &mask)) return DMITEM_FAILED;
      DWORD w = Load<DWORD>(slot);
      Store<DWORD>(slot, (v & 0xFFu) ? (w | mask) : (w & ~mask));
    } else if (IsPdWordFlag(id)) {
      const WORD mask = static_cast<WORD>(1u << (id - 4667));
      WORD w = Load<WORD>(slot);
      Store<WORD>(slot, v ? static_cast<WORD>(w | mask) : static_cast<WORD>(w & ~mask));
      return DMITEM_OK;
    } else {
      std::memcpy(slot, src, TypeWidth(row.type));
      if (id == 311) std::memcpy(at.base + 1120, src, 4);
      if (id == 364) std::memcpy(at.base + 1664, src, 4);
    }
  }

  // Derived items follow their source.
  if (id == 267) {
    WORD code = 0;
    if (TzDM_MapItem267Code(static_cast<WORD>(*slot), &code)) return DMITEM_FAILED;
    return TzDM_SetItem(325, devmode, printerData, 3, 2, &code);
  }
  if (id == 320 || id == 341) {
    BYTE c295[8] = {}, c7[8] = {};
    WORD t = 0;
    INT s = 0;
    if (TzDM_GetItem(295, devmode, printerData, &t, &s, c295) ||
        TzDM_GetItem(7, devmode, printerData, &t, &s, c7))
      return DMITEM_FAILED;
    TZNUPINPUT in{Load<SHORT>(c7), Load<WORD>(c295), static_cast<WORD>(*slot)};
    WORD code = 0;
    if (int r = TzDM_MapNupLayout(id, &in, &code)) return static_cast<WORD>(r);
    return TzDM_SetItem(id == 320 ? 326 : 344, devmode, printerData, 3, 2, &code);
  }
  return DMITEM_OK;
}

uint64_t TzDM_GetItemValue(void* devmode, void* printerData, WORD id, WORD type) {
  uint64_t cell = 0;
  WORD t = 0;
  INT s = 0;
  if (TzDM_GetItem(id, devmode, printerData, &t, &s, &cell)) return 0;
  switch (type) {
    case 6: return cell;
    case 1: case 4: case 5: return s == 4 ? cell : 0;
    case 2: case 3: return s == 2 ? cell : 0;
    case 8: return s == 1 ? cell : 0;
    default: return 0;
  }
}

namespace {
// Width for the typed writers; -1 for a type they do not write.
INT TypedWidth(WORD type, uint64_t value) {
  switch (type) {
    case 1: case 4: case 5: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    case 6: {
      const WCHAR* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(value));
      if (!text) return 0;
      size_t n = 0;
      while (text[n]) ++n;
      return static_cast<INT>(2 * (n + 1));
    }
    default: return -1;
  }
}
}  // namespace

int TzDM_SetItemValue(void* devmode, void* printerData, WORD id, WORD type, uint64_t value) {
  if (!devmode) return -1;
  const INT width = TypedWidth(type, value);
  if (width >= 0) TzDM_SetItem(id, devmode, printerData, type, width, &value);
  return 0;
}

WORD CdmDdm_SetItemTyped(void* devmode, void* printerData, WORD id, WORD type, uint64_t value) {
  INT width = TypedWidth(type, value);
  if (width < 0) width = 0;
  return TzDM_SetItem(id, devmode, printerData, type, width, &value);
}

INT CdmDdm_ValueSize(const void* cell, WORD type, INT size) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    case 9: return 92;
    case 6: {
      if (size != -1) return size;
      const WCHAR* text = cell ? Load<const WCHAR*>(static_cast<const BYTE*>(cell)) : nullptr;
      if (!text) return 0;
      size_t n = 0;
      while (text[n]) ++n;
      return static_cast<INT>(2 * (n + 1));
    }
    default: return 0;
  }
}

int CdmDdm_SetItem(WORD id, void* devmode, void* printerData, INT size, WORD type, const void* value) {
  if (!value) return 0;
  if (size == -1) size = CdmDdm_ValueSize(value, type, size);
  return TzDM_SetItem(id, devmode, printerData, type, size, value) == DMITEM_OK ? 1 : 0;
}

int CdmDdm_GetItemAvailability(WORD id, void* devmode, void* printerData) {
  auto read = [&](WORD item, DWORD* v) {
    uint64_t cell = 0;
    WORD t = 0;
    INT s = 0;
    if (TzDM_GetItem(item, devmode, printerData, &t, &s, &cell)) return false;
    *v = static_cast<DWORD>(cell);
    return true;
  };
  DWORD v = 0;
  auto by293 = [&]() {
    if (!read(293, &v)) return 3;
    return (v == 2 || v == 4) ? 1 : 2;
  };
  if ((id >= 278 && id <= 281) || id == 291) {
    if (!read(270, &v)) return 3;
    if (v == 1) return 2;
    return by293();
  }
  if ((id >= 273 && id <= 277) || (id >= 282 && id <= 290) || id == 1303 || id == 1304) return by293();
  if ((id >= 392 && id <= 400) || id == 1306 || id == 1309 || id == 1317) {
    if (!read(270, &v)) return 3;
    return v == 1 ? 2 : 1;
  }
  if (id == 1307) {
    if (!read(271, &v)) return 3;
    return (v & 0xFF) == 8 ? 1 : 2;
  }
  if (id == 1308 || id == 1311 || id == 1318) {
    if (!read(270, &v)) return 3;
    return v == 1 ? 1 : 2;
  }
  return 1;
}

int CdmDdm_GetItemOrZero(WORD id, void* devmode, void* printerData, WORD* type, INT* size, void* cell) {
  if (!type || !size || !cell) return 3;
  if (TzDM_GetItem(id, devmode, printerData, type, size, cell)) return 3;
  switch (CdmDdm_GetItemAvailability(id, devmode, printerData)) {
    case 1: return 0;
    case 2: break;
    default: return 3;
  }
  if ((id >= 274 && id <= 288) || id == 291) {
    std::memset(cell, 0, 2);
    return 0;
  }
  if (id == 289 || id == 290) {
    std::memset(cell, 0, 8);
    return 0;
  }
  static const WORD k32[] = {1303, 1304, 1306, 1307, 1308, 1309, 1311, 1317, 1318};
  bool zero32 = id == 273 || (id >= 392 && id <= 400);
  for (WORD f : k32) zero32 = zero32 || id == f;
  if (zero32) {
    std::memset(cell, 0, 4);
    return 0;
  }
  return 3;
}

INT CdmDdm_GetItemInt(void* devmode, void* printerData, WORD id) {
  uint64_t cell = 0;
  WORD t = 0;
  INT s = 0;
  if (CdmDdm_GetItemOrZero(id, devmode, printerData, &t, &s, &cell) == 3) return -1;
  return static_cast<INT>(static_cast<uint32_t>(cell));
}

INT CdmDdm_ValueToInt(WORD type, const void* value) {
  if (!value) return 0;
  const BYTE* p = static_cast<const BYTE*>(value);
  switch (type) {
    case 1: case 4: case 5: case 10: return Load<INT>(p);
    case 2: return Load<SHORT>(p);
    case 3: return Load<WORD>(p);
    case 8: return *p;
    default: return 0;
  }
}

int CdmDdm_LoadValue(WORD type, void* cell, const void* value) {
  if (!cell || !value) return 0;
  if (type == 6 || type == 9) {
    Store<const void*>(static_cast<BYTE*>(cell), value);
    return 1;
  }
  const int width = TypeWidth(type);
  if (width == 0) return 0;
  std::memset(cell, 0, 4);
  std::memcpy(cell, value, width);
  return 1;
}

WORD TzDM_GetItemWord(void* devmode, WORD id) {
  uint64_t cell = 0;
  WORD t = 0;
  INT s = 0;
  if (TzDM_GetItem(id, devmode, nullptr, &t, &s, &cell)) return 0;
  return static_cast<WORD>(cell);
}

size_t TzDM_GetSettingsSize(int kind) { return kind == 1 ? TZ_DEVMODE_BYTES : TZ_JOBSETTINGS_BYTES; }

void* TzDM_AllocSettings(int kind) { return psmem_memalloc(TzDM_GetSettingsSize(kind), __FILE__, __LINE__); }

void TzDM_FreeSettings(void* block) { psmem_memfree(block, __FILE__, __LINE__); }

void TzDM_CopySettings(void* destination, const void* source, int kind) {
  if (!destination || !source || destination == source) return;
  std::memcpy(destination, source, TzDM_GetSettingsSize(kind));
}

void TzDM_ClearSettings(void* block, int kind) {
  if (block) std::memset(block, 0, TzDM_GetSettingsSize(kind));
}
