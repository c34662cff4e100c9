// The viewer's bridge to the image library: the SCALEINFO settings, the
// pages of a file (count, attributes), the render of one page into a
// bottom-up 24-bit DIB, and the plane operations of the job-file conversion
// (decode, reduce, colour and write a plane, combine two planes, append a
// page to the multi-page output). Every operation that reads an image runs on
// a manager of its own; only the multi-page output lives on the embedded one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/tiff/cip_writetiffstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "platform/wingdi.h"

namespace cip {
class CIP_ColorType;
class CIP_EncodeType;
class CIP_Engine;
class CIP_Manager;
}  // namespace cip

struct RSTIMAGEINFO {
  uint64_t width = 0;
  uint64_t height = 0;
  double xResolution = 0;
  double yResolution = 0;
  std::string formatName;
  const cip::CIP_ColorType* colorType = nullptr;
  uint16_t samplesPerPixel = 0;
  uint16_t bitsPerSample = 0;
  const cip::CIP_EncodeType* encodeType = nullptr;
  uint32_t pageCount = 0;
  uint32_t isTiff = 0;
};

class CRstInterface {
 public:
  // A rendered page larger than this fails like any failed render.
  static constexpr uint64_t kMaxBitmap = uint64_t{1} << 30;
  enum ScaleMode { kScaleRunLengthOr = 10, kScaleRescon = 12 };

  CRstInterface();
  virtual ~CRstInterface();
  CRstInterface(const CRstInterface&) = delete;
  CRstInterface& operator=(const CRstInterface&) = delete;

  // The SCALEINFO keys; a missing or out-of-range value takes its default.
  bool ReadScaleInfo(const char* iniPath);
  bool WriteScaleInfo(const char* iniPath);

  static bool IsTiffFile(const char* path);
  static uint32_t CountPages(const char* path);
  bool OpenImage(const char* path, uint32_t pageIndex);
  bool LoadImageInfo(const char* path, uint32_t pageIndex);
  // zoomKind 0: percent of the pixels; 1, 2: percent of the physical size
  // on a 72-dpi screen. pageNumber counts from 1.
  bool RenderPage(const char* path, uint32_t zoom, int zoomKind, int rotation, uint32_t pageNumber);
  // Draws the page 1:1 with its top left at (x, y).
  bool Draw(HDC dc, int x = 0, int y = 0) const;
  std::string GetOtherInfo() const { return otherInfo_; }

  // Plane operations of the conversion; each is true only when its file was
  // written whole.
  bool DecodeBlackPlane(const uint8_t* data, uint32_t width, uint32_t height, uint64_t byteCount,
                        const char* outPath);
  bool DecodeRedPlane(const uint8_t* data, uint32_t width, uint32_t height, uint64_t byteCount,
                      const char* outPath);
  // An empty path stands for a plane the page does not have: outPath (260
  // characters) then names the other plane's file. A plane that was given
  // but cannot be read fails.
  bool CombinePlanes(const char* blackPath, const char* redPath, char* outPath);
  bool WritePlaneTiff(cip::CIP_Engine* engine, const char* path);
  // The multi-page output of the conversion, on the embedded manager.
  bool OpenOutput(const char* path);
  bool AppendPage(const char* tiffPath);
  // Ends the output; false when the file could not be finished.
  bool CloseOutput();

  // The size a plane of width x height is reduced to; false when its
  // 24-bit page would pass kMaxBitmap.
  bool PlaneTarget(uint32_t width, uint32_t height, uint64_t& targetWidth, uint64_t& targetHeight) const;

  uint32_t pageCount = 0;
  std::unique_ptr<RSTIMAGEINFO> info;
  uint32_t pageHeight = 0;
  uint32_t pageWidth = 0;
  uint32_t dibStride = 0;
  uint32_t renderedWidth = 0;
  uint32_t renderedHeight = 0;
  uint32_t xResolution = 72;
  uint32_t yResolution = 72;
  std::unique_ptr<uint8_t[]> dibBits;
  uint32_t orientation = 1;
  int scaleMode = kScaleRunLengthOr;
  int displayScaling = 0;
  int outputResolution = 96;
  double planeDivisor = 400.0 / 96;

 private:
  cip::CIP_Engine* ReadPlane(cip::CIP_Manager* manager, const uint8_t* data, uint32_t width, uint32_t height,
                             uint64_t byteCount);
  // A 1-bit plane of plain lines reduced (or enlarged) by OR to the target
  // size, as plain lines.
  cip::CIP_Engine* ReducePlane(cip::CIP_Manager* manager, cip::CIP_Engine* plane, uint64_t targetWidth,
                               uint64_t targetHeight);
  std::string otherInfo_;
  cip::CIP_ManagerImpl<> manager_;
  cip::CIP_WriteTIFFStorage* output_ = nullptr;
  bool outputFailed_ = false;
};
