// Pieces of the option-constraint check: growable id lists, the conflict
// record, value comparison and severity ranks.
#pragma once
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
