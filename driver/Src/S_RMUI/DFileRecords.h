// The record kinds of the driver data file: in-memory records, one reader
// per kind (with the header-only mode) and the free routines. Records copy
// everything they hold, so they outlive the reader that built them.
#pragma once
#include "DFile.h"

struct DREC_HEADER {
  DRECHEAD head;
  WCHAR* title;
  WCHAR* model;
  WCHAR* subName;
  WORD major;
  WORD minor;
  WORD build;
  DWORD formatVersion;
};

struct DREC_ITEM {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  DENT_VALUE rule;
  DLIST listA;
  DLIST listB;
  BYTE attribute;
  WORD defaultChoice;
  DLIST choices;
  DENT_VALUE link;
};

struct DREC_VALUEMAP {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  DENT_PAIR first;
  DENT_PAIR second;
  WORD attribute;
  DLIST keys;
  DLIST values;
  BYTE flag;
  WORD sizeId;
};

struct DREC_ATTRLIST {
  DRECHEAD head;
  DENT_ATTRVALUE value;
  WORD attribute;
  WORD nameSize;
  WCHAR* name;
  DLIST list521;
  DLIST list517;
};

struct DREC_ENTRYLIST {
  DRECHEAD head;
  DLIST list521;
  DENT_TRIPLE triple;
};

struct DREC_PAPER {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  BYTE attribute;
  DENT_PAIR a1, a2, b1, b2, c1, c2;
  WORD paperId;
  WORD attribute2;
  BYTE attribute3;
  DENT_PAIR d1, d2;
};

struct DREC_FONT {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  WORD count1;
  WCHAR** texts1;
  WORD name2Size;
  WORD count2;
  WCHAR* name2;
  WCHAR** texts2;
  DWORD dataSize;
  BYTE* data;
  WORD attribute;
};

struct DREC_BITMAP {
  DRECHEAD head;
  BYTE format;
  WORD a;
  WORD b;
  DWORD packedSize;
  BYTE* packed;
};

struct DREC_CHOICE {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  DENT_VALUE rule;
  DLIST listA;
  DLIST listB;
  WORD linkedKind;
  DENT_VALUE linkedId;
  WORD valueType;
  WORD valueSize;
  void* value;
  DENT_VALUE link;
};

struct DREC_TEXTLIST {
  DRECHEAD head;
  DLIST list521;
  WORD text1Size;
  WCHAR* text1;
  WORD text2Size;
  WCHAR* text2;
  WORD a;
};

struct DREC_DATALIST {
  DRECHEAD head;
  DLIST list521;
  BYTE byte1;
  BYTE byte2;
  WORD dataSize;
  BYTE* data;
};

struct DREC_SIZEPAIR {
  DRECHEAD head;
  DENT_PAIR first;
  DENT_PAIR second;
};

struct DREC_BLOCK {
  DRECHEAD head;
  DENT_BLOCK* block;
};

struct DREC_FLAGTEXT {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  BYTE flag;
};

struct DREC_ARRAY {
  DRECHEAD head;
  WORD a;
  BYTE elementType;
  WORD elementSize;
  WORD count;
  BYTE* elements;
};

struct DREC_KEYEDLIST {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  WORD count;
  WORD* keys;
  WORD* types;
  WORD* sizes;
  void** values;
};

// The name, value and linked block of an item or choice (kind 523).
struct DREC_CHOICEINFO {
  DRECHEAD head;
  WORD nameSize;
  WCHAR* name;
  WORD valueType;
  WORD valueSize;
  void* value;
  DENT_BLOCK* block;
};

// A value of type 128 resolved against the kind-20 records.
struct DVALUEDESC {
  WORD type;
  WORD elementSize;
  void* value;
  WORD count;
};

// A zeroed record of the kind's size with its kind set; null for other kinds.
void* DAlloc_NewRecord(WORD kind);

// Reads the record at the holder's cursor (u32, id, body).
WORD DRead_Record(int full, DFILEREADER* holder, DFILEREADER* main, DFILEREADER* sub, WORD kind, void** record);

WORD DFile_FillSizePairs(DFILEREADER* main, DFILEREADER* sub, WORD id, DENT_PAIR* first, DENT_PAIR* second);
WORD DFile_ResolveArrayValue(DFILEREADER* main, DVALUEDESC* value);

// 1 when freed; 0 (nothing freed) for null or a record of another kind.
int DFree_Header(void* record);
int DFree_Kind2(void* record);
int DFree_Item(void* record);
int DFree_ValueMap(void* record);
int DFree_AttrList(void* record);
int DFree_EntryList(void* record);
int DFree_Paper(void* record);
int DFree_Font(void* record);
int DFree_Bitmap(void* record);
int DFree_Choice(void* record);
int DFree_TextList(void* record);
int DFree_DataList(void* record);
int DFree_SizePair(void* record);
int DFree_Block(void* record);
int DFree_FlagText(void* record);
int DFree_Array(void* record);
int DFree_KeyedList(void* record);
int DFree_AttrValue(void* entry);
int DFree_BlockEntry(void* entry);
int DFree_ChoiceInfo(void* record);
// The routine of the record's own kind (or the given kind); 1 when freed.
int DFree_ByKind(void* record, int kind);
