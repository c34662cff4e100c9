#include "DAccess.h"

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "psmem.h"

namespace {

void* Alloc(size_t n) { return psmem_memalloc(n, __FILE__, __LINE__); }
void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

WCHAR* CopyText(const WCHAR* t, WORD* size = nullptr) {
  if (!t) return nullptr;
  return DFile_NewText(t, std::char_traits<char16_t>::length(t), size);
}

WCHAR* HeaderText(const BYTE* at, size_t n) {
  size_t len = 0;
  while (len < n && at[len]) ++len;
  std::u16string wide;
  if (len && !pel::multibyte_to_wide(CP_ACP, std::string_view(reinterpret_cast<const char*>(at), len), wide))
    return nullptr;
  return DFile_NewText(wide.data(), wide.size(), nullptr);
}

bool IsItemKind(WORD k) { return k == 3 || k == 4; }

// The stored choice value of a choice record at the holder's cursor.
WORD ReadChoiceValue(DFILEREADER* r, void** value, WORD* type, WORD* size) {
  void* rec = nullptr;
  WORD rc = DRead_Record(0, r, nullptr, nullptr, 14, &rec);
  if (rc != DF_OK) return rc;
  auto* c = static_cast<DREC_CHOICE*>(rec);
  *value = c->value;
  *type = c->valueType;
  if (size) *size = c->valueSize;
  c->value = nullptr;
  DFree_Choice(rec);
  return DF_OK;
}

void* CopyBytes(const void* src, size_t n) {
  if (!src || !n) return nullptr;
  void* d = Alloc(n);
  if (d) std::memcpy(d, src, n);
  return d;
}

// The kind-18 block of a link, as a new kind-522 entry (none for link 0).
WORD LinkedBlock(DFILEREADER* main, DFILEREADER* sub, WORD link, DENT_BLOCK** out) {
  *out = nullptr;
  if (link == 0) return DF_OK;
  void* rec = nullptr;
  WORD rc = DFile_LoadRecord(0, main, sub, 18, link, 0, &rec);
  if (rc != DF_OK) return rc;
  auto* b = static_cast<DENT_BLOCK*>(DAlloc_NewRecord(522));
  rc = b ? DAccess_CopyBlock(b, static_cast<DREC_BLOCK*>(rec)->block) : DF_NOMEM;
  DFree_Block(rec);
  if (rc != DF_OK) {
    DFree_BlockEntry(b);
    return rc;
  }
  *out = b;
  return DF_OK;
}

// An unsigned number of n bytes (1, 2, 4 or 8) as stored.
uint64_t ReadNumber(const void* p, size_t n) {
  switch (n) {
    case 1: return *static_cast<const BYTE*>(p);
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { uint64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

// The key's number at a width: a wider key is cut as a wider memory copy
// would cut it, a narrower one is widened, so a 16-bit key still equals a
// 32-bit choice value of the same number.
uint64_t KeyAt(const void* key, size_t keySize, size_t width) {
  const size_t n = keySize >= 8 ? 8 : keySize >= 4 ? 4 : keySize >= 2 ? 2 : 1;
  const uint64_t v = ReadNumber(key, n);
  return width >= 8 ? v : v & ((uint64_t{1} << (8 * width)) - 1);
}

// Code units up to the terminator, bounded by the buffer.
std::u16string_view BoundedText(const void* p, size_t bytes) {
  const auto* t = static_cast<const WCHAR*>(p);
  size_t n = 0;
  while (n < bytes / 2 && t[n]) ++n;
  return {t, n};
}

// The data file states a choice's value type and width; the caller's key has
// its own width. Reading the key at the file's width would read past it.
bool ValuesEqual(WORD type, WORD size, const void* value, const void* key, size_t keySize) {
  if (!value || !key || keySize == 0) return false;
  switch (type) {
    case 1: case 4: case 5: case 10:
      if (size < 4) return false;
      return ReadNumber(value, 4) == KeyAt(key, keySize, 4);
    case 2: case 3:
      if (size < 2) return false;
      return ReadNumber(value, 2) == KeyAt(key, keySize, 2);
    case 6: {
      const std::u16string_view k = BoundedText(key, keySize);
      // An unterminated key is no text.
      if (k.size() == keySize / 2) return false;
      return BoundedText(value, size) == k;
    }
    case 7: {
      if (size < 4 || keySize < 4) return false;
      float a, b;
      std::memcpy(&a, value, 4);
      std::memcpy(&b, key, 4);
      return a == b;
    }
    case 8:
      return size >= 1 && *static_cast<const BYTE*>(value) == *static_cast<const BYTE*>(key);
    default:
      return false;
  }
}

template <class R>
const R* As(const void* record, WORD kind, WORD kind2 = 0) {
  if (!record) return nullptr;
  const WORD k = static_cast<const DRECHEAD*>(record)->kind;
  return k == kind || (kind2 && k == kind2) ? static_cast<const R*>(record) : nullptr;
}

}  // namespace

void DAccess_MapItemToRecord(WORD item, WORD keyValue, WORD* kind, WORD* key) {
  WORD k = 4, id = item;
  if (item == 1 || item == 259) k = 1;
  else if (item >= 274 && item <= 285) id = static_cast<WORD>(274 + (item - 274) / 4 * 4);
  else if (item >= 4097 && item <= 4128) k = 3;
  else if (item == DA_ITEM_PAPER_RECORD) k = 10, id = keyValue;
  else if (item == DA_ITEM_VALUEMAP5) k = 5, id = keyValue;
  else if (item == DA_ITEM_VALUEMAP6) k = 6, id = keyValue;
  if (kind) *kind = k;
  if (key) *key = id;
}

WORD DAccess_CheckVersion(DFILEREADER* reader) { return DFile_CheckVersion(reader); }

WORD DAccess_OpenDataFile(const WCHAR* path, DFILEREADER* main, DFILEREADER* sub) {
  if (!path || !main || !sub) return DF_BAD;
  *main = DFILEREADER{};
  *sub = DFILEREADER{};
  const std::u16string p(path);
  const size_t dot = p.rfind(u'.');
  if (dot == std::u16string::npos) return DF_BAD;
  std::u16string ext = p.substr(dot + 1);
  for (auto& c : ext)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  if (ext != u"DDD") return DF_BAD;
  WORD rc = DFile_LoadImage(path, main, nullptr);
  if (rc != DF_OK) return rc;
  main->role = 2;
  rc = DFile_CheckVersion(main);
  WCHAR* subName = nullptr;
  if (rc == DF_OK) {
    subName = HeaderText(main->image + 160, 64);
    if (!subName) rc = DF_NOMEM;
  }
  if (rc == DF_OK && subName[0]) {
    const size_t slash = p.find_last_of(u"/\\");
    const std::u16string subPath = (slash == std::u16string::npos ? std::u16string() : p.substr(0, slash + 1)) +
                                   std::u16string(subName);
    const std::u16string name(subName);
    // The sub file lies beside the main file.
    if (name.find_first_of(u"/\\") != std::u16string::npos || name == u"." || name == u"..") rc = DF_BAD;
    if (rc == DF_OK) rc = DFile_LoadImage(subPath.c_str(), sub, main);
    if (rc == DF_OK) {
      sub->role = 1;
      rc = DFile_CheckVersion(sub);
    }
  }
  Free(subName);
  if (rc != DF_OK) {
    DFile_Close(sub);
    DFile_Close(main);
    return rc;
  }
  DFile_SetFormatVersion(main->formatVersion);
  return DF_OK;
}

WORD DAccess_ReadHeader(DFILEREADER* reader, DREC_HEADER** header) {
  if (!header) return DF_BAD;
  *header = nullptr;
  if (!reader || !reader->image || reader->size < 224) return DF_BAD;
  auto* h = static_cast<DREC_HEADER*>(DAlloc_NewRecord(1));
  if (!h) return DF_NOMEM;
  const BYTE* img = reader->image;
  h->title = HeaderText(img, 64);
  h->model = HeaderText(img + 96, 64);
  h->subName = HeaderText(img + 160, 64);
  WORD rc = h->title && h->model && h->subName ? DF_OK : DF_NOMEM;
  if (rc == DF_OK)
    rc = DFile_ParseVersionText(reinterpret_cast<const char*>(img + 64), 24, &h->major, &h->minor, &h->build);
  DFile_ReadBigEndian32(img + 92, &h->formatVersion);
  if (rc != DF_OK) {
    DFree_Header(h);
    return rc;
  }
  *header = h;
  return DF_OK;
}

WORD DAccess_CloseReaders(DFILEREADER* main, DFILEREADER* sub) {
  return static_cast<WORD>(DFile_Close(sub) | DFile_Close(main));
}

WORD DAccess_LoadRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD element,
                        void** record) {
  return DFile_LoadRecord(full, main, sub, kind, id, element, record);
}

WORD DAccess_LoadRecordByIndex(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD position,
                               void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  WORD origin = 0;
  WORD rc = DFile_LocateRecord(1, main, sub, DF_MAIN, kind, position, &origin);
  if (rc != DF_OK) return rc;
  rc = DFile_ReadRecordBody(full, origin == DF_MAIN ? main : sub, main, sub, kind, record);
  if (rc == DF_OK) static_cast<DRECHEAD*>(*record)->origin = origin;
  return rc;
}

WORD DAccess_FindChoiceByValue(int full, DFILEREADER* main, DFILEREADER* sub, const DREC_ITEM* item,
                               const void* value, size_t valueSize, WORD* kind, void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (!item || !IsItemKind(item->head.kind) || !value) return DF_BAD;
  const WORD choiceKind = item->head.kind == 3 ? 13 : 14;
  const auto* ids = static_cast<const DENT_VALUE*>(item->choices.items);
  for (WORD i = 0; ids && i < item->choices.count; ++i) {
    void* rec = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(full, main, sub, choiceKind, ids[i].value, &rec);
    if (rc != DF_OK) return rc;
    const auto* c = static_cast<const DREC_CHOICE*>(rec);
    if (ValuesEqual(c->valueType, c->valueSize, c->value, value, valueSize)) {
      if (kind) *kind = choiceKind;
      *record = rec;
      return DF_OK;
    }
    DFree_Choice(rec);
  }
  return DF_NOTFOUND;
}

size_t DAccess_TextKeySize(const WCHAR* text) {
  return text ? (std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR) : 0;
}

WORD DAccess_FindRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD item, const void* key, size_t keySize,
                        WORD* kind, void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  WORD k = 0, id = 0, keyValue = 0;
  const bool keyed = item == DA_ITEM_PAPER_RECORD || item == DA_ITEM_VALUEMAP5 || item == DA_ITEM_VALUEMAP6;
  if (keyed) {
    if (!key || keySize < 2) return DF_BAD;
    std::memcpy(&keyValue, key, 2);
  }
  DAccess_MapItemToRecord(item, keyValue, &k, &id);
  if (id == 0) return DF_NOTFOUND;
  if (k == 1) {
    DREC_HEADER* h = nullptr;
    const WORD rc = DAccess_ReadHeader(main, &h);
    if (rc != DF_OK) return rc;
    Free(h->title);
    Free(h->subName);
    h->title = h->subName = nullptr;
    if (kind) *kind = 1;
    *record = h;
    return DF_OK;
  }
  if (IsItemKind(k) && key) {
    void* rec = nullptr;
    WORD rc = DFile_LoadRecord(1, main, sub, k, id, 0, &rec);
    if (rc != DF_OK) return rc;
    rc = DAccess_FindChoiceByValue(full, main, sub, static_cast<DREC_ITEM*>(rec), key, keySize, kind, record);
    DFree_Item(rec);
    return rc;
  }
  const WORD rc = DFile_LoadRecord(full, main, sub, k, id, 0, record);
  if (rc == DF_OK && kind) *kind = k;
  return rc;
}

WORD DAccess_GetItemDefault(DFILEREADER* main, DFILEREADER* sub, WORD item, void** value, WORD* type, WORD* size) {
  if (!value || !type) return DF_BAD;
  *value = nullptr;
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  if (!IsItemKind(k)) return DF_BAD;
  if (id == 0) return DF_NOTFOUND;
  void* rec = nullptr;
  WORD rc = DFile_LoadRecord(1, main, sub, k, id, 0, &rec);
  if (rc != DF_OK) return rc;
  const auto* it = static_cast<const DREC_ITEM*>(rec);
  const WORD d = it->defaultChoice, origin = it->head.origin;
  const WORD choiceId = d && d <= it->choices.count ? static_cast<const DENT_VALUE*>(it->choices.items)[d - 1].value : 0;
  DFree_Item(rec);
  if (d == 0 || !choiceId) return DF_BAD;
  WORD where = 0;
  rc = DFile_LocateRecord(0, main, sub, origin, k == 3 ? 13 : 14, choiceId, &where);
  if (rc != DF_OK) return rc;
  return ReadChoiceValue(where == DF_MAIN ? main : sub, value, type, size);
}

WORD DAccess_LoadChoice(int full, int byDefault, DFILEREADER* main, DFILEREADER* sub, const DREC_ITEM* item, WORD n,
                        WORD* kind, void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (!item || !IsItemKind(item->head.kind)) return DF_BAD;
  if (byDefault) n = item->defaultChoice;
  if (n == 0) return DF_BAD;
  if (n > item->choices.count) return DF_NOTFOUND;
  const WORD choiceKind = item->head.kind == 3 ? 13 : 14;
  const WORD id = static_cast<const DENT_VALUE*>(item->choices.items)[n - 1].value;
  const WORD rc = DFile_LoadRecord(full, main, sub, choiceKind, id, 0, record);
  if (rc == DF_OK && kind) *kind = choiceKind;
  return rc;
}

WORD DAccess_LoadItemChoice(int full, DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, WORD* kind,
                            void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (n == 0) return DF_BAD;
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  if (IsItemKind(k)) {
    void* rec = nullptr;
    WORD rc = DFile_LoadRecord(1, main, sub, k, id, 0, &rec);
    if (rc != DF_OK) return rc;
    rc = DAccess_LoadChoice(full, 0, main, sub, static_cast<DREC_ITEM*>(rec), n, kind, record);
    DFree_Item(rec);
    return rc;
  }
  if (k == 5 || k == 6 || k == 10) {
    const WORD rc = DAccess_LoadRecordByIndex(full, main, sub, k, n, record);
    if (rc == DF_OK && kind) *kind = k;
    return rc;
  }
  return DF_NOTFOUND;
}

WORD DAccess_LoadLinkedRecord(int full, DFILEREADER* main, DFILEREADER* sub, const DREC_CHOICE* choice, WORD* kind,
                              void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (!choice || (choice->head.kind != 13 && choice->head.kind != 14)) return DF_BAD;
  const WORD rc = DFile_LoadRecord(full, main, sub, choice->linkedKind, choice->linkedId.value, 0, record);
  if (rc == DF_OK && kind) *kind = choice->linkedKind;
  return rc;
}

WORD DAccess_ReadChoiceInfo(DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, DREC_CHOICEINFO** out) {
  if (!out) return DF_BAD;
  *out = nullptr;
  void* rec = nullptr;
  WORD kind = 0, rc;
  if (n == 0) {
    WORD id = 0;
    DAccess_MapItemToRecord(item, 0, &kind, &id);
    if (kind == 1) return DF_BAD;
    rc = id ? DFile_LoadRecord(1, main, sub, kind, id, 0, &rec) : DF_NOTFOUND;  // an item's link is in its full part
  } else {
    rc = DAccess_LoadItemChoice(0, main, sub, item, n, &kind, &rec);
  }
  if (rc != DF_OK) return rc;
  auto* info = static_cast<DREC_CHOICEINFO*>(DAlloc_NewRecord(523));
  rc = info ? DF_OK : DF_NOMEM;
  WORD link = 0;
  if (rc == DF_OK) {
    const WCHAR* name = DAccess_GetRecordText(rec);
    if (name && !(info->name = CopyText(name, &info->nameSize))) rc = DF_NOMEM;
    const WORD k = static_cast<DRECHEAD*>(rec)->kind;
    if (k == 3 || k == 4) {
      link = static_cast<DREC_ITEM*>(rec)->link.value;
    } else if (k == 5 || k == 6 || k == 10) {
      WORD id = static_cast<DRECHEAD*>(rec)->id;
      info->valueType = 3;
      info->valueSize = 2;
      if (!(info->value = CopyBytes(&id, 2))) rc = DF_NOMEM;
    } else if (k == 13 || k == 14) {
      const auto* c = static_cast<DREC_CHOICE*>(rec);
      info->valueType = c->valueType;
      info->valueSize = c->valueSize;
      if (c->value && !(info->value = CopyBytes(c->value, c->valueSize))) rc = DF_NOMEM;
      link = c->link.value;
    } else {
      rc = DF_BAD;
    }
  }
  if (rc == DF_OK) rc = LinkedBlock(main, sub, link, &info->block);
  DFree_ByKind(rec, -1);
  if (rc != DF_OK) {
    DFree_ChoiceInfo(info);
    return rc;
  }
  *out = info;
  return DF_OK;
}

WORD DAccess_GetChoiceValue(DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, WCHAR** name, void** value,
                            WORD* type) {
  DREC_CHOICEINFO* info = nullptr;
  const WORD rc = DAccess_ReadChoiceInfo(main, sub, item, n, &info);
  if (rc != DF_OK) return rc;
  if (name) {
    *name = info->name;
    info->name = nullptr;
  }
  if (value) {
    *value = info->value;
    info->value = nullptr;
  }
  if (type) *type = info->valueType;
  DFree_ChoiceInfo(info);
  return DF_OK;
}

WORD DAccess_GetRecordName(DFILEREADER* main, DFILEREADER* sub, WORD item, const void* key, size_t keySize,
                           WCHAR** text) {
  if (!text) return DF_BAD;
  *text = nullptr;
  void* rec = nullptr;
  WORD kind = 0;
  WORD rc = DAccess_FindRecord(0, main, sub, item, key, keySize, &kind, &rec);
  if (rc != DF_OK) return rc;
  const WCHAR* name = kind == 1 ? static_cast<DREC_HEADER*>(rec)->model : DAccess_GetRecordText(rec);
  rc = name ? ((*text = CopyText(name)) ? DF_OK : DF_NOMEM) : DF_BAD;
  DFree_ByKind(rec, -1);
  return rc;
}

WORD DAccess_ReadName(DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD n, WCHAR** text) {
  if (!text) return DF_BAD;
  *text = nullptr;
  WORD origin = 0;
  const WORD rc = DFile_LocateItemOrChoice(main, sub, DF_MAIN, kind, id, n, &origin);
  if (rc != DF_OK) return rc;
  const WORD readKind = n > 0 ? (kind == 3 ? 13 : 14) : kind;
  return DFile_ReadRecordName(origin == DF_MAIN ? main : sub, readKind, text);
}

const WCHAR* DAccess_GetRecordText(const void* record) {
  if (!record) return nullptr;
  switch (static_cast<const DRECHEAD*>(record)->kind) {
    case 3: case 4: return static_cast<const DREC_ITEM*>(record)->name;
    case 5: case 6: return static_cast<const DREC_VALUEMAP*>(record)->name;
    case 10: return static_cast<const DREC_PAPER*>(record)->name;
    case 11: return static_cast<const DREC_FONT*>(record)->name;
    case 13: case 14: return static_cast<const DREC_CHOICE*>(record)->name;
    default: return nullptr;
  }
}

const DENT_PAIR* DAccess_GetPaperSize(const void* record) {
  const auto* p = As<DREC_PAPER>(record, 10);
  return p ? &p->a1 : nullptr;
}
const DENT_PAIR* DAccess_GetPaperMaxSize(const void* record) {
  const auto* p = As<DREC_PAPER>(record, 10);
  return p ? &p->a2 : nullptr;
}
WORD DAccess_GetPaperMargins(const void* record, DENT_PAIR* first, DENT_PAIR* second) {
  const auto* p = As<DREC_PAPER>(record, 10);
  if (!p) return DF_BAD;
  if (first) *first = p->b1;
  if (second) *second = p->b2;
  return DF_OK;
}
const DENT_PAIR* DAccess_GetPaperPrintableSize(const void* record) {
  const auto* p = As<DREC_PAPER>(record, 10);
  return p ? &p->c1 : nullptr;
}
const DENT_PAIR* DAccess_GetPaperAltSize(const void* record) {
  const auto* p = As<DREC_PAPER>(record, 10);
  return p ? &p->c2 : nullptr;
}
WORD DAccess_GetPaperId(const void* record) {
  const auto* p = As<DREC_PAPER>(record, 10);
  return p ? p->paperId : 0;
}
WORD DAccess_GetPaperExtra(const void* record, BYTE* byte, DENT_PAIR* d2, DENT_PAIR* d1) {
  const auto* p = As<DREC_PAPER>(record, 10);
  if (!p || DFile_GetFormatVersion() < 512) return DF_BAD;
  if (byte) *byte = p->attribute3;
  if (d2) *d2 = p->d2;
  if (d1) *d1 = p->d1;
  return DF_OK;
}

WORD DAccess_GetValueMapValue(const void* record, WORD n, WORD* value) {
  const auto* m = As<DREC_VALUEMAP>(record, 5, 6);
  if (!m || !value || n == 0) return DF_BAD;
  if (n > m->values.count) return DF_NOTFOUND;
  *value = static_cast<const DENT_VALUE*>(m->values.items)[n - 1].value;
  return DF_OK;
}
WORD DAccess_GetValueMapEntry(const void* record, WORD n, DENT_VALUE* entry) {
  const auto* m = As<DREC_VALUEMAP>(record, 5, 6);
  if (!m || !entry || n == 0) return DF_BAD;
  if (n > m->keys.count) return DF_NOTFOUND;
  *entry = static_cast<const DENT_VALUE*>(m->keys.items)[n - 1];
  return DF_OK;
}
const DENT_PAIR* DAccess_GetValueMapPairA(const void* record) {
  const auto* m = As<DREC_VALUEMAP>(record, 5, 6);
  return m ? &m->first : nullptr;
}
const DENT_PAIR* DAccess_GetValueMapPairB(const void* record) {
  const auto* m = As<DREC_VALUEMAP>(record, 5, 6);
  return m ? &m->second : nullptr;
}
WORD DAccess_GetValueMapCount(const void* record, WORD* value) {
  const auto* m = As<DREC_VALUEMAP>(record, 5);
  if (!m || !value) return DF_BAD;
  *value = m->attribute;
  return DF_OK;
}
WORD DAccess_GetValueMapByte(const void* record, BYTE* value) {
  const auto* m = As<DREC_VALUEMAP>(record, 5, 6);
  if (!m || !value || DFile_GetFormatVersion() < 512) return DF_BAD;
  *value = m->flag;
  return DF_OK;
}

WORD DAccess_GetFontName(const void* record, WORD n, const WCHAR** text) {
  const auto* f = As<DREC_FONT>(record, 11);
  if (!f || !text || n == 0) return DF_BAD;
  if (n > f->count1) return DF_NOTFOUND;
  *text = f->texts1[n - 1];
  return DF_OK;
}
const BYTE* DAccess_GetFontData(const void* record) {
  const auto* f = As<DREC_FONT>(record, 11);
  return f ? f->data : nullptr;
}
DWORD DAccess_GetFontValue(const void* record) {
  const auto* f = As<DREC_FONT>(record, 11);
  return f ? f->dataSize : 0;
}
WORD DAccess_GetFlagTextByte(const void* record, BYTE* value) {
  const auto* f = As<DREC_FLAGTEXT>(record, 19);
  if (!f || !value || DFile_GetFormatVersion() < 512) return DF_BAD;
  *value = f->flag;
  return DF_OK;
}

WORD DAccess_SeekTable(DFILEREADER* reader, DWORD table) {
  return DFile_SeekTableStart(reader, table, nullptr) == DF_OK ? DF_OK : DF_BAD;
}

WORD DAccess_GetTableCount(DFILEREADER* reader, DWORD table) {
  if (!reader) return 0;
  DFILEREADER r = *reader;
  WORD count = 0;
  return DFile_SeekTableStart(&r, table, &count) == DF_OK ? count : 0;
}

WORD DAccess_ReadTableElement(DFILEREADER* reader, DWORD table, WORD elementSize, WORD index, void* buffer) {
  if (!reader || !buffer || elementSize == 0) return DF_BAD;
  DFILEREADER r = *reader;
  if (DFile_SeekTableElement(&r, table, index, nullptr) != DF_OK) return DF_BAD;
  const WORD fixed = DFile_TableElementSize(table);
  if (fixed) return elementSize > fixed ? DF_BAD : DFile_ReadBytes(&r, buffer, elementSize);
  BYTE b[2];
  if (DFile_ReadBytes(&r, b, 2) != DF_OK) return DF_BAD;
  const WORD n = static_cast<WORD>(b[0] | b[1] << 8);
  return n >= elementSize ? DFile_ReadBytes(&r, buffer, elementSize) : DF_BAD;
}

DWORD DAccess_GetTableValue(DFILEREADER* reader, DWORD table, WORD elementSize, WORD index) {
  if (elementSize == 0 || elementSize > 4) return 0;
  BYTE b[4] = {};
  if (DAccess_ReadTableElement(reader, table, elementSize, index, b) != DF_OK) return 0;
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
}

WORD DAccess_GetTableString(DFILEREADER* reader, DWORD table, WORD index, WCHAR** text) {
  return DFile_ReadTableString(reader, table, index, text, nullptr);
}

WCHAR* DAccess_GetTableText(DFILEREADER* reader, DWORD table, WORD index) {
  WCHAR* t = nullptr;
  return DAccess_GetTableString(reader, table, index, &t) == DF_OK ? t : nullptr;
}

WORD DAccess_GetHelperFileName(DFILEREADER* reader, WORD k, WCHAR** text) {
  if (!text) return DF_BAD;
  *text = nullptr;
  if (k > 5) return DF_BAD;
  return DAccess_GetTableString(reader, 17u + k, 0, text);
}

WORD DAccess_GetRegistryText(DFILEREADER* reader, WORD which, WCHAR** text) {
  if (!text) return DF_BAD;
  *text = nullptr;
  if (which > 1) return DF_BAD;
  return DAccess_GetTableString(reader, which == 0 ? 31 : 34, 0, text);
}

int DAccess_IsFlagItemAvailable(DFILEREADER* main, DFILEREADER*, WORD item) {
  if (item < 4097 || item > 4128) return 1;
  const DWORD mask = DAccess_GetTableValue(main, 12, 4, 0);
  return mask >> (item - 4097) & 1 ? 0 : 1;
}

WORD DAccess_FreeRecord(void** record, int kind) {
  if (!record || !*record) return DF_BAD;
  void* rec = *record;
  const int k = kind < 0 ? static_cast<DRECHEAD*>(rec)->kind : kind;
  const bool routine = (k >= 1 && k <= 21) || k == 517 || k == 522 || k == 523;
  *record = nullptr;
  if (!routine) {
    Free(rec);
    return DF_OK;
  }
  return DFree_ByKind(rec, k) ? DF_OK : DF_BAD;
}

WORD DAccess_CopyBlock(DENT_BLOCK* destination, const DENT_BLOCK* source) {
  if (!destination || !source) return DF_BAD;
  destination->head = source->head;
  destination->size = 0;
  destination->bytes = nullptr;
  if (source->size && source->bytes) {
    destination->bytes = static_cast<BYTE*>(CopyBytes(source->bytes, source->size));
    if (!destination->bytes) return DF_NOMEM;
    destination->size = source->size;
  }
  return DF_OK;
}

int tzLib_GetModelCaps(DFILEREADER* main, DWORD* words) {
  if (!main || !words) return 0;
  words[0] = DAccess_GetTableValue(main, 26, 4, 0);
  words[1] = main->formatVersion > 5631 && DAccess_GetTableCount(main, 37) > 0 ? DAccess_GetTableValue(main, 37, 4, 0)
                                                                                : 0;
  return 1;
}

int tzLib_TestCapBit(const DWORD* words, DWORD query) {
  if (!words) return 0;
  if (query >= 0xFFFF0000u) {
    const DWORD k = query - 0xFFFF0000u;
    if (k >= 64) return 0;
    return words[k / 32] >> (k % 32) & 1;
  }
  return (words[0] & query) ? 1 : 0;
}

int tzLib_HasModelCap(DFILEREADER* main, DWORD query) {
  DWORD words[2] = {};
  if (!main || !tzLib_GetModelCaps(main, words)) return 0;
  return tzLib_TestCapBit(words, query);
}

int tzLib_GetModelMode(DFILEREADER* main) {
  if (!main) return 0;
  BYTE b = 0;
  if (DAccess_ReadTableElement(main, 23, 1, 0, &b) != DF_OK) return 0;
  return b == 0 ? 1 : b == 1 ? 2 : 0;
}

namespace {
// Settings records came with format 768; an older file's kind 21 is something else.
const DREC_KEYEDLIST* SettingsRecord(const void* record) {
  if (!record || static_cast<const DRECHEAD*>(record)->kind != 21 || DFile_GetFormatVersion() < 768) return nullptr;
  return static_cast<const DREC_KEYEDLIST*>(record);
}
}  // namespace

WORD DAccess_GetSettingCount(const void* record, WORD* count) {
  const DREC_KEYEDLIST* r = SettingsRecord(record);
  if (!r || !count) return DF_BAD;
  *count = r->count;
  return DF_OK;
}

WORD DAccess_GetSettingEntry(const void* record, WORD n, WORD* item, WORD* size, WORD* type, const void** value) {
  const DREC_KEYEDLIST* r = SettingsRecord(record);
  if (!r || n == 0 || !item || !size || !type || !value) return DF_BAD;
  if (n > r->count) return DF_NOTFOUND;
  *item = r->keys[n - 1];
  *size = r->sizes[n - 1];
  *type = r->types[n - 1];
  *value = r->values[n - 1];
  return DF_OK;
}

namespace {
constexpr DWORD kDibHeaderBytes = 40;

// A bitmap record whose packed bitmap holds at least its header.
WORD LoadBitmap(DFILEREADER* main, DFILEREADER* sub, WORD id, DREC_BITMAP** bitmap) {
  void* record = nullptr;
  const WORD rc = DAccess_LoadRecord(1, main, sub, 12, id, 0, &record);
  if (rc != DF_OK) return rc;
  auto* b = static_cast<DREC_BITMAP*>(record);
  if (!b->packed || b->packedSize < kDibHeaderBytes) {
    DAccess_FreeRecord(&record, 12);
    return DF_BAD;
  }
  *bitmap = b;
  return DF_OK;
}
}  // namespace

WORD DAccess_GetPictureBitmap(DFILEREADER* main, DFILEREADER* sub, const void* picture, WORD* first, WORD* second,
                              DREC_BITMAP** bitmap) {
  if (first) *first = 0;
  if (second) *second = 0;
  if (bitmap) *bitmap = nullptr;
  if (!main || !sub || !picture || !bitmap || static_cast<const DRECHEAD*>(picture)->kind != 9) return DF_BAD;
  const auto* p = static_cast<const DREC_ENTRYLIST*>(picture);
  const WORD rc = LoadBitmap(main, sub, p->triple.c.value, bitmap);
  if (rc != DF_OK) return rc;
  if (first) *first = p->triple.a;
  if (second) *second = p->triple.b;
  return DF_OK;
}

WORD DAccess_LoadPartBitmap(DFILEREADER* main, DFILEREADER* sub, const void* picture, SHORT* x, SHORT* y,
                            DREC_BITMAP** bitmap) {
  WORD a = 0, b = 0;
  const WORD rc = DAccess_GetPictureBitmap(main, sub, picture, &a, &b, bitmap);
  if (x) *x = static_cast<SHORT>(a);
  if (y) *y = static_cast<SHORT>(b);
  return rc;
}

DREC_BITMAP* DAccess_LoadModelBitmap(DFILEREADER* main, DFILEREADER* sub, LONG* width, LONG* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  DREC_BITMAP* bitmap = DAccess_GetModelPicture(main, sub, nullptr, nullptr);
  if (bitmap && bitmap->packedSize >= 12) {
    if (width) std::memcpy(width, bitmap->packed + 4, 4);
    if (height) std::memcpy(height, bitmap->packed + 8, 4);
  }
  return bitmap;
}

DREC_BITMAP* DAccess_GetModelPicture(DFILEREADER* main, DFILEREADER* sub, WORD* first, WORD* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  if (!main || !sub) return nullptr;
  const WORD id = static_cast<WORD>(DAccess_GetTableValue(main, 1, 2, 0));
  DREC_BITMAP* bitmap = nullptr;
  if (LoadBitmap(main, sub, id, &bitmap) != DF_OK) return nullptr;
  if (first) *first = bitmap->a;
  if (second) *second = bitmap->b;
  return bitmap;
}
