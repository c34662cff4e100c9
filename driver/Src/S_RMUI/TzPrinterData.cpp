/*
 * Loads and saves a printer's settings block and its font substitution table, both held as chunked
 * printer values. Loading lays the user's own settings over the stored block, converts a block of
 * another driver version and otherwise builds defaults from the model data. Saving does the
 * opposite, keeping the caller's user settings out of the stored block. The font functions share
 * one format: pairs of face and device font texts, ended by an empty text.
 */
#include "TzPrinterData.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "DMUplift.h"
#include "DMlib.h"
#include "PrnId.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzRegdat.h"
#include "psmem.h"
#include "platform/winerror.h"

namespace {

// The item is received in a 64-bit variable and cut to 16 bits; when it cannot be read, out keeps
// its value.
bool Word(void* pd, WORD id, WORD* out) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, nullptr, pd, &type, &size, &v) != DMITEM_OK) return false;
  *out = static_cast<WORD>(v);
  return true;
}

bool MergeUser(HANDLE printer, void* pd) {
  USERSETTINGINFO r{};
  return CrUsrReg_GetUserSettingInfo(printer, &r) && CrUsrReg_ApplyUserSettingInfo(pd, &r);
}

int Defaults(CDDDFINFO* data, void* out) {
  // The builder also fills a job settings block, which is not wanted here and is dropped.
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES);
  return CdmDdm_BuildDefaults(data, job.data(), out, u"DummyName") ? 1 : 0;
}

}  // namespace

int TzPD_GetPrinterData(HANDLE printer, void* out, CDDDFINFO* data) {
  if (!out || !data) return 0;
  std::vector<BYTE> stored(TZ_PRINTERDATA_BYTES, 0);
  // The reader fills the vector's own storage, so there is nothing to free on the way out.
  void* buffer = stored.data();
  DWORD size = TZ_PRINTERDATA_BYTES;  // a larger stored value is refused
  WORD format = 0, driver = 0;
  bool usable = printer && tzRegdat_ReadChunkedValue(printer, &size, 2, &buffer, 1) && Word(buffer, 5403, &format);
  if (usable) {
    // Blocks below format 0x4005 can be the source of the user settings. If the printer id is
    // readable and the user already has settings, those are merged in; otherwise they are taken
    // from the block and saved for the user. That saving may fail without making the block
    // unusable, while a failed merge leads to the defaults.
    if (format < 0x4005) {
      BYTE id[16];
      if (PRNID_Read(printer, id) && CrUsrReg_HasUserSettings(printer)) {
        usable = MergeUser(printer, buffer);
      } else {
        USERSETTINGINFO r{};
        if (CrUsrReg_BuildUserSettingInfo(printer, buffer, &r)) CrUsrReg_SaveUserSettingInfo(printer, &r, 0);
      }
    } else {
      usable = MergeUser(printer, buffer);
    }
  }
  if (usable && Word(buffer, 5394, &driver)) {
    // A block of driver version 7169 already has the wanted layout and is copied whole; others go
    // through the conversion.
    if (driver == 7169) {
      std::memcpy(out, buffer, TZ_PRINTERDATA_BYTES);
      return 1;
    }
    // The new-format path falls back to the defaults as well when this fails.
    if (DMUplift_ConvertPrinterData(buffer, out, data) >= 0) return 1;
  }
  return Defaults(data, out);
}

// On success the caller gets the printer info with pDevMode pointing to its own devmode buffer, so
// that buffer must outlive the info, which is released with tzRegdat_FreeBuffer. On failure the
// info is already freed and null is returned.
PRINTER_INFO_2W* MakeEnv_GetPrinterDefaultDevmode(HANDLE printer, CDDDFINFO* data, void* devmode, DWORD* size,
                                                  BOOL* converted) {
  if (!printer || !data || !devmode || !size || !converted) return nullptr;
  *converted = FALSE;
  auto* info = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(printer, 2));
  if (!info) return nullptr;
  auto* dm = reinterpret_cast<BYTE*>(info->pDevMode);
  WORD version = 0, dmSize = 0, dmExtra = 0;
  if (dm) {
    // Offsets 66, 68 and 70 are dmDriverVersion, dmSize and dmDriverExtra of a DEVMODEW.
    std::memcpy(&version, dm + 66, 2);
    std::memcpy(&dmSize, dm + 68, 2);
    std::memcpy(&dmExtra, dm + 70, 2);
  }
  if (dm && version == 7169) {
    // As many bytes as both sides hold.
    std::memcpy(devmode, dm, std::min<size_t>(*size, static_cast<size_t>(dmSize) + dmExtra));
    *converted = TRUE;
  } else if (dm) {
    const int rc = DMlib_ConvertDevMode(info->pPrinterName, dm, devmode, size, DMLIB_CONVERT);
    *converted = rc >= 1 && rc <= 3;
  }
  if (!*converted) {
    tzRegdat_FreeBuffer(info);
    return nullptr;
  }
  info->pDevMode = static_cast<DEVMODEW*>(devmode);
  return info;
}

// Each face of a font record is written with the record's name behind it: faces A and B of font X
// give the texts A, X, B, X and the empty text.
WCHAR* tzRegdat_BuildFontSubTable(CDDDFINFO* data) {
  if (!data) return nullptr;
  size_t capacity = 1279, used = 0;
  auto* table = static_cast<BYTE*>(psmem_memalloc(capacity, __FILE__, __LINE__));
  if (!table) return nullptr;
  for (WORD p = 1;; ++p) {
    void* rec = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(1, data->main, data->sub, 11, p, &rec);
    // Running out of records is the normal end. Another error, or a font without a name, discards
    // the whole table rather than returning part of it.
    if (rc == DF_NOTFOUND) break;
    const auto* font = static_cast<const DREC_FONT*>(rec);
    if (rc != DF_OK || !font->name) {
      DFree_ByKind(rec, -1);
      psmem_memfree(table, __FILE__, __LINE__);
      return nullptr;
    }
    const size_t nameBytes = (std::char_traits<char16_t>::length(font->name) + 1) * 2;
    for (WORD i = 0; i < font->count1; ++i) {
      const size_t faceBytes = (std::char_traits<char16_t>::length(font->texts1[i]) + 1) * 2;
      // Keeps room for the ending empty text after each pair. With 1270 bytes used, a pair of 8
      // needs 1270 + 8 + 2 = 1280, more than 1277, so the block grows from 1279 to 2559. It is a
      // loop because one pair can be longer than a single step.
      while (used + faceBytes + nameBytes + 2 > capacity - 2) {
        auto* grown = static_cast<BYTE*>(psmem_memalloc(capacity + 1280, __FILE__, __LINE__));
        if (!grown) {
          DFree_ByKind(rec, -1);
          psmem_memfree(table, __FILE__, __LINE__);
          return nullptr;
        }
        std::memcpy(grown, table, used);
        psmem_memfree(table, __FILE__, __LINE__);
        table = grown;
        capacity += 1280;
      }
      std::memcpy(table + used, font->texts1[i], faceBytes);
      used += faceBytes;
      std::memcpy(table + used, font->name, nameBytes);
      used += nameBytes;
    }
    DFree_ByKind(rec, -1);
  }
  return reinterpret_cast<WCHAR*>(table);  // zeroed: the empty text follows
}

WCHAR* tzRegdat_GetFontSubTable(HANDLE printer) {
  DWORD size = 0;
  void* stored = nullptr;
  // With size 0 and a null buffer the reader allocates the block itself, so it is freed here in
  // both branches.
  if (tzRegdat_ReadChunkedValue(printer, &size, 0, &stored, 0) && size >= 2) {
    // A copy with room for the ending texts, whatever the stored bytes end
    // with: an odd last byte is half a character, so whole characters follow.
    auto* table = static_cast<BYTE*>(psmem_memalloc((size + 1) / 2 * 2 + 6, __FILE__, __LINE__));
    // The bytes behind the copy stay zero: a stored size of 5 gets a block of 12, enough to end a
    // text cut in the middle and the table after it.
    if (table) std::memcpy(table, stored, size);
    psmem_memfree(stored, __FILE__, __LINE__);
    // A table that starts with the empty text has no pairs and is rebuilt from the model data.
    if (table && reinterpret_cast<WCHAR*>(table)[0]) return reinterpret_cast<WCHAR*>(table);
    if (table) psmem_memfree(table, __FILE__, __LINE__);
  } else if (stored) {
    psmem_memfree(stored, __FILE__, __LINE__);
  }
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return nullptr;
  WCHAR* table = tzRegdat_BuildFontSubTable(data);
  CdddFInf_Close(data);
  return table;
}

// Steps through the table pair by pair and compares the whole face name, case included; the first
// match wins. The result points into the table and is valid only as long as the table is.
const WCHAR* tzRegdat_FindFontSub(const WCHAR* table, const WCHAR* face) {
  if (!table || !face) return nullptr;
  for (const WCHAR* p = table; *p;) {
    const std::u16string_view name(p);
    const WCHAR* device = p + name.size() + 1;
    if (name == std::u16string_view(face)) return device;
    p = device + std::char_traits<char16_t>::length(device) + 1;
  }
  return nullptr;
}

int TzPD_SavePrinterData(HANDLE printer, void* printerData, int mayChange) {
  if (!mayChange || !printer || !printerData) return 0;
  USERSETTINGINFO caller{}, stored{};
  // The caller's user settings are set aside first, then the stored ones are put into the block,
  // so that what is written for the printer does not carry the caller's unsaved choices.
  if (!CrUsrReg_BuildUserSettingInfo(printer, printerData, &caller) || !CrUsrReg_GetUserSettingInfo(printer, &stored) ||
      !CrUsrReg_ApplyUserSettingInfo(printerData, &stored))
    return 0;
  const int written = tzRegdat_WriteChunkedValue(printer, printerData, TZ_PRINTERDATA_BYTES, 2);
  // Gives the caller its own settings back, whether or not the write succeeded.
  CrUsrReg_ApplyUserSettingInfo(printerData, &caller);
  return written;
}

int tzRegdat_EnsureFontSubTable(HANDLE printer, int kind, CDDDFINFO* data) {
  if (!printer || kind != 0) return 0;
  DWORD type = 0, total = 0, needed = 0;
  // A nonzero stored size means that a table exists already; it is kept without being compared
  // with the model data.
  if (GetPrinterDataW(printer, u"FontSubTableSize", &type, reinterpret_cast<LPBYTE>(&total), 4, &needed) ==
          ERROR_SUCCESS &&
      total != 0)
    return 1;
  WCHAR* table = tzRegdat_BuildFontSubTable(data);
  if (!table) return 0;
  // Every pair's two texts with their terminators, and the empty text.
  const WCHAR* p = table;
  while (*p) p += std::char_traits<char16_t>::length(p) + 1;
  // p stands on the empty text, and the 1 adds its terminator: the texts A and X take 4
  // characters, so 5 characters or 10 bytes are written.
  const DWORD bytes = static_cast<DWORD>((p - table + 1) * sizeof(WCHAR));
  const int written = tzRegdat_WriteChunkedValue(printer, table, bytes, 0);
  psmem_memfree(table, __FILE__, __LINE__);
  return written;
}
