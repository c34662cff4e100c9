// Page-file operations of the TIFF libraries, one plane at a time: every file
// written is a single-page 1-bit gray_reverse (1 = ink) MMR TIFF at the given
// resolution. Each operation that reads or writes files runs its own Pipeline
// (own image-library manager), which is gone when the operation returns, so the
// caller may then move the files it wrote into place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tiffpageinfo.h"

namespace cip {
class CIP_Engine;
class CIP_Manager;
class CIP_Root;
class CIP_Scale;
class CIP_InputStorage;
class CIP_OutputStorage;
}  // namespace cip

namespace tiffapi {

// Largest image side these operations accept (pixels).
constexpr uint32_t kMaxSide = 1u << 21;

// Where the second image goes in a join: 0 left, 1 right, 2 top, 3 bottom of the first.
enum Side : int { kSideLeft = 0, kSideRight = 1, kSideTop = 2, kSideBottom = 3 };

// Pixel rectangle, x1 and y1 exclusive.
struct InkRect {
  uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Outcome of an ink search.
enum class Ink { kUnreadable, kNone, kFound };

// How a page file is opened: through the accepted-format front end, or as TIFF directly.
enum class Reader { kRaster, kTiff };

// The formats a page file may have, in the order they are tried (ids of CIP_ReadRaster).
extern const uint32_t kAcceptedFormats[12];

// MMR data of an image of width x height made already, in a file.
struct CodedFile {
  const char* path = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
};

// One image pipeline: its own manager and the storages it opened; the destructor
// releases the storages, ends every engine and destroys the manager.
class Pipeline {
 public:
  Pipeline();
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  cip::CIP_Manager* manager();
  // True while the manager holds no error.
  bool ok() const;
  // Page 0 of a file; null when it cannot be opened or no reader takes it.
  cip::CIP_Engine* read(const char* path, Reader reader = Reader::kRaster);
  // A band bitmap in the caller's memory: rows of (width + 7) / 8 bytes, 1 = ink; null on bad sizes.
  cip::CIP_Engine* read_band(const uint8_t* bits, uint32_t width, uint32_t height);
  // A white 1-bit gray_reverse image; null on bad sizes.
  cip::CIP_Engine* white(uint32_t width, uint32_t height);
  // Writes image as MMR TIFF into path and ends the pipeline; true only when the whole page was written.
  // coded: the image's MMR data made already (JoinMMRFiles), written as it is
  // when its size is the image's, so the image is never pulled.
  // last_line: receives the changes of the image's last line as coded.
  bool write_mmr(cip::CIP_Engine* image, uint32_t xres, uint32_t yres, const char* path,
                 const CodedFile* coded = nullptr, std::vector<int32_t>* last_line = nullptr);
  // Destroys object after the engines end; false (destroyed at once) when it cannot be kept: own before use.
  bool own(cip::CIP_Root* object);

 private:
  struct Impl;
  Impl* impl_;
};

// Runs body() and answers its result; any exception answers failure instead.
template <class F>
int32_t guarded(int32_t failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Band size from the record: pairing, per-mille factors, fit step (fit), conversion (convert_when_set: any).
bool BandTargetSize(const TIFFPAGEINFO& r, bool fit, bool convert_when_set, uint32_t& width, uint32_t& height);
// outputDpi is set and differs from sourceDpi: band sizes are converted and dpi becomes outputDpi.
bool ConversionApplies(const TIFFPAGEINFO& r);
// Scales by method: 1 Rescon, 2 LCAI when widening else Lightness (darkest), other NN; null on failure.
cip::CIP_Engine* ScaleByMethod(cip::CIP_Manager* m, cip::CIP_Engine* input, int method, uint32_t width,
                               uint32_t height);
// N-up page scaler in manager memory (1 Rescon, 2 Lightness (darkest), other NN); free with cip_destroy.
cip::CIP_Scale* CreatePageScaler(cip::CIP_Manager* m, int method);

// Size of page 0 of a file; false (outputs untouched) when it cannot be read.
bool ReadImageSize(const char* path, uint32_t& width, uint32_t& height, Reader reader = Reader::kRaster);
// A band bitmap scaled by method to width x height, written at xres x yres; true when fully written.
// for_join: the file stays inside the libraries and carries its last line for the join (AppendJoinTrailer).
bool WriteBandFromMemory(const uint8_t* bits, uint32_t band_width, uint32_t band_height, int method, uint32_t width,
                         uint32_t height, uint32_t xres, uint32_t yres, const char* out, bool for_join = false);
// A white band of width x height written at xres x yres; true when fully written.
bool WriteWhiteBand(uint32_t width, uint32_t height, uint32_t xres, uint32_t yres, const char* out);
// first and second joined with second on the given side (2/3 vertical, others horizontal); true when fully written.
bool JoinWithBand(const char* first, const char* second, int side, uint32_t xres, uint32_t yres, const char* out);
// The files stacked top to bottom in order; true when every file was read and the result fully written.
// Pages of our coding are joined as coded (JoinMMRFiles); joined tells whether they were.
bool StackFiles(const char* const* paths, size_t count, uint32_t xres, uint32_t yres, const char* out,
                bool* joined = nullptr);
// The band files of a list (after its head) stacked top to bottom; false for a null, empty or unreadable list.
bool StackBandFiles(const TIFFBANDNODE* head, uint32_t xres, uint32_t yres, const char* out);
// Deletes every band file named after the head, except keep (may be null).
void DeleteBandFiles(const TIFFBANDNODE* head, const char* keep = nullptr);
// Crops an image of the pipeline to rect and writes it; true when fully written.
bool CropAndWrite(Pipeline& p, cip::CIP_Engine* image, const InkRect& rect, uint32_t xres, uint32_t yres,
                  const char* out);
// Poster tile `tile` (row-major) of a tiles x tiles poster: its part of page 0
// enlarged tiles times and written; true when fully written.
bool WritePosterTile(const char* in, uint32_t tiles, uint32_t tile, int method, uint32_t xres, uint32_t yres,
                     const char* out);
// Crops page 0 of a file to rect and writes it; true when fully written.
bool CropFile(const char* in, const InkRect& rect, uint32_t xres, uint32_t yres, const char* out);
// Pulls an image of the pipeline and finds its ink: mode 1 lines only, 3 columns only, other both (x by bytes).
Ink FindInkExtent(Pipeline& p, cip::CIP_Engine* image, int mode, InkRect& rect);
// FindInkExtent on page 0 of a file.
Ink FindInkExtentOfFile(const char* path, int mode, InkRect& rect);
// Whether any line of page 0 has a non-zero byte; false when the file cannot be read.
bool PlaneHasInk(const char* path);
// Page 0 of a plane read once: whether it has ink (as PlaneHasInk says) and,
// when the whole page could be read and coded, its MMR data (coded true).
// A plane already in our coding has its data copied, not coded again (passed).
struct PlaneCode {
  bool ink = false;
  bool coded = false;
  bool passed = false;
  std::vector<uint8_t> data;
};
PlaneCode CodePlaneMMR(const char* path);
// Page 0 turned clockwise by 90, 180 or 270 and written; nothing written (false) when it cannot be read.
bool RotateAndWrite(const char* in, uint32_t xres, uint32_t yres, int angle, const char* out);
// N-up sheet: pages (null/empty = empty cell) in a rows x columns grid on a white sheet; false if a page is unreadable.
bool WriteNupSheet(const char* const* pages, size_t count, uint32_t sheet_width, uint32_t sheet_height,
                   uint32_t rows, uint32_t columns, int method, uint32_t xres, uint32_t yres, const char* out);

}  // namespace tiffapi
