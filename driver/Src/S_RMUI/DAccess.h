// Model data by settings item: the reader-based layer over the driver data
// file pair, table elements and the model's capability bits.
#pragma once
#include <cstddef>

#include "DFileRecords.h"

constexpr WORD DA_ITEM_PAPER_RECORD = 0x8001;
constexpr WORD DA_ITEM_VALUEMAP5 = 0x8002;
constexpr WORD DA_ITEM_VALUEMAP6 = 0x8003;

// Record kind and key of an item; key is the given key value for 0x8001-0x8003.
void DAccess_MapItemToRecord(WORD item, WORD keyValue, WORD* kind, WORD* key);

WORD DAccess_OpenDataFile(const WCHAR* path, DFILEREADER* main, DFILEREADER* sub);
WORD DAccess_CheckVersion(DFILEREADER* reader);
WORD DAccess_ReadHeader(DFILEREADER* reader, DREC_HEADER** header);
WORD DAccess_CloseReaders(DFILEREADER* main, DFILEREADER* sub);

WORD DAccess_LoadRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD element,
                        void** record);
WORD DAccess_LoadRecordByIndex(int full, DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD position,
                               void** record);
// keySize: the bytes at key (a text's with its terminator); a number narrower
// than the data file's value type is compared widened.
// The bytes of a text key with its terminator; a null text has none.
size_t DAccess_TextKeySize(const WCHAR* text);
WORD DAccess_FindRecord(int full, DFILEREADER* main, DFILEREADER* sub, WORD item, const void* key, size_t keySize,
                        WORD* kind, void** record);
// value: a new buffer (a new text for type 6); size optional.
WORD DAccess_GetItemDefault(DFILEREADER* main, DFILEREADER* sub, WORD item, void** value, WORD* type,
                            WORD* size = nullptr);
WORD DAccess_LoadItemChoice(int full, DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, WORD* kind,
                            void** record);
WORD DAccess_LoadChoice(int full, int byDefault, DFILEREADER* main, DFILEREADER* sub, const DREC_ITEM* item, WORD n,
                        WORD* kind, void** record);
WORD DAccess_LoadLinkedRecord(int full, DFILEREADER* main, DFILEREADER* sub, const DREC_CHOICE* choice, WORD* kind,
                              void** record);
WORD DAccess_FindChoiceByValue(int full, DFILEREADER* main, DFILEREADER* sub, const DREC_ITEM* item,
                               const void* value, size_t valueSize, WORD* kind, void** record);
WORD DAccess_ReadChoiceInfo(DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, DREC_CHOICEINFO** record);
WORD DAccess_GetChoiceValue(DFILEREADER* main, DFILEREADER* sub, WORD item, WORD n, WCHAR** name, void** value,
                            WORD* type);
WORD DAccess_GetRecordName(DFILEREADER* main, DFILEREADER* sub, WORD item, const void* key, size_t keySize,
                           WCHAR** text);
WORD DAccess_ReadName(DFILEREADER* main, DFILEREADER* sub, WORD kind, WORD id, WORD n, WCHAR** text);
const WCHAR* DAccess_GetRecordText(const void* record);

const DENT_PAIR* DAccess_GetPaperSize(const void* record);
const DENT_PAIR* DAccess_GetPaperMaxSize(const void* record);
WORD DAccess_GetPaperMargins(const void* record, DENT_PAIR* first, DENT_PAIR* second);
const DENT_PAIR* DAccess_GetPaperPrintableSize(const void* record);
const DENT_PAIR* DAccess_GetPaperAltSize(const void* record);
WORD DAccess_GetPaperId(const void* record);
WORD DAccess_GetPaperExtra(const void* record, BYTE* byte, DENT_PAIR* d2, DENT_PAIR* d1);

WORD DAccess_GetValueMapValue(const void* record, WORD n, WORD* value);
WORD DAccess_GetValueMapEntry(const void* record, WORD n, DENT_VALUE* entry);
const DENT_PAIR* DAccess_GetValueMapPairA(const void* record);
const DENT_PAIR* DAccess_GetValueMapPairB(const void* record);
WORD DAccess_GetValueMapCount(const void* record, WORD* value);
WORD DAccess_GetValueMapByte(const void* record, BYTE* value);

WORD DAccess_GetFontName(const void* record, WORD n, const WCHAR** text);
const BYTE* DAccess_GetFontData(const void* record);
DWORD DAccess_GetFontValue(const void* record);
WORD DAccess_GetFlagTextByte(const void* record, BYTE* value);

WORD DAccess_SeekTable(DFILEREADER* reader, DWORD table);
WORD DAccess_GetTableCount(DFILEREADER* reader, DWORD table);
WORD DAccess_ReadTableElement(DFILEREADER* reader, DWORD table, WORD elementSize, WORD index, void* buffer);
DWORD DAccess_GetTableValue(DFILEREADER* reader, DWORD table, WORD elementSize, WORD index);
WORD DAccess_GetTableString(DFILEREADER* reader, DWORD table, WORD index, WCHAR** text);
WCHAR* DAccess_GetTableText(DFILEREADER* reader, DWORD table, WORD index);
WORD DAccess_GetHelperFileName(DFILEREADER* reader, WORD k, WCHAR** text);
WORD DAccess_GetRegistryText(DFILEREADER* reader, WORD which, WCHAR** text);

int DAccess_IsFlagItemAvailable(DFILEREADER* main, DFILEREADER* sub, WORD item);
WORD DAccess_FreeRecord(void** record, int kind);
// Settings records (kind 21, data files of format 768 on): 0, 1 bad
// argument, record or format, 2 (entry) n above the count.
WORD DAccess_GetSettingCount(const void* record, WORD* count);
WORD DAccess_GetSettingEntry(const void* record, WORD n, WORD* item, WORD* size, WORD* type, const void** value);
// Pictures: a hardware-picture record (kind 9) gives its two placement
// values and its bitmap record (kind 12, id in the record), whose `packed`
// holds the device-independent bitmap; the caller frees that record with
// DAccess_FreeRecord(.., 12). 0; 1 for a null argument or a record of another
// kind; the reader's status when the bitmap record cannot be loaded. On
// failure the outputs are null and 0.
WORD DAccess_GetPictureBitmap(DFILEREADER* main, DFILEREADER* sub, const void* picture, WORD* first, WORD* second,
                              DREC_BITMAP** bitmap);
// The model's own picture: the bitmap record named by element 0 of table 1,
// with its two values; null (values 0) when it cannot be loaded.
DREC_BITMAP* DAccess_GetModelPicture(DFILEREADER* main, DFILEREADER* sub, WORD* first, WORD* second);
// The pages' forms of the two: a part's x and y (signed) and its bitmap
// record; 0, 1 for a bad argument or a record of another kind, else the
// reader's failure. The model's bitmap record with its width and height.
WORD DAccess_LoadPartBitmap(DFILEREADER* main, DFILEREADER* sub, const void* picture, SHORT* x, SHORT* y,
                            DREC_BITMAP** bitmap);
DREC_BITMAP* DAccess_LoadModelBitmap(DFILEREADER* main, DFILEREADER* sub, LONG* width, LONG* height);
WORD DAccess_CopyBlock(DENT_BLOCK* destination, const DENT_BLOCK* source);

int tzLib_GetModelCaps(DFILEREADER* main, DWORD* words);
int tzLib_TestCapBit(const DWORD* words, DWORD query);
int tzLib_HasModelCap(DFILEREADER* main, DWORD query);
int tzLib_GetModelMode(DFILEREADER* main);
