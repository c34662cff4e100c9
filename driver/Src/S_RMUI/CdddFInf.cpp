/*
 * Opens a printer's data file as a main and a sub reader and answers questions about items,
 * choices, papers and model-wide table values. The item lookups go from an item number to its
 * record of kind 3 or 4, from there to a choice, and through the choice's link to a further record
 * such as a paper. Intermediate records are released on the way, so a caller owns only what it is
 * handed. Internally results stay DF_ codes and are converted as they are stored in the status
 * cell. Handles from the two open functions end with CdddFInf_Close, those from
 * CdddFInf_FromReaders with CdddFInf_Free.
 */
#include "CdddFInf.h"

#include <cstring>
#include <string_view>

#include "TzRegdat.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

void* Alloc(size_t n) { return psmem_memalloc(n, __FILE__, __LINE__); }
void Free(void* p) {
  if (p) psmem_memfree(p, __FILE__, __LINE__);
}

// Folds the DF_ codes into the four caller codes; DF_BAD and whatever else is not listed becomes
// 1.
WORD Status(WORD rc) { return rc == DF_OK ? 0 : rc == DF_NOTFOUND ? 2 : rc == DF_NOMEM ? 3 : 1; }
// Takes a DF_ code, not a converted status, which would be mapped a second time. A null status
// means the caller does not want the reason.
void Set(WORD* status, WORD rc) {
  if (status) *status = Status(rc);
}

// Null stays null, so a null result can mean either no text or a failed allocation; callers that
// must tell them apart test the source first.
WCHAR* Copy(const WCHAR* t) { return t ? DFile_NewText(t, std::char_traits<char16_t>::length(t), nullptr) : nullptr; }

CDDDFINFO* NewHandle() {
  auto* h = static_cast<CDDDFINFO*>(Alloc(sizeof(CDDDFINFO)));
  if (!h) return nullptr;
  h->main = static_cast<DFILEREADER*>(Alloc(sizeof(DFILEREADER)));
  h->sub = static_cast<DFILEREADER*>(Alloc(sizeof(DFILEREADER)));
  // Free skips null, so one branch covers the failure of either allocation.
  if (!h->main || !h->sub) {
    Free(h->main);
    Free(h->sub);
    Free(h);
    return nullptr;
  }
  return h;
}

// Tests the main reader's image only; the state of the sub reader is not part of the condition.
bool Usable(CDDDFINFO* h) { return h && h->main && h->main->image; }

// The paper record linked from a choice (a kind-13/14 record).
WORD LinkedPaper(CDDDFINFO* h, void* choice, void** paper) {
  WORD kind = 0;
  const WORD rc = DAccess_LoadLinkedRecord(0, h->main, h->sub, static_cast<DREC_CHOICE*>(choice), &kind, paper);
  // A link may lead to a record that is not a paper. It is released here because the caller casts
  // the result to DREC_PAPER without looking at the kind.
  if (rc == DF_OK && kind != 10) {
    DFree_ByKind(*paper, -1);
    *paper = nullptr;
    return DF_BAD;
  }
  return rc;
}

// The record linked from the item's default choice.
WORD DefaultLinked(CDDDFINFO* h, WORD item, void** linked) {
  *linked = nullptr;
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  if (k != 3 && k != 4) return DF_BAD;
  void* rec = nullptr;
  WORD rc = DFile_LoadRecord(1, h->main, h->sub, k, id, 0, &rec);
  if (rc != DF_OK) return rc;
  void* choice = nullptr;
  WORD kind = 0;
  rc = DAccess_LoadChoice(0, 1, h->main, h->sub, static_cast<DREC_ITEM*>(rec), 0, &kind, &choice);
  // The item record is needed only to find the choice, and the choice only to follow its link.
  // Each is released before the result is tested, so the error returns leak nothing.
  DFree_Item(rec);
  if (rc != DF_OK) return rc;
  rc = DAccess_LoadLinkedRecord(0, h->main, h->sub, static_cast<DREC_CHOICE*>(choice), &kind, linked);
  DFree_Choice(choice);
  return rc;
}

}  // namespace

CDDDFINFO* CdddFInf_OpenPath(const WCHAR* path, WORD* status) {
  CDDDFINFO* h = NewHandle();
  if (!h) {
    Set(status, DF_NOMEM);
    return nullptr;
  }
  h->ownsReaders = TRUE;
  const WORD rc = DAccess_OpenDataFile(path, h->main, h->sub);
  Set(status, rc);
  if (rc != DF_OK) {
    Free(h->main);
    Free(h->sub);
    Free(h);
    return nullptr;
  }
  return h;
}

CDDDFINFO* CdddFInf_OpenForPrinter(HANDLE printer) {
  auto* info = static_cast<DRIVER_INFO_2W*>(tzRegdat_GetDriverInfo(printer, 2));
  if (!info) return nullptr;
  // A missing or empty file name gives null without an open attempt. The path lies in the info
  // buffer, so the buffer is freed only after the open.
  CDDDFINFO* h = info->pDataFile && *info->pDataFile ? CdddFInf_OpenPath(info->pDataFile, nullptr) : nullptr;
  tzRegdat_FreeBuffer(info);
  return h;
}

int CdddFInf_Close(CDDDFINFO* handle) {
  if (!handle) return 0;
  const WORD rc = DAccess_CloseReaders(handle->main, handle->sub);
  Free(handle->main);
  Free(handle->sub);
  Free(handle);
  // The blocks are gone whatever the result, so the handle must not be used again even after a 0.
  return rc == DF_BAD ? 0 : 1;
}

// The readers are copied by value into new blocks, so the handle shares the image of the caller's
// readers instead of opening the file again.
CDDDFINFO* CdddFInf_FromReaders(const DFILEREADER* main, const DFILEREADER* sub) {
  if (!main) return nullptr;
  CDDDFINFO* h = NewHandle();
  if (!h) return nullptr;
  *h->main = *main;
  if (sub) *h->sub = *sub;
  h->ownsReaders = FALSE;
  return h;
}

// Releases just the handle and its reader blocks and leaves the readers unclosed, as the image
// belongs to whoever opened it.
void CdddFInf_Free(CDDDFINFO* handle) {
  if (!handle) return;
  Free(handle->main);
  Free(handle->sub);
  Free(handle);
}

int CdddFInf_GetItemDefault(CDDDFINFO* handle, WORD item, void* valueCell, WORD* type, WORD* status) {
  if (!Usable(handle) || !valueCell || !type) {
    Set(status, DF_BAD);
    return 0;
  }
  void* value = nullptr;
  WORD size = 0;
  const WORD rc = DAccess_GetItemDefault(handle->main, handle->sub, item, &value, type, &size);
  Set(status, rc);
  if (rc != DF_OK) return 0;
  if (!value) {
    Set(status, DF_BAD);
    return 0;
  }
  // For type 6 the cell receives the pointer itself, so it must be large enough for one, and the
  // text passes to the caller, who releases it with CdddFInf_FreeDefaultValue.
  if (*type == 6) {
    std::memcpy(valueCell, &value, sizeof value);
    return 1;
  }
  // Other values are copied into a cleared four-byte cell and their block is freed here. A
  // two-byte value fills the first two bytes and leaves the other two zero; a longer one is cut to
  // four.
  std::memset(valueCell, 0, 4);
  std::memcpy(valueCell, value, size < 4 ? size : 4);
  Free(value);
  return 1;
}

void CdddFInf_FreeDefaultValue(void* value, WORD type) {
  if (type == 6) Free(value);
}

// Loads the matching choice only to see whether it exists. A read error answers 0 just as a
// missing choice does.
int CdddFInf_HasChoice(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize) {
  if (!Usable(handle) || !value) return 0;
  void* rec = nullptr;
  WORD kind = 0;
  if (DAccess_FindRecord(0, handle->main, handle->sub, item, value, valueSize, &kind, &rec) != DF_OK) return 0;
  DFree_ByKind(rec, -1);
  return 1;
}

WCHAR* CdddFInf_GetModelName(CDDDFINFO* handle, WORD* status) {
  if (!Usable(handle)) {
    Set(status, DF_BAD);
    return nullptr;
  }
  DREC_HEADER* h = nullptr;
  WORD rc = DAccess_ReadHeader(handle->main, &h);
  WCHAR* name = nullptr;
  if (rc == DF_OK) {
    // The name is copied because the header record that holds it is freed right after.
    name = Copy(h->model);
    if (!name) rc = DF_NOMEM;
    DFree_Header(h);
  }
  Set(status, rc);
  return name;
}

WCHAR* CdddFInf_GetDefaultChoiceName(CDDDFINFO* handle, WORD item, WORD* status) {
  if (!Usable(handle)) {
    Set(status, DF_BAD);
    return nullptr;
  }
  void* linked = nullptr;
  WORD rc = DefaultLinked(handle, item, &linked);
  WCHAR* name = nullptr;
  if (rc == DF_OK) {
    const WCHAR* t = DAccess_GetRecordText(linked);
    name = t ? Copy(t) : nullptr;
    // A linked record without a text reports 1, a failed copy 3.
    if (!name) rc = t ? DF_NOMEM : DF_BAD;
    DFree_ByKind(linked, -1);
  }
  Set(status, rc);
  return name;
}

int CdddFInf_GetDefaultPaperSize(CDDDFINFO* handle, WORD item, WORD* width, WORD* length, WORD* status) {
  if (!Usable(handle)) {
    Set(status, DF_BAD);
    return 0;
  }
  void* linked = nullptr;
  WORD rc = DefaultLinked(handle, item, &linked);
  if (rc == DF_OK) {
    const DENT_PAIR* a1 = DAccess_GetPaperSize(linked);
    if (a1) {
      if (width) *width = a1->x;
      if (length) *length = a1->y;
    } else {
      // The default choice may link to a record that has no paper size; that counts as a failure
      // and leaves width and length untouched.
      rc = DF_BAD;
    }
    DFree_ByKind(linked, -1);
  }
  Set(status, rc);
  return rc == DF_OK ? 1 : 0;
}

void* CdddFInf_GetChoiceLink(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize, WORD* kind,
                             WORD* status) {
  if (!Usable(handle) || !value) {
    Set(status, DF_BAD);
    return nullptr;
  }
  void* choice = nullptr;
  WORD k = 0;
  WORD rc = DAccess_FindRecord(0, handle->main, handle->sub, item, value, valueSize, &k, &choice);
  void* linked = nullptr;
  if (rc == DF_OK) {
    // Only records of kind 13 or 14 are choices that carry a link; the cast to DREC_CHOICE relies
    // on this test. The linked record goes to the caller, with its kind in the kind cell.
    rc = k == 13 || k == 14 ? DAccess_LoadLinkedRecord(0, handle->main, handle->sub,
                                                       static_cast<DREC_CHOICE*>(choice), kind, &linked)
                            : DF_BAD;
    DFree_ByKind(choice, -1);
  }
  Set(status, rc);
  return linked;
}

int CdddFInf_GetPaperSizes(CDDDFINFO* handle, WORD item, const void* value, size_t valueSize, WORD* a1w,
                           WORD* a1l, WORD* a2w, WORD* a2l, WORD* status) {
  WORD kind = 0;
  // On failure this call has already set the status.
  void* paper = CdddFInf_GetChoiceLink(handle, item, value, valueSize, &kind, status);
  if (!paper) return 0;
  const DENT_PAIR* a1 = DAccess_GetPaperSize(paper);
  const DENT_PAIR* a2 = DAccess_GetPaperMaxSize(paper);
  if (!a1 || !a2) {
    DFree_ByKind(paper, -1);
    // Replaces the success stored by CdddFInf_GetChoiceLink, since the linked record lacks one of
    // the two sizes.
    Set(status, DF_BAD);
    return 0;
  }
  if (a1w) *a1w = a1->x;
  if (a1l) *a1l = a1->y;
  if (a2w) *a2w = a2->x;
  if (a2l) *a2l = a2->y;
  DFree_ByKind(paper, -1);
  return 1;
}

int CdddFInf_FindPaper(CDDDFINFO* handle, WORD item, int way, const TZPAPERREQUEST* request, TZPAPERINFO* result,
                       WORD* status) {
  if (!Usable(handle) || !request || !result || way < 1 || way > 3 || (way == 3 && !request->name)) {
    Set(status, DF_BAD);
    return 0;
  }
  *result = TZPAPERINFO{};
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  void* rec = nullptr;
  WORD rc = k == 3 || k == 4 ? DFile_LoadRecord(1, handle->main, handle->sub, k, id, 0, &rec) : DF_BAD;
  if (rc != DF_OK) {
    Set(status, rc);
    return 0;
  }
  auto* it = static_cast<DREC_ITEM*>(rec);
  // Choices are numbered from 1, and the first match wins. A choice that cannot be loaded ends the
  // search, while one whose link fails is passed over.
  for (WORD n = 1; n <= it->choices.count; ++n) {
    void* choice = nullptr;
    WORD ck = 0;
    rc = DAccess_LoadChoice(0, 0, handle->main, handle->sub, it, n, &ck, &choice);
    if (rc != DF_OK) break;
    void* paper = nullptr;
    rc = LinkedPaper(handle, choice, &paper);
    DFree_Choice(choice);
    if (rc != DF_OK) continue;  // a choice without a paper is no match
    const auto* p = static_cast<DREC_PAPER*>(paper);
    bool match = false;
    // Sizes must agree exactly and in the same order: a request for 2100 by 2970 does not match a
    // paper of 2970 by 2100. Names are compared whole and with case.
    if (way == 1) match = p->paperId == request->number;
    else if (way == 2) match = p->a1.x == request->width && p->a1.y == request->length;
    else match = p->name && std::u16string_view(p->name) == std::u16string_view(request->name);
    if (match) {
      result->paperId = p->paperId;
      result->width = p->a1.x;
      result->length = p->a1.y;
      result->name = Copy(p->name);
      DFree_Paper(paper);
      DFree_Item(rec);
      Set(status, DF_OK);
      return 1;
    }
    DFree_Paper(paper);
  }
  DFree_Item(rec);
  // Here rc is left from the last choice tried. Success, a missing link or a bad one all mean that
  // nothing matched, giving status 2; another code, such as DF_NOMEM, is reported as it is.
  Set(status, rc == DF_OK || rc == DF_NOTFOUND || rc == DF_BAD ? DF_NOTFOUND : rc);
  return 0;
}

void CdddFInf_FreePaperInfo(TZPAPERINFO* result) {
  if (!result) return;
  Free(result->name);
  result->name = nullptr;
}

int CdddFInf_FindRecord(CDDDFINFO* handle, WORD item, BYTE* attribute, WORD* choiceCount, const WCHAR** name,
                        DREC_ITEM** record, WORD* status) {
  if (!Usable(handle)) {
    Set(status, DF_BAD);
    return 0;
  }
  WORD k = 0, id = 0;
  DAccess_MapItemToRecord(item, 0, &k, &id);
  void* rec = nullptr;
  const WORD rc = k == 3 || k == 4 ? DFile_LoadRecord(1, handle->main, handle->sub, k, id, 0, &rec) : DF_BAD;
  Set(status, rc);
  if (rc != DF_OK) return 0;
  auto* it = static_cast<DREC_ITEM*>(rec);
  if (attribute) *attribute = it->attribute;
  if (choiceCount) *choiceCount = it->choices.count;
  if (name) *name = it->name;
  // With a record cell the item record passes to the caller, who frees it; otherwise it ends here.
  if (record) *record = it;
  else DFree_Item(it);
  return 1;
}

int CdddFInf_ReadRecord(CDDDFINFO* handle, WORD item, WORD n, DREC_CHOICEINFO** record, WORD* status) {
  if (!Usable(handle) || !record) {
    Set(status, DF_BAD);
    return 0;
  }
  const WORD rc = DAccess_ReadChoiceInfo(handle->main, handle->sub, item, n, record);
  Set(status, rc);
  return rc == DF_OK ? 1 : 0;
}

// Hands out the record's own pointers without copying, so they last only as long as the record.
int CdddFInf_GetRecordParts(const DREC_CHOICEINFO* record, const void** value, const WCHAR** name, WORD* type,
                            const DENT_BLOCK** block) {
  if (!record) return 0;
  if (value) *value = record->value;
  if (name) *name = record->name;
  if (type) *type = record->valueType;
  if (block) *block = record->block;
  return 1;
}

int CdddFInf_GetModeByte(CDDDFINFO* handle) {
  BYTE b = 0;
  // The byte is returned as 0 to 255, which keeps a stored 0 apart from the -1 for failure.
  if (!Usable(handle) || DAccess_ReadTableElement(handle->main, 7, 1, 0, &b) != DF_OK) return -1;
  return b;
}

WORD CdddFInf_GetCopyLimit(CDDDFINFO* handle) {
  // An unusable handle gives 0, which the copies check in CdmDdmCheck.cpp takes as no limit.
  return Usable(handle) ? static_cast<WORD>(DAccess_GetTableValue(handle->main, 4, 2, 0)) : 0;
}

int CdddFInf_FreeRecord(void* record) {
  // Works on a local pointer, so the caller's variable keeps its old value; CdddFInf_ReleaseRecord
  // passes the caller's own cell instead.
  void* r = record;
  return DAccess_FreeRecord(&r, -1) == DF_OK ? 1 : 0;
}

int CdddFInf_ReleaseRecord(void** record) { return DAccess_FreeRecord(record, -1) == DF_OK ? 1 : 0; }

int CdddFInf_GetColorKind(CDDDFINFO* handle) {
  if (!handle || !handle->main) return -1;
  const DWORD kind = DAccess_GetTableValue(handle->main, 5, 1, 0);
  // A stored 0 gives the same answer as a missing reader, so callers cannot tell the two apart.
  return kind == 0 ? -1 : kind == 2 ? 2 : 1;
}

WORD CdddFInf_GetColorKindWord(CDDDFINFO* handle) { return static_cast<WORD>(CdddFInf_GetColorKind(handle)); }
