#include "DFile.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "DFileCursor.h"
#include "DFileRecords.h"
#include "TzPD.h"
#include "platform/codepage.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "psmem.h"

// Tables [0, known) have a start and count; a self-sized table lists the
// offset of each element's size word it reaches before the data ends.
struct DFILEINDEX {
  DWORD start[38] = {};
  WORD count[38] = {};
  DWORD known = 0;
  std::vector<DWORD> elements[38];
};

namespace {

DWORD g_formatVersion = 0;

constexpr DWORD kHeaderBytes = 224;
constexpr WORD kKinds[19] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21};
constexpr int kStringChars = 1024;

bool Loaded(const DFILEREADER* r) { return r && r->loaded && r->image; }

using dfile_cursor::Remaining;
using dfile_cursor::Skip;
using dfile_cursor::Take;
using dfile_cursor::U16;
using dfile_cursor::U32;
using dfile_cursor::U8;

void* Alloc(size_t n) { return psmem_memalloc(n, __FILE__, __LINE__); }
void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

// Complemented ANSI bytes to a new text; stops at the first NUL.
WORD DecodeInline(const BYTE* bytes, WORD n, WCHAR** text, WORD* size) {
  std::string ansi;
  for (WORD i = 0; i < n; ++i) {
    const char c = static_cast<char>(~bytes[i]);
    if (c == 0) break;
    ansi.push_back(c);
  }
  std::u16string wide;
  bool ascii = true;
  for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Every ANSI code page keeps ASCII as it is; only other bytes need the converter.
  if (ascii) wide.assign(ansi.begin(), ansi.end());
  else if (!pel::multibyte_to_wide(CP_ACP, ansi, wide)) return DF_BAD;
  *text = DFile_NewText(wide.data(), wide.size(), size);
  return *text ? DF_OK : DF_NOMEM;
}

// A module file name from a table must stay inside the driver folder.
bool SafeModuleName(std::u16string_view name) {
  if (name.empty() || name.find(u"..") != std::u16string_view::npos) return false;
  return name.find_first_of(u"/\\") == std::u16string_view::npos;
}

// Walks to element `index` of a table whose elements carry their own size;
// the cursor is left on the element body, its size in *bytes.
bool SeekOwnSizedElement(DFILEREADER* r, DWORD table, WORD index, WORD* bytes);

HMODULE LoadDataModule(std::u16string_view name) {
  if (!SafeModuleName(name)) return nullptr;
  WCHAR folder[260] = {};
  if (!TzPD_CopyModuleFolder(folder, sizeof folder)) return nullptr;
  const std::u16string path = std::u16string(folder) + std::u16string(name);
  return LoadLibraryExW(path.c_str(), nullptr,
                        DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_AS_DATAFILE);
}

// Element `index` of table 36 as a plain (inline) text, on a copy of the reader.
bool ModuleNameAt(const DFILEREADER* r, WORD index, std::u16string* name) {
  DFILEREADER copy = *r;
  WORD bytes = 0;
  if (!SeekOwnSizedElement(&copy, 36, index, &bytes) || bytes == 0 || bytes > Remaining(&copy)) return false;
  const BYTE* body = copy.image + copy.cursor;
  if (body[bytes - 1] == 0) return false;  // names are stored inline only
  WCHAR* text = nullptr;
  WORD size = 0;
  if (DecodeInline(body, bytes, &text, &size) != DF_OK) return false;
  name->assign(text);
  Free(text);
  return true;
}

WORD StringFromModule(HMODULE module, UINT id, WCHAR** text, WORD* size) {
  WCHAR buffer[kStringChars] = {};
  int n = LoadStringW(module, id, buffer, kStringChars);
  if (n < 0) n = 0;
  *text = DFile_NewText(buffer, static_cast<size_t>(n), size);
  return *text ? DF_OK : DF_NOMEM;
}

struct TableShape {
  bool countInFile;
  BYTE elementSize;  // 0: each element carries its u16 size
};
constexpr TableShape kTables[38] = {
    {false, 4}, {false, 2}, {false, 4}, {true, 2},  {false, 2}, {false, 1}, {false, 4}, {false, 1},
    {false, 4}, {false, 4}, {false, 2}, {false, 4}, {false, 4}, {false, 0}, {true, 1},  {false, 4},
    {false, 2}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 1},
    {false, 2}, {false, 2}, {false, 4}, {true, 2},  {true, 0},  {false, 0}, {false, 0}, {false, 0},
    {false, 0}, {false, 0}, {false, 0}, {true, 2},  {true, 0},  {true, 4}};

bool SkipTableElements(DFILEREADER* r, DWORD table, WORD count) {
  const TableShape& s = kTables[table];
  if (s.elementSize) return Skip(r, static_cast<DWORD>(count) * s.elementSize);
  for (WORD i = 0; i < count; ++i) {
    WORD n = 0;
    if (!U16(r, &n) || !Skip(r, n)) return false;
  }
  return true;
}

// Moves the cursor from the start of `table` to its element `index`.
bool SeekElement(DFILEREADER* r, DWORD table, WORD index) {
  if (kTables[table].elementSize) return Skip(r, static_cast<DWORD>(index) * kTables[table].elementSize);
  if (r->index) {
    const std::vector<DWORD>& at = r->index->elements[table];
    if (index >= at.size()) return false;
    r->cursor = at[index];
    return true;
  }
  return SkipTableElements(r, table, index);
}

bool SeekOwnSizedElement(DFILEREADER* r, DWORD table, WORD index, WORD* bytes) {
  WORD count = 0;
  if (DFile_SeekTableStart(r, table, &count) != DF_OK || index >= count) return false;
  if (kTables[table].elementSize) return false;
  if (!SeekElement(r, table, index)) return false;
  return U16(r, bytes);
}

}  // namespace

namespace {

// One walk over the tables, as far as the image holds them.
DFILEINDEX* BuildIndex(DFILEREADER* r) {
  auto* index = new (std::nothrow) DFILEINDEX;
  if (!index) return nullptr;
  r->cursor = kHeaderBytes;
  for (DWORD t = 0; t < 38; ++t) {
    WORD n = 1;
    if (kTables[t].countInFile && !U16(r, &n)) break;
    index->start[t] = r->cursor;
    index->count[t] = n;
    index->known = t + 1;
    if (kTables[t].elementSize) {
      if (!Skip(r, static_cast<DWORD>(n) * kTables[t].elementSize)) break;
      continue;
    }
    std::vector<DWORD>& at = index->elements[t];
    at.reserve(n < Remaining(r) / 2 ? n : Remaining(r) / 2);
    bool whole = true;
    for (WORD i = 0; i < n && whole; ++i) {
      at.push_back(r->cursor);
      WORD bytes = 0;
      whole = U16(r, &bytes) && Skip(r, bytes);
    }
    if (!whole) break;
  }
  r->cursor = 0;
  return index;
}

}  // namespace

WORD DFile_SeekTableStart(DFILEREADER* r, DWORD table, WORD* count) {
  if (!Loaded(r) || table >= 38) return DF_BAD;
  if (r->index) {
    if (table >= r->index->known) return DF_BAD;
    r->cursor = r->index->start[table];
    if (count) *count = r->index->count[table];
    return DF_OK;
  }
  r->cursor = kHeaderBytes;
  for (DWORD t = 0;; ++t) {
    WORD n = 1;
    if (kTables[t].countInFile && !U16(r, &n)) return DF_BAD;
    if (t == table) {
      if (count) *count = n;
      return DF_OK;
    }
    if (!SkipTableElements(r, t, n)) return DF_BAD;
  }
}

WORD DFile_SeekTableElement(DFILEREADER* reader, DWORD table, WORD index, WORD* count) {
  WORD n = 0;
  if (DFile_SeekTableStart(reader, table, &n) != DF_OK || index >= n) return DF_BAD;
  if (count) *count = n;
  return SeekElement(reader, table, index) ? DF_OK : DF_BAD;
}

WORD DFile_TableElementSize(DWORD table) { return table < 38 ? kTables[table].elementSize : 0; }

WORD DFile_ReadTableString(DFILEREADER* reader, DWORD table, WORD index, WCHAR** text, WORD* size) {
  if (!text) return DF_BAD;
  *text = nullptr;
  DFILEREADER copy = reader ? *reader : DFILEREADER{};
  WORD count = 0;
  if (DFile_SeekTableStart(&copy, table, &count) != DF_OK || kTables[table].elementSize) return DF_BAD;
  if (index >= count) return DF_BAD;
  WORD bytes = 0;
  if (!SeekElement(&copy, table, index) || !U16(&copy, &bytes)) return DF_BAD;
  WORD n = bytes;
  const WORD rc = DFile_ReadText(&copy, text, &n);
  if (rc == DF_OK && size) *size = n;
  return rc;
}

WCHAR* DFile_NewText(const WCHAR* chars, size_t n, WORD* size) {
  if (n >= 32767) return nullptr;
  auto* t = static_cast<WCHAR*>(Alloc((n + 1) * sizeof(WCHAR)));
  if (!t) return nullptr;
  if (n) std::memcpy(t, chars, n * sizeof(WCHAR));
  if (size) *size = static_cast<WORD>((n + 1) * sizeof(WCHAR));
  return t;
}

DWORD DFile_GetFormatVersion() { return g_formatVersion; }
void DFile_SetFormatVersion(DWORD version) { g_formatVersion = version; }

int MapReadOnlyFile(const WCHAR* path, void** view, DWORD* size) {
  if (!path || !view) return 0;
  *view = nullptr;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return 0;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  if (low == 0xFFFFFFFFu || high != 0 || low == 0) {
    CloseHandle(file);
    return 0;
  }
  if (size) *size = low;
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  if (!mapping) return 0;
  *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  return *view ? 1 : 0;
}

WORD DFile_LoadBuffer(const BYTE* bytes, DWORD size, DFILEREADER* reader, DFILEREADER* parent) {
  if (!reader || !bytes || size == 0) return DF_BAD;
  auto* image = static_cast<BYTE*>(Alloc(size));
  if (!image) return DF_NOMEM;
  std::memcpy(image, bytes, size);
  *reader = DFILEREADER{};
  reader->image = image;
  reader->size = size;
  reader->loaded = image;
  reader->parent = parent;
  reader->index = BuildIndex(reader);
  return DF_OK;
}

WORD DFile_LoadImage(const WCHAR* path, DFILEREADER* reader, DFILEREADER* parent) {
  if (!reader || !path || !*path) return DF_BAD;
  void* view = nullptr;
  DWORD size = 0;
  if (!MapReadOnlyFile(path, &view, &size)) return DF_BAD;
  const WORD rc = DFile_LoadBuffer(static_cast<const BYTE*>(view), size, reader, parent);
  UnmapViewOfFile(view);
  return rc;
}

WORD DFile_Close(DFILEREADER* reader) {
  if (!reader) return DF_BAD;
  Free(reader->image);
  delete reader->index;
  reader->index = nullptr;
  if (!reader->parent && reader->resource) FreeLibrary(reader->resource);
  reader->resource = nullptr;
  reader->image = nullptr;
  reader->loaded = nullptr;
  reader->size = 0;
  reader->cursor = 0;
  return DF_OK;
}

WORD DFile_Seek(DFILEREADER* reader, int mode, LONG n) {
  if (!reader) return DF_BAD;
  reader->cursor = mode == 1 ? reader->cursor + static_cast<DWORD>(n) : static_cast<DWORD>(n);
  return DF_OK;
}

WORD DFile_SeekTables(DFILEREADER* reader, DWORD n) { return DFile_Seek(reader, 0, static_cast<LONG>(kHeaderBytes + n)); }

WORD DFile_SeekDirectory(DFILEREADER* reader) {
  if (!Loaded(reader)) return DF_BAD;
  reader->cursor = kHeaderBytes;
  DWORD length = 0;
  if (!U32(reader, &length) || length > reader->size) return DF_BAD;
  reader->cursor = kHeaderBytes + 4 + length;
  return reader->cursor <= reader->size ? DF_OK : DF_BAD;
}

WORD DFile_ReadBytes(DFILEREADER* reader, void* buffer, DWORD n) {
  if (!buffer || n == 0) return DF_BAD;
  return Take(reader, buffer, n) ? DF_OK : DF_BAD;
}

WORD DFile_GetResourceModule(DFILEREADER* reader) {
  if (!Loaded(reader)) return DF_BAD;
  if (reader->parent) {
    if (DFile_GetResourceModule(reader->parent) != DF_OK) return DF_BAD;
    reader->resource = reader->parent->resource;
    return DF_OK;
  }
  if (reader->resource) return DF_OK;
  std::u16string name;
  if (!ModuleNameAt(reader, 0, &name)) return DF_BAD;
  reader->resource = LoadDataModule(name);
  return reader->resource ? DF_OK : DF_BAD;
}

WORD DFile_LoadModuleString(const WCHAR* fileName, UINT id, WCHAR** text, WORD* size) {
  if (!fileName || !text) return DF_BAD;
  *text = nullptr;
  HMODULE module = LoadDataModule(fileName);
  if (!module) return DF_BAD;
  const WORD rc = StringFromModule(module, id, text, size);
  FreeLibrary(module);
  return rc;
}

WORD DFile_ReadText(DFILEREADER* reader, WCHAR** text, WORD* size) {
  if (!text || !size) return DF_BAD;
  *text = nullptr;
  const WORD n = *size;
  if (n == 0 || !Loaded(reader) || n > Remaining(reader)) return DF_BAD;
  auto* bytes = static_cast<BYTE*>(Alloc(n));
  if (!bytes) return DF_NOMEM;
  Take(reader, bytes, n);
  WORD rc = DF_BAD;
  if (bytes[n - 1] != 0) {
    rc = DecodeInline(bytes, n, text, size);
  } else if (n > 5) {
    const WORD m = static_cast<WORD>(bytes[n - 5] | bytes[n - 4] << 8);
    const WORD s = static_cast<WORD>(bytes[n - 3] | bytes[n - 2] << 8);
    if (m != 0 && s != 0) {
      HMODULE module = nullptr;
      bool own = false;
      std::u16string name;
      if (m == 1) {
        if (DFile_GetResourceModule(reader) == DF_OK) module = reader->resource;
      } else if (ModuleNameAt(reader, static_cast<WORD>(m - 1), &name)) {
        module = LoadDataModule(name);
        own = module != nullptr;
      }
      rc = module ? StringFromModule(module, s, text, size) : DecodeInline(bytes, n, text, size);
      if (own) FreeLibrary(module);
    }
  }
  Free(bytes);
  return rc;
}

WORD DFile_ReadTextField(DFILEREADER* reader, WCHAR** text, WORD* size) {
  if (!text) return DF_BAD;
  *text = nullptr;
  if (size) *size = 0;
  WORD n = 0;
  if (!U16(reader, &n)) return DF_BAD;
  if (n == 0) return DF_OK;
  WORD s = n;
  const WORD rc = DFile_ReadText(reader, text, &s);
  if (rc == DF_OK && size) *size = s;
  return rc;
}

WORD DFile_ReadTypedValue(DFILEREADER* reader, WORD* type, WORD* size, void** value) {
  if (!type || !size || !value) return DF_BAD;
  *value = nullptr;
  *size = 0;
  BYTE t = 0;
  WORD z = 0;
  if (!U8(reader, &t) || !U16(reader, &z)) return DF_BAD;
  *type = t;
  if (z == 0) return DF_OK;
  if (t == 1 || t == 10) {
    DWORD v = 0;
    if (t == 1) {
      BYTE b = 0;
      if (!U8(reader, &b)) return DF_BAD;
      v = b ? 1 : 0;
    } else if (!U32(reader, &v)) {
      return DF_BAD;
    }
    auto* cell = static_cast<DWORD*>(Alloc(4));
    if (!cell) return DF_NOMEM;
    *cell = v;
    *value = cell;
    *size = 4;
    return DF_OK;
  }
  if (t == 6) {
    WCHAR* text = nullptr;
    WORD s = z;
    const WORD rc = DFile_ReadText(reader, &text, &s);
    if (rc != DF_OK) return rc;
    *value = text;
    *size = s;
    return DF_OK;
  }
  if (z > Remaining(reader)) return DF_BAD;
  auto* raw = static_cast<BYTE*>(Alloc(z));
  if (!raw) return DF_NOMEM;
  Take(reader, raw, z);
  *value = raw;
  *size = z;
  return DF_OK;
}

namespace {

size_t EntryBytes(WORD kind) {
  switch (kind) {
    case 515: return sizeof(DENT_VALUE);
    case 517: return sizeof(DENT_ATTRVALUE);
    case 518: return sizeof(DENT_TRIPLE);
    case 521: return sizeof(DENT_ATTRVALUE2);
    default: return 0;
  }
}
// Fewest stored bytes of one entry, to bound a count before allocating.
DWORD EntryMinStored(WORD kind) {
  switch (kind) {
    case 515: return 2;
    case 517: return 8;
    case 518: return 6;
    case 521: return 9;
    default: return 0;
  }
}

template <class E>
WORD ReadAttrValue(DFILEREADER* r, E* e) {
  if (!U16(r, &e->a) || !U8(r, &e->b) || !U16(r, &e->c)) return DF_BAD;
  const WORD rc = DFile_ReadTypedValue(r, &e->valueType, &e->valueSize, &e->value);
  e->hasValue = e->value ? 1 : 0;
  return rc;
}

}  // namespace

void DFile_FreeEntryList(WORD entryKind, DLIST* list) {
  if (!list) return;
  if (list->items && (entryKind == 517 || entryKind == 521)) {
    for (WORD i = 0; i < list->count; ++i) {
      void* v = entryKind == 517 ? static_cast<DENT_ATTRVALUE*>(list->items)[i].value
                                 : static_cast<DENT_ATTRVALUE2*>(list->items)[i].value;
      Free(v);
    }
  }
  Free(list->items);
  list->items = nullptr;
  list->count = 0;
}

WORD DFile_ReadEntryList(WORD entryKind, DFILEREADER* reader, WORD* count, void** array) {
  if (!count || !array) return DF_BAD;
  *count = 0;
  *array = nullptr;
  const size_t bytes = EntryBytes(entryKind);
  if (!bytes) return DF_BAD;
  DWORD length = 0;
  WORD c = 0;
  if (!U32(reader, &length) || !U16(reader, &c)) return DF_BAD;
  if (c == 0) return DF_OK;
  if (static_cast<DWORD>(c) * EntryMinStored(entryKind) > Remaining(reader)) return DF_BAD;
  auto* items = static_cast<BYTE*>(Alloc(bytes * c));
  if (!items) return DF_NOMEM;
  DLIST list{c, items};
  WORD rc = DF_OK;
  for (WORD i = 0; i < c && rc == DF_OK; ++i) {
    void* at = items + bytes * i;
    auto* head = static_cast<DRECHEAD*>(at);
    head->id = static_cast<WORD>(i + 1);
    head->kind = entryKind;
    switch (entryKind) {
      case 515:
        if (!U16(reader, &static_cast<DENT_VALUE*>(at)->value)) rc = DF_BAD;
        break;
      case 517:
        rc = ReadAttrValue(reader, static_cast<DENT_ATTRVALUE*>(at));
        break;
      case 518: {
        auto* t = static_cast<DENT_TRIPLE*>(at);
        t->c.head.kind = 515;
        if (!U16(reader, &t->a) || !U16(reader, &t->b) || !U16(reader, &t->c.value)) rc = DF_BAD;
        break;
      }
      case 521: {
        auto* e = static_cast<DENT_ATTRVALUE2*>(at);
        rc = ReadAttrValue(reader, e);
        if (rc == DF_OK && !U8(reader, &e->d)) rc = DF_BAD;
        break;
      }
    }
  }
  if (rc != DF_OK) {
    DFile_FreeEntryList(entryKind, &list);
    return rc;
  }
  *count = c;
  *array = items;
  return DF_OK;
}

WORD DFile_SkipEntryList(DFILEREADER* reader) {
  DWORD length = 0;
  if (!U32(reader, &length) || !Skip(reader, length)) return DF_BAD;
  return DF_OK;
}

WORD DFile_LocateRecord(int byPosition, DFILEREADER* main, DFILEREADER* sub, WORD directory, WORD kind, WORD key,
                        WORD* origin) {
  int slot = -1;
  for (int i = 0; i < 19; ++i)
    if (kKinds[i] == kind) slot = i;
  if (slot < 0) return DF_NOTFOUND;
  DFILEREADER* dir = directory == DF_MAIN ? main : sub;
  if (!Loaded(dir)) return DF_BAD;
  DFILEREADER r = *dir;
  if (DFile_SeekDirectory(&r) != DF_OK || !Skip(&r, 6 + 7 * static_cast<DWORD>(slot) + 3)) return DF_BAD;
  DWORD index = 0;
  WORD n = 0;
  if (!U32(&r, &index)) return DF_BAD;
  r.cursor = index;
  if (!Skip(&r, 4) || !U16(&r, &n) || 7u * n > Remaining(&r)) return DF_BAD;
  if (byPosition == 2) {  // the count only
    if (origin) *origin = n;
    return DF_OK;
  }
  if (byPosition && (key == 0 || key > n)) return DF_NOTFOUND;
  // An entry asked for by position is read where it lies: a walk over all
  // records by position would cost the square of their number.
  WORD j = 0;
  if (byPosition) {
    if (!Skip(&r, 7u * (key - 1u))) return DF_BAD;
    j = static_cast<WORD>(key - 1u);
  }
  for (; j < n; ++j) {
    BYTE selector = 0;
    WORD id = 0;
    DWORD offset = 0;
    if (!U8(&r, &selector) || !U16(&r, &id) || !U32(&r, &offset)) return DF_BAD;
    if (byPosition ? j + 1 != key : id != key) continue;
    DFILEREADER* holder = selector == DF_MAIN ? main : sub;
    if (!Loaded(holder) || offset > holder->size || holder->size - offset < 6) return DF_BAD;
    holder->cursor = offset;
    if (origin) *origin = selector == DF_MAIN ? DF_MAIN : DF_SUB;
    return DF_OK;
  }
  return DF_NOTFOUND;
}

WORD DFile_ReadWordAt(DFILEREADER* reader, WORD kind) {
  WORD count = 0;
  return DFile_LocateRecord(2, reader, nullptr, DF_MAIN, kind, 0, &count) == DF_OK ? count : 0;
}

WORD DFile_LocateItemOrChoice(DFILEREADER* main, DFILEREADER* sub, WORD directory, WORD kind, WORD id, WORD element,
                              WORD* origin) {
  WORD where = 0;
  WORD rc = DFile_LocateRecord(0, main, sub, directory, kind, id, &where);
  if (rc != DF_OK) return rc;
  if (element == 0) {
    if (origin) *origin = where;
    return DF_OK;
  }
  if (kind != 3 && kind != 4) return DF_BAD;
  DFILEREADER* holder = where == DF_MAIN ? main : sub;
  DFILEREADER r = *holder;
  WORD nameLength = 0, count = 0, choice = 0;
  DWORD listLength = 0;
  if (!Skip(&r, 6) || !U16(&r, &nameLength) || !Skip(&r, nameLength + 1u + 2u + 2u) || !U32(&r, &listLength) ||
      !U16(&r, &count))
    return DF_BAD;
  if (element > count) return DF_NOTFOUND;
  if (!Skip(&r, 2u * (element - 1u)) || !U16(&r, &choice)) return DF_BAD;
  return DFile_LocateRecord(0, main, sub, where, kind == 3 ? 13 : 14, choice, origin);
}

WORD DFile_LoadRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD element,
                      void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (id == 0) return DF_BAD;
  WORD origin = 0;
  WORD rc = DFile_LocateItemOrChoice(main, sub, DF_MAIN, kind, id, element, &origin);
  if (rc != DF_OK) return rc;
  const WORD readKind = element > 0 ? (kind == 3 ? 13 : 14) : kind;
  rc = DFile_ReadRecordBody(full, origin == DF_MAIN ? main : sub, main, sub, readKind, record);
  if (rc == DF_OK) static_cast<DRECHEAD*>(*record)->origin = origin;
  return rc;
}

WORD DFile_ReadRecordBody(int full, DFILEREADER* holder, DFILEREADER* main, DFILEREADER* sub, WORD kind,
                          void** record) {
  if (!record) return DF_BAD;
  *record = nullptr;
  if (kind < 3 || kind > 21) return DF_BAD;
  return DRead_Record(full, holder, main, sub, kind, record);
}

WORD DFile_ReadRecordName(DFILEREADER* reader, WORD kind, WCHAR** text) {
  if (!text) return DF_BAD;
  *text = nullptr;
  switch (kind) {
    case 3: case 4: case 5: case 6: case 10: case 11: case 13: case 14: break;
    default: return DF_BAD;
  }
  if (!Skip(reader, 6)) return DF_BAD;
  WORD size = 0;
  const WORD rc = DFile_ReadTextField(reader, text, &size);
  if (rc != DF_OK) return rc;
  return *text ? DF_OK : DF_NOTFOUND;
}

WORD DFile_ParseVersionText(const char* text, size_t length, WORD* major, WORD* minor, WORD* build) {
  if (!text) return DF_BAD;
  size_t i = 0;
  auto more = [&] { return i < length && text[i] != 0; };
  while (more() && text[i] != ':') ++i;
  if (!more()) return DF_BAD;
  ++i;
  DWORD parts[3] = {};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (!more()) return DF_BAD;  // no separator: the number is missing
      ++i;
    }
    while (more() && text[i] >= '0' && text[i] <= '9') {
      if (parts[p] < 0x100000) parts[p] = parts[p] * 10 + static_cast<DWORD>(text[i] - '0');
      ++i;
    }
  }
  if (parts[0] >= 256 || parts[1] >= 256 || parts[2] > 65535) return DF_BAD;
  if (major) *major = static_cast<WORD>(parts[0]);
  if (minor) *minor = static_cast<WORD>(parts[1]);
  if (build) *build = static_cast<WORD>(parts[2]);
  return DF_OK;
}

DWORD DFile_MakeVersion(DWORD major, DWORD minor, DWORD build) { return major << 24 | minor << 16 | build; }

WORD DFile_ReadBigEndian32(const BYTE* bytes, DWORD* value) {
  if (!bytes || !value) return DF_BAD;
  *value = static_cast<DWORD>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  return DF_OK;
}

WORD DFile_CheckVersion(DFILEREADER* reader) {
  if (!Loaded(reader) || reader->size < kHeaderBytes) return DF_BAD;
  WORD major = 0, minor = 0, build = 0;
  const char* text = reinterpret_cast<const char*>(reader->image + 64);
  if (DFile_ParseVersionText(text, 24, &major, &minor, &build) != DF_OK) return DF_BAD;
  const DWORD version = DFile_MakeVersion(major, minor, build);
  if (version < DFile_MakeVersion(1, 2, 0) || version > DFile_MakeVersion(1, 2, 255)) return DF_VERSION;
  reader->version = version;
  DFile_ReadBigEndian32(reader->image + 92, &reader->formatVersion);
  return DF_OK;
}
