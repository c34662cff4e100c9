#include "pesc_PDL.h"

#include "RecordBytes.h"

#include <cstdint>
#include <cstring>

#include "DAccess.h"
#include "Enable.h"
#include "JCTL_PDL.h"
#include "IMAGELNK.h"
#include "IMGROT.h"
#include "TzDmItem.h"
#include "UsedColors.h"
#include "VPRINT.h"
#include "platform/winddi.h"
#include "platform/wingdi.h"
#include "psmem.h"

namespace {

// Items an override replaces, in the order they are applied, with their
// slot among the saved values (295, 264, 294, 321, 296, 16, 270).
struct Overridden {
  WORD item;
  WORD PASSTHRUSTATE::*value;
  int slot;
};
constexpr Overridden kOverrides[] = {
    {16, &PASSTHRUSTATE::duplex, 5},       {295, &PASSTHRUSTATE::pagesPerSheet, 0},
    {264, &PASSTHRUSTATE::item264, 1},     {294, &PASSTHRUSTATE::item294, 2},
    {321, &PASSTHRUSTATE::item321, 3},     {296, &PASSTHRUSTATE::item296, 4},
};
constexpr WORD kColourItem = 270;
constexpr int kColourSlot = 6;

constexpr PASSTHRUCAP kCapabilities[] = {
    {0x1101, 0x1071, 0x1010501, 0x0F, 0xFF00, 0xFF00}, {0x1102, 0x1072, 0x1010701, 0x30, 0, 0},
    {0x1102, 0x1072, 0x1010601, 0x10, 0, 0},           {0x1102, 0x1072, 0x1010501, 0, 0, 0},
    {0x1103, 0x1073, 0x1010601, 0x1F, 0, 0},           {0x1104, 0x1074, 0x1010501, 0x31F, 0x8B, 0},
    {0x1105, 0x1075, 0x1010501, 0, 0, 0},              {0x1106, 0x1077, 0x1010501, 0, 0, 0},
    {0x1107, 0x1077, 0x1010501, 0, 0, 0},
};

bool Write(void* settings, WORD id, WORD value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind)) return false;
  return CdmDdm_SetItemTyped(settings, nullptr, id, row->presented ? row->presented : row->type, value) == 0;
}

}  // namespace

int PassThru_InitState(PASSTHRUSTATE* s, LONG version, LONG printerFlag, LONG tableFlag) {
  if (!s) return -1;
  std::memset(s, 0, sizeof *s);
  s->modelVersion = version;
  s->printerFlag = printerFlag;
  s->tableFlag = tableFlag;
  for (const Overridden& o : kOverrides) s->*o.value = PASSTHRU_NONE;
  s->forcedColourState = PASSTHRU_NONE;
  return 0;
}

int PassThru_RestoreSettings(void* settings, PASSTHRUSTATE* s) {
  if (!settings || !s) return -1;
  if (!s->savedHeld) return 0;
  bool ok = true;
  for (const Overridden& o : kOverrides) ok = Write(settings, o.item, s->saved[o.slot]) && ok;
  ok = Write(settings, kColourItem, s->saved[kColourSlot]) && ok;
  s->savedHeld = 0;
  return ok ? 0 : -1;
}

int PassThru_ApplyOverrides(void* settings, PASSTHRUSTATE* s) {
  if (!settings || !s) return -1;
  const bool putBack = PassThru_RestoreSettings(settings, s) == 0;
  bool ok = true;
  for (const Overridden& o : kOverrides) {
    s->saved[o.slot] = static_cast<WORD>(CdmDdm_GetItemInt(settings, nullptr, o.item));
    if (s->*o.value != PASSTHRU_NONE) ok = Write(settings, o.item, s->*o.value) && ok;
  }
  s->saved[kColourSlot] = static_cast<WORD>(CdmDdm_GetItemInt(settings, nullptr, kColourItem));
  if (s->forcing) ok = Write(settings, kColourItem, 0) && ok;
  if (putBack) s->savedHeld = 1;
  return ok && putBack ? 0 : -1;
}

int JCTL_FindCapability(PDEV* pdev, WORD capability, PASSTHRUCAP* entry) {
  if (!pdev) return -1;
  const PASSTHRUSTATE* s = &pdev->passThru;
  const DWORD level = static_cast<DWORD>(s->modelVersion);
  if (level < 0x1010501 || level > 0x1020001) return -1;
  for (const PASSTHRUCAP& c : kCapabilities) {
    if (c.capability != capability || level < c.minModelVersion) continue;
    if (capability == 0x1103 && !s->tableFlag) continue;
    if (entry) {
      *entry = c;
      if (capability == 0x1104 && !s->printerFlag) entry->flags &= ~0xCu;
    }
    return 0;
  }
  return -1;
}

int JCTL_InitPassThru(PDEV* pdev) {
  if (!pdev || !pdev->dataReaders[0]) return -1;
  const DWORD version = JCTL_GetModelVersion(pdev);
  const bool known = CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, 4612) != 0 &&
                     version >= JCTL_VERSION_LOWEST && version <= JCTL_VERSION_HIGHEST;
  BYTE table5 = 0;
  if (DAccess_ReadTableElement(static_cast<DFILEREADER*>(pdev->dataReaders[0]), 5, 1, 0, &table5) != DF_OK ||
      table5 == 255)
    return -1;
  const LONG printerFlag = CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, 4103);
  return PassThru_InitState(&pdev->passThru, static_cast<LONG>(known ? version : JCTL_VERSION_LOWEST),
                            printerFlag, table5 == 2);
}

// ---------------------------------------------------------------- escapes
namespace {

LONG Query(PDEV* pdev) { return pdev ? (pdev->passThru.on ? 1 : 0) : -1; }

// The capability whose escape is the one asked about.
bool CapabilityOfEscape(WORD escape, WORD* capability) {
  for (const PASSTHRUCAP& c : kCapabilities)
    if (c.escape == escape) {
      *capability = c.capability;
      return true;
    }
  return false;
}

bool Within(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

constexpr DWORD kBitmapHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr DWORD kCompressionJpeg = 4;
constexpr DWORD kCompressionPng = 5;

// Palette entries of an 8-bit PNG: the used-colour count when 1 to 255.
DWORD PaletteEntries(const BITMAPINFOHEADER& bmi) {
  return bmi.biClrUsed >= 1 && bmi.biClrUsed <= 255 ? bmi.biClrUsed : 0;
}

// Every part the record names lies inside it; the effective size, or 0.
DWORD LocateParts(const BYTE* in, ULONG cjIn) {
  if (!in || cjIn < sizeof(PASSTHRURECORD)) return 0;
  PASSTHRURECORD r;
  std::memcpy(&r, in, sizeof r);
  if (r.size >= 1 && r.size <= 3) return 0;
  const DWORD size = r.size ? r.size : cjIn;
  if (size > cjIn || size < sizeof r) return 0;
  if (r.partOffset == 0 || !Within(r.partOffset, PASSTHRU_PART_BYTES, size)) return 0;
  PASSTHRUIMAGEHEADER h;
  std::memcpy(&h, in + r.partOffset + 4, sizeof h);
  if (!Within(h.bitsOffset, r.chunkLength, size)) return 0;
  if (!Within(h.bitmapHeaderOffset, kBitmapHeaderBytes, size)) return 0;
  BITMAPINFOHEADER bmi;
  std::memcpy(&bmi, in + h.bitmapHeaderOffset, sizeof bmi);
  if (!Within(uint64_t{h.bitmapHeaderOffset} + kBitmapHeaderBytes, uint64_t{PaletteEntries(bmi)} * 4, size)) return 0;
  if (r.clipOffset && !Within(r.clipOffset, sizeof(RECTL), size)) return 0;
  return size;
}

}  // namespace

LONG PassThru_NextChunk(PASSTHRUSTATE* s, DWORD total, DWORD offset, DWORD length, WORD number) {
  if (!s) return 0;
  if (s->receiving == 0) {
    if (offset != 0 || number != 0) return 0;
    s->imageCounter = static_cast<SHORT>(s->imageCounter >= 0x3FFF || s->imageCounter < 0 ? 1 : s->imageCounter + 1);
    s->receiving = static_cast<WORD>(s->imageCounter);
    s->totalBytes = static_cast<LONG>(total);
    s->receivedBytes = 0;
  } else if (number != s->receiving) {
    s->receiving = 0;
    return 0;
  }
  if (offset != static_cast<DWORD>(s->receivedBytes)) return 0;
  const uint64_t received = uint64_t{static_cast<DWORD>(s->receivedBytes)} + length;
  const uint64_t whole = static_cast<DWORD>(s->totalBytes);
  if (received > whole) return 0;
  const LONG image = s->receiving;
  if (received == whole) {
    s->receiving = 0;
    s->totalBytes = s->receivedBytes = 0;
  } else {
    s->receivedBytes = static_cast<LONG>(received);
  }
  return image;
}

LONG PassThru_Control(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query) {
  if (query) return 1;
  if (!pdev || !in) return -1;
  if (cjIn < 8 || Record_U32(in) != 8) return -4;
  const auto* bytes = static_cast<const BYTE*>(in);
  const WORD code = Record_U16(bytes + 4);
  const WORD value = Record_U16(bytes + 6);
  switch (code) {
    case 1: pdev->passThru.on = 1; return 1;
    case 2: pdev->passThru.on = 0; return 1;
    case 3: {
      if (!out) return -1;
      // The answer is 20 bytes: a buffer that cannot hold them is refused
      // whatever its size field says.
      if (cjOut < 20 || (cjOut != 20 && Record_U32(out) != 20)) return -4;
      WORD capability = 0;
      PASSTHRUCAP entry{};
      if (!CapabilityOfEscape(value, &capability) || JCTL_FindCapability(pdev, capability, &entry) != 0) return -3;
      BYTE answer[20] = {};
      const DWORD size = 20;
      std::memcpy(answer, &size, 4);
      std::memcpy(answer + 4, &entry.capability, 2);
      std::memcpy(answer + 6, &entry.escape, 2);
      std::memcpy(answer + 8, &entry.flags, 4);
      std::memcpy(answer + 12, &entry.value1, 4);
      std::memcpy(answer + 16, &entry.value2, 4);
      std::memcpy(out, answer, sizeof answer);
      return 1;
    }
    case 0x6585:
      if (!out || cjOut < 4) return -1;
      std::memcpy(out, "EPZT", 4);
      return 1;
    default: return -2;
  }
}

LONG PassThru_Image(PDEV* pdev, ULONG cjIn, const void* in, ULONG, void*, BOOL query) {
  if (query) return Query(pdev);
  if (!pdev) return -1;
  if (!pdev->passThru.on || JCTL_FindCapability(pdev, 0x1102, nullptr) != 0) return 0;
  const auto* record = static_cast<const BYTE*>(in);
  const DWORD size = LocateParts(record, cjIn);
  if (!size) return -1;
  PASSTHRURECORD r;
  std::memcpy(&r, record, sizeof r);
  if (Record_U32(record + r.partOffset + 44) != SRCCOPY) return 0;
  if (JCTL_EnsurePage(pdev) != 0) return 0;
  const LONG image = PassThru_NextChunk(&pdev->passThru, r.totalSize, r.chunkOffset, r.chunkLength, r.imageNumber);
  if (image == 0) return -4;
  const int rc = JCTL_PassThroughImage(pdev, record, size, record + r.partOffset);
  if (rc != 0) return rc;
  if (pdev->pageColourState == 0) PageColor_MarkColour(pdev);
  UsedColors_Stop(&pdev->usedColors);
  return image;
}

LONG PassThru_ForceColour(PDEV* pdev, ULONG cjIn, const void* in, ULONG, void*, BOOL query) {
  if (query) return Query(pdev);
  if (!pdev || !in || cjIn < sizeof(WORD)) return -1;
  if (!pdev->passThru.on || JCTL_FindCapability(pdev, 0x1103, nullptr) != 0) return 0;
  PASSTHRUSTATE& s = pdev->passThru;
  // Forcing is not switched while a page is being drawn.
  const bool locked = (pdev->jobState & JCTL_PHYSICAL_PAGE) != 0;
  switch (Record_U16(in)) {
    case 0x1201:
      if (locked) return -6;
      s.forcing = 1;
      s.forcedColourState = 0;
      return 1;
    case 0x1202:
      if (locked) return -6;
      s.forcing = 0;
      return 1;
    case 0x1203:
    case 0x1204:
    case 0x1205: {
      if (!s.forcing) return -6;
      static constexpr WORD kStates[] = {1, 2, 0};
      s.forcedColourState = kStates[Record_U16(in) - 0x1203];
      return 1;
    }
    default: return -3;
  }
}

LONG PassThru_Override(PDEV* pdev, ULONG cjIn, const void* in, ULONG cjOut, void* out, BOOL query) {
  if (query) return Query(pdev);
  if (!pdev || !in) return -1;
  if (!pdev->passThru.on || JCTL_FindCapability(pdev, 0x1104, nullptr) != 0) return 0;
  if (cjIn < 8 || Record_U32(in) != 8) return -4;
  const auto* bytes = static_cast<const BYTE*>(in);
  const WORD code = Record_U16(bytes + 4);
  const WORD value = Record_U16(bytes + 6);
  PASSTHRUSTATE& s = pdev->passThru;
  void* settings = &pdev->settings;
  const auto answer = [&](WORD word) {
    std::memcpy(out, &word, sizeof word);
    return 1;
  };
  switch (code) {
    case 0x1301: {
      if (!out || cjOut < sizeof(WORD)) return -4;
      const INT duplex = CdmDdm_GetItemInt(settings, nullptr, 16);
      if (duplex < 1 || duplex > 3) return -1;
      return answer(static_cast<WORD>(0x1310 + duplex));
    }
    case 0x1302:
      switch (value) {
        case 0x1311: s.duplex = 1; return 1;
        case 0x1312:
        case 0x1313:
          if (!(CdmDdm_GetItemInt(settings, nullptr, 6) & 0x1000)) return -6;
          s.duplex = static_cast<WORD>(value - 0x1310);
          return 1;
        case 0x1314: s.duplex = PASSTHRU_NONE; return 1;
        default: return -5;
      }
    case 0x1303: {
      if (!out || cjOut < sizeof(WORD)) return -4;
      if (CdmDdm_GetItemInt(settings, nullptr, 321) != 0) return answer(0);
      const INT n = CdmDdm_GetItemInt(settings, nullptr, 295);
      if (n != 1 && n != 2 && n != 4 && n != 8) return -1;
      return answer(static_cast<WORD>(n));
    }
    case 0x1304:
      switch (value) {
        case 0:
          s.pagesPerSheet = s.item264 = s.item294 = s.item321 = s.item296 = PASSTHRU_NONE;
          return 1;
        case 1:
        case 2:
        case 4:
        case 8:
          s.pagesPerSheet = value;
          s.item264 = value == 1 ? 0 : value == 2 ? 1 : 3;
          s.item294 = 1;
          s.item296 = 0;
          s.item321 = PASSTHRU_NONE;
          return 1;
        default: return -5;
      }
    default: return -3;
  }
}

// ---------------------------------------------------------------- image pass-through
int JCTL_FlushBeforePassThrough(PDEV* pdev) {
  if (!pdev) return -1;
  if (!pdev->imageLink) return 1;
  return ImgLnk_Flush(pdev, static_cast<COLORCONV*>(pdev->colorConv), static_cast<IMAGELINK*>(pdev->imageLink)) == 0
             ? 1
             : -1;
}

int JCTL_PassThroughImage(PDEV* pdev, const BYTE* record, DWORD recordSize, const BYTE* imagePart) {
  if (!pdev || !record || !imagePart || imagePart < record ||
      !Within(static_cast<uint64_t>(imagePart - record), PASSTHRU_PART_BYTES, recordSize))
    return -1;
  PASSTHRURECORD r;
  std::memcpy(&r, record, sizeof r);
  PASSTHRUIMAGEHEADER h;
  std::memcpy(&h, imagePart + 4, sizeof h);
  if (!Within(h.bitmapHeaderOffset, kBitmapHeaderBytes, recordSize) || !Within(h.bitsOffset, r.chunkLength, recordSize))
    return -1;
  const BYTE* bitmapHeader = record + h.bitmapHeaderOffset;
  BITMAPINFOHEADER bmi;
  std::memcpy(&bmi, bitmapHeader, sizeof bmi);
  if (!Within(uint64_t{h.bitmapHeaderOffset} + kBitmapHeaderBytes, uint64_t{PaletteEntries(bmi)} * 4, recordSize))
    return -1;
  if (h.zero1 || h.zero2 || h.width != bmi.biWidth || h.height != bmi.biHeight) return 0xFB;
  if (r.rotation != 0 && r.rotation != 90 && r.rotation != 180 && r.rotation != 270) return 0xFB;
  if (bmi.biCompression != kCompressionJpeg && bmi.biCompression != kCompressionPng) return -1;
  if (r.checkOnly) return 0;

  RECTL rect{};
  if (r.clipOffset) {
    if (!Within(r.clipOffset, sizeof rect, recordSize)) return -1;
    std::memcpy(&rect, record + r.clipOffset, sizeof rect);
  } else {
    Clip_TrackBounds(pdev, nullptr, nullptr);
    const LONG dpi = pdev->outOptions.xResolution > 0 ? pdev->outOptions.xResolution : 600;
    const PAGEGEOM& page = pdev->outOptions.page;
    rect.right = Enable_FormToPixels(Enable_TenthMmToForm(page.imageableWidth), dpi);
    rect.bottom = Enable_FormToPixels(Enable_TenthMmToForm(page.imageableHeight), dpi);
  }
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = rect;
  Clip_TrackBounds(pdev, &clip, nullptr);
  Vprint_SetRop(static_cast<VPRINTCTX*>(pdev->vprint), 2, static_cast<LONG>((h.rop >> 16) & 0xFF));
  return JCTL_SendPassThroughImage(pdev, imagePart + 4, bitmapHeader, record + h.bitsOffset, r.imageNumber,
                                   r.rotation) == 0
             ? 0
             : -1;
}

int JCTL_SendPassThroughImage(PDEV* pdev, const BYTE* imageHeader, const BYTE* bitmapHeader, const BYTE* bits,
                              LONG imageNumber, LONG rotation) {
  if (!pdev || !imageHeader || !bitmapHeader || !bits) return -1;
  PASSTHRUIMAGEHEADER h;
  std::memcpy(&h, imageHeader, sizeof h);
  BITMAPINFOHEADER bmi;
  std::memcpy(&bmi, bitmapHeader, sizeof bmi);
  auto* image = static_cast<PASSTHRUIMAGE*>(TZ_ALLOC(sizeof(PASSTHRUIMAGE)));
  if (!image) return -1;
  image->x = h.x;
  image->y = h.y;
  const bool scaled = h.baseWidth != 0 && h.baseHeight != 0;
  const float sx = scaled ? static_cast<float>(h.width) / static_cast<float>(h.baseWidth) : 1.0f;
  const float sy = scaled ? static_cast<float>(h.height) / static_cast<float>(h.baseHeight) : 1.0f;
  int rc = 0;
  if (bmi.biCompression == kCompressionJpeg) {
    image->kind = PASSTHRU_KIND_JPEG;
    image->dataKind = 4;
  } else if (bmi.biCompression == kCompressionPng && bmi.biBitCount == 24) {
    image->kind = PASSTHRU_KIND_PNG24;
    image->dataKind = 8;
  } else if (bmi.biCompression == kCompressionPng && bmi.biBitCount == 8) {
    image->kind = PASSTHRU_KIND_PNG8;
    image->dataKind = 8;
    image->paletteBits = 8;
    const DWORD entries = PaletteEntries(bmi);
    image->paletteEntries = static_cast<WORD>(entries);
    image->paletteBytes = static_cast<WORD>(entries * 3);
    if (entries) {
      // The colour table follows the header as blue, green, red, reserved.
      image->palette = static_cast<BYTE*>(TZ_ALLOC(entries * 3));
      if (!image->palette) rc = -1;
      for (DWORD i = 0; image->palette && i < entries; ++i) {
        const BYTE* quad = bitmapHeader + sizeof bmi + 4 * i;
        image->palette[3 * i] = quad[2];
        image->palette[3 * i + 1] = quad[1];
        image->palette[3 * i + 2] = quad[0];
      }
    }
  } else {
    rc = -1;
  }
  float m[4];
  LONG translate[2];
  if (rc == 0 && !ImgRot_ImageTransform(rotation, sx, sy, h.width, h.height, m, translate)) rc = -1;
  if (rc == 0) {
    image->a = m[0], image->b = m[1], image->c = m[2], image->d = m[3];
    image->translateX = translate[0];
    image->translateY = translate[1];
    image->width = h.width;
    image->height = h.height;
    image->one = 1;
    image->two = 2;
    image->coding = PASSTHRU_CODING;
    image->imageNumber = imageNumber;
    // The virtual printer's image operation draws nothing on this device.
  }
  if (image->palette) TZ_FREE(image->palette);
  TZ_FREE(image);
  return rc;
}
