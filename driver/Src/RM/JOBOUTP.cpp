#include "JOBOUTP.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "FaxLib.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"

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
  if (DAccess_FindRecord(1, file->main, file->sub, DA_ITEM_VALUEMAP5, &key, sizeof key, &kind, &record) == DF_OK && record) {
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

// The stored bytes of a text item's field.
const BYTE* FieldOf(void* settings, void* printerData, WORD id, size_t* size) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind)) return nullptr;
  uint64_t cell = 0;
  WORD type = 0;
  INT length = 0;
  if (TzDM_GetItem(id, settings, printerData, &type, &length, &cell) || type != 6) return nullptr;
  const BYTE* slot = nullptr;
  std::memcpy(&slot, &cell, sizeof slot);
  *size = row->size;
  return slot;
}

void CopyField(void* settings, void* printerData, WORD id, BYTE* out, size_t room) {
  size_t size = 0;
  if (const BYTE* field = FieldOf(settings, printerData, id, &size)) std::memcpy(out, field, std::min(size, room));
}

WORD Word(void* settings, void* printerData, WORD id) {
  return static_cast<WORD>(CdmDdm_GetItemInt(settings, printerData, id));
}

}  // namespace

int JobOutp_CheckFeed(PDEV* pdev, const JOBFEEDCHECK* r) {
  if (!pdev || !r) return 0;
  int direction = CodeDirection(r->code1, r->paper);
  if (!direction) direction = CodeDirection(r->code2, r->paper);
  if (!direction) direction = DataFileDirection(pdev, r);
  if (!direction) return 0;
  const int turned = r->orientation == 1;
  if (r->layout == 0 && (r->pagesPerSheet == 2 || r->pagesPerSheet == 8)) return direction + turned != 2;
  if (r->layout == 1) return direction != r->expected;
  return direction != 1 + turned;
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

int JobData_ReadFaxJobRecord(PDEV* pdev, FAXJOBRECORD* r) {
  if (!pdev || !r) return -1;
  void* s = &pdev->settings;
  std::memset(r, 0, sizeof *r);
  r->item1804 = Word(s, nullptr, 1804);
  CopyField(s, nullptr, 1805, r->item1805, sizeof r->item1805);
  r->item379 = pdev->outputCount >= 2 ? Word(s, nullptr, 379) : 0;
  CopyField(s, nullptr, 1806, r->item1806, sizeof r->item1806);
  r->item1807 = Word(s, nullptr, 1807);
  r->item1808 = Word(s, nullptr, 1808);
  r->item1809 = Word(s, nullptr, 1809);
  CopyField(s, nullptr, 1820, r->item1820, sizeof r->item1820);
  CopyField(s, nullptr, 1821, r->item1821, sizeof r->item1821);
  CopyField(s, nullptr, 1822, r->item1822, sizeof r->item1822);
  CopyField(s, nullptr, 1823, r->item1823, sizeof r->item1823);
  return 0;
}

int JobData_ReadFaxPrinterRecord(PDEV* pdev, FAXPRINTERRECORD* r) {
  if (!pdev || !r) return -1;
  void* s = &pdev->settings;
  void* pd = pdev->printerData;
  std::memset(r, 0, sizeof *r);
  r->flag4111 = CdmDdm_GetItemInt(s, pd, 4111);
  CopyField(s, pd, 4629, r->item4629, sizeof r->item4629);
  r->item4630 = Word(s, pd, 4630);
  CopyField(s, pd, 4631, r->item4631, sizeof r->item4631);
  r->item4632 = Word(s, pd, 4632);
  return 0;
}

int JobData_ReadFaxPaperRecord(PDEV* pdev, PAGEGEOM* r) {
  if (!pdev || !r) return -1;
  std::memset(r, 0, sizeof *r);
  CDDDFINFO* file = CdddFInf_OpenForPrinter(pdev->printer);
  if (!file) return -1;
  void* paper = nullptr;
  for (WORD position = 1; !paper; ++position) {
    void* record = nullptr;
    if (DAccess_LoadRecordByIndex(1, file->main, file->sub, 10, position, &record) != DF_OK || !record) break;
    if (DAccess_GetPaperId(record) == 9) paper = record;
    else DFree_Paper(record);
  }
  int rc = -1;
  DENT_PAIR first{}, second{};
  const DENT_PAIR* size = paper ? DAccess_GetPaperSize(paper) : nullptr;
  const DENT_PAIR* printable = paper ? DAccess_GetPaperPrintableSize(paper) : nullptr;
  if (size && printable && DAccess_GetPaperMargins(paper, &first, &second) == DF_OK) {
    r->paperId = 9;
    r->paperWidth = size->x;
    r->paperHeight = size->y;
    r->imageableWidth = printable->x;
    r->imageableHeight = printable->y;
    r->leftOffset = static_cast<SHORT>((r->paperWidth - r->imageableWidth + 1) / 2);
    r->topOffset = static_cast<SHORT>((r->paperHeight - r->imageableHeight + 1) / 2);
    r->leftMargin = static_cast<SHORT>(first.x);
    r->rightMargin = static_cast<SHORT>(second.x);
    r->topMargin = static_cast<SHORT>(second.y);
    r->bottomMargin = static_cast<SHORT>(first.y);
    rc = 0;
  }
  if (paper) DFree_Paper(paper);
  CdddFInf_Close(file);
  return rc;
}

int JobData_GetFaxPageRecord(PDEV* pdev, LONG index, void* record) {
  if (!pdev || !record || !pdev->faxLibrary || index < 0 || index > 0xFFFF) return -1;
  // The block was checked when it was read: its size follows its count.
  WORD count = 0;
  std::memcpy(&count, pdev->faxLibrary + 16, sizeof count);
  const DWORD size = FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES * static_cast<DWORD>(count);
  return FaxLib_ComposeDestination(pdev->faxLibrary, size, static_cast<WORD>(index), static_cast<BYTE*>(record)) ? 0
                                                                                                                : -1;
}

int JobData_EndFax(PDEV* pdev) {
  if (!pdev) return -1;
  if (pdev->faxLibrary) psmem_memfree(pdev->faxLibrary, __FILE__, __LINE__);
  pdev->faxLibrary = nullptr;
  return 0;
}

int JobData_ForgetFax(PDEV* pdev) {
  if (!pdev) return -1;
  pdev->faxLibrary = nullptr;
  return 0;
}

int JobData_CopySendItems(void* target, void* source) {
  if (!target || !source) return -1;
  static const WORD kWords[] = {1794, 1796, 1800, 1801, 1802, 1803, 376,  377,  1804, 379,  1807,
                                1808, 1809, 1810, 1811, 1812, 1814, 1815, 380,  381};
  static const WORD kFields[] = {1795, 1797, 1798, 1799, 378, 1805, 1806, 1813, 1816, 1817, 1818};
  static const WORD kTexts[] = {1819, 1820, 1821, 1822, 1823, 374, 375};
  for (WORD id : kWords) {
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    if (TzDM_FindItem(id, &row, &kind)) continue;
    CdmDdm_SetItemTyped(target, nullptr, id, row->presented ? row->presented : row->type,
                        static_cast<uint32_t>(CdmDdm_GetItemInt(source, nullptr, id)));
  }
  for (WORD id : kFields) {
    size_t from = 0, to = 0;
    const BYTE* in = FieldOf(source, nullptr, id, &from);
    BYTE* out = const_cast<BYTE*>(FieldOf(target, nullptr, id, &to));
    if (in && out) std::memmove(out, in, std::min(from, to));
  }
  for (WORD id : kTexts) {
    size_t size = 0;
    const BYTE* in = FieldOf(source, nullptr, id, &size);
    if (!in) continue;
    // The stored text may be unaligned and unterminated: copy it out first.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), in, text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    const WCHAR* cell = text.c_str();
    TzDM_SetItem(id, target, nullptr, 6, static_cast<INT>((text.size() + 1) * 2), &cell);
  }
  return 0;
}
