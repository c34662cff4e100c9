#include "DFileRecords.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "DFileCursor.h"
#include "psmem.h"

namespace {

void* Alloc(size_t n) { return psmem_memalloc(n, __FILE__, __LINE__); }
void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

using dfile_cursor::Remaining;
using dfile_cursor::Take;
using dfile_cursor::U16;
using dfile_cursor::U32;
using dfile_cursor::U8;
bool Value(DFILEREADER* r, DENT_VALUE* v) {
  v->head.kind = 515;
  return U16(r, &v->value);
}
bool Pair(DFILEREADER* r, DENT_PAIR* p) {
  p->head.kind = 519;
  return U16(r, &p->x) && U16(r, &p->y);
}
// A u16 length and that many bytes, copied; length 0 is refused when required.
WORD Bytes(DFILEREADER* r, DWORD n, BYTE** out) {
  if (n > Remaining(r)) return DF_BAD;
  if (n == 0) return DF_OK;
  *out = static_cast<BYTE*>(Alloc(n));
  if (!*out) return DF_NOMEM;
  Take(r, *out, n);
  return DF_OK;
}
WORD List(DFILEREADER* r, WORD kind, DLIST* list) { return DFile_ReadEntryList(kind, r, &list->count, &list->items); }

size_t RecordBytes(WORD kind) {
  switch (kind) {
    case 1: return sizeof(DREC_HEADER);
    case 2: return sizeof(DRECHEAD);
    case 3: case 4: return sizeof(DREC_ITEM);
    case 5: case 6: return sizeof(DREC_VALUEMAP);
    case 7: case 8: return sizeof(DREC_ATTRLIST);
    case 9: return sizeof(DREC_ENTRYLIST);
    case 10: return sizeof(DREC_PAPER);
    case 11: return sizeof(DREC_FONT);
    case 12: return sizeof(DREC_BITMAP);
    case 13: case 14: return sizeof(DREC_CHOICE);
    case 15: return sizeof(DREC_TEXTLIST);
    case 16: return sizeof(DREC_DATALIST);
    case 17: return sizeof(DREC_SIZEPAIR);
    case 18: return sizeof(DREC_BLOCK);
    case 19: return sizeof(DREC_FLAGTEXT);
    case 20: return sizeof(DREC_ARRAY);
    case 21: return sizeof(DREC_KEYEDLIST);
    case 522: return sizeof(DENT_BLOCK);
    case 523: return sizeof(DREC_CHOICEINFO);
    default: return 0;
  }
}

WORD ReadItem(int full, DFILEREADER* r, DREC_ITEM* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK) return rc;
  if (!U8(r, &rec->attribute) || !U16(r, &rec->defaultChoice) || !Value(r, &rec->rule)) return DF_BAD;
  rec->link.head.kind = 515;
  if (!full) return DF_OK;
  if ((rc = List(r, 515, &rec->choices)) != DF_OK || (rc = List(r, 515, &rec->listA)) != DF_OK ||
      (rc = List(r, 515, &rec->listB)) != DF_OK)
    return rc;
  return Value(r, &rec->link) ? DF_OK : DF_BAD;
}

WORD ReadValueMap(DFILEREADER* r, DFILEREADER* main, DFILEREADER* sub, DREC_VALUEMAP* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK) return rc;
  if (!U16(r, &rec->sizeId) || !U16(r, &rec->attribute)) return DF_BAD;
  if ((rc = List(r, 515, &rec->keys)) != DF_OK || (rc = List(r, 515, &rec->values)) != DF_OK) return rc;
  if (!U8(r, &rec->flag)) return DF_BAD;
  return DFile_FillSizePairs(main, sub, rec->sizeId, &rec->first, &rec->second);
}

template <class E>
WORD AttrValue(DFILEREADER* r, E* e) {
  e->head.kind = 517;
  if (!U16(r, &e->a) || !U8(r, &e->b) || !U16(r, &e->c)) return DF_BAD;
  const WORD rc = DFile_ReadTypedValue(r, &e->valueType, &e->valueSize, &e->value);
  e->hasValue = e->value ? 1 : 0;
  return rc;
}

WORD ReadAttrList(DFILEREADER* r, DREC_ATTRLIST* rec) {
  WORD rc = AttrValue(r, &rec->value);
  if (rc != DF_OK) return rc;
  if (!U16(r, &rec->attribute)) return DF_BAD;
  if ((rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize)) != DF_OK) return rc;
  if ((rc = List(r, 521, &rec->list521)) != DF_OK) return rc;
  return List(r, 517, &rec->list517);
}

WORD ReadEntryList(DFILEREADER* r, DREC_ENTRYLIST* rec) {
  const WORD rc = List(r, 521, &rec->list521);
  if (rc != DF_OK) return rc;
  rec->triple.head.kind = 518;
  return U16(r, &rec->triple.a) && U16(r, &rec->triple.b) && Value(r, &rec->triple.c) ? DF_OK : DF_BAD;
}

WORD ReadPaper(DFILEREADER* r, DFILEREADER* main, DFILEREADER* sub, DREC_PAPER* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK) return rc;
  WORD a = 0, b = 0, c = 0, d = 0;
  if (!U8(r, &rec->attribute) || !U16(r, &a) || !U16(r, &c) || !U16(r, &b) || !U16(r, &rec->paperId) ||
      !U16(r, &rec->attribute2) || !U8(r, &rec->attribute3) || !U16(r, &d))
    return DF_BAD;
  for (DENT_PAIR* p : {&rec->a1, &rec->a2, &rec->b1, &rec->b2, &rec->c1, &rec->c2, &rec->d1, &rec->d2})
    p->head.kind = 519;
  if ((rc = DFile_FillSizePairs(main, sub, a, &rec->a1, &rec->a2)) != DF_OK ||
      (rc = DFile_FillSizePairs(main, sub, c, &rec->c1, &rec->c2)) != DF_OK ||
      (rc = DFile_FillSizePairs(main, sub, b, &rec->b1, &rec->b2)) != DF_OK)
    return rc;
  return d ? DFile_FillSizePairs(main, sub, d, &rec->d1, &rec->d2) : DF_OK;
}

// c u16 sizes, then c text bodies of those sizes.
WORD FontTexts(DFILEREADER* r, WORD* count, WCHAR*** texts) {
  if (!U16(r, count)) return DF_BAD;
  const WORD c = *count;
  if (c == 0) return DF_OK;
  if (2u * c > Remaining(r)) return DF_BAD;
  auto* sizes = static_cast<WORD*>(Alloc(2u * c));
  if (!sizes) return DF_NOMEM;
  for (WORD i = 0; i < c; ++i) U16(r, &sizes[i]);
  *texts = static_cast<WCHAR**>(Alloc(sizeof(WCHAR*) * c));
  WORD rc = *texts ? DF_OK : DF_NOMEM;
  for (WORD i = 0; i < c && rc == DF_OK; ++i) {
    WORD n = sizes[i];
    rc = n == 0 ? DF_BAD : DFile_ReadText(r, &(*texts)[i], &n);
  }
  Free(sizes);
  return rc;
}

WORD ReadFont(int full, DFILEREADER* r, DREC_FONT* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK || (rc = DFile_ReadTextField(r, &rec->name2, &rec->name2Size)) != DF_OK) return rc;
  if ((rc = FontTexts(r, &rec->count1, &rec->texts1)) != DF_OK) return rc;
  if ((rc = FontTexts(r, &rec->count2, &rec->texts2)) != DF_OK) return rc;
  WORD skip = 0;
  DWORD size = 0;
  if (!U16(r, &skip) || !Take(r, nullptr, skip) || !U32(r, &size)) return DF_BAD;
  if (full) {
    if ((rc = Bytes(r, size, &rec->data)) != DF_OK) return rc;
    rec->dataSize = size;
  } else if (!Take(r, nullptr, size)) {
    return DF_BAD;
  }
  return U16(r, &rec->attribute) ? DF_OK : DF_BAD;
}

WORD ReadBitmap(int full, DFILEREADER* r, DREC_BITMAP* rec) {
  WORD skip = 0;
  if (!U8(r, &rec->format) || !U16(r, &rec->a) || !U16(r, &rec->b) || !U16(r, &skip) || !Take(r, nullptr, skip))
    return DF_BAD;
  if (!full) return DF_OK;
  DWORD size = 0;
  if ((rec->format != 1 && rec->format != 2) || !U32(r, &size)) return DF_BAD;
  // A bitmap file of no more than its 14-byte file header has no bitmap.
  if (size <= 14 || size > Remaining(r)) return DF_BAD;
  Take(r, nullptr, 14);
  rec->packedSize = size - 14;
  return Bytes(r, rec->packedSize, &rec->packed);
}

WORD ReadChoice(int full, DFILEREADER* r, DREC_CHOICE* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK) return rc;
  rec->rule.head.kind = 515;
  rec->link.head.kind = 515;
  if (!U16(r, &rec->linkedKind) || !Value(r, &rec->linkedId)) return DF_BAD;
  if (full) {
    if (!Value(r, &rec->rule)) return DF_BAD;
    if ((rc = List(r, 515, &rec->listA)) != DF_OK || (rc = List(r, 515, &rec->listB)) != DF_OK) return rc;
  } else if (!Take(r, nullptr, 2) || DFile_SkipEntryList(r) != DF_OK || DFile_SkipEntryList(r) != DF_OK) {
    return DF_BAD;
  }
  if ((rc = DFile_ReadTypedValue(r, &rec->valueType, &rec->valueSize, &rec->value)) != DF_OK) return rc;
  return Value(r, &rec->link) ? DF_OK : DF_BAD;
}

WORD ReadTextList(DFILEREADER* r, DREC_TEXTLIST* rec) {
  if (!U16(r, &rec->a)) return DF_BAD;
  WORD rc = List(r, 521, &rec->list521);
  if (rc != DF_OK || (rc = DFile_ReadTextField(r, &rec->text1, &rec->text1Size)) != DF_OK) return rc;
  return DFile_ReadTextField(r, &rec->text2, &rec->text2Size);
}

WORD ReadDataList(DFILEREADER* r, DREC_DATALIST* rec) {
  const WORD rc = List(r, 521, &rec->list521);
  if (rc != DF_OK) return rc;
  if (!U8(r, &rec->byte1) || !U8(r, &rec->byte2) || !U16(r, &rec->dataSize)) return DF_BAD;
  return Bytes(r, rec->dataSize, &rec->data);
}

WORD ReadBlock(DFILEREADER* r, DREC_BLOCK* rec) {
  rec->block = static_cast<DENT_BLOCK*>(DAlloc_NewRecord(522));
  if (!rec->block) return DF_NOMEM;
  if (!U16(r, &rec->block->size) || rec->block->size == 0) return DF_BAD;
  return Bytes(r, rec->block->size, &rec->block->bytes);
}

WORD ReadArray(int full, DFILEREADER* r, DREC_ARRAY* rec) {
  DWORD length = 0;
  if (!U16(r, &rec->a) || !U8(r, &rec->elementType) || !U16(r, &rec->elementSize) || !U32(r, &length))
    return DF_BAD;
  if (!full) return Take(r, nullptr, length) ? DF_OK : DF_BAD;
  if (!U16(r, &rec->count)) return DF_BAD;
  return Bytes(r, static_cast<DWORD>(rec->count) * rec->elementSize, &rec->elements);
}

WORD ReadKeyedList(DFILEREADER* r, DREC_KEYEDLIST* rec) {
  WORD rc = DFile_ReadTextField(r, &rec->name, &rec->nameSize);
  if (rc != DF_OK) return rc;
  if (!Take(r, nullptr, 4) || !U16(r, &rec->count)) return DF_BAD;
  const WORD n = rec->count;
  if (n == 0) return DF_OK;
  if (5u * n > Remaining(r)) return DF_BAD;
  rec->keys = static_cast<WORD*>(Alloc(2u * n));
  rec->types = static_cast<WORD*>(Alloc(2u * n));
  rec->sizes = static_cast<WORD*>(Alloc(2u * n));
  rec->values = static_cast<void**>(Alloc(sizeof(void*) * n));
  if (!rec->keys || !rec->types || !rec->sizes || !rec->values) return DF_NOMEM;
  for (WORD i = 0; i < n; ++i) {
    if (!U16(r, &rec->keys[i])) return DF_BAD;
    if ((rc = DFile_ReadTypedValue(r, &rec->types[i], &rec->sizes[i], &rec->values[i])) != DF_OK) return rc;
  }
  return DF_OK;
}

void FreeText(WCHAR*& t) {
  Free(t);
  t = nullptr;
}

bool Own(void* record, WORD a, WORD b = 0) {
  if (!record) return false;
  const WORD k = static_cast<DRECHEAD*>(record)->kind;
  return k == a || (b && k == b);
}

}  // namespace

void* DAlloc_NewRecord(WORD kind) {
  const size_t n = RecordBytes(kind);
  if (!n) return nullptr;
  auto* head = static_cast<DRECHEAD*>(Alloc(n));
  if (head) head->kind = kind;
  return head;
}

WORD DRead_Record(int full, DFILEREADER* r, DFILEREADER* main, DFILEREADER* sub, WORD kind, void** record) {
  if (!record || !r) return DF_BAD;
  *record = nullptr;
  if (kind < 3 || kind > 21) return DF_BAD;
  void* rec = DAlloc_NewRecord(kind);
  if (!rec) return DF_NOMEM;
  WORD id = 0;
  WORD rc = Take(r, nullptr, 4) && U16(r, &id) ? DF_OK : DF_BAD;
  static_cast<DRECHEAD*>(rec)->id = id;
  if (rc == DF_OK) {
    switch (kind) {
      case 3: case 4: rc = ReadItem(full, r, static_cast<DREC_ITEM*>(rec)); break;
      case 5: case 6: rc = ReadValueMap(r, main, sub, static_cast<DREC_VALUEMAP*>(rec)); break;
      case 7: case 8: rc = ReadAttrList(r, static_cast<DREC_ATTRLIST*>(rec)); break;
      case 9: rc = ReadEntryList(r, static_cast<DREC_ENTRYLIST*>(rec)); break;
      case 10: rc = ReadPaper(r, main, sub, static_cast<DREC_PAPER*>(rec)); break;
      case 11: rc = ReadFont(full, r, static_cast<DREC_FONT*>(rec)); break;
      case 12: rc = ReadBitmap(full, r, static_cast<DREC_BITMAP*>(rec)); break;
      case 13: case 14: rc = ReadChoice(full, r, static_cast<DREC_CHOICE*>(rec)); break;
      case 15: rc = ReadTextList(r, static_cast<DREC_TEXTLIST*>(rec)); break;
      case 16: rc = ReadDataList(r, static_cast<DREC_DATALIST*>(rec)); break;
      case 17: {
        auto* p = static_cast<DREC_SIZEPAIR*>(rec);
        rc = Pair(r, &p->first) && Pair(r, &p->second) ? DF_OK : DF_BAD;
        break;
      }
      case 18: rc = ReadBlock(r, static_cast<DREC_BLOCK*>(rec)); break;
      case 19: {
        auto* f = static_cast<DREC_FLAGTEXT*>(rec);
        rc = DFile_ReadTextField(r, &f->name, &f->nameSize);
        if (rc == DF_OK && !U8(r, &f->flag)) rc = DF_BAD;
        break;
      }
      case 20: rc = ReadArray(full, r, static_cast<DREC_ARRAY*>(rec)); break;
      case 21: rc = ReadKeyedList(r, static_cast<DREC_KEYEDLIST*>(rec)); break;
      default: rc = DF_BAD; break;
    }
  }
  if (rc != DF_OK) {
    DFree_ByKind(rec, kind);
    return rc;
  }
  *record = rec;
  return DF_OK;
}

WORD DFile_FillSizePairs(DFILEREADER* main, DFILEREADER* sub, WORD id, DENT_PAIR* first, DENT_PAIR* second) {
  void* rec = nullptr;
  const WORD rc = DFile_LoadRecord(0, main, sub, 17, id, 0, &rec);
  if (rc != DF_OK) return rc;
  auto* p = static_cast<DREC_SIZEPAIR*>(rec);
  if (first) *first = p->first;
  if (second) *second = p->second;
  DFree_SizePair(rec);
  return DF_OK;
}

WORD DFile_ResolveArrayValue(DFILEREADER* main, DVALUEDESC* value) {
  if (!value) return DF_BAD;
  if (value->type != 128 || !value->value) return DF_OK;
  if (!main || !main->image) return DF_BAD;
  WORD position = 0;
  std::memcpy(&position, value->value, 2);
  DFILEREADER r = *main;
  WORD origin = 0;
  WORD rc = DFile_LocateRecord(1, &r, nullptr, DF_MAIN, 20, position, &origin);
  if (rc != DF_OK) return rc;
  if (origin != DF_MAIN) return DF_BAD;  // a copy of the main reader holds no sub file
  DREC_ARRAY head{};
  DWORD length = 0;
  if (!Take(&r, nullptr, 6) || !U16(&r, &head.a) || !U8(&r, &head.elementType) || !U16(&r, &head.elementSize) ||
      !U32(&r, &length) || !U16(&r, &head.count))
    return DF_BAD;
  const WORD w = head.elementSize, n = head.count;
  if (static_cast<DWORD>(w) * n > Remaining(&r)) return DF_BAD;
  const WORD type = head.elementType;
  const WORD memSize = type == 1 || type == 10 ? 4 : w;
  Free(value->value);
  value->value = nullptr;
  value->type = type;
  value->elementSize = memSize;
  value->count = n;
  if (n == 0 || memSize == 0) return DF_OK;
  auto* out = static_cast<BYTE*>(Alloc(static_cast<size_t>(memSize) * n));
  if (!out) return DF_NOMEM;
  value->value = out;
  if (w == memSize) {
    Take(&r, out, static_cast<DWORD>(w) * n);
    return DF_OK;
  }
  if (type != 1 && type != 10) return DF_BAD;
  for (WORD i = 0; i < n; ++i) {
    const BYTE* e = r.image + r.cursor + static_cast<size_t>(i) * w;
    DWORD v = 0;
    if (type == 1) v = w > 0 && e[0] ? 1 : 0;
    else if (w >= 4) v = e[0] | e[1] << 8 | e[2] << 16 | static_cast<DWORD>(e[3]) << 24;
    else return DF_BAD;
    std::memcpy(out + 4u * i, &v, 4);
  }
  return DF_OK;
}

int DFree_Header(void* record) {
  if (!Own(record, 1)) return 0;
  auto* r = static_cast<DREC_HEADER*>(record);
  FreeText(r->title);
  FreeText(r->model);
  FreeText(r->subName);
  Free(r);
  return 1;
}

int DFree_Kind2(void* record) {
  if (!Own(record, 2)) return 0;
  Free(record);
  return 1;
}

int DFree_Item(void* record) {
  if (!Own(record, 3, 4)) return 0;
  auto* r = static_cast<DREC_ITEM*>(record);
  FreeText(r->name);
  DFile_FreeEntryList(515, &r->choices);
  DFile_FreeEntryList(515, &r->listA);
  DFile_FreeEntryList(515, &r->listB);
  Free(r);
  return 1;
}

int DFree_ValueMap(void* record) {
  if (!Own(record, 5, 6)) return 0;
  auto* r = static_cast<DREC_VALUEMAP*>(record);
  FreeText(r->name);
  DFile_FreeEntryList(515, &r->keys);
  DFile_FreeEntryList(515, &r->values);
  Free(r);
  return 1;
}

int DFree_AttrList(void* record) {
  if (!Own(record, 7, 8)) return 0;
  auto* r = static_cast<DREC_ATTRLIST*>(record);
  FreeText(r->name);
  DFile_FreeEntryList(521, &r->list521);
  DFile_FreeEntryList(517, &r->list517);
  Free(r->value.value);
  Free(r);
  return 1;
}

int DFree_EntryList(void* record) {
  if (!Own(record, 9)) return 0;
  auto* r = static_cast<DREC_ENTRYLIST*>(record);
  DFile_FreeEntryList(521, &r->list521);
  Free(r);
  return 1;
}

int DFree_Paper(void* record) {
  if (!Own(record, 10)) return 0;
  auto* r = static_cast<DREC_PAPER*>(record);
  FreeText(r->name);
  Free(r);
  return 1;
}

int DFree_Font(void* record) {
  if (!Own(record, 11)) return 0;
  auto* r = static_cast<DREC_FONT*>(record);
  FreeText(r->name);
  FreeText(r->name2);
  for (auto [count, texts] : {std::pair{r->count1, r->texts1}, std::pair{r->count2, r->texts2}}) {
    if (!texts) continue;
    for (WORD i = 0; i < count; ++i) Free(texts[i]);
    Free(texts);
  }
  Free(r->data);
  Free(r);
  return 1;
}

int DFree_Bitmap(void* record) {
  if (!Own(record, 12)) return 0;
  auto* r = static_cast<DREC_BITMAP*>(record);
  Free(r->packed);
  Free(r);
  return 1;
}

int DFree_Choice(void* record) {
  if (!Own(record, 13, 14)) return 0;
  auto* r = static_cast<DREC_CHOICE*>(record);
  FreeText(r->name);
  DFile_FreeEntryList(515, &r->listA);
  DFile_FreeEntryList(515, &r->listB);
  Free(r->value);
  Free(r);
  return 1;
}

int DFree_TextList(void* record) {
  if (!Own(record, 15)) return 0;
  auto* r = static_cast<DREC_TEXTLIST*>(record);
  FreeText(r->text1);
  FreeText(r->text2);
  DFile_FreeEntryList(521, &r->list521);
  Free(r);
  return 1;
}

int DFree_DataList(void* record) {
  if (!Own(record, 16)) return 0;
  auto* r = static_cast<DREC_DATALIST*>(record);
  DFile_FreeEntryList(521, &r->list521);
  Free(r->data);
  Free(r);
  return 1;
}

int DFree_SizePair(void* record) {
  if (!Own(record, 17)) return 0;
  Free(record);
  return 1;
}

int DFree_Block(void* record) {
  if (!Own(record, 18)) return 0;
  auto* r = static_cast<DREC_BLOCK*>(record);
  DFree_BlockEntry(r->block);
  Free(r);
  return 1;
}

int DFree_FlagText(void* record) {
  if (!Own(record, 19)) return 0;
  auto* r = static_cast<DREC_FLAGTEXT*>(record);
  FreeText(r->name);
  Free(r);
  return 1;
}

int DFree_Array(void* record) {
  if (!Own(record, 20)) return 0;
  auto* r = static_cast<DREC_ARRAY*>(record);
  Free(r->elements);
  Free(r);
  return 1;
}

int DFree_KeyedList(void* record) {
  if (!Own(record, 21)) return 0;
  auto* r = static_cast<DREC_KEYEDLIST*>(record);
  FreeText(r->name);
  if (r->values)
    for (WORD i = 0; i < r->count; ++i) Free(r->values[i]);
  Free(r->values);
  Free(r->keys);
  Free(r->types);
  Free(r->sizes);
  Free(r);
  return 1;
}

int DFree_AttrValue(void* entry) {
  if (!Own(entry, 517)) return 0;
  Free(static_cast<DENT_ATTRVALUE*>(entry)->value);
  Free(entry);
  return 1;
}

int DFree_BlockEntry(void* entry) {
  if (!Own(entry, 522)) return 0;
  Free(static_cast<DENT_BLOCK*>(entry)->bytes);
  Free(entry);
  return 1;
}

int DFree_ChoiceInfo(void* record) {
  if (!Own(record, 523)) return 0;
  auto* r = static_cast<DREC_CHOICEINFO*>(record);
  FreeText(r->name);
  Free(r->value);
  DFree_BlockEntry(r->block);
  Free(r);
  return 1;
}

int DFree_ByKind(void* record, int kind) {
  if (!record) return 0;
  if (kind < 0) kind = static_cast<DRECHEAD*>(record)->kind;
  switch (kind) {
    case 1: return DFree_Header(record);
    case 2: return DFree_Kind2(record);
    case 3: case 4: return DFree_Item(record);
    case 5: case 6: return DFree_ValueMap(record);
    case 7: case 8: return DFree_AttrList(record);
    case 9: return DFree_EntryList(record);
    case 10: return DFree_Paper(record);
    case 11: return DFree_Font(record);
    case 12: return DFree_Bitmap(record);
    case 13: case 14: return DFree_Choice(record);
    case 15: return DFree_TextList(record);
    case 16: return DFree_DataList(record);
    case 17: return DFree_SizePair(record);
    case 18: return DFree_Block(record);
    case 19: return DFree_FlagText(record);
    case 20: return DFree_Array(record);
    case 21: return DFree_KeyedList(record);
    case 517: return DFree_AttrValue(record);
    case 522: return DFree_BlockEntry(record);
    case 523: return DFree_ChoiceInfo(record);
    default: return 0;
  }
}
