#include "JOBOUTP.h"

#include <cstring>

#include "CdddFInf.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "TzDmItem.h"
#include "TzPD.h"

namespace {

constexpr DWORD kDirectoryOpen = 0x8000;
constexpr DWORD kPageOpen = 0x1;
constexpr DWORD kKindBits = 0x3E;

JOBDATA* Context(PDEV* pdev) { return pdev ? pdev->jobData : nullptr; }

bool JobStarted(const PDEV* pdev) { return pdev && (pdev->jobState & 0x2); }

// Direction a binding code asks for: 1 or 2, 0 when the code says nothing.
int CodeDirection(WORD code, SHORT paper) {
  switch (code) {
    case 0x0303: case 0x0404: return 2;
    case 0x0101: case 0x0202: return 1;
    case 0x0606:
      if (paper == 9 || paper == 13) return 2;
      if (paper == 8 || paper == 12) return 1;
      return 0;
    default: return 0;
  }
}

// The data file's feed direction of a paper in a paper class: 0 for none.
int DataFileDirection(PDEV* pdev, const JOBFEEDCHECK* r) {
  CDDDFINFO* file = CdddFInf_OpenForPrinter(pdev->printer);
  if (!file) return 0;
  const WORD key = static_cast<WORD>(r->paperClass);
  WORD kind = 0;
  void* record = nullptr;
  int direction = 0;
  if (DAccess_FindRecord(1, file->main, file->sub, DA_ITEM_VALUEMAP5, &key, &kind, &record) == DF_OK && record) {
    const auto* map = static_cast<const DREC_VALUEMAP*>(record);
    const auto* keys = static_cast<const DENT_VALUE*>(map->keys.items);
    const auto* values = static_cast<const DENT_VALUE*>(map->values.items);
    for (WORD i = 0; keys && values && i < map->keys.count && i < map->values.count; ++i) {
      if (keys[i].value == static_cast<WORD>(r->paper)) {
        direction = values[i].value;
        break;
      }
    }
    DFree_ValueMap(record);
  }
  CdddFInf_Close(file);
  if (direction == 3) return r->paperClass != 4 ? 2 : (r->class4Selector == 1 ? 2 : 1);
  return direction == 1 || direction == 2 ? direction : 0;
}

}  // namespace

int JobOutp_CheckFeed(PDEV* pdev, const JOBFEEDCHECK* r) {
  if (!pdev || !r) return 0;
  int direction = CodeDirection(r->code1, r->paper);
  if (!direction) direction = CodeDirection(r->code2, r->paper);
  if (!direction) direction = DataFileDirection(pdev, r);
  if (!direction) return 0;
  const int portrait = r->orientation == 1;
  if (r->layout == 0 && (r->pagesPerSheet == 2 || r->pagesPerSheet == 8)) return direction + portrait != 2;
  if (r->layout == 1) return direction != r->expected;
  return direction != 1 + portrait;
}

int JobOutp_Start(PDEV* pdev) {
  if (!pdev) return -1;
  pdev->recFlags = 0;
  pdev->jobData = JobData_Create(TzPD_GetResourceModule());
  if (!pdev->jobData) return -1;
  return JobData_Reset(pdev->jobData);
}

int JobOutp_End(PDEV* pdev) {
  if (!pdev) return -1;
  pdev->recFlags = 0;
  const int rc = JobData_Free(pdev->jobData);
  pdev->jobData = nullptr;
  return rc;
}

int JobOutp_OpenOwn(PDEV* pdev, HANDLE printer) {
  if (!Context(pdev)) return -1;
  pdev->recFlags = 0;
  UsedColors_Start(&pdev->usedColors, 0, 0, 0);
  return JobData_OpenOwn(pdev->jobData, printer);
}

int JobOutp_OpenRawJob(PDEV* pdev, HANDLE printer, const WCHAR* docName) {
  return JobData_OpenRawJob(Context(pdev), printer, docName);
}

int JobOutp_Close(PDEV* pdev) {
  JOBDATA* jd = Context(pdev);
  if (!jd) return -1;
  return jd->printer != pdev->printer ? JobData_CloseRawJob(jd) : JobData_CloseOwn(jd);
}

int JobOutp_CloseIfOpen(PDEV* pdev) {
  JOBDATA* jd = Context(pdev);
  if (!jd) return -1;
  return jd->printer ? JobOutp_Close(pdev) : 0;
}

int JobOutp_Write(PDEV* pdev, DWORD length, const void* data) {
  if (!JobStarted(pdev)) return -1;
  return JobData_Write(pdev->jobData, length, data) < 0 ? -1 : 0;
}

int JobOutp_WriteText(PDEV* pdev, const char* text, DWORD length) { return JobOutp_Write(pdev, length, text); }

int JobOutp_Discard(PDEV* pdev, DWORD length, const void* data) {
  if (!JobStarted(pdev)) return -1;
  return JobData_Discard(pdev->jobData, length, data) < 0 ? -1 : 0;
}

int JobOutp_OpenMirror(PDEV* pdev, const WCHAR* path) { return JobData_OpenMirror(Context(pdev), path); }

void JobOutp_LeaveMirror(PDEV* pdev) { JobData_LeaveMirror(Context(pdev)); }

int JobOutp_StoreInFolder(PDEV* pdev) {
  if (!Context(pdev)) return -1;
  const WCHAR* texts[2] = {};
  const WORD ids[2] = {337, 338};
  for (int i = 0; i < 2; ++i) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    if (TzDM_GetItem(ids[i], &pdev->settings, nullptr, &type, &size, &cell) || type != 6) return -1;
    std::memcpy(&texts[i], &cell, sizeof texts[i]);
  }
  return JobData_StoreInFolder(pdev->jobData, texts[0], texts[1]);
}

int JobOutp_BeginDirectory(PDEV* pdev, WORD firstPage, WORD capacity) {
  if (!Context(pdev) || !pdev->recordModes || pdev->recFlags) return -1;
  pdev->recFlags = kDirectoryOpen;
  pdev->recFirstPage = firstPage;
  pdev->recCount = 0;
  return JobData_BeginDirectory(pdev->jobData, firstPage, capacity);
}

int JobOutp_BeginPage(PDEV* pdev, WORD page, LONG kind, DWORD kindBits, int collect, WORD limit, LONG colourMode) {
  if (!Context(pdev) || pdev->recFlags != kDirectoryOpen || !kindBits || (kindBits & ~kKindBits)) return -1;
  pdev->recFlags = kDirectoryOpen | kPageOpen | kindBits;
  const bool kindOk = kind >= 0 && kind < 3;
  if (kindOk) pdev->pageColourState = kind;
  UsedColors_Start(&pdev->usedColors, collect, limit, colourMode);
  const int rc = JobData_BeginPage(pdev->jobData, page);
  return kindOk ? rc : -1;
}

int JobOutp_EndPage(PDEV* pdev) {
  if (!Context(pdev)) return -1;
  if (!(pdev->recFlags & kPageOpen)) return 0;
  JOBDATA* jd = pdev->jobData;
  const WORD page = static_cast<WORD>(jd->firstPage + jd->pageCount);
  PAGEENTRY entry{};
  int rc = JobData_ReadEntry(jd, page, sizeof entry, &entry);
  if (rc == 0) {
    entry.colours = pdev->usedColors;
    entry.pageColourState = pdev->pageColourState;
    rc = JobData_WriteEntry(jd, page, sizeof entry, &entry);
  }
  const int end = JobData_EndPage(jd);
  pdev->recFlags &= ~(kPageOpen | kKindBits);
  ++pdev->recCount;
  return rc || end ? -1 : 0;
}

int JobOutp_EndDirectory(PDEV* pdev) {
  if (!Context(pdev)) return -1;
  if (!(pdev->recFlags & kDirectoryOpen)) return 0;
  if (pdev->recFlags & kPageOpen) return -1;
  const int rc = JobData_EndDirectory(pdev->jobData);
  pdev->recFlags = 0;
  return rc;
}

int JobOutp_SetPageRecord(PDEV* pdev, WORD page, const void* record, LONG value) {
  if (!Context(pdev) || !record) return -1;
  PAGEENTRY entry{};
  if (JobData_ReadEntry(pdev->jobData, page, sizeof entry, &entry)) return -1;
  std::memcpy(entry.pageRecord, record, sizeof entry.pageRecord);
  entry.value = value;
  return JobData_WriteEntry(pdev->jobData, page, sizeof entry, &entry);
}

int JobOutp_GetPageRecord(PDEV* pdev, WORD page, void* record, LONG* value) {
  if (!Context(pdev) || !record || !value) return -1;
  PAGEENTRY entry{};
  if (JobData_ReadEntry(pdev->jobData, page, sizeof entry, &entry)) return -1;
  std::memcpy(record, entry.pageRecord, sizeof entry.pageRecord);
  *value = entry.value;
  return 0;
}

int JobData_IsOutputOpen(const PDEV* pdev) { return pdev && (pdev->jobState & 0x3) == 0x3; }

int JobData_IsAnnotating(const PDEV* pdev) {
  if (!pdev) return 0;
  return pdev->annotationMode &&
         (pdev->jobOptions.perPageAnnotation || pdev->jobOptions.sheetEndAnnotation);
}

int JobData_MarkCarried(PDEV* newPdev, const PDEV* oldPdev) {
  if (!newPdev || !oldPdev) return -1;
  if ((newPdev->jobState & 0x8000) || (oldPdev->jobState & 0x8000) || (newPdev->jobState & 0x8)) return -1;
  newPdev->jobState |= 0x40;
  return 0;
}

DWORD JobData_ResetPageCounter(PDEV* pdev, DWORD value) {
  if (!pdev) return 0x01010101;
  pdev->pageCounter = value;
  pdev->pageCounterCount = 0;
  return 0;
}

int JobData_CopyTransform(const LAYOUTXFORM* source, LAYOUTXFORM* target) {
  if (!source || !target) return -1;
  *target = *source;
  return 0;
}

int JobData_SetPageColourState(PDEV* pdev, LONG kind) {
  if (!pdev || kind < 0 || kind > 3) return -1;
  pdev->pageColourState = kind;
  return 0;
}
