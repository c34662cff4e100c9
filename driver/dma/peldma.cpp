// The exported functions of the settings access library.
#include "peldma.h"

#include <cstring>
#include <new>
#include <vector>

#include "DmItemTable.h"
#include "DmaItemMap.h"
#include "DmaModel.h"
#include "DmaSecret.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "platform/codepage.h"
#include "platform/export.h"

namespace {

constexpr WORD kByteTextItem = 329;  // a byte field, not a wide text

// Bytes a value of this type takes when it is exchanged. Texts (6) and records (9) count as 8
// because their cell holds a pointer or an offset, not the content. Resolve and dma_SetValue
// refuse a type of width 0.
int TypeWidth(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 6: case 9: return 8;
    case 8: return 1;
    default: return 0;
  }
}

// The table ends at the entry whose rows pointer is null, and both ends of a range belong to it.
// Null means that no block holds the id, which is a different answer from a block without such an
// item.
const DMBLOCKDESC* FindBlock(WORD id) {
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b)
    if (id >= b->first && id <= b->last) return b;
  return nullptr;
}

// The job extension lies directly behind the device mode in one buffer. Null is tested before the
// offset is added, otherwise a missing job block would come out as a small non-null address.
BYTE* BlockBase(WORD kind, void* jobSettings, void* printerData) {
  if (kind == DMBLOCK_PRINTERDATA) return static_cast<BYTE*>(printerData);
  if (!jobSettings) return nullptr;
  return static_cast<BYTE*>(jobSettings) + (kind == DMBLOCK_JOBEXT ? TZ_DEVMODE_BYTES : 0);
}

// A library number down to its row and field, with the common codes.
struct Target {
  WORD id = 0;
  const DMITEMDESC* row = nullptr;
  BYTE* field = nullptr;
};

// unmapped: the code for an unmapped number. 0 when found.
int Resolve(const DMACONTEXT* context, DWORD number, int unmapped, Target* t) {
  if (!DmaMap_ToInternal(number, &t->id)) return unmapped;
  const DMBLOCKDESC* block = FindBlock(t->id);
  if (!block) return DMA_NOBLOCK;
  WORD kind = 0;
  if (TzDM_FindItem(t->id, &t->row, &kind)) return DMA_FAILED;
  BYTE* base = BlockBase(kind, context->jobSettings, context->printerData);
  if (!base || TypeWidth(t->row->type) == 0) return DMA_FAILED;
  t->field = base + t->row->offset;
  return 0;
}

// Every failure gives 0, which is none of the models with the AES form, so DMA_SetStringData then
// falls back to the legacy form.
WORD ModelCode(void* printerData) {
  if (!printerData) return 0;
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(4625, nullptr, printerData, &type, &size, &cell)) return 0;
  return static_cast<WORD>(cell);
}

// Units of a wide text up to its terminator, never past the field.
size_t FieldUnits(const BYTE* field, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    WCHAR c;
    std::memcpy(&c, field + 2 * i, 2);
    if (!c) return i;
  }
  return units;
}

}  // namespace

// Looks up the block and row, lets TzDM_GetItem fill an eight-byte cell and hands on only as many
// bytes as the type it reports is wide. blockKind may be null; it is set as soon as the block is
// known, even when a later step fails. The other outputs are written on success only.
PEL_EXPORT int32_t dma_GetValue(uint16_t id, void* jobSettings, void* printerData, uint16_t* type, uint32_t* size,
                                void* value, uint16_t* blockKind) {
  if (!type || !size || !value) return DMITEM_FAILED;
  const DMBLOCKDESC* block = FindBlock(id);
  if (!block) return DMITEM_NOBLOCK;
  if (blockKind) *blockKind = block->kind;
  const DMITEMDESC* row = nullptr;
  if (TzDM_FindItem(id, &row, nullptr)) return DMITEM_FAILED;
  BYTE cell[8] = {};
  WORD shown = 0;
  INT shownSize = 0;
  if (TzDM_GetItem(id, jobSettings, printerData, &shown, &shownSize, cell)) return DMITEM_FAILED;
  if (row->type == 6 || row->type == 9) {
    // Outside programs get where the field lies, not an address in them.
    const uint64_t offset = row->offset;
    // A text at offset 1208 of its block thus reads as the number 1208; DMA_GetUserSettingInfo
    // adds it to the block address to reach the text.
    std::memcpy(cell, &offset, sizeof offset);
  }
  // Only the value's own width is written: the reported size of a text is
  // its length, not the room the caller gave.
  const int width = TypeWidth(shown);
  std::memset(value, 0, width);
  std::memcpy(value, cell, width);
  *type = shown;
  *size = static_cast<uint32_t>(shownSize);
  return DMITEM_OK;
}

PEL_EXPORT int32_t dma_SetValue(uint16_t id, void* jobSettings, void* printerData, uint16_t type, uint32_t size,
                                const void* value) {
  if (!value) return DMITEM_FAILED;
  const DMBLOCKDESC* block = FindBlock(id);
  if (!block) return DMITEM_NOBLOCK;
  const DMITEMDESC* row = nullptr;
  if (TzDM_FindItem(id, &row, nullptr)) return DMITEM_FAILED;
  if (!BlockBase(block->kind, jobSettings, printerData) || TypeWidth(row->type) == 0) return DMITEM_FAILED;
  // An item can be exchanged in its stored type or in a second, presented one; a presented type of
  // 0 means there is no second.
  if (type != row->type && !(row->presented && type == row->presented)) return DMITEM_BADTYPE;
  if (type != row->type && TypeWidth(row->presented) == 0) return DMITEM_FAILED;
  const WORD rc = TzDM_SetItem(id, jobSettings, printerData, type, static_cast<INT>(size), value);
  // The item is found, so 1 here is a derived code that has no value.
  if (rc == DMITEM_NOBLOCK && (id == 267 || id == 320 || id == 341)) return DMITEM_FAILED;
  return rc;
}

PEL_EXPORT int32_t DMA_GetValue(DMACONTEXT* context, uint32_t number, uint32_t* value) {
  if (!context) return DMA_FAILED;
  Target t;
  if (int rc = Resolve(context, number, DMA_UNMAPPED, &t)) return rc;
  if (t.row->type == 6) return DMA_ISSTRING;
  if (t.row->type == 9) return DMA_ISRECORD;
  if (!value) return DMA_FAILED;
  *value = 0;
  WORD type = 0;
  uint32_t size = 0;
  uint32_t got = 0;
  const int32_t rc = dma_GetValue(t.id, context->jobSettings, context->printerData, &type, &size, &got, nullptr);
  if (rc) return rc == DMITEM_NOBLOCK ? DMA_NOBLOCK : DMA_FAILED;
  *value = DmaMap_ToExchanged(number, got);
  return DMA_OK;
}

PEL_EXPORT int32_t DMA_SetValue(DMACONTEXT* context, uint32_t number, uint32_t value) {
  if (!context) return DMA_FAILED;
  Target t;
  if (int rc = Resolve(context, number, DMA_UNMAPPED, &t)) return rc;
  if (t.row->type == 6) return DMA_ISSTRING;
  if (t.row->type == 9) return DMA_ISRECORD;
  // Converted first, because the model check and the write below both take the stored form.
  const uint32_t stored = DmaMap_ToStored(number, value);
  // A value outside the item's record in the model is refused, unwritten.
  if (DmaModel_CheckSet(context, t.id, stored)) return DMA_FAILED;
  const int32_t rc = dma_SetValue(t.id, context->jobSettings, context->printerData, t.row->type,
                                  static_cast<uint32_t>(TypeWidth(t.row->type)), &stored);
  if (rc == DMITEM_OK) return DMA_OK;
  return rc == DMITEM_NOBLOCK ? DMA_NOBLOCK : DMA_FAILED;
}

// A null buffer with *size 0 asks for the room: the answer is DMA_BUFFERSMALL with *size filled
// in. With a buffer, *size is the room in bytes and must cover the whole field's character count,
// even when the text in it is short.
PEL_EXPORT int32_t DMA_GetStringData(DMACONTEXT* context, uint32_t number, char* buffer, uint32_t* size) {
  if (!context || !size) return DMA_FAILED;
  Target t;
  int rc = Resolve(context, number, DMA_NOBLOCK, &t);
  // An unmapped number and a mapped one whose id lies in no block both arrive here as DMA_NOBLOCK.
  // The second lookup tells them apart: the mapped one becomes DMA_FAILED, the unmapped one keeps
  // DMA_NOBLOCK.
  if (rc == DMA_NOBLOCK && DmaMap_ToInternal(number, nullptr)) rc = DMA_FAILED;
  if (rc) return rc;
  if (t.row->type == 9) return DMA_ISRECORD;
  if (t.row->type != 6) return DMA_UNMAPPED;
  const bool byteField = t.id == kByteTextItem;
  // A wide field of 12 bytes counts as 6, one byte per character; a double-byte text may need more
  // and is caught at the conversion.
  const uint32_t needed = DmaMap_IsSecretNumber(number) ? DMA_SECRET_LENGTH : byteField ? t.row->size : t.row->size / 2;
  if (!buffer) {
    if (*size != 0) return DMA_FAILED;
    *size = needed;
    return DMA_BUFFERSMALL;
  }
  if (DmaMap_IsSecretNumber(number)) return DMA_FAILED;  // write-only
  if (*size < needed) return DMA_BUFFERSMALL;
  if (byteField) {
    std::memcpy(buffer, t.field, t.row->size);
    return DMA_OK;
  }
  // Converted up to the terminator and into the caller's room only: a
  // double-byte code page can need more bytes than the field has characters.
  const size_t units = FieldUnits(t.field, t.row->size / 2);
  std::vector<WCHAR> text(units + 1, 0);
  std::memcpy(text.data(), t.field, units * 2);
  int bytes = 0;
  if (units) {
    const int room = *size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(*size);
    // A room of 0 would only ask for the size.
    bytes = room > 1 ? WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(units), buffer, room - 1,
                                           nullptr, nullptr)
                     : 0;
    // Nothing was converted, so the size is asked for: five two-byte characters do not fit a room
    // of 6, the query gives 10 and *size becomes 11 with the terminator.
    if (bytes <= 0) {
      const int need = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(units), nullptr, 0, nullptr,
                                           nullptr);
      if (need <= 0) return DMA_FAILED;
      *size = static_cast<uint32_t>(need) + 1;
      return DMA_BUFFERSMALL;
    }
  }
  buffer[bytes] = '\0';
  return DMA_OK;
}

// Takes one of three ways: secret, byte text or wide text. Each settles whether the text fits
// before the field is touched, then writes the field to its full width, so no rest of an older,
// longer text stays behind it.
PEL_EXPORT int32_t DMA_SetStringData(DMACONTEXT* context, uint32_t number, const char* text, uint32_t length) {
  if (!context) return DMA_FAILED;
  Target t;
  if (int rc = Resolve(context, number, DMA_UNMAPPED, &t)) return rc;
  if (!text) return DMA_FAILED;
  if (t.row->type == 9) return DMA_ISRECORD;
  if (t.row->type != 6) return DMA_UNMAPPED;
  const DWORD units = t.row->size / 2;
  if (DmaMap_IsSecretNumber(number)) {
    std::vector<WCHAR> field(units, 0);
    const bool aes = DmaSecret_ModelUsesAesForm(ModelCode(context->printerData));
    // The result can be returned as it is, since 1, -6 and -10 are DMA_OK, DMA_TOOLONG and
    // DMA_FAILED.
    const int rc = DmaSecret_Store(text, length, aes, field.data(), units);
    if (rc == 1) std::memcpy(t.field, field.data(), units * 2);
    return rc;
  }
  if (t.id == kByteTextItem) {
    if (t.row->size < length) return DMA_TOOLONG;
    // Up to the caller's terminator, never past the field or the text.
    const size_t n = strnlen(text, t.row->size);
    std::memcpy(t.field, text, n);
    std::memset(t.field + n, 0, t.row->size - n);
    return DMA_OK;
  }
  if (units < length) return DMA_TOOLONG;
  // The -1 makes the conversion run to the text's own terminator, so text must have one here;
  // length served only for the test above. The count includes the terminator: eight letters give 9
  // and do not fit 6 units.
  const int need = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (need <= 0) return DMA_FAILED;
  // A text longer than the length it came with must still fit, terminator
  // included; otherwise the field stays as it was.
  if (static_cast<DWORD>(need) > units) return DMA_TOOLONG;
  std::vector<WCHAR> wide(units, 0);
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), need) != need) return DMA_FAILED;
  std::memcpy(t.field, wide.data(), units * 2);
  return DMA_OK;
}

namespace {

// Ties an item to its place in DMAUSERSETTINGINFO. size is the width of the record's field in
// bytes, terminator included for a text.
struct UserField {
  WORD id;
  size_t offset;
  DWORD size;
  bool text;
};

#define NUM(id, f) {id, offsetof(DMAUSERSETTINGINFO, f), sizeof(DMAUSERSETTINGINFO::f), false}
#define TXT(id, f) {id, offsetof(DMAUSERSETTINGINFO, f), sizeof(DMAUSERSETTINGINFO::f), true}
// Reading order; writing skips the first three.
const UserField kUserFields[] = {
    NUM(5394, item5394), NUM(5403, item5403), NUM(4625, modelCode), TXT(4617, item4617), TXT(4618, item4618),
    NUM(4634, item4634), TXT(4638, item4638), TXT(4650, item4650),  TXT(4636, item4636), TXT(4653, item4653),
    TXT(4655, item4655), NUM(4657, item4657), NUM(4659, item4659),  NUM(4661, item4661), NUM(4663, item4663),
    NUM(4648, item4648), TXT(4664, item4664), TXT(4665, item4665),  TXT(4666, item4666),
};
#undef NUM
#undef TXT
constexpr size_t kUserRecordBytes = sizeof(DMAUSERSETTINGINFO);

}  // namespace

// Fills the record from the printer data and the context's user name. The record is cleared first
// and then filled field by field, so after DMA_FAILED from an item it holds only part of the
// settings.
PEL_EXPORT int32_t DMA_GetUserSettingInfo(DMACONTEXT* context, DMAUSERSETTINGINFO* record, uint32_t* size) {
  if (!context || !size) return DMA_FAILED;
  if (!record) {
    if (*size != 0) return DMA_FAILED;
    *size = kUserRecordBytes;
    return DMA_BUFFERSMALL;
  }
  if (*size < kUserRecordBytes) return DMA_BUFFERSMALL;
  std::memset(record, 0, kUserRecordBytes);
  record->version = 2;
  const size_t nameBytes = strnlen(context->userSettingName, sizeof context->userSettingName);
  std::vector<WCHAR> name(32, 0);
  if (nameBytes) {
    // At most 31 characters and the terminator: the record's text is always ended.
    const int n = MultiByteToWideChar(CP_ACP, 0, context->userSettingName, static_cast<int>(nameBytes), nullptr, 0);
    std::vector<WCHAR> all(n > 0 ? static_cast<size_t>(n) : 1, 0);
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, context->userSettingName, static_cast<int>(nameBytes), all.data(), n);
    for (size_t i = 0; i < 31 && i < static_cast<size_t>(n > 0 ? n : 0); ++i) name[i] = all[i];
  }
  std::memcpy(record->name, name.data(), sizeof record->name);
  BYTE* base = reinterpret_cast<BYTE*>(record);
  for (const UserField& f : kUserFields) {
    uint16_t type = 0;
    uint32_t got = 0;
    BYTE value[8] = {};
    if (dma_GetValue(f.id, nullptr, context->printerData, &type, &got, value, nullptr)) return DMA_FAILED;
    if (!f.text) {
      std::memcpy(base + f.offset, value, f.size < 8 ? f.size : 8);
      continue;
    }
    uint64_t offset = 0;
    std::memcpy(&offset, value, sizeof offset);
    const BYTE* src = static_cast<const BYTE*>(context->printerData) + offset;
    const size_t units = FieldUnits(src, f.size / 2);
    // A text that fills its field without a terminator loses its last unit: of 33 units 32 are
    // copied, and the zero from the clearing above ends it.
    std::memcpy(base + f.offset, src, (units < f.size / 2 ? units : f.size / 2 - 1) * 2);
  }
  return DMA_OK;
}

// Writes the record's items from the fourth table entry on, in table order, and stops at the first
// refusal; what was written before it stays. The version and name in the record are not used.
PEL_EXPORT int32_t DMA_SetUserSettingInfo(DMACONTEXT* context, const DMAUSERSETTINGINFO* record) {
  if (!context || !record) return DMA_FAILED;
  BYTE* copy = new (std::nothrow) BYTE[kUserRecordBytes]();
  if (!copy) return DMA_FAILED;
  std::memcpy(copy, record, kUserRecordBytes);
  int32_t result = DMA_OK;
  for (size_t i = 3; i < std::size(kUserFields); ++i) {
    const UserField& f = kUserFields[i];
    const DMITEMDESC* row = nullptr;
    if (TzDM_FindItem(f.id, &row, nullptr)) {
      result = DMA_FAILED;
      break;
    }
    int32_t rc;
    if (f.text) {
      // A local, always ended copy: the record's field may lack a terminator.
      std::vector<WCHAR> text(f.size / 2 + 1, 0);
      std::memcpy(text.data(), copy + f.offset, f.size);
      const WCHAR* p = text.data();
      // A text's value is a pointer to it, so the address of p is handed over, not p itself.
      rc = dma_SetValue(f.id, nullptr, context->printerData, row->type, f.size, &p);
    } else {
      rc = dma_SetValue(f.id, nullptr, context->printerData, row->type, f.size, copy + f.offset);
    }
    if (rc) {
      // Leaves the loop rather than the function, so that the copy is still freed.
      result = DMA_FAILED;
      break;
    }
  }
  delete[] copy;
  return result;
}

PEL_EXPORT int32_t DMA_GetLogFontData(DMACONTEXT*, uint32_t, void*) { return DMA_NOTSUPPORTED; }
PEL_EXPORT int32_t DMA_SetLogFontData(DMACONTEXT*, uint32_t, const void*) { return DMA_NOTSUPPORTED; }

// No loader calls it here; kept for programs that look it up.
PEL_EXPORT int32_t DllMain(void*, uint32_t, void*) { return 1; }
