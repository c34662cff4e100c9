/*
 * Finds a reader for picture data by trying a list of format ids in order. engine() and
 * format_info() keep the storage and page in members, then walk the list through
 * engine_for_format() or info_for_format() until one returns an object. Each attempt loads the
 * format's info from the storage, and a failed load means the next id is tried. engine() needs the
 * info just long enough to build a read engine, while format_info() gives the loaded info itself
 * to the caller.
 */
#include "core/readraster/cip_readraster.h"

#include "core/bmp/source/cip_bmpinfo.h"
#include "core/bmp/source/cip_readbmp.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "core/dib/source/cip_dibinfo.h"
#include "core/dib/source/cip_readdib.h"
#include "core/gif/source/cip_gifinfo.h"
#include "core/gif/source/cip_readgif.h"
#include "core/internal/source/cip_internalinfo.h"
#include "core/internal/source/cip_readinternal.h"
#include "core/png/source/cip_pnginfo.h"
#include "core/png/source/cip_readpng.h"
#include "core/pnm/source/cip_pnminfo.h"
#include "core/pnm/source/cip_readpnm.h"
#include "core/sunras/source/cip_readsunras.h"
#include "core/sunras/source/cip_sunrasinfo.h"
#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/exifjpeg/source/cip_readexifjpeg.h"
#include "core/exiftiff/source/cip_exiftiffinfo.h"
#include "core/exiftiff/source/cip_readexiftiff.h"
#include "core/jfif/source/cip_jfifinfo.h"
#include "core/jfif/source/cip_readjfif.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/jpeg/source/cip_readjpeg.h"
#include "core/jpegadobe/source/cip_jpegadobeinfo.h"
#include "core/jpegadobe/source/cip_readjpegadobe.h"
#include "core/mpf/source/cip_mpfinfo.h"
#include "core/mpf/source/cip_readmpf.h"
#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// True when the storage holds a TIFF byte-order mark and magic number at its
// position; reads with no report, so data of other formats leaves no error.
bool looks_like_tiff(CIP_InputStorage* storage) {
  int64_t back = storage->position();
  uint8_t head[4] = {0, 0, 0, 0};
  int64_t got = storage->read(head, 4);
  // The position is restored before the result is judged, so even data shorter than four bytes is
  // left as it was found.
  storage->seek(back);
  if (got != 4) return false;
  // A little-endian file starts with the bytes 49 49 2A 00 and a big-endian one with 4D 4D 00 2A.
  return (head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42);
}

// The info of a format loaded from the storage, on the stack or the
// manager's heap; only TIFF and MPF take a page other than 0.
template <class Info, class Use>
auto with_info(CIP_Manager* manager, CIP_InputStorage* storage, Use use) -> decltype(use(std::declval<Info&>())) {
  // The info is destroyed when this function returns, so it can serve only while use() builds the
  // engine.
  Info info(manager);
  // Nothing is rewound here: trying the next format relies on a failed load putting the storage
  // back, as CIP_PNGInfo::load() does.
  if (!info.load(storage)) return nullptr;
  return use(info);
}

// Creates the info through the manager because it must outlive the call. A loaded one passes to
// the caller, and one that fails to load is destroyed here.
template <class Info>
CIP_FormatInfo* heap_info(CIP_Manager* manager, CIP_InputStorage* storage) {
  auto* info = manager->create<Info>();
  if (!info) return nullptr;
  if (info->load(storage)) return info;
  info->destroy();
  return nullptr;
}

}  // namespace

// Copies the ids, so the caller's array need not outlive the constructor. Ids beyond kMaxFormats
// are dropped, and a null array gives an empty list, with which every lookup ends as unsupported.
CIP_ReadRaster::CIP_ReadRaster(CIP_Manager* manager, const uint32_t* formats, uint64_t count)
    : CIP_EngineCreator(manager) {
  count_ = formats ? (count < kMaxFormats ? count : kMaxFormats) : 0;
  for (uint64_t i = 0; i < count_; ++i) formats_[i] = formats[i];
}

CIP_Engine* CIP_ReadRaster::engine(CIP_InputStorage* storage, uint32_t page) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadRaster::engine()");
    return nullptr;
  }
  // The helpers take the storage and page from these members, so both must be set before the loop.
  storage_ = storage;
  page_ = page;
  // The order of the list decides: the first format to yield an engine wins and the later ones are
  // not tried.
  for (uint64_t i = 0; i < count_; ++i)
    if (CIP_Engine* e = engine_for_format(formats_[i])) return e;
  // Besides unknown data, this is also the result for an empty list, or for a page above 0 when
  // the list has neither TIFF nor MPF.
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadRaster::engine()");
  return nullptr;
}

CIP_FormatInfo* CIP_ReadRaster::format_info(CIP_InputStorage* storage, uint32_t page) {
  if (!storage || storage->is_null()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadRaster::format_info()", 216);
    return nullptr;
  }
  storage_ = storage;
  page_ = page;
  // The same search as in engine(), but the result is a loaded info that has not been destroyed
  // and is now the caller's.
  for (uint64_t i = 0; i < count_; ++i)
    if (CIP_FormatInfo* info = info_for_format(formats_[i])) return info;
  CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadRaster::format_info()", 229);
  return nullptr;
}

// Returns null when the data is not of this format, which sends engine() on to the next id. The
// storage is the one from the latest engine() or format_info() call.
CIP_Engine* CIP_ReadRaster::engine_for_format(uint32_t id) {
  if (!storage_) return nullptr;
  CIP_InputStorage* s = storage_;
  CIP_Manager* m = manager_;
  if (id == CIP_FORMAT_TIFF) {
    // This look at the first bytes spares other data a full TIFF load and the errors it could
    // report.
    if (!looks_like_tiff(s)) return nullptr;
    int64_t start = s->position();
    CIP_TIFFInfo info(m);
    if (!info.load(s, page_)) {
      // The load may have moved the storage, and the next format has to start from the same byte.
      s->seek(start);
      return nullptr;
    }
    return CIP_ReadTIFF(m).engine(s, info);
  }
  if (id == CIP_FORMAT_MPF) {
    // MPF is handled ahead of the switch because its load takes the page number, which with_info()
    // does not pass on.
    CIP_MPFInfo info(m);
    if (!info.load(s, page_)) return nullptr;
    return CIP_ReadMPF(m).engine(s, info);
  }
  // The other formats hold one picture.
  if (page_ != 0) return nullptr;
  switch (id) {
    case CIP_FORMAT_JPEG:
      return with_info<CIP_JPEGInfo>(m, s, [&](CIP_JPEGInfo& i) { return CIP_ReadJPEG(m).engine(s, i, 256); });
    case CIP_FORMAT_JFIF:
      return with_info<CIP_JFIFInfo>(m, s, [&](CIP_JFIFInfo& i) { return CIP_ReadJFIF(m).engine(s, i, 256); });
    case CIP_FORMAT_JPEG_ADOBE:
      return with_info<CIP_JPEGAdobeInfo>(
          m, s, [&](CIP_JPEGAdobeInfo& i) { return CIP_ReadJPEGAdobe(m).engine(s, i, 256); });
    case CIP_FORMAT_EXIF_JPEG:
      return with_info<CIP_ExifJPEGInfo>(
          m, s, [&](CIP_ExifJPEGInfo& i) { return CIP_ReadExifJPEG(m).engine(s, i, 256); });
    case CIP_FORMAT_EXIF_TIFF:
      return with_info<CIP_ExifTIFFInfo>(m, s,
                                         [&](CIP_ExifTIFFInfo& i) { return CIP_ReadExifTIFF(m).engine(s, i); });
    case CIP_FORMAT_SUNRAS:
      return with_info<CIP_SunrasInfo>(m, s, [&](CIP_SunrasInfo& i) { return CIP_ReadSunras(m).engine(s, i); });
    case CIP_FORMAT_BMP:
      return with_info<CIP_BMPInfo>(m, s, [&](CIP_BMPInfo& i) { return CIP_ReadBMP(m).engine(s, i); });
    case CIP_FORMAT_DIB:
      return with_info<CIP_DIBInfo>(m, s, [&](CIP_DIBInfo& i) { return CIP_ReadDIB(m).engine(s, i); });
    case CIP_FORMAT_PNG:
      // The engine continues from where the load stopped, which for PNG is just before the image
      // data, so nothing may seek between the two steps.
      return with_info<CIP_PNGInfo>(m, s, [&](CIP_PNGInfo& i) { return CIP_ReadPNG(m).engine(s, i); });
    case CIP_FORMAT_PNM:
      // Here too the position matters: the load leaves the storage at the first pixel byte.
      return with_info<CIP_PNMInfo>(m, s, [&](CIP_PNMInfo& i) { return CIP_ReadPNM(m).engine(s, i); });
    case CIP_FORMAT_GIF:
      return with_info<CIP_GIFInfo>(m, s, [&](CIP_GIFInfo& i) { return CIP_ReadGIF(m).engine(s, i); });
    case CIP_FORMAT_INTERNAL:
      // The container holds any encode type: its data is decoded to raw lines.
      return with_info<CIP_InternalInfo>(m, s, [&](CIP_InternalInfo& i) -> CIP_Engine* {
        CIP_Engine* e = CIP_ReadInternal(m).engine(s, i);
        // The decoding engine is built on top of the reading one, so a failed read engine ends the
        // attempt here.
        return e ? CIP_DecodeToRaw(m).engine(e) : nullptr;
      });
    default:
      // The other formats come with their readers.
      return nullptr;
  }
}

// Mirrors engine_for_format() with infos in place of engines. A format added to one switch has to
// be added to the other, or format_info() and engine() will disagree about what they recognise.
CIP_FormatInfo* CIP_ReadRaster::info_for_format(uint32_t id) {
  if (!storage_) return nullptr;
  CIP_InputStorage* s = storage_;
  CIP_Manager* m = manager_;
  if (id == CIP_FORMAT_TIFF) {
    if (!looks_like_tiff(s)) return nullptr;
    int64_t start = s->position();
    // Created through the manager rather than on the stack, since a loaded info is returned.
    auto* info = m->create<CIP_TIFFInfo>();
    if (!info) return nullptr;
    if (info->load(s, page_)) return info;
    // Both steps are needed on failure: the storage goes back for the next format, and the unused
    // info is released.
    s->seek(start);
    info->destroy();
    return nullptr;
  }
  if (id == CIP_FORMAT_MPF) {
    auto* info = m->create<CIP_MPFInfo>();
    if (!info) return nullptr;
    if (info->load(s, page_)) return info;
    info->destroy();
    return nullptr;
  }
  // Page 2 of a PNG, for example, ends here before the storage is touched.
  if (page_ != 0) return nullptr;
  switch (id) {
    case CIP_FORMAT_JPEG: return heap_info<CIP_JPEGInfo>(m, s);
    case CIP_FORMAT_JFIF: return heap_info<CIP_JFIFInfo>(m, s);
    case CIP_FORMAT_JPEG_ADOBE: return heap_info<CIP_JPEGAdobeInfo>(m, s);
    case CIP_FORMAT_EXIF_JPEG: return heap_info<CIP_ExifJPEGInfo>(m, s);
    case CIP_FORMAT_EXIF_TIFF: return heap_info<CIP_ExifTIFFInfo>(m, s);
    case CIP_FORMAT_SUNRAS: return heap_info<CIP_SunrasInfo>(m, s);
    case CIP_FORMAT_BMP: return heap_info<CIP_BMPInfo>(m, s);
    case CIP_FORMAT_DIB: return heap_info<CIP_DIBInfo>(m, s);
    case CIP_FORMAT_PNG: return heap_info<CIP_PNGInfo>(m, s);
    case CIP_FORMAT_PNM: return heap_info<CIP_PNMInfo>(m, s);
    case CIP_FORMAT_GIF: return heap_info<CIP_GIFInfo>(m, s);
    case CIP_FORMAT_INTERNAL: return heap_info<CIP_InternalInfo>(m, s);
    // An id without a case counts as no match, so the search goes on with the rest of the list.
    default: return nullptr;
  }
}

}  // namespace cip
