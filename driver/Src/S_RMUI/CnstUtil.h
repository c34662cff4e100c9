// Pieces of the option-constraint check: growable id lists, the conflict
// record, value comparison and severity ranks.
#pragma once
#include "CdddFInf.h"
#include "DFileRecords.h"
#include "platform/wintypes.h"

struct CNSTCONFLICT {
  BYTE severity;
  WORD countA;
  WORD inlineA[8];
  WORD* a;
  WORD countB;
  WORD inlineB[8];
  WORD* b;
  WORD countC;
  WORD inlineC[20];
  WORD* c;
  // Size flags of the fired rules: which further items a message names.
  DWORD mention;
};

// Adds value unless present (0); 2 when a grown block cannot be had (the
// list stays as it was). inlineStorage: the list's own n entries.
int CnstUtil_AddUniqueId(WORD value, WORD n, WORD** entries, WORD* count, WORD* inlineStorage);
int CnstUtil_AddIds(const WORD* values, WORD howMany, WORD n, WORD** entries, WORD* count, WORD* inlineStorage);
void CnstUtil_InitConflictList(CNSTCONFLICT* c);
void CnstUtil_ClearConflictList(CNSTCONFLICT* c);
int CnstUtil_CopyConflictList(CNSTCONFLICT* destination, const CNSTCONFLICT* source);
// 9 holds, 10 does not, 11 invalid operator, 7 types differ, 8 type not
// listed, 6 missing value.
int CnstUtil_CompareValue(int op, WORD type, const void* x, WORD ruleType, const void* r);
int CnstUtil_SeverityRank(BYTE severity);
void CnstUtil_RaiseSeverity(BYTE* current, BYTE severity);

// One check of the model's rules: the settings, the changed item and the
// value it takes (the proposed one, else its current one).
struct CNSTCHECK {
  HANDLE printer;
  CDDDFINFO* data;
  void* devmode;
  void* printerData;
  int mode;  // 0 check, 1 check with the current value first, 2 apply
  WORD item;
  WORD type;
  const void* value;  // &cell, or the text for type 6
  uint64_t cell;
};

// Bytes of a value of an item type (0 for text and unknown types).
WORD CnstUtil_TypeWidth(WORD type);

// Rule attribute bits.
constexpr WORD CNST_SEVERITY_MASK = 0x00FF;
constexpr WORD CNST_SKIP_MODE2 = 0x0100;
constexpr WORD CNST_SKIP_MODE1 = 0x0200;
constexpr WORD CNST_SIZE_CLASS_MASK = 0x3C00;
// The model marks a rule that does not apply to it.
constexpr WORD CNST_NOT_APPLICABLE = 0x8000;

// Condition connectors.
constexpr BYTE CNST_OR = 2;

// Evaluation forms.
constexpr int CNST_COLLECT = 0;
constexpr int CNST_APPLY = 1;

// The paper, source and size-related items of a check.
struct CNSTPAPERCTX {
  WORD paper;
  WORD source;
  WORD item266;
  WORD item389;
  WORD item332;
  WORD item333;
  WORD item410;
  WORD item411;
  WORD item407to409[3];
  BYTE flag1313;
};

// A list of rule values: type, element width, count and the elements.
struct CNSTVALUES {
  WORD type;
  WORD width;
  WORD count;
  const BYTE* elements;  // for type 6 the text
  void* owned;           // an array resolved from the data file
};

// Current value of an item, or the proposed one when it is the changed item.
// value points into cell, or at the text for type 6. 0, or 1 when unreadable.
int CnstUtil_GetItemValue(const CNSTCHECK* k, WORD id, WORD* type, uint64_t* cell, const void** value);
int CnstUtil_GetRuleValues(const CNSTCHECK* k, WORD type, WORD size, const void* value, CNSTVALUES* values);
void CnstUtil_FreeRuleValues(CNSTVALUES* values);
int CnstUtil_GetPaperContext(const CNSTCHECK* k, CNSTPAPERCTX* ctx);
// (width, length) of a paper id; 0 when it has none.
int CnstUtil_GetCustomSize(const CNSTCHECK* k, WORD paper, DWORD* width, DWORD* length);
int CnstUtil_GetPaperSize(const CNSTCHECK* k, WORD paper, DWORD* width, DWORD* length);
// Minimum and maximum of a value map of kind 5 or 6; 0 when it has no size.
int CnstUtil_GetSizeRange(const CNSTCHECK* k, WORD kind, WORD key, DENT_PAIR* min, DENT_PAIR* max);
int CnstUtil_GetPaperSizeRange(const CNSTCHECK* k, WORD paper, DENT_PAIR* min, DENT_PAIR* max);
// 1 when the paper of the class does not fit its range (the rule counts).
int CnstUtil_CheckFeedSize(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, WORD sizeClass, DWORD* sizeFlags);
int CnstUtil_CheckPaperInRange(const CNSTCHECK* k, const CNSTPAPERCTX* ctx);
int CnstUtil_CheckPaperSizeFit(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, int op);
int CnstUtil_CheckCustomSizeRange(const CNSTCHECK* k, const CNSTPAPERCTX* ctx, WORD sizeRecord);
// 9 holds, 10 does not, 1 a failed read, 2 no memory.
int CnstUtil_EvalCondition(const CNSTCHECK* k, const DENT_ATTRVALUE2* condition, const CNSTPAPERCTX* ctx);
int CnstUtil_AddAffectedIds(const DREC_ATTRLIST* rule, CNSTCONFLICT* c);
// 1 when a group holds; out (optional) takes the items of the groups that
// hold, sizeFlags their size flags.
int CnstUtil_EvalConditionGroups(const CNSTCHECK* k, const DREC_ATTRLIST* rule, const CNSTPAPERCTX* ctx,
                                 WORD** out, WORD* outCount, WORD* outInline, int* fired);
// 0 evaluated (fired set), 1/2 failures.
int CnstUtil_EvalRule(const CNSTCHECK* k, const DREC_ATTRLIST* rule, int form, CNSTCONFLICT* c, WORD** out,
                      WORD* outCount, WORD* outInline, int* fired);
// Rule ids of a list (kind 7 or 8) in order; 0, 1 a failed read, 2 no memory.
int CnstUtil_EvalRuleList(const CNSTCHECK* k, WORD kind, const DLIST* ids, int form, CNSTCONFLICT* c, WORD** out,
                          WORD* outCount, WORD* outInline);
// Writes a rule's target settings; 3 when it has none.
int CnstUtil_ApplyRuleTargets(const CNSTCHECK* k, const DREC_ATTRLIST* rule, WORD** out, WORD* outCount,
                              WORD* outInline);
// 1 as soon as one id is in severity-1 conflict at its current value, 0 none, 2 failure.
int CnstUtil_AnyInConflict(const CNSTCHECK* k, const WORD* ids, WORD count);

// The settings a user-interface check reads: the data file and the pair.
struct CNSTCONTEXT {
  HANDLE printer;
  CDDDFINFO* data;
  void* devmode;
  void* printerData;
};
// An item with a value of its type (for type 6 the address of the text's
// pointer); a null value means the item's current one.
struct ITEMVALUE {
  WORD id;
  WORD type;
  const void* value;
};

// A value shown by item type, divided by `divisor`: whole part only, or
// with a decimal part (a negative value keeps its sign); type 6 is the text
// (value: the address of its pointer). 1, or 0 for an unknown type. out
// takes at most cap characters with the terminator.
int CnstUtil_FormatItemValue(int whole, WCHAR* out, size_t cap, long divisor, WORD type, const void* value);
// Appends id to a 0-terminated list of `capacity` entries unless it is there
// or the list is full (the terminator is kept).
void CnstUtil_AddIdToList(WORD id, WORD* list, int capacity);
int CnstUtil_IsIdInList(WORD id, const WORD* list);
// 1 the action record's condition entry holds for the settings (the changed
// item taking its given value), 0 it does not, 2 it cannot be told.
int CnstUtil_TestCondition(const CNSTCONTEXT* ctx, const ITEMVALUE* changed, const DENT_ATTRVALUE2* entry);

// The changed-item list of one handling: ids without repeats, the first
// five inline.
struct CNSTCHANGED {
  WORD* ids;
  WORD count;
  WORD inlineIds[5];
};
void CnstUtil_InitChanged(CNSTCHANGED* list);
void CnstUtil_FreeChanged(CNSTCHANGED* list);
// 0, or 2 when the list cannot grow.
int CnstUtil_AddChanged(CNSTCHANGED* list, WORD id);
// Writes an item value (for type 6 the value addresses the text's pointer): 0, 1 failure.
int CnstUtil_ApplyItemValue(const CNSTCONTEXT* ctx, const ITEMVALUE* value);
// 9 the value equals the stored one, 10 it differs, 1 failure.
int CnstUtil_CompareWithCurrent(const CNSTCONTEXT* ctx, const ITEMVALUE* value);
// The printable size (0.1 mm) of a paper id: 0, or 1 when it cannot be had.
int CnstUtil_GetPaperPrintableSize(const CNSTCONTEXT* ctx, WORD paper, DWORD* width, DWORD* height);
// Writes every setting entry of an action record and adds its ids: 4, 3 when
// it has none, 1 a null argument or failed write, 2 no memory.
int CnstUtil_ApplyActionRecord(const CNSTCONTEXT* ctx, const DREC_ATTRLIST* record, CNSTCHANGED* changed);
