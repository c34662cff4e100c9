/*
 * Builds the list of choices an item offers, hands out its parts and frees it.
 * CdmDdm_CreateItemChoices asks the item's handler first, turns to the data file's records only
 * when the handler has nothing to offer, and then rewrites the texts of custom papers. Both
 * sources fill zeroed entries with owned copies, so one function can release a finished list as
 * well as one abandoned halfway. The value type tells whether an entry's value is a number or an
 * owned text.
 */
#include "CdmDdmChoice.h"

#include <cstring>
#include <string>

#include "CdmDdmDefaults.h"
#include "DFileRecords.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "platform/wsprintf.h"

namespace {

// Null in gives null out, the same answer as a failed allocation, so callers that need a text pass
// an empty one instead. The terminator is counted in: two characters take 6 bytes.
WCHAR* Copy(const WCHAR* text) {
  if (!text) return nullptr;
  const size_t n = std::char_traits<char16_t>::length(text);
  auto* out = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out) std::memcpy(out, text, (n + 1) * sizeof(WCHAR));
  return out;
}

// The ten custom paper slots: ids 262 to 266 and 287 to 291.
int CustomSlot(uint64_t value) {
  if (value >= 262 && value <= 266) return static_cast<int>(value - 262);
  if (value >= 287 && value <= 291) return static_cast<int>(value - 287 + 5);
  return -1;
}

// Drops the bits above the item's type before ids are compared: for type 2 a cell of 0x10106 gives
// 0x0106, which is 262.
uint64_t Number(WORD type, uint64_t value) {
  switch (type) {
    case 2: case 3: return value & 0xFFFF;
    case 7: case 8: return value & 0xFF;
    default: return value & 0xFFFFFFFF;
  }
}

// The handler's own choices, for items the data file gives no list:
// 1 built, 0 the handler has none (the data file is asked), -1 failure.
// Item 298 needs the stamp list of its page, so only the data file serves it.
int FromHandler(CDDDFINFO* data, const CDMHANDLERENTRY* entry, WORD item, ITEMCHOICES* c) {
  const CDMHANDLER* d = entry->descriptor;
  if (!d || !d->handler || !(d->operations & 0x04) || item == 298) return 0;
  CDMUIARG header{};
  // The header goes in zeroed, so its given count is 0; the handler then declines items 305 and
  // 358, and their choices come from the data file.
  if (d->handler(data, item, 4, &header) != 1) return 0;
  WORD count = 0;
  switch (header.kind) {
    case UI_CHOICES_ONOFF: count = 2; break;
    case UI_CHOICES_LIST: count = header.count; break;
    case UI_CHOICES_SINGLE: count = 1; break;
    case UI_CHOICES_RANGE: case UI_CHOICES_RANGE2: count = 3; break;
    default: return -1;
  }
  if (count == 0) return -1;
  const DMITEMDESC* row = nullptr;
  // Ranges are numbers of the item's own type; lists hand out texts.
  const bool range = header.kind == UI_CHOICES_RANGE || header.kind == UI_CHOICES_RANGE2;
  if (range && TzDM_FindItem(item, &row, nullptr) != DMITEM_OK) return -1;
  c->listType = static_cast<SHORT>(header.kind);
  c->valueType = static_cast<SHORT>(range ? (row->presented ? row->presented : row->type) : 6);
  c->count = count;
  c->entries = static_cast<CHOICEENTRY*>(psmem_memalloc(sizeof(CHOICEENTRY) * count, __FILE__, __LINE__));
  if (!c->entries) return -1;
  // Zeroed before the loop because a failure midway sends the list to CdmDdm_FreeItemChoices,
  // which visits count entries and must find null in those not filled.
  std::memset(c->entries, 0, sizeof(CHOICEENTRY) * count);
  for (WORD i = 0; i < count; ++i) {
    CHOICEENTRY& e = c->entries[i];
    e.text = Copy(u"");
    if (!e.text) return -1;
    if (header.kind == UI_CHOICES_RANGE2 && i == 2) continue;  // the third entry has no value
    CDMUIARG arg{};
    arg.n = i;
    if (d->handler(data, item, 8, &arg) != 1) return -1;
    if (range) {
      e.value = arg.entry;
      continue;
    }
    const WCHAR* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(arg.entry));
    // Value and text get separate copies because CdmDdm_FreeItemChoices frees both; a shared block
    // would be freed twice. Both are stored before the null check, so a copy that did succeed
    // stays reachable.
    WCHAR* copy = Copy(text ? text : u"");
    WCHAR* shown = Copy(text ? text : u"");
    std::memcpy(&e.value, &copy, sizeof copy);
    psmem_memfree(e.text, __FILE__, __LINE__);
    e.text = shown;
    if (!copy || !shown) return -1;
  }
  return 1;
}

}  // namespace

// Returns a list the caller releases with CdmDdm_FreeItemChoices. An item without a handler entry
// gets null even if the data file knows it.
ITEMCHOICES* CdmDdm_CreateItemChoices(HANDLE printer, CDDDFINFO* data, WORD item, HMODULE resources, const void*,
                                      const void*, void* devmode, void* printerData) {
  const CDMHANDLERENTRY* handler = CdmDdm_FindItemHandler(item);
  if (!handler || !data) return nullptr;
  auto* c = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
  if (!c) return nullptr;
  *c = ITEMCHOICES{};
  if (!printer) {
    psmem_memfree(c, __FILE__, __LINE__);
    return nullptr;
  }
  c->itemId = item;
  WORD count = 0, status = 0;
  const WCHAR* name = nullptr;
  DREC_ITEM* record = nullptr;
  BYTE kind = 0;
  const bool inFile = CdddFInf_FindRecord(data, item, &kind, &count, &name, &record, &status) != 0;
  // The caption is the data file's name of the item even when the handler gives the choices.
  c->caption = Copy(inFile && name ? name : u"");
  // A caption that could not be copied counts as a handler failure, which skips both sources and
  // leads to the cleanup at the end.
  const int own = c->caption ? FromHandler(data, handler, item, c) : -1;
  bool ok = own == 1;
  if (own == 0 && inFile && count > 0) {
    // A number or a text the user types is bounded by the item's first two
    // choices (minimum and maximum); other items list their choices.
    const bool range = (kind == UI_CHOICES_RANGE || kind == UI_CHOICES_RANGE2) && count >= 2;
    // A range kind with fewer than two choices has no pair of bounds and becomes a single choice;
    // five choices of another kind become a list.
    c->listType = range ? static_cast<SHORT>(kind) : count == 1 ? UI_CHOICES_SINGLE : UI_CHOICES_LIST;
    c->count = count;
    c->entries = static_cast<CHOICEENTRY*>(psmem_memalloc(sizeof(CHOICEENTRY) * count, __FILE__, __LINE__));
    ok = c->entries != nullptr;
    if (ok) std::memset(c->entries, 0, sizeof(CHOICEENTRY) * count);
    for (INT i = 0; ok && i < c->count; ++i) {
      DREC_CHOICEINFO* info = nullptr;
      // Records count from 1 and entries from 0; once ok turns false the loop ends and the rest
      // stay zeroed.
      ok = CdddFInf_ReadRecord(data, item, static_cast<WORD>(i + 1), &info, &status) != 0;
      const void* value = nullptr;
      const WCHAR* text = nullptr;
      WORD type = 0;
      if (ok) ok = CdddFInf_GetRecordParts(info, &value, &text, &type, nullptr) != 0;
      if (ok) {
        CHOICEENTRY& e = c->entries[i];
        e.text = Copy(text ? text : u"");
        // One type stands for the whole list, so the records of an item are expected to agree on
        // it.
        c->valueType = static_cast<SHORT>(type);
        if (type == 6) {
          WCHAR* copy = Copy(static_cast<const WCHAR*>(value));
          std::memcpy(&e.value, &copy, sizeof copy);
        } else if (value) {
          CdmDdm_LoadValue(type, &e.value, value);
        }
        ok = e.text != nullptr;
      }
      if (info) DFree_ChoiceInfo(info);
    }
  }
  if (record) DFree_Item(record);
  if (ok && (item == 8 || item == 262 || item == 1824 || (item >= 5437 && item <= 5446)))
    ok = CdmDdm_AddCustomSizeTexts(c, resources, devmode, printerData) != 0;
  if (!ok) {
    CdmDdm_FreeItemChoices(c);
    return nullptr;
  }
  return c;
}

// Replaces the text of entries whose value is a custom paper id. Id 264 is slot 2, so its width,
// height and name come from items 5409, 5419 and 5429. Lists of type 6 are left alone with result
// 1, since their values are addresses and not ids.
int CdmDdm_AddCustomSizeTexts(ITEMCHOICES* c, HMODULE resources, void* devmode, void* printerData) {
  if (!c || c->valueType == 6) return c ? 1 : 0;
  WCHAR pattern[64] = {};
  if (LoadStringW(resources, 703, pattern, 64) <= 0) std::memcpy(pattern, u"(%s x %s mm)", sizeof u"(%s x %s mm)");
  int changed = 0;
  for (INT i = 0; i < c->count && changed < 10; ++i) {
    const int slot = CustomSlot(Number(static_cast<WORD>(c->valueType), c->entries[i].value));
    if (slot < 0) continue;
    const INT width = CdmDdm_GetItemInt(devmode, printerData, static_cast<WORD>(5407 + slot));
    const INT height = CdmDdm_GetItemInt(devmode, printerData, static_cast<WORD>(5417 + slot));
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (width < 0 || height < 0 ||
        TzDM_GetItem(static_cast<WORD>(5427 + slot), devmode, printerData, &type, &size, &cell) != DMITEM_OK ||
        type != 6)
      continue;
    const WCHAR* stored = nullptr;
    std::memcpy(&stored, &cell, sizeof stored);
    std::u16string name;
    // size is in bytes, so 30 allows at most 15 characters; a terminator ends the name earlier.
    for (INT k = 0; stored && k < size / 2 && stored[k]; ++k) name.push_back(stored[k]);
    WCHAR w[1024], h[1024], sizeText[1024], text[1024];  // the formatter's unbounded size
    // Whole-number division drops the last digit: 2159 is shown as 215.
    wsprintfW(w, u"%u", static_cast<unsigned>(width / 10));
    wsprintfW(h, u"%u", static_cast<unsigned>(height / 10));
    wsprintfW(sizeText, pattern, w, h);
    wsprintfW(text, u"%s %s", name.c_str(), sizeText);
    // Copied before the old text is freed, so a failed allocation leaves the entry usable.
    WCHAR* copy = Copy(text);
    if (!copy) return 0;
    psmem_memfree(c->entries[i].text, __FILE__, __LINE__);
    c->entries[i].text = copy;
    ++changed;
  }
  return 1;
}

int CdmDdm_FreeItemChoices(ITEMCHOICES* c) {
  if (!c) return 0;
  if (c->caption) psmem_memfree(c->caption, __FILE__, __LINE__);
  for (INT i = 0; c->entries && i < c->count; ++i) {
    CHOICEENTRY& e = c->entries[i];
    if (e.text) psmem_memfree(e.text, __FILE__, __LINE__);
    if (c->valueType == 6 && c->listType != UI_CHOICES_RANGE2) {
      WCHAR* text = nullptr;
      std::memcpy(&text, &e.value, sizeof text);
      if (text) psmem_memfree(text, __FILE__, __LINE__);
    }
  }
  if (c->entries) psmem_memfree(c->entries, __FILE__, __LINE__);
  psmem_memfree(c, __FILE__, __LINE__);
  return 1;
}

SHORT CdmDdm_GetChoiceListType(const ITEMCHOICES* c) { return c ? c->listType : 0; }
int CdmDdm_SetChoiceListType(ITEMCHOICES* c, SHORT type) { return c ? (c->listType = type, 1) : 0; }
// -1 tells a missing list from one with 0 entries.
INT CdmDdm_GetChoiceCount(const ITEMCHOICES* c) { return c ? c->count : -1; }

// With 3 entries n may be 0 to 2. The pointer leads into the list and ends with it.
const CHOICEENTRY* CdmDdm_GetChoiceEntry(const ITEMCHOICES* c, INT n) {
  if (!c || !c->entries || c->count < 0 || n < 0 || n >= c->count) return nullptr;
  return &c->entries[n];
}

const WCHAR* CdmDdm_GetChoiceText(const ITEMCHOICES* c, INT n) {
  const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(c, n);
  return e ? e->text : nullptr;
}

const WCHAR* CdmDdm_GetChoiceCaption(const ITEMCHOICES* c) { return c ? c->caption : nullptr; }

HICON CdmDdm_GetChoiceIcon(const ITEMCHOICES* c, INT n) {
  const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(c, n);
  return e ? e->icon : nullptr;
}

void* CdmDdm_GetChoicePalette(const ITEMCHOICES* c, INT n) {
  const CHOICEENTRY* e = CdmDdm_GetChoiceEntry(c, n);
  return e ? e->palette : nullptr;
}
