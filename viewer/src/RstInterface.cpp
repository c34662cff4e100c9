/*
 * Puts the imaging engines to work for two jobs: showing a page and building the TIFF of a
 * converted job. For showing, OpenImage fills the page fields, RenderPage uses them to run a chain
 * of engines into a bitmap, and Draw paints that bitmap. For converting, OpenOutput comes first,
 * then the plane decoders, CombinePlanes and AppendPage for a page, and CloseOutput last. The
 * output lives in manager_ from open to close, while the other steps make a manager of their own,
 * so their errors do not reach it. A chain is checked when complete, and its work is driven by
 * run().
 */
#include "RstInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/channel/cip_reversechannel.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convert1to8xnbits/cip_convert1to8xnbitscolor.h"
#include "core/decode/cip_decodemmr.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/mirror/source/cip_mirrorx.h"
#include "core/mirror/source/cip_mirrory.h"
#include "core/operation/cip_and.h"
#include "core/packbits/cip_encodepackbits.h"
#include "core/readraster/cip_readraster.h"
#include "core/rotate/source/cip_rotate90.h"
#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scaleheightor.h"
#include "core/scale/source/cip_scaleor.h"
#include "core/scale/source/cip_scaleortzrle.h"
#include "core/scale/source/cip_scalewidthortzrle.h"
#include "core/scale/source/cip_scalepp.h"
#include "core/storage/cip_readstorage.h"
#include "core/storage/cip_writestorage.h"
#include "core/tiff/cip_readtiffcode.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tiff/cip_writetiffcode.h"
#include "core/tiff/cip_writetiffcodeoption.h"
#include "core/tiff/cip_writetiffoption.h"
#include "core/tzrle/cip_encodetzrle.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_bytearrayoutputstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "platform/winprofile.h"
#include "scalerescon/source/cip_scalerescon.h"

using namespace cip;

namespace {

// Shared by the format probe, the header reader, the renderer and the plane reader, so they accept
// the same files; a format added here reaches all four.
const uint32_t kAcceptedFormats[] = {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP,       CIP_FORMAT_JPEG_ADOBE,
                                     CIP_FORMAT_JFIF,   CIP_FORMAT_MPF,       CIP_FORMAT_EXIF_JPEG,
                                     CIP_FORMAT_JPEG,   CIP_FORMAT_INTERNAL,  CIP_FORMAT_PNG,
                                     CIP_FORMAT_PNM,    CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF};
constexpr const char kSection[] = "SCALEINFO";

// Runs a sink engine to its end; true when nothing reported an error.
bool run(CIP_Engine* sink) {
  // A null sink counts as a failure, so callers can hand over the end of a chain that could not be
  // built.
  if (!sink) return false;
  while (sink->execute()) {
  }
  return !sink->manager()->has_error();
}

// A plane decoded with short data (lines that took no bits) is a damaged
// plane, not a white one: its warning fails the step like an error.
bool clean(const CIP_Manager& m) { return !m.status().is_error() && !m.status().is_warning(); }

// The caller's buffer must hold 260 bytes: a path of 259 characters fits with its terminator, one
// of 260 is refused and leaves the buffer as it was.
bool copy_path(char* out, const char* path) {
  const size_t n = std::strlen(path);
  if (n >= 260) return false;
  std::memcpy(out, path, n + 1);
  return true;
}

// A null or empty path gives null without asking the storage to open anything. The caller destroys
// what it gets.
CIP_FileInputStorage* open_input(CIP_Manager* m, const char* path) {
  return path && *path ? m->create_initiated<CIP_FileInputStorage>(path) : nullptr;
}

}  // namespace

CRstInterface::CRstInterface() = default;

// The output goes before the manager that created it, the same order as in CloseOutput.
CRstInterface::~CRstInterface() {
  if (output_) output_->destroy();
  output_ = nullptr;
  manager_.terminate();
}

bool CRstInterface::ReadScaleInfo(const char* iniPath) {
  const int resolution = static_cast<int>(GetPrivateProfileIntA(kSection, "RESOLUTION", 0, iniPath));
  // A missing key reads as 0 and so ends up as 96, like any value outside 1 to 600. The lower
  // bound also keeps the division below from dividing by zero.
  outputResolution = resolution >= 1 && resolution <= 600 ? resolution : 96;
  // Source dots for one output dot: at 200 dpi the divisor is 2, at 96 dpi about 4.17.
  // ConvertPrinterStream replaces it for long-form jobs.
  planeDivisor = 400.0 / outputResolution;
  char scale[260] = {};
  GetPrivateProfileStringA(kSection, "SCALE", "", scale, sizeof scale, iniPath);
  // Exactly "1" selects rescon; a missing key or any other text gives the run-length scaler.
  scaleMode = std::strcmp(scale, "1") == 0 ? kScaleRescon : kScaleRunLengthOr;
  // Kept unsigned so that one comparison also catches a negative number, which would arrive here
  // as a very large one.
  const unsigned blk = GetPrivateProfileIntA(kSection, "SCALE_BLK", 0, iniPath);
  displayScaling = blk <= 3 ? static_cast<int>(blk) : 0;
  return true;
}

// The divisor is not stored, because ReadScaleInfo derives it from the resolution again.
bool CRstInterface::WriteScaleInfo(const char* iniPath) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", outputResolution);
  WritePrivateProfileStringA(kSection, "RESOLUTION", text, iniPath);
  WritePrivateProfileStringA(kSection, "SCALE", scaleMode == kScaleRescon ? "1" : "0", iniPath);
  std::snprintf(text, sizeof text, "%d", displayScaling);
  WritePrivateProfileStringA(kSection, "SCALE_BLK", text, iniPath);
  return true;
}

// Goes by the format the reader finds in the content, not by the file's extension. An empty file
// is not probed and answers false. The probe has its own manager, so a failed one leaves no error
// with the caller.
bool CRstInterface::IsTiffFile(const char* path) {
  CIP_ManagerImpl<> m;
  bool tiff = false;
  if (CIP_FileInputStorage* in = open_input(&m, path)) {
    if (in->size() > 0) {
      CIP_FormatInfo* fi = CIP_ReadRaster(&m, kAcceptedFormats, std::size(kAcceptedFormats)).format_info(in, 0);
      tiff = fi && std::strcmp(fi->format_name(), "tiff") == 0;
      cip_destroy(fi);
    }
    in->destroy();
  }
  m.terminate();
  return tiff;
}

// Gives 0 when the file cannot be opened. Other formats count as one page, and so does a TIFF
// whose directory does not load or that reports no pages.
uint32_t CRstInterface::CountPages(const char* path) {
  CIP_ManagerImpl<> m;
  CIP_FileInputStorage* in = open_input(&m, path);
  if (!in) return 0;
  uint32_t pages = 1;
  if (IsTiffFile(path)) {
    CIP_TIFFInfo tiff(&m);
    if (tiff.load(in, 0u)) {
      const unsigned n = tiff.total_pages();
      if (n > 0) pages = n;
    }
  }
  in->destroy();
  m.terminate();
  return pages;
}

bool CRstInterface::OpenImage(const char* path, uint32_t pageIndex) {
  // A new record for each file, so no field of the previous one shows through when loading stops
  // halfway. The page sizes and resolutions are copied out of it only after the checks, and keep
  // their old values on failure.
  info = std::make_unique<RSTIMAGEINFO>();
  if (!LoadImageInfo(path, pageIndex)) return false;
  // The record's sizes are 64-bit; a page this viewer shows fits 32 bits.
  if (info->width == 0 || info->height == 0 || info->width > UINT32_MAX || info->height > UINT32_MAX) return false;
  // The fraction is cut, so 203.2 becomes 203. LoadImageInfo lets nothing below 1 through, which
  // keeps RenderPage's divisors above zero.
  xResolution = static_cast<uint32_t>(info->xResolution);
  yResolution = static_cast<uint32_t>(info->yResolution);
  pageWidth = static_cast<uint32_t>(info->width);
  pageHeight = static_cast<uint32_t>(info->height);
  pageCount = info->pageCount;
  return true;
}

bool CRstInterface::LoadImageInfo(const char* path, uint32_t pageIndex) {
  if (!info) info = std::make_unique<RSTIMAGEINFO>();
  CIP_ManagerImpl<> m;
  bool ok = false;
  CIP_FileInputStorage* in = open_input(&m, path);
  if (in) {
    CIP_FormatInfo* fi =
        CIP_ReadRaster(&m, kAcceptedFormats, std::size(kAcceptedFormats)).format_info(in, pageIndex);
    if (fi) {
      const CIP_ResolutionInfo& r = fi->resolution_info();
      // Below one dot an inch is no resolution either: it would divide by 0.
      const double rx = r.unit() != 0 ? r.x_resolution(1) : 0.0;
      // An axis with no unit, a value that is not finite, or one outside 1 to just under a million
      // becomes 72. Each axis is judged alone, so a file giving 200 by 0 ends up as 200 by 72.
      const double ry = r.unit() != 0 ? r.y_resolution(1) : 0.0;
      info->xResolution = std::isfinite(rx) && rx >= 1.0 && rx < 1e6 ? rx : 72.0;
      info->yResolution = std::isfinite(ry) && ry >= 1.0 && ry < 1e6 ? ry : 72.0;
      const CIP_Header& h = fi->header();
      info->width = h.width;
      info->height = h.height;
      info->formatName = fi->format_name() ? fi->format_name() : "";
      info->samplesPerPixel = h.samples_per_pixel;
      info->bitsPerSample = h.bits_per_sample;
      info->colorType = h.color_type();
      info->encodeType = h.encode_type();
      ok = true;
      if (info->formatName == "tiff") {
        // Software and orientation exist only in the TIFF type. A record that calls itself "tiff"
        // without being one fails the load.
        auto* tiff = dynamic_cast<CIP_TIFFInfo*>(fi);
        if (tiff) {
          otherInfo_ = tiff->software.c_str();
          const int o = static_cast<int>(tiff->orientation);
          // TIFF defines orientations 1 to 8; a number outside them is shown upright, as 1.
          orientation = o >= 1 && o <= 8 ? static_cast<uint32_t>(o) : 1;
        } else {
          ok = false;
        }
      }
      cip_destroy(fi);
    }
    in->destroy();
  }
  m.terminate();
  if (!ok) return false;
  // Both calls open the path again under their own managers, so they come after the storage above
  // has been destroyed.
  info->pageCount = CountPages(path);
  info->isTiff = IsTiffFile(path) ? 1 : 0;
  return true;
}

// pageNumber counts from 1, while the reader counts from 0. OpenImage must have set the page size
// and resolution first. The target size is worked out and bounded before the file is opened, and a
// size refused there leaves the previous bitmap in place.
bool CRstInterface::RenderPage(const char* path, uint32_t zoom, int zoomKind, int rotation, uint32_t pageNumber) {
  const uint64_t W = pageWidth, H = pageHeight;
  uint64_t w, h;
  if (zoomKind == 0) {
    // Percent of the page's pixels, rounded to nearest by the added 50: 1001 pixels at 50 percent
    // give (50050 + 50) / 100 = 501.
    w = (W * zoom + 50) / 100;
    h = (H * zoom + 50) / 100;
  } else if (zoomKind == 1 || zoomKind == 2) {
    if (xResolution == 0 || yResolution == 0) return false;
    // Size at 72 dots an inch times the zoom, rounded by half the divisor. A width of 1654 at 200
    // dpi and 100 percent gives (11908800 + 10000) / 20000 = 595. The axes are computed apart, so
    // a fax-like page with unequal resolutions gets its true proportions.
    w = (W * zoom * 72 + uint64_t{xResolution} * 50) / (uint64_t{xResolution} * 100);
    h = (H * zoom * 72 + uint64_t{yResolution} * 50) / (uint64_t{yResolution} * 100);
  } else {
    // Any other kind takes the size of the last rendering again; a size of zero is refused below.
    w = renderedWidth;
    h = renderedHeight;
  }
  // A thin page at a small zoom keeps one pixel rather than vanishing.
  if (zoomKind >= 0 && zoomKind <= 2) {
    w = std::max<uint64_t>(w, 1);
    h = std::max<uint64_t>(h, 1);
  }
  if (pageNumber == 0 || w == 0 || h == 0 || W == 0 || H == 0) return false;
  // Checked before any engine is made: three bytes a pixel, rows of 4-byte multiples.
  if (w > kMaxBitmap || h > kMaxBitmap || ((w * 3 + 3) & ~uint64_t{3}) * h > kMaxBitmap) return false;

  bool rendered = false;
  try {
    CIP_ManagerImpl<> m;
    CIP_Engine* e = nullptr;
    if (CIP_FileInputStorage* in = open_input(&m, path)) {
      e = CIP_ReadRaster(&m, kAcceptedFormats, std::size(kAcceptedFormats)).engine(in, pageNumber - 1);
      // Gives up this function's hold on the file although the chain has yet to run.
      in->destroy();
    }
    switch (displayScaling) {
      case 0:
        // From half size upwards nearest neighbour is enough; if either side falls below half, the
        // page is averaged. For a width of 1001 the limit is 500, as the division cuts.
        if (w >= W / 2 && h >= H / 2) {
          e = CIP_ScaleNN(&m).engine(e, w, h);
        } else {
          // A reduction keeps a halftone's grey by averaging the pixels each
          // screen pixel covers; keeping the darkest of them would show
          // every halftoned picture as solid black.
          e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
          e = CIP_ScalePP(&m).engine(e, w, h, false);
        }
        break;
      case 1:
        // One-bit pixels are widened to 8 bits before averaging, since a single bit has no room
        // for the greys that result.
        e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
        e = CIP_ScalePP(&m).engine(e, w, h, false);
        break;
      case 2:
        e = CIP_ScaleOR(&m).engine(e, w, h);
        break;
      default:
        e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
        e = CIP_ScalePP(&m).engine(e, w, h, false);
        break;
    }
    // The mirror must come before the turn, because the two give another picture in the other
    // order. Orientation 5, for instance, is a mirror followed by a turn of -90.
    if (orientation == 2 || orientation == 5 || orientation == 7) e = CIP_MirrorX(&m).engine(e);
    if (orientation == 4) e = CIP_MirrorY(&m).engine(e);
    int64_t angle = rotation;
    if (orientation == 3) angle += 180;
    if (orientation == 5 || orientation == 8) angle -= 90;
    if (orientation == 6 || orientation == 7) angle += 90;
    // The file's orientation and the user's rotation are added into one turn: orientation 6 with
    // rotation 90 turns by 180, and orientation 8 with rotation 90 comes to 0 and skips the step.
    if (angle != 0) e = CIP_Rotate90(&m).engine(e, angle);
    e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
    e = CIP_ColorSpace(&m).engine(e, CIP_ColorType_s_rgb::instance());
    // With 8-bit sRGB samples in reversed order, each pixel is stored blue, green, red, as a
    // 24-bit Windows bitmap expects.
    e = CIP_ReverseChannel(&m).engine(e);
    const CIP_Header* out = e && !m.has_error() ? e->header() : nullptr;
    if (out && out->width > 0 && out->height > 0 && out->width <= UINT32_MAX && out->height <= UINT32_MAX) {
      // All sizes in 64 bits: a stride times a height in 32 bits wraps.
      const uint64_t line = (uint64_t{out->samples_per_pixel} * out->bits_per_sample * out->width + 7) / 8;
      const uint64_t stride = (line + 3) & ~uint64_t{3};
      const uint64_t rows = out->height;
      // Dividing the limit avoids a product that could overflow; rows is known to be above zero
      // here.
      if (line > 0 && stride <= kMaxBitmap / rows) {
        // The old bitmap is freed before the new one is allocated, so the two are never held
        // together. From here on a failure leaves nothing to draw.
        dibBits.reset();
        // Taken from the end of the chain, not from w and h: scaling came before the turn, and a
        // quarter turn swaps the sides.
        renderedWidth = static_cast<uint32_t>(out->width);
        renderedHeight = static_cast<uint32_t>(rows);
        dibStride = static_cast<uint32_t>(stride);
        // Running out of memory gives null here instead of an exception. The zero fill gives the
        // padding at the end of each row a defined value.
        dibBits.reset(new (std::nothrow) uint8_t[stride * rows]());
        if (dibBits) {
          auto* storage = m.create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(dibBits.get()),
                                                                          static_cast<int64_t>(stride * rows));
          CIP_Engine* sink =
              storage ? CIP_WriteStorage(&m).engine(e, storage, static_cast<int64_t>(stride * (rows - 1)), 0,
                                                    -static_cast<int64_t>(line + stride), 1)
                      : nullptr;
          if (storage) storage->destroy();
          rendered = run(sink);
          // No half page is shown as good.
          if (!rendered) dibBits.reset();
        }
      }
    }
    m.terminate();
  } catch (...) {
    // An exception from any step ends as an ordinary failure, without a half-filled bitmap.
    dibBits.reset();
    rendered = false;
  }
  return rendered;
}

bool CRstInterface::Draw(HDC dc, int x, int y) const {
  if (!dibBits) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = static_cast<LONG>(renderedWidth);
  // A positive height tells the platform that the rows run bottom-up, as RenderPage wrote them.
  bmi.bmiHeader.biHeight = static_cast<LONG>(renderedHeight);
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  bmi.bmiHeader.biXPelsPerMeter = 3780;
  bmi.bmiHeader.biYPelsPerMeter = 3780;
  const int w = static_cast<int>(renderedWidth), h = static_cast<int>(renderedHeight);
  // Source and target sizes are equal, so nothing is scaled here; the zoom is already in the
  // bitmap.
  StretchDIBits(dc, x, y, w, h, 0, 0, w, h, dibBits.get(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  return true;
}

bool CRstInterface::PlaneTarget(uint32_t width, uint32_t height, uint64_t& targetWidth,
                                uint64_t& targetHeight) const {
  const double tw = width / planeDivisor, th = height / planeDivisor;
  // The negated comparisons also refuse a NaN, which 0 / 0 would give. The bounds hold before the
  // casts and keep targetHeight from being zero in the division below. With a divisor of 6.25, a
  // plane of 4800 by 6000 becomes 768 by 960.
  if (!(tw >= 1.0) || !(th >= 1.0) || tw > 4.0e9 || th > 4.0e9) return false;
  targetWidth = static_cast<uint64_t>(tw);
  targetHeight = static_cast<uint64_t>(th);
  // The combined page is 24-bit: what it cannot afford is refused up front.
  return targetWidth * 3 <= kMaxBitmap / targetHeight;
}

// Raw MMR data carries no sizes, so a header built from the container's figures describes it to
// the decoder. The caller must keep data alive until the chain has run; ConvertPrinterStream frees
// it after the plane decoder returns. Null means the chain could not be started.
CIP_Engine* CRstInterface::ReadPlane(CIP_Manager* m, const uint8_t* data, uint32_t width, uint32_t height,
                                     uint64_t byteCount) {
  // The upper bound is needed because the storage takes a signed 64-bit size.
  if (!data || byteCount == 0 || byteCount > INT64_MAX) return nullptr;
  CIP_Header header(m);
  header.width = width;
  header.height = height;
  header.bits_per_sample = 1;
  header.samples_per_pixel = 1;
  if (!header.data_type(CIP_DataType_u_integer::instance()) || !header.color_type(CIP_ColorType_gray_reverse::instance()) ||
      !header.encode_type(CIP_EncodeType_mmr::instance()))
    return nullptr;
  auto* bytes =
      m->create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data), static_cast<int64_t>(byteCount));
  if (!bytes) return nullptr;
  CIP_Engine* coded = CIP_ReadStorage(m).engine(bytes, &header, 0, 0, 1);
  bytes->destroy();
  if (!coded) return nullptr;
  return CIP_DecodeMMR(m).engine(coded);
}

CIP_Engine* CRstInterface::ReducePlane(CIP_Manager* m, CIP_Engine* plane, uint64_t targetWidth,
                                       uint64_t targetHeight) {
  if (!plane || !plane->header()) return nullptr;
  // The run-length scalers hold every line they are given until the plane
  // ends, some hundred thousand on a banner: its height is reduced first on
  // plain lines, which keeps none, and only the reduced lines go on as runs,
  // whose width reduction costs by the runs, not by the width.
  const bool lower = targetHeight < plane->header()->height;
  // A plane of 6000 lines going to 960 takes the height step first. One that keeps or gains lines
  // goes straight to the run-length scaler, which then handles both directions.
  CIP_Engine* e = lower ? CIP_ScaleHeightOR(m).engine(plane, targetHeight) : plane;
  e = CIP_EncodeTZRLE(m).engine(e);
  // After the height step the lines are already at their final count, so only the width is left to
  // do.
  e = lower ? CIP_ScaleWidthORTZRLE(m).engine(e, targetWidth)
            : CIP_ScaleORTZRLE(m).engine(e, targetWidth, targetHeight);
  return CIP_DecodeTZRLE(m).engine(e);
}

bool CRstInterface::DecodeBlackPlane(const uint8_t* data, uint32_t width, uint32_t height, uint64_t byteCount,
                                     const char* outPath) {
  uint64_t tw, th;
  if (!PlaneTarget(width, height, tw, th)) return false;
  bool ok = false;
  try {
    CIP_ManagerImpl<> m;
    CIP_Engine* e = ReadPlane(&m, data, width, height, byteCount);
    if (scaleMode == kScaleRescon) {
      // Rescon gets 8-bit samples here, whereas the red plane goes into it as decoded and is
      // widened and coloured afterwards.
      e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
      e = CIP_ScaleRescon(&m).engine(e, tw, th);
    } else {
      e = ReducePlane(&m, e, tw, th);
    }
    // The order matters: decoding happens while WritePlaneTiff drives the chain, so a warning
    // about short data exists only afterwards, and clean() must come last.
    ok = e && !m.has_error() && WritePlaneTiff(e, outPath) && clean(m);
    m.terminate();
  } catch (...) {
    ok = false;
  }
  return ok;
}

bool CRstInterface::DecodeRedPlane(const uint8_t* data, uint32_t width, uint32_t height, uint64_t byteCount,
                                   const char* outPath) {
  uint64_t tw, th;
  if (!PlaneTarget(width, height, tw, th)) return false;
  bool ok = false;
  try {
    CIP_ManagerImpl<> m;
    CIP_Engine* e = ReadPlane(&m, data, width, height, byteCount);
    e = scaleMode == kScaleRescon ? CIP_ScaleRescon(&m).engine(e, tw, th) : ReducePlane(&m, e, tw, th);
    CIP_Vector<unsigned int> white(&m), red(&m);
    for (unsigned v : {255u, 255u, 255u}) white.push_back(v);
    for (unsigned v : {255u, 0u, 0u}) red.push_back(v);
    // The two end colours are white and pure red, which turns the plane into a 24-bit page that
    // can be ANDed with the black one.
    e = CIP_Convert1To8xNBitsColor(&m).engine(e, 8, CIP_ColorType_s_rgb::instance(), white, red);
    ok = e && !m.has_error() && WritePlaneTiff(e, outPath) && clean(m);
    m.terminate();
  } catch (...) {
    ok = false;
  }
  return ok;
}

// Works under the engine's own manager, so errors from decoding, scaling and writing all meet in
// one place.
bool CRstInterface::WritePlaneTiff(CIP_Engine* engine, const char* path) {
  if (!engine || !path) return false;
  CIP_Manager* m = engine->manager();
  auto* out = m->create_initiated<CIP_FileOutputStorage>(path);
  if (!out) return false;
  bool ok = false;
  {
    // The option holds this object's address, so it has to live until run() has finished.
    CIP_EncodePackBits packbits(m);
    const auto r = static_cast<uint32_t>(outputResolution);
    CIP_WriteTIFFOption option(m, r, r, &packbits, 1);
    ok = run(CIP_WriteTIFF(m).engine(engine, static_cast<CIP_OutputStorage*>(out), option));
  }
  out->destroy();
  // Asked again after the storage is destroyed, so that an error reported while the file is being
  // closed also fails the plane.
  return ok && !m->has_error();
}

// outPath works in both directions. With two planes it names the file to write; with one plane no
// file is written and the buffer receives that plane's path. It must therefore hold 260 bytes.
// With no plane at all the answer is false.
bool CRstInterface::CombinePlanes(const char* blackPath, const char* redPath, char* outPath) {
  if (!outPath) return false;
  const bool black = blackPath && *blackPath, red = redPath && *redPath;
  // Only a plane the page does not have falls back to the other one.
  if (!black) return red && copy_path(outPath, redPath);
  if (!red) return copy_path(outPath, blackPath);
  bool ok = false;
  try {
    CIP_ManagerImpl<> m;
    CIP_Engine* planes[2] = {};
    const char* paths[2] = {blackPath, redPath};
    for (int i = 0; i < 2; ++i) {
      CIP_FileInputStorage* in = open_input(&m, paths[i]);
      // The slot stays null and the page fails, rather than being shown with one of its planes
      // lost.
      if (!in) break;
      CIP_Engine* e = CIP_ReadRaster(&m, kAcceptedFormats, std::size(kAcceptedFormats)).engine(in, 0);
      in->destroy();
      // Both planes are brought to 8-bit sRGB, as the AND works sample by sample and the black
      // file may have another layout.
      e = CIP_Convert1To8xNBits(&m).engine(e, CIP_DataType_u_integer::instance(), 8, 0, 255);
      planes[i] = CIP_ColorSpace(&m).engine(e, CIP_ColorType_s_rgb::instance());
    }
    // White is 255 in all samples and leaves the other plane as it is: white AND (255, 0, 0) stays
    // red. Black is 0 and wins: 0 AND (255, 0, 0) is black.
    CIP_Engine* page = planes[0] && planes[1] ? CIP_And(&m).engine(planes[0], planes[1], 0, 0) : nullptr;
    ok = page && !m.has_error() && WritePlaneTiff(page, outPath);
    m.terminate();
  } catch (...) {
    ok = false;
  }
  return ok;
}

bool CRstInterface::OpenOutput(const char* path) {
  // Ends an output still open from an earlier job, whose result is not reported here.
  CloseOutput();
  outputFailed_ = false;
  auto* file = path ? manager_.create_initiated<CIP_FileOutputStorage>(path) : nullptr;
  if (!file) {
    manager_.terminate();
    return false;
  }
  auto* tiff = manager_.create<CIP_WriteTIFFStorage>();
  if (!tiff || !tiff->initiate(file, true)) {
    // Taken down in the reverse order of making, and the manager is terminated so that the next
    // attempt starts without this error.
    cip_destroy(tiff);
    file->destroy();
    manager_.terminate();
    return false;
  }
  tiff->set_initiated(true);
  output_ = tiff;
  return true;
}

bool CRstInterface::AppendPage(const char* tiffPath) {
  // After one failed page further pages are refused, and CloseOutput answers false, until
  // OpenOutput clears the flag.
  if (!output_ || outputFailed_) return false;
  bool ok = false;
  // The page is read under the output's manager, so a read error also counts against the output.
  CIP_FileInputStorage* in = open_input(&manager_, tiffPath);
  if (in) {
    CIP_TIFFInfo tiff(&manager_);
    if (tiff.load(in, 0u)) {
      // The strips are copied, not decoded: read in blocks, a page's strip
      // of some megabytes is never held whole.
      CIP_Vector<CIP_Engine*> strips = CIP_ReadTIFFCode(&manager_, false).engine(in, tiff);
      CIP_WriteTIFFCodeOption option(&manager_, tiff);
      // A page without strips yields no writer, which run() reports as a failure.
      CIP_Engine* writer = strips.empty() ? nullptr : CIP_WriteTIFFCode(&manager_).engine(strips, output_, option);
      ok = run(writer);
    }
    in->destroy();
  }
  ok = ok && !manager_.has_error();
  // A page half appended leaves the output unusable.
  if (!ok) outputFailed_ = true;
  return ok;
}

bool CRstInterface::CloseOutput() {
  // With nothing open the answer is false, so a second close does no work but does not report
  // success either.
  if (!output_) return false;
  // Destroying the storage ends the last page and the file; a failure there
  // is reported to the manager.
  output_->destroy();
  output_ = nullptr;
  // Read between the two steps: after destroy, which may add an error, and before terminate ends
  // the manager. The answer of terminate counts too.
  const bool ok = !manager_.has_error() && !outputFailed_;
  CIP_Status status(nullptr);
  const bool ended = manager_.terminate(status);
  return ok && ended;
}
