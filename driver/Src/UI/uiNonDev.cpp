/*
 * Converts the direct-fax block of the non-device settings to an editable form and back, and
 * passes the job extension through to the NonDev layer. Reading unpacks the block into two texts
 * and a keyed list of separately allocated entries; writing counts the list, packs a new block and
 * hands it on. The form owns its entries until uiNonDev_FreeForm releases them. Its entries
 * pointer must be null or a valid list before a read.
 */
#include "uiNonDev.h"

#include <cstring>
#include <vector>

#include "NonDev.h"
#include "SettingsBlocks.h"
#include "psmem.h"

namespace {
constexpr char16_t kMagic[8] = u"DFAX001";
// Byte offsets in the block: the 16-byte mark, a 2-byte entry count, 41 characters from 18 to 100,
// then 671 characters from 100 to 1442, where the entries begin.
constexpr DWORD kCount = 16, kFirst = 18, kSecond = 100;

// The job extension lies directly behind the device mode in the same settings buffer.
BYTE* JobExtension(void* settings) { return static_cast<BYTE*>(settings) + TZ_DEVMODE_BYTES; }
}  // namespace

int uiNonDev_FromBlock(const BYTE* block, DWORD size, UIDFAXFORM* form) {
  if (!block || !form || size < UI_DFAX_HEADER || std::memcmp(block, kMagic, sizeof kMagic) != 0) return 0;
  WORD count = 0;
  std::memcpy(&count, block + kCount, 2);
  // The count comes from stored data: every entry must lie inside the block.
  if (UI_DFAX_HEADER + UI_DFAX_ENTRY * static_cast<DWORD>(count) > size) return 0;
  // An existing list is kept and added to, so a form read twice holds the entries of both blocks.
  if (!form->entries && !(form->entries = uiCom_CreateList())) return 0;
  std::memcpy(form->first, block + kFirst, sizeof form->first);
  std::memcpy(form->second, block + kSecond, sizeof form->second);
  // The stored texts may lack a terminator, so the last character of each is forced to zero.
  form->first[40] = 0;
  form->second[670] = 0;
  for (WORD i = 0; i < count; ++i) {
    void* entry = psmem_memalloc(UI_DFAX_ENTRY, __FILE__, __LINE__);
    if (!entry) return 0;
    std::memcpy(entry, block + UI_DFAX_HEADER + UI_DFAX_ENTRY * i, UI_DFAX_ENTRY);
    // On failure this entry is not yet in the list and is freed here; those added earlier stay in
    // the form for uiNonDev_FreeForm.
    if (!uiCom_AddKeyedNode(form->entries, 0, UI_ANY_SUBKEY, entry)) {
      psmem_memfree(entry, __FILE__, __LINE__);
      return 0;
    }
  }
  return 1;
}

int uiNonDev_ToBlock(WORD count, const UIDFAXFORM* form, BYTE* block) {
  if (!form || !block) return 0;
  std::vector<void*> entries;
  UIKEYEDNODE* next = nullptr;
  for (void* d = uiCom_FirstNodeData(form->entries, &next); d && entries.size() < count;
       d = uiCom_NextNodeData(next, &next))
    entries.push_back(d);
  // Fewer entries than promised fails before the block is touched. With more, the newest `count`
  // are written.
  if (entries.size() < count) return 0;
  std::memset(block, 0, UI_DFAX_HEADER + UI_DFAX_ENTRY * static_cast<size_t>(count));
  std::memcpy(block, kMagic, sizeof kMagic);
  std::memcpy(block + kCount, &count, 2);
  std::memcpy(block + kFirst, form->first, sizeof form->first);
  std::memcpy(block + kSecond, form->second, sizeof form->second);
  // The list holds the newest first: the block keeps the order they were read in.
  for (size_t i = 0; i < entries.size(); ++i)
    std::memcpy(block + UI_DFAX_HEADER + UI_DFAX_ENTRY * i, entries[entries.size() - 1 - i], UI_DFAX_ENTRY);
  return 1;
}

void uiNonDev_FreeForm(UIDFAXFORM* form) {
  if (!form || !form->entries) return;
  UIKEYEDNODE* next = nullptr;
  // The entries go first, because they are reachable only through the list's nodes.
  for (void* d = uiCom_FirstNodeData(form->entries, &next); d; d = uiCom_NextNodeData(next, &next))
    psmem_memfree(d, __FILE__, __LINE__);
  uiCom_FreeList(&form->entries);
}

int uiNonDev_ReadSettings(HANDLE printer, const WCHAR* path, int mode, UIDFAXFORM* form, void* settings) {
  if ((!printer && !path) || !settings) return 0;
  BYTE* dfax = nullptr;
  int ok = NonDev_ReadSettings(printer, path, mode, form ? &dfax : nullptr, JobExtension(settings));
  // With no direct-fax block the read can still succeed, and the form is left as it was.
  if (ok && form && dfax) {
    WORD count = 0;
    std::memcpy(&count, dfax + kCount, 2);
    ok = uiNonDev_FromBlock(dfax, UI_DFAX_HEADER + UI_DFAX_ENTRY * count, form);
  }
  if (dfax) psmem_memfree(dfax, __FILE__, __LINE__);
  return ok;
}

int uiNonDev_WriteSettings(HANDLE printer, const WCHAR* path, int mode, UIDFAXFORM* form, void* settings) {
  if ((!printer && !path) || !settings) return 0;
  // Without a form only the job extension is passed on, with a null block of size 0.
  if (!form) return NonDev_WriteSettings(printer, path, mode, nullptr, 0, JobExtension(settings));
  const INT n = uiCom_GetListCount(form->entries);
  const WORD count = static_cast<WORD>(n > 0 ? n : 0);
  std::vector<BYTE> block(UI_DFAX_HEADER + UI_DFAX_ENTRY * static_cast<size_t>(count));
  if (!uiNonDev_ToBlock(count, form, block.data())) return 0;
  return NonDev_WriteSettings(printer, path, mode, block.data(), static_cast<DWORD>(block.size()),
                              JobExtension(settings));
}
