// Builds the first engine of a pipeline from an image file of any accepted format.
#pragma once
#include "framework/engine/cip_enginecreator.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

class CIP_FormatInfo;
class CIP_InputStorage;

// Format ids, in the numbering callers store.
enum : uint32_t {
  CIP_FORMAT_INTERNAL = 0x1000,
  CIP_FORMAT_SUNRAS = 0x1001,
  CIP_FORMAT_BMP = 0x1002,
  CIP_FORMAT_DIB = 0x1003,
  CIP_FORMAT_JPEG = 0x1004,
  CIP_FORMAT_JFIF = 0x1005,
  CIP_FORMAT_JPEG_ADOBE = 0x1006,
  CIP_FORMAT_EXIF_JPEG = 0x1007,
  CIP_FORMAT_EXIF_TIFF = 0x1008,
  CIP_FORMAT_PNG = 0x1009,
  CIP_FORMAT_PNM = 0x100A,
  CIP_FORMAT_TIFF = 0x100B,
  CIP_FORMAT_MPF = 0x100C,
  CIP_FORMAT_GIF = 0x100D,
};

// The formats the print preview accepts, in the order it tries them.
inline constexpr uint32_t cip_viewer_formats[] = {
    CIP_FORMAT_SUNRAS,    CIP_FORMAT_BMP,  CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF,
    CIP_FORMAT_MPF,       CIP_FORMAT_EXIF_JPEG, CIP_FORMAT_JPEG,  CIP_FORMAT_INTERNAL,
    CIP_FORMAT_PNG,       CIP_FORMAT_PNM,  CIP_FORMAT_EXIF_TIFF,  CIP_FORMAT_TIFF,
};

class CIP_ReadRaster : public CIP_EngineCreator {
 public:
  static constexpr uint64_t kMaxFormats = 100;

  // Takes up to 100 ids, tried in the given order.
  CIP_ReadRaster(CIP_Manager* manager, const uint32_t* formats, uint64_t count);
  CIP_ReadRaster(CIP_Manager* manager, std::initializer_list<uint32_t> formats)
      : CIP_ReadRaster(manager, formats.begin(), formats.size()) {}

  // The engine of the first accepted format that recognises the data at the
  // storage's position; the storage must outlive the engines.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, uint32_t page = 0);
  // The loaded description of the data as format id; the caller destroys it.
  virtual CIP_FormatInfo* info_for_format(uint32_t id);
  // The loaded description from the first accepted format that reads the
  // storage (page page of TIFF and MPF files), or null; the caller destroys it.
  CIP_FormatInfo* format_info(CIP_InputStorage* storage, uint32_t page = 0);
  // The same for the data at the storage's position as page index page.
  CIP_FormatInfo* info_for_format(uint32_t id, CIP_InputStorage* storage, uint32_t page) {
    storage_ = storage;
    page_ = page;
    return storage && !storage->is_null() ? info_for_format(id) : nullptr;
  }

 protected:
  virtual CIP_Engine* engine_for_format(uint32_t id);

  CIP_InputStorage* storage_ = nullptr;
  uint32_t page_ = 0;
  uint64_t count_ = 0;
  uint32_t formats_[kMaxFormats] = {};
};

}  // namespace cip
