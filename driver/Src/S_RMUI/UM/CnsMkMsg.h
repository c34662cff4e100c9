// The texts of the option-constraint messages: format strings of the
// resource module, item and choice names of the data file and the values of
// the settings being edited. Every text is a new tracked allocation that the
// caller frees with psmem_memfree, or null.
#pragma once
#include <initializer_list>

#include "CnstUtil.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Buffers, in characters with the terminator: a name or value text, one line,
// a list of lines.
constexpr int CNSMSG_NAME_CHARS = 128;
constexpr int CNSMSG_LINE_CHARS = 128;
constexpr int CNSMSG_LIST_CHARS = 512;
// Ids already listed while one text is built (0-terminated).
constexpr int CNSMSG_LISTED = 20;

// Copies src into out of cap characters; a text that does not fit is cut
// before the character that would not, never between the halves of a pair.
void CnsMkMsg_CopyCut(WCHAR* out, size_t cap, const WCHAR* src);
// Appends a line (each line begins with its own line break), cut the same
// way; false when nothing of it fitted.
bool CnsMkMsg_AppendLine(WCHAR* list, size_t cap, const WCHAR* line);

// Loads string id (limit characters, 0 or less: 1024) and fills its "%s"
// placeholders in order ("%%" is a percent sign). 1 with *out, or 0 with
// *out null when a string is missing or the text reaches limit - 1.
int CnsMkMsg_FormatResource(HMODULE res, WCHAR** out, int limit, UINT id, std::initializer_list<const WCHAR*> args);
// A resource string of at most 127 characters into out (128); 0 when missing.
int CnsMkMsg_LoadString(HMODULE res, UINT id, WCHAR* out);

// Values are ITEMVALUE values: a number of the item's type, or for type 6
// the address of the text's pointer.
// The name of an item (value null) or the text of one of its values, into
// out (CNSMSG_NAME_CHARS). detail adds a source's or medium's size bounds.
int CnsMkMsg_ItemValueText(int detail, HMODULE res, const CNSTCONTEXT* ctx, WCHAR* out, WORD item, const void* value);
// One line: string 706 with the item's name and the value's text.
int CnsMkMsg_ItemLine(int detail, HMODULE res, const CNSTCONTEXT* ctx, WCHAR* out, WORD item, const void* value);
// 1 for the items no message lists (346, 348, 5404).
int CnsMkMsg_IsNeverListed(WORD item);

// Value texts by item type with a divisor (CnstUtil_FormatItemValue), and
// the range form of items 351-354 (two places when twoPlaces is set).
int CnsMkMsg_FormatNumber(int whole, WCHAR* out, long divisor, WORD type, const void* value);
int CnsMkMsg_FormatRangeNumber(int twoPlaces, WCHAR* out, long divisor, WORD type, const void* value);

// Line lists: each appends to list (CNSMSG_LIST_CHARS) and counts its lines
// in *lines; listed holds the ids already named (CNSMSG_LISTED entries).
// The current values of ids (count 0: up to a 0 entry); 1 when a line was added.
int CnsMkMsg_ListItemSettings(HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count, WORD* listed,
                              WCHAR* list, int* lines);
// What the action records (kind 7) of ids will set.
int CnsMkMsg_ListRecordSettings(int detail, HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count,
                                WORD* listed, WCHAR* list, int* lines);
// The current settings that make the records' conditions hold.
int CnsMkMsg_ListConditionSettings(int detail, HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                   const WORD* ids, int count, WORD* listed, WCHAR* list, int* lines);
// The items that the conflict's mention bits name.
int CnsMkMsg_ListMentionedItems(HMODULE res, const CNSTCONTEXT* ctx, WORD changed, DWORD mention, WORD* listed,
                                WCHAR* list, int* lines);

// The texts of the boxes. changed: the item and the picked value (value
// null: none given). proposal: the two lines of a clearing proposal or null.
WCHAR* CnsMkMsg_BuildConflictText(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* conflict, int question, const WCHAR* const* proposal);
WCHAR* CnsMkMsg_BuildChangeNotice(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* conflict);
WCHAR* CnsMkMsg_BuildCannotSelect(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed,
                                  const CNSTCONFLICT* conflict);
// kind 10 or 11.
WCHAR* CnsMkMsg_BuildNotAvailable(HMODULE res, const CNSTCONTEXT* ctx, const ITEMVALUE* changed, int kind);
WCHAR* CnsMkMsg_BuildItemSetting(HMODULE res, const CNSTCONTEXT* ctx, const CNSTCONFLICT* conflict);
// name null: the item's own name. min and max are values of `type`.
WCHAR* CnsMkMsg_BuildRangeText(HMODULE res, const CNSTCONTEXT* ctx, WORD item, const WCHAR* name, const void* min,
                               const void* max, long divisor, int form, WORD type);
// flags 0x13 / 0x12: strings 713 / 714 with the lines alone; low four bits 1
// or 0: 715 / 716 with the item's name and value.
WCHAR* CnsMkMsg_BuildPaperFitText(HMODULE res, const CNSTCONTEXT* ctx, DWORD flags, const ITEMVALUE* changed,
                                  const WORD* ids, int count);
WCHAR* CnsMkMsg_BuildChangedList(HMODULE res, const CNSTCONTEXT* ctx, const WORD* ids, int count);
// stringId -3: the lines themselves in a text of 1024 characters.
WCHAR* CnsMkMsg_BuildItemList(HMODULE res, const CNSTCONTEXT* ctx, int stringId, const WORD* ids, int count);
