// Reader of the driver data file ("DDD") and its sub file: container layout,
// stored texts, typed values, entry lists and record lookup. Every read is
// checked against the loaded image, so a short or corrupt file answers 1.
#pragma once
#include <cstddef>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Result codes.
constexpr WORD DF_OK = 0;
constexpr WORD DF_BAD = 1;
constexpr WORD DF_NOTFOUND = 2;
constexpr WORD DF_NOMEM = 4;
constexpr WORD DF_VERSION = 8;

// File selectors of index entries and reader roles.
constexpr WORD DF_MAIN = 2;
constexpr WORD DF_SUB = 1;

struct DFILEINDEX;

struct DFILEREADER {
  void* loaded;
  BYTE* image;
  DWORD size;
  DWORD cursor;
  SHORT role;
  DWORD version;
  DFILEREADER* parent;
  HMODULE resource;
  DWORD formatVersion;
  // Where each table and each self-sized element starts, found in one pass
  // when the image is loaded; shared by copies of the reader, freed by Close.
  DFILEINDEX* index;
};

struct DRECHEAD {
  WORD id;
  WORD kind;
  WORD origin;
};

// Entries.
struct DENT_VALUE {
  DRECHEAD head;
  WORD value;
};
struct DENT_ATTRVALUE {
  DRECHEAD head;
  WORD a;
  BYTE b;
  WORD c;
  WORD valueType;
  WORD valueSize;
  void* value;
  BYTE hasValue;
};
struct DENT_ATTRVALUE2 {
  DRECHEAD head;
  WORD a;
  BYTE b;
  WORD c;
  WORD valueType;
  WORD valueSize;
  void* value;
  BYTE hasValue;
  BYTE d;
};
struct DENT_TRIPLE {
  DRECHEAD head;
  WORD a;
  WORD b;
  DENT_VALUE c;
};
struct DENT_PAIR {
  DRECHEAD head;
  WORD x;
  WORD y;
};
struct DENT_BLOCK {
  DRECHEAD head;
  WORD size;
  BYTE* bytes;
};

// A list read from the file: count and an array of entries of one kind.
struct DLIST {
  WORD count;
  void* items;
};

// Loads a whole file into a new image.
WORD DFile_LoadImage(const WCHAR* path, DFILEREADER* reader, DFILEREADER* parent);
// The same from bytes in memory (copied); for tools and tests.
WORD DFile_LoadBuffer(const BYTE* bytes, DWORD size, DFILEREADER* reader, DFILEREADER* parent);
WORD DFile_Close(DFILEREADER* reader);
WORD DFile_Seek(DFILEREADER* reader, int mode, LONG n);
WORD DFile_SeekTables(DFILEREADER* reader, DWORD n);
WORD DFile_SeekDirectory(DFILEREADER* reader);
WORD DFile_ReadBytes(DFILEREADER* reader, void* buffer, DWORD n);
WORD DFile_ReadText(DFILEREADER* reader, WCHAR** text, WORD* size);
WORD DFile_ReadTypedValue(DFILEREADER* reader, WORD* type, WORD* size, void** value);
// Reads a text field (u16 length and body); length 0 leaves text null.
WORD DFile_ReadTextField(DFILEREADER* reader, WCHAR** text, WORD* size);
WORD DFile_ReadEntryList(WORD entryKind, DFILEREADER* reader, WORD* count, void** array);
// Skips an entry list by its stored length.
WORD DFile_SkipEntryList(DFILEREADER* reader);
// byPosition 2 answers the kind's record count in *origin and moves nothing.
WORD DFile_LocateRecord(int byPosition, DFILEREADER* main, DFILEREADER* sub, WORD directory, WORD kind, WORD key,
                        WORD* origin);
// The record count of a kind's section of the reader's directory (the word
// at byte 4 of the section); 0 on any failure.
WORD DFile_ReadWordAt(DFILEREADER* reader, WORD kind);
WORD DFile_LocateItemOrChoice(DFILEREADER* main, DFILEREADER* sub, WORD directory, WORD kind, WORD id, WORD element,
                              WORD* origin);
WORD DFile_LoadRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD element,
                      void** record);
WORD DFile_ReadRecordBody(int full, DFILEREADER* holder, DFILEREADER* main, DFILEREADER* sub, WORD kind,
                          void** record);
WORD DFile_ReadRecordName(DFILEREADER* reader, WORD kind, WCHAR** text);
WORD DFile_GetResourceModule(DFILEREADER* reader);
WORD DFile_LoadModuleString(const WCHAR* fileName, UINT id, WCHAR** text, WORD* size);
WORD DFile_ParseVersionText(const char* text, size_t length, WORD* major, WORD* minor, WORD* build);
DWORD DFile_MakeVersion(DWORD major, DWORD minor, DWORD build);
WORD DFile_ReadBigEndian32(const BYTE* bytes, DWORD* value);
// Reads the version text and the format version of a loaded reader.
WORD DFile_CheckVersion(DFILEREADER* reader);
int MapReadOnlyFile(const WCHAR* path, void** view, DWORD* size);

// Tables: the cursor on table n's first element (after a stored count).
WORD DFile_SeekTableStart(DFILEREADER* reader, DWORD table, WORD* count);
// Fixed element size of a table; 0 when each element carries its size.
// The cursor to element `index` of `table` (for a self-sized table, to its
// size word); fails past the count or the data.
WORD DFile_SeekTableElement(DFILEREADER* reader, DWORD table, WORD index, WORD* count);
WORD DFile_TableElementSize(DWORD table);
// A text element of a table, read on a copy of the reader.
WORD DFile_ReadTableString(DFILEREADER* reader, DWORD table, WORD index, WCHAR** text, WORD* size);

// The format version of the last data file pair opened in this module.
DWORD DFile_GetFormatVersion();
void DFile_SetFormatVersion(DWORD version);

// A new zeroed text of n characters plus terminator (tracked allocator).
WCHAR* DFile_NewText(const WCHAR* chars, size_t n, WORD* size);
// Frees the values of a list of entries and the array.
void DFile_FreeEntryList(WORD entryKind, DLIST* list);
