#include "DMUplift.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "TzSecret.h"
#include "psmem.h"

namespace {

constexpr size_t kDevmodeHeader = 220;

struct DevModeInfo {
  WORD size = 0, spec = 0, driver = 0, extra = 0, part = 0;
  std::u16string model;
};

struct PdInfo {
  WORD size = 0, format = 0, driver = 0, model = 0;
};

bool Get(void* dm, void* pd, WORD id, uint64_t* v) {
  WORD type = 0;
  INT size = 0;
  *v = 0;
  return TzDM_GetItem(id, dm, pd, &type, &size, v) == DMITEM_OK;
}

WORD TypeOf(void* dm, void* pd, WORD id) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  TzDM_GetItem(id, dm, pd, &type, &size, &v);
  return type;
}

bool Set(void* dm, void* pd, WORD id, uint64_t value) {
  const WORD type = TypeOf(dm, pd, id);
  return type && CdmDdm_SetItemTyped(dm, pd, id, type, value) == DMITEM_OK;
}

bool SetText(void* dm, void* pd, WORD id, const WCHAR* text) {
  INT bytes = 2;
  while (text[bytes / 2 - 1]) bytes += 2;
  return TzDM_SetItem(id, dm, pd, 6, bytes, &text) == DMITEM_OK;
}

bool Reset(CDDDFINFO* data, void* dm, void* pd, WORD id) { return CdmDdm_ResetItemToDefault(data, dm, id, pd) == 1; }

bool CurrentWord(CDDDFINFO* data, WORD id, WORD* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (CdmDdm_GetDefaultValue(data, id, &type, &size, &cell) != 1) return false;
  *out = static_cast<WORD>(cell);
  CdmDdm_ReleaseItemValue(id, &cell, type);
  return true;
}

bool ReadOld(void* dm, DevModeInfo* i) {
  uint64_t v;
  const WORD ids[5] = {4, 2, 3, 5, 257};
  WORD* out[5] = {&i->size, &i->spec, &i->driver, &i->extra, &i->part};
  for (int k = 0; k < 5; ++k) {
    if (!Get(dm, nullptr, ids[k], &v)) return false;
    *out[k] = static_cast<WORD>(v);
  }
  if (i->extra < 69 || i->size != kDevmodeHeader) return false;
  const auto* name = reinterpret_cast<const WCHAR*>(static_cast<const BYTE*>(dm) + i->size + 4);
  size_t n = 0;
  while (n < 32 && name[n]) ++n;
  i->model.assign(name, n);
  return true;
}

bool ReadCurrent(CDDDFINFO* data, DevModeInfo* i) {
  if (!CurrentWord(data, 4, &i->size) || !CurrentWord(data, 2, &i->spec) || !CurrentWord(data, 3, &i->driver) ||
      !CurrentWord(data, 5, &i->extra) || !CurrentWord(data, 257, &i->part))
    return false;
  WORD st = 0;
  WCHAR* model = CdddFInf_GetModelName(data, &st);
  if (!model) return false;
  i->model.assign(model, std::min<size_t>(std::char_traits<char16_t>::length(model), 32));
  psmem_memfree(model, __FILE__, __LINE__);
  return true;
}

std::u16string Upper(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

// Defaults for the printer name: a whole settings block, its device mode copied out.
bool Defaults(CDDDFINFO* data, const WCHAR* name, void* output) {
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES);
  if (!CdmDdm_BuildDefaults(data, job.data(), nullptr, name)) return false;
  std::memcpy(output, job.data(), TZ_DEVMODE_BYTES);
  return true;
}

int CopyDevModeParts(const DevModeInfo& old, void* oldDm, void* out) {
  uint64_t keep[6];
  const WORD ids[6] = {2, 3, 4, 5, 257, 258};
  for (int k = 0; k < 6; ++k)
    if (!Get(out, nullptr, ids[k], &keep[k])) return -1;
  const WORD newSize = static_cast<WORD>(keep[2]), newExtra = static_cast<WORD>(keep[3]);
  const size_t head = std::min(old.size, newSize);
  std::memcpy(out, oldDm, head);
  for (int k = 0; k < 4; ++k)
    if (!Set(out, nullptr, ids[k], keep[k])) return -1;
  const size_t part = std::min(old.extra, newExtra);
  if (old.size + part > TZ_DEVMODE_BYTES || newSize + part > TZ_DEVMODE_BYTES) return -1;
  std::memmove(static_cast<BYTE*>(out) + newSize, static_cast<BYTE*>(oldDm) + old.size, part);
  for (int k = 4; k < 6; ++k)
    if (!Set(out, nullptr, ids[k], keep[k])) return -1;
  return static_cast<int>(head + part);
}

bool Step26880(void* out) {
  return Set(out, nullptr, 373, 1000) && Set(out, nullptr, 379, 0) && Set(out, nullptr, 411, 1) &&
         Set(out, nullptr, 412, 2) && Set(out, nullptr, 384, 9008);
}

bool Step26896(void* oldDm, void* out, const std::u16string& currentModel) {
  uint64_t old1311 = 0;
  if (!Get(oldDm, nullptr, 1311, &old1311)) return false;
  bool ok = Set(out, nullptr, 1326, 0) && Set(out, nullptr, 1311, old1311 ? 0 : 1) && Set(out, nullptr, 458, 0) &&
            Set(out, nullptr, 1328, 0) && Set(out, nullptr, 442, 0) && Set(out, nullptr, 443, 255) &&
            Set(out, nullptr, 444, 255) && Set(out, nullptr, 445, 255);
  for (WORD id = 446; ok && id <= 453; ++id) ok = Set(out, nullptr, id, static_cast<uint64_t>(-1));
  ok = ok && Set(out, nullptr, 1330, 1);
  for (WORD id = 1331; ok && id <= 1338; ++id) ok = Set(out, nullptr, id, 0);
  const bool named = currentModel == u"Tz Kestral 4750" || currentModel == u"Tz Solvane 3131/3040";
  return ok && Set(out, nullptr, 454, 99) && Set(out, nullptr, 457, 1) && Set(out, nullptr, 455, named ? 1 : 0) &&
         Set(out, nullptr, 1339, 0) && SetText(out, nullptr, 456, u"");
}

bool Step26912(void* out) {
  // Flag 1323 is cleared as the flag it is, so older device modes keep their settings.
  return Set(out, nullptr, 1340, 0) && Set(out, nullptr, 460, 0) && Set(out, nullptr, 1311, 1) &&
         SetText(out, nullptr, 435, u"") && SetText(out, nullptr, 476, u"") && Set(out, nullptr, 335, 1) &&
         SetText(out, nullptr, 347, u"") && CdmDdm_SetItemTyped(out, nullptr, 1323, 1, 0) == DMITEM_OK;
}

bool Step26944(void* out) {
  for (WORD id : {275, 276, 277, 274})
    if (!Set(out, nullptr, id, 10)) return false;
  return true;
}

bool ConvertZoomAndSecrets(HANDLE printer, CDDDFINFO* data, const DevModeInfo& old, void* oldDm, void* out) {
  if (old.part < 27024) {
    uint64_t zoom = 0, flag1324 = 0, fields = 0;
    if (!Reset(data, out, nullptr, 1347) || !Get(oldDm, nullptr, 263, &zoom)) return false;
    const WORD perMille = static_cast<WORD>(static_cast<WORD>(zoom) * 10);
    if (!Set(out, nullptr, 263, perMille) || !Set(out, nullptr, 480, perMille)) return false;
    if (tzLib_HasModelCap(data->main, 0x200000)) {
      uint64_t cell = 0;
      if (!Get(oldDm, nullptr, 476, &cell)) return false;
      const WCHAR* slot = nullptr;
      std::memcpy(&slot, &cell, sizeof slot);
      WCHAR plain[65] = {};
      for (size_t i = 0; slot && i < 64 && slot[i]; ++i) plain[i] = slot[i];
      if (!Reset(data, out, nullptr, 476)) return false;
      WCHAR* encoded = nullptr;
      if (tzLib_ConvertSecretText(1, plain, &encoded) == 1 && encoded) {
        // An encoded text too long for its field counts as a failed encoding.
        SetText(out, nullptr, 483, encoded);
        psmem_memfree(encoded, __FILE__, __LINE__);
      }
    }
    if (!Get(oldDm, nullptr, 1324, &flag1324) || !Get(out, nullptr, 6, &fields)) return false;
    fields = flag1324 ? (fields | 0x10) : (fields & ~uint64_t{0x10});
    if (!Set(out, nullptr, 6, fields)) return false;
  }
  uint64_t flag1281 = 1;
  if (old.driver == 5888 && Get(oldDm, nullptr, 1281, &flag1281) && !flag1281) {
    uint64_t paper = 0, output = 0;
    WORD mapped = 0;
    if (!Get(oldDm, nullptr, 8, &paper) || !Get(oldDm, nullptr, 262, &output) ||
        TzFORM_MapFormToPaperId(printer, static_cast<DWORD>(paper), &mapped) != TZFORM_OK)
      return false;
    if (const WORD z = DMUplift_FindFixedZoom(mapped, static_cast<DWORD>(output)))
      return Set(out, nullptr, 263, z) && Set(out, nullptr, 480, z);
  }
  return true;
}

int UpgradeDevModeItems(HANDLE printer, CDDDFINFO* data, const DevModeInfo& old, const DevModeInfo& cur, void* oldDm,
                        void* out, const WCHAR* name) {
  if (!Defaults(data, name, out)) return -1;
  const int copied = CopyDevModeParts(old, oldDm, out);
  if (copied != old.size + old.extra) return Defaults(data, name, out) ? 2 : -1;
  const WORD v = old.part;
  bool ok = true;
  if (v <= 23039) ok = Set(out, nullptr, 1302, 0) && ok;
  if (v <= 26879)
    ok = Set(out, nullptr, 1309, 0) && Set(out, nullptr, 354, 0) && Set(out, nullptr, 355, 1) && ok;
  if (v <= 26879 && cur.part == 26880) ok = Step26880(out) && ok;
  bool chain = true;
  if (v < 26896) chain = Step26896(oldDm, out, cur.model);
  if (chain && v < 26912) chain = Step26912(out);
  if (chain && v < 26944) chain = Step26944(out);
  ok = ok && chain;
  if (v <= 26975) ok = Set(out, nullptr, 1342, 1) && Set(out, nullptr, 1324, 1) && ok;
  ok = ConvertZoomAndSecrets(printer, data, old, oldDm, out) && ok;
  if (old.driver <= 6148) ok = Reset(data, out, nullptr, 390) && ok;
  if (ok) return 0;
  return Defaults(data, name, out) ? 2 : -1;
}

}  // namespace

WORD DMUplift_FindFixedZoom(DWORD paper, DWORD output) {
  static const struct {
    DWORD paper, output;
    WORD zoom;
  } rows[] = {{257, 66, 500},  {257, 9, 250},    {270, 8, 500},    {66, 257, 2000},  {9, 257, 4000},
              {260, 12, 500},  {317, 319, 500},  {318, 42, 500},   {319, 317, 2000}, {297, 268, 500},
              {274, 66, 500},  {274, 276, 500},  {276, 257, 2000}, {276, 274, 2000}, {279, 12, 500},
              {279, 281, 500}, {281, 260, 2000}, {281, 279, 2000}, {296, 258, 500},  {320, 319, 500},
              {320, 322, 500}, {322, 317, 2000}, {322, 320, 2000}, {283, 258, 500},  {283, 300, 500},
              {300, 296, 2000}, {300, 283, 2000}};
  for (const auto& r : rows)
    if (r.paper == paper && r.output == output) return r.zoom;
  return 0;
}

int DMUplift_ConvertDevMode(HANDLE printer, const void* incoming, DWORD incomingBytes, void* output,
                            const WCHAR* printerName, CDDDFINFO* data) {
  if (!output || !data) return -1;
  std::vector<BYTE> oldDm(TZ_DEVMODE_BYTES, 0);
  DevModeInfo old, cur;
  bool readable = incoming && incomingBytes >= 72;
  if (readable) {
    WORD size = 0, extra = 0;
    std::memcpy(&size, static_cast<const BYTE*>(incoming) + 68, 2);
    std::memcpy(&extra, static_cast<const BYTE*>(incoming) + 70, 2);
    const size_t take = std::min<size_t>({incomingBytes, static_cast<size_t>(size) + extra, TZ_DEVMODE_BYTES});
    std::memcpy(oldDm.data(), incoming, take);
    readable = ReadOld(oldDm.data(), &old);
    // Bytes the caller does not have are not part of the old device mode.
    if (readable && static_cast<size_t>(old.size) + old.extra > incomingBytes) readable = false;
  }
  int step = 5;
  if (readable && ReadCurrent(data, &cur)) {
    if (old.size != cur.size || old.spec != cur.spec || Upper(old.model) != Upper(cur.model) ||
        cur.driver < old.driver)
      step = 5;
    else if (cur.driver == old.driver)
      step = old.part == cur.part ? 3 : 5;
    else
      step = 4;
  }
  if (step == 3) {
    std::memcpy(output, oldDm.data(), TZ_DEVMODE_BYTES);
    return 1;
  }
  if (step == 4) {
    const int rc = UpgradeDevModeItems(printer, data, old, cur, oldDm.data(), output, printerName);
    if (rc != -1) return rc;
  }
  return Defaults(data, printerName, output) ? 2 : -1;
}

namespace {

bool ReadPd(void* pd, PdInfo* i, WORD currentModel) {
  uint64_t v;
  if (!Get(nullptr, pd, 5393, &v)) return false;
  i->size = static_cast<WORD>(v);
  if (!Get(nullptr, pd, 5403, &v)) return false;
  i->format = static_cast<WORD>(v);
  if (!Get(nullptr, pd, 5394, &v)) return false;
  i->driver = static_cast<WORD>(v);
  if (i->format <= 27008) {
    i->model = currentModel;
  } else {
    if (!Get(nullptr, pd, 4625, &v)) return false;
    i->model = static_cast<WORD>(v);
  }
  return true;
}

bool PdDefaults(CDDDFINFO* data, void* out) {
  return CdmDdm_BuildDefaults(data, nullptr, out, u"DummyName") == 1;
}

int UpgradePrinterData(CDDDFINFO* data, const PdInfo& old, const PdInfo& cur, void* oldPd, void* out) {
  auto* scratch = static_cast<BYTE*>(psmem_memalloc(TZ_PRINTERDATA_BYTES, __FILE__, __LINE__));
  if (!scratch) return -1;
  if (!PdDefaults(data, scratch)) {
    psmem_memfree(scratch, __FILE__, __LINE__);
    return -1;
  }
  std::memcpy(out, scratch, TZ_PRINTERDATA_BYTES);
  const size_t copied = std::min<size_t>(old.size, cur.size);
  std::memcpy(out, oldPd, copied);
  bool ok = copied == old.size && Set(nullptr, out, 5394, cur.driver) && Set(nullptr, out, 5403, cur.format) &&
            Set(nullptr, out, 5393, cur.size) && Set(nullptr, out, 4625, cur.model);
  const WORD f = old.format, d = old.driver;
  if (ok && f == 256 && DAccess_IsFlagItemAvailable(data->main, data->sub, 4103) == 0)
    ok = Set(nullptr, out, 4103, 1);
  if (ok && (f == 16385 || f == 16386)) ok = Set(nullptr, out, 4625, cur.model);
  if (ok && f <= 16388) {
    uint64_t v = 0;
    ok = Get(nullptr, scratch, 5405, &v) && Set(nullptr, out, 5405, v);
  }
  if (ok && f < 26912) ok = Set(nullptr, out, 4641, 0);  // the printer-data flag; 1342 is a device-mode flag
  if (ok && f < 26944) {
    std::memcpy(static_cast<BYTE*>(out) + 2856, scratch + 2856, 60);
    if (cur.format == 26944) std::memcpy(static_cast<BYTE*>(out) + 2588, scratch + 2588, 236);
  }
  if (ok && f < 27024 && tzLib_HasModelCap(data->main, 0x200000)) {
    uint64_t cell = 0;
    if (Get(nullptr, out, 4652, &cell)) {
      const WCHAR* slot = nullptr;
      std::memcpy(&slot, &cell, sizeof slot);
      WCHAR plain[65] = {};
      for (size_t i = 0; slot && i < 64 && slot[i]; ++i) plain[i] = slot[i];
      WCHAR* encoded = nullptr;
      if (tzLib_ConvertSecretText(1, plain, &encoded) == 1 && encoded) {
        SetText(nullptr, out, 4652, encoded);  // too long for its field: the old value stays
        psmem_memfree(encoded, __FILE__, __LINE__);
      }
    }
  }
  if (ok && d <= 6143)
    for (WORD id : {4611, 4613, 4614, 4630, 4632}) ok = ok && Reset(data, nullptr, out, id);
  if (ok && d <= 6148) {
    for (WORD id = 4667; ok && id <= 4676; ++id) ok = Reset(data, nullptr, out, id);
    for (WORD id = 5427; ok && id <= 5436; ++id) ok = Reset(data, nullptr, out, id);
  }
  if (!ok) std::memcpy(out, scratch, TZ_PRINTERDATA_BYTES);
  psmem_memfree(scratch, __FILE__, __LINE__);
  return ok ? 0 : 2;
}

}  // namespace

int DMUplift_ConvertPrinterData(const void* stored, void* output, CDDDFINFO* data) {
  if (!output || !data) return -1;
  std::vector<BYTE> oldPd(TZ_PRINTERDATA_BYTES, 0);
  if (stored) std::memcpy(oldPd.data(), stored, TZ_PRINTERDATA_BYTES);
  PdInfo old, cur;
  WORD currentModel = 0;
  int step = 5;
  if (stored && CurrentWord(data, 4625, &currentModel) && CurrentWord(data, 5393, &cur.size) &&
      CurrentWord(data, 5403, &cur.format) && CurrentWord(data, 5394, &cur.driver) &&
      ReadPd(oldPd.data(), &old, currentModel)) {
    cur.model = currentModel;
    if (old.model != cur.model || cur.driver < old.driver)
      step = 5;
    else if (cur.driver == old.driver)
      step = old.format == cur.format ? 3 : 5;
    else
      step = 4;
  }
  if (step == 3) {
    std::memcpy(output, oldPd.data(), TZ_PRINTERDATA_BYTES);
    return 1;
  }
  if (step == 4) {
    const int rc = UpgradePrinterData(data, old, cur, oldPd.data(), output);
    if (rc != -1) return rc;
  }
  return PdDefaults(data, output) ? 2 : -1;
}

void DMUplift_RgbToGray(const BYTE* source, BYTE* out, DWORD pixelsPerRow, DWORD rows) {
  if (!source || !out) return;
  const size_t n = static_cast<size_t>(pixelsPerRow) * rows;
  for (size_t i = 0; i < n; ++i, source += 3) {
    const unsigned c0 = source[0], c1 = source[1], c2 = source[2];
    out[i] = c0 == c1 && c1 == c2 ? static_cast<BYTE>(c2) : static_cast<BYTE>(((c0 + c2) * 85 + c1 * 86) / 256);
  }
}
