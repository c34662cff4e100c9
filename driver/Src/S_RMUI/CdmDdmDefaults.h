// Item defaults and validation: which source (the driver itself or the
// model's data file) gives an item its default and judges its values.
#pragma once
#include <cstdint>

#include "CdddFInf.h"
#include "platform/wintypes.h"

struct CDMCONSTVALUE {
  WORD present;  // bit 0: the constant applies
  WORD type;
  INT size;      // -1: by type; a text: characters without terminator
  uint64_t value;
};

// Argument records of the handler operations.
struct CDMDEFAULTARG {  // op 1
  void* printerData;
  const WCHAR* deviceName;
  WORD* type;
  void* cell;
  INT* size;
};
struct CDMVALIDARG {  // ops 2 and 16
  const void* value;
  void* devmode;
  void* printerData;
};
struct CDMUIARG {  // ops 4 and 8
  WORD kind;
  WORD count;
  WORD given;          // op 4: the caller's count or value
  WORD n;              // op 8: the entry asked for
  const WCHAR* const* list;  // op 8: the caller's texts
  uint64_t entry;      // op 8: the entry (a number, or a text's address)
};

typedef int (*CDMHANDLERFN)(CDDDFINFO* data, WORD item, int op, void* arg);

struct CDMHANDLER {
  const CDMCONSTVALUE* constant;
  CDMHANDLERFN handler;
  WORD operations;  // bit 0 default, bit 1 validity, bits 2-4 ops 4, 8, 16
};

struct CDMHANDLERENTRY {
  WORD id;
  const CDMHANDLER* descriptor;
};

const CDMHANDLERENTRY* CdmDdm_FindItemHandler(WORD item);
int CdmDdm_GetHandlerList(DWORD list, const CDMHANDLERENTRY** entries, WORD* count, WORD* blockKind);
// cell: 8 bytes.
int CdmDdm_GetItemDefault(CDDDFINFO* data, void* printerData, const WCHAR* deviceName, const CDMHANDLERENTRY* entry,
                          void* cell, WORD* type, INT* size, WORD* status);
int CdmDdm_GetDefaultValue(CDDDFINFO* data, WORD item, WORD* type, INT* size, void* cell);
int CdmDdm_FreeDefaultValue(const CDMHANDLERENTRY* entry, void* cell, WORD type);
int CdmDdm_ReleaseItemValue(WORD item, void* cell, WORD type);
int CdmDdm_ResetItemToDefault(CDDDFINFO* data, void* devmode, WORD item, void* printerData);
int CdmDdm_BuildDefaults(CDDDFINFO* data, void* devmode, void* printerData, const WCHAR* deviceName);
int CdmDdm_ValidateItem(CDDDFINFO* data, WORD item, void* devmode, void* printerData, int op);
int CdmDdm_IsOwnDevmode(CDDDFINFO* data, void* devmode, void* printerData);
int CdmDdm_GetSupportedFields(CDDDFINFO* data, DWORD* fields, int use);
int CdmDdm_CompareValues(WORD type, const void* first, const void* second);
// Item 22 from item 293 on the given device mode; 1 when written.
int CdmDdm_SyncIcmMethod(void* devmode);
