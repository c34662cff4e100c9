// Option constraints: which rules a value of an item would break, how badly,
// and which other items take part: the built-in dependencies and the rule
// records of the model's data file.
#pragma once
#include "CdddFInf.h"
#include "CnstUtil.h"

CNSTCONFLICT* CnstHndl_CreateConflictList();
int CnstHndl_FreeConflictList(CNSTCONFLICT* c);
// value null: the item's current value. outList (optional): a new
// 0-terminated list of the ids in conflict, or null when there are none.
int CnstHndl_CheckItemValue(int mode, HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData,
                            const WORD* filter, WORD item, WORD type, const void* value, CNSTCONFLICT* c,
                            WORD** outList);
// 0 a rule applied, 6 none for the item, 1 a needed read failed, 2 no memory.
int CnstHndl_CheckBuiltinRules(HANDLE printer, CDDDFINFO* data, void* devmode, void* printerData, WORD item,
                               const void* value, CNSTCONFLICT* c, WORD** out, WORD* outCount, WORD* outInline);
// The rule lists of the value record of the check's item and value:
// 0 evaluated, 6 no rules for it, 1 a failed read, 2 no memory.
int CnstHndl_EvalRuleLists(const CNSTCHECK* k, CNSTCONFLICT* c, WORD** out, WORD* outCount, WORD* outInline);
