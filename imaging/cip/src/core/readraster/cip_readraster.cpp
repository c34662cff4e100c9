#include "core/readraster/cip_readraster.h"

#include "core/png/source/cip_pnginfo.h"
#include "core/png/source/cip_readpng.h"
#include "core/pnm/source/cip_pnminfo.h"
#include "core/pnm/source/cip_readpnm.h"
#include "core/sunras/source/cip_readsunras.h"
#include "core/sunras/source/cip_sunrasinfo.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/jpeg/source/cip_readjpeg.h"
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
  storage->seek(back);
  if (got != 4) return false;
  return (head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42);
}

// One picture per file: any later page is not there, and nothing is read.
template <class Info, class Reader>
CIP_Engine* read_single(CIP_Manager* manager, CIP_InputStorage* storage, uint32_t page) {
  if (page != 0) return nullptr;
  Info info(manager);
  if (!info.load(storage)) return nullptr;
  return Reader(manager).engine(storage, info);
}

template <class Info>
CIP_FormatInfo* load_single(CIP_Manager* manager, CIP_InputStorage* storage, uint32_t page) {
  if (page != 0) return nullptr;
  auto* info = manager->create<Info>();
  if (!info) return nullptr;
  if (info->load(storage)) return info;
  info->destroy();
  return nullptr;
}

}  // namespace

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
  storage_ = storage;
  page_ = page;
  for (uint64_t i = 0; i < count_; ++i)
    if (CIP_Engine* e = engine_for_format(formats_[i])) return e;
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
  for (uint64_t i = 0; i < count_; ++i)
    if (CIP_FormatInfo* info = info_for_format(formats_[i])) return info;
  CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadRaster::format_info()", 229);
  return nullptr;
}

CIP_Engine* CIP_ReadRaster::engine_for_format(uint32_t id) {
  if (!storage_) return nullptr;
  int64_t start = storage_->position();
  if (id == CIP_FORMAT_JPEG) {
    // JPEG streams hold one picture.
    if (page_ != 0) return nullptr;
    CIP_JPEGInfo info(manager_);
    if (!info.load(storage_)) return nullptr;
    return CIP_ReadJPEG(manager_).engine(storage_, info, 256);
  }
  switch (id) {
    case CIP_FORMAT_SUNRAS:
      return read_single<CIP_SunrasInfo, CIP_ReadSunras>(manager_, storage_, page_);
    case CIP_FORMAT_PNG:
      return read_single<CIP_PNGInfo, CIP_ReadPNG>(manager_, storage_, page_);
    case CIP_FORMAT_PNM:
      return read_single<CIP_PNMInfo, CIP_ReadPNM>(manager_, storage_, page_);
    default:
      break;
  }
  if (id != CIP_FORMAT_TIFF) return nullptr;
  if (!looks_like_tiff(storage_)) return nullptr;
  CIP_TIFFInfo info(manager_);
  if (!info.load(storage_, page_)) {
    storage_->seek(start);
    return nullptr;
  }
  return CIP_ReadTIFF(manager_).engine(storage_, info);
}

CIP_FormatInfo* CIP_ReadRaster::info_for_format(uint32_t id) {
  if (!storage_) return nullptr;
  int64_t start = storage_->position();
  if (id == CIP_FORMAT_JPEG) {
    if (page_ != 0) return nullptr;
    auto* info = manager_->create<CIP_JPEGInfo>();
    if (!info) return nullptr;
    if (info->load(storage_)) return info;
    info->destroy();
    return nullptr;
  }
  switch (id) {
    case CIP_FORMAT_SUNRAS:
      return load_single<CIP_SunrasInfo>(manager_, storage_, page_);
    case CIP_FORMAT_PNG:
      return load_single<CIP_PNGInfo>(manager_, storage_, page_);
    case CIP_FORMAT_PNM:
      return load_single<CIP_PNMInfo>(manager_, storage_, page_);
    default:
      break;
  }
  if (id != CIP_FORMAT_TIFF || !looks_like_tiff(storage_)) return nullptr;
  auto* info = manager_->create<CIP_TIFFInfo>();
  if (!info) return nullptr;
  if (info->load(storage_, page_)) return info;
  storage_->seek(start);
  info->destroy();
  return nullptr;
}

}  // namespace cip
