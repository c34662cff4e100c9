/*
 * Opens a PNG with libpng, copies its header and chunk values into members, and decodes its rows.
 * Reads and transform requests run in the armed_ functions, which turn libpng's longjmp into a
 * false return; the calling method then reports the text left in message_. The order of calls
 * matters: initiate() reads up to the image data and fixes the sample layout,
 * set_output_transforms() makes libpng's rows match that layout, then rows are decoded singly or
 * as a whole interlaced image, and decode_end() comes last.
 */
#include "wrapper/png/source/cip_pnginfointernal.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/png/source/cip_pngregiststatus.h"

namespace cip {

namespace {

// libpng leaves its failures by longjmp to the armed frame: the functions that
// arm it below are small and hold only plain data, so no destructor is skipped.

void cip_png_error_callback(png_structp png, png_const_charp message) {
  // The error pointer is message_, declared with 256 bytes; a longer text is cut and still
  // terminated.
  auto* buffer = static_cast<char*>(png_get_error_ptr(png));
  if (buffer) std::snprintf(buffer, 256, "%s", message ? message : "");
  // libpng requires that an error handler does not return. The value 1 makes the armed setjmp()
  // come back non-zero, so that function returns false.
  png_longjmp(png, 1);
}

// Warnings are dropped, so message_ holds error text only.
void cip_png_warning_callback(png_structp, png_const_charp) {}

// What libpng may take for one page: a chunk kept whole, a row of the widest
// accepted picture and its working buffers. The chunk limit below keeps
// chunks under it; whatever else asks for more is refused here.
constexpr png_alloc_size_t kChunkBytes = 8u << 20;
// At the width limit a row of four 16-bit channels takes 1000000 * 8 = 8000000 bytes, which fits
// under kMaxAllocation (16777216).
constexpr png_uint_32 kMaxWidth = 1000000, kMaxHeight = 1000000;
constexpr png_alloc_size_t kMaxAllocation = 16u << 20;
// Ancillary chunks kept (text, suggested palettes, unknown ones).
constexpr png_uint_32 kChunkCount = 256;

// libpng takes null as out of memory. A request of exactly kMaxAllocation still goes to the
// manager.
png_voidp cip_png_malloc_callback(png_structp png, png_alloc_size_t bytes) {
  if (bytes > kMaxAllocation) return nullptr;
  return static_cast<CIP_Manager*>(png_get_mem_ptr(png))->allocate(bytes);
}

// Blocks return to the manager that allocated them, so it has to outlive png_ and info_.
void cip_png_free_callback(png_structp png, png_voidp block) {
  if (block) static_cast<CIP_Manager*>(png_get_mem_ptr(png))->deallocate(block);
}

// A short read counts as a failure. png_error() does not return, and its text must stay equal to
// the entry in the status table, or the failure loses its read error code.
void cip_read_callback(png_structp png, png_bytep data, size_t length) {
  auto* storage = static_cast<CIP_InputStorage*>(png_get_io_ptr(png));
  if (storage->read(data, static_cast<int64_t>(length)) != static_cast<int64_t>(length))
    png_error(png, "Read error: cip_read_callback()");
}

// The jump target is valid only while the function that called setjmp() is running, so each armed
// function sets its own.
bool armed_read_info(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Gray below 8 bits scaled to bytes, with a tRNS alpha kept out; palette
// indices below 8 bits one to a byte.
bool armed_input_transforms(png_structp png, int colour, int depth, int trns) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Expansion scales the value: a 2-bit sample 2 becomes 2 * 85 = 170. It would also turn tRNS
  // into an alpha channel, hence the strip. 1-bit gray stays packed, eight pixels to a byte.
  if (colour == PNG_COLOR_TYPE_GRAY && (depth == 2 || depth == 4)) {
    png_set_expand(png);
    if (trns) png_set_strip_alpha(png);
  }
  // Unlike expansion, packing keeps the value, so index 3 stays 3 and still selects the same
  // palette entry.
  if (colour == PNG_COLOR_TYPE_PALETTE && (depth == 2 || depth == 4)) png_set_packing(png);
  return true;
}

bool armed_output_transforms(png_structp png, int colour, int depth, png_color_16p background) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Either branch removes the alpha channel, as get_png_info() has already taken it off channels_.
  // Palette images lack this mask bit and are left alone.
  if (colour & PNG_COLOR_MASK_ALPHA) {
    if (background)
      png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    else
      png_set_strip_alpha(png);
  }
  // PNG stores the high byte first: 0x1234 arrives as 12 34 and leaves as 34 12.
  if (depth == 16) png_set_swap(png);
  return true;
}

bool armed_read_row(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool armed_read_interlaced(png_structp png, png_bytep image, uint32_t height, uint64_t line_bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Gives 7 passes for an Adam7 image and 1 otherwise; libpng needs the request before the first
  // row is read.
  const int passes = png_set_interlace_handling(png);
  // Each pass goes over the rows from the top and adds pixels to what earlier passes left, so the
  // whole image must stay in memory, unchanged between passes.
  for (int pass = 0; pass < passes; ++pass)
    for (uint32_t y = 0; y < height; ++y) png_read_row(png, nullptr, image + y * line_bytes);
  return true;
}

// Reads on through IEND. With a null info pointer, the chunks found after the image data are not
// stored.
bool armed_read_end(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

CIP_PNGInfoInternal::~CIP_PNGInfoInternal() { terminate(); }

// Can be called again, since the pointers are cleared. The name and data in chunks_.profile point
// into info_ and must not be used afterwards.
bool CIP_PNGInfoInternal::terminate() {
  if (png_) {
    png_structp png = png_;
    png_infop info = info_;
    // info_ is null when initiate() failed between the two create calls.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  png_ = nullptr;
  info_ = nullptr;
  return true;
}

// On failure, whatever was created stays in png_ and info_ until terminate() or the destructor
// frees it.
bool CIP_PNGInfoInternal::initiate(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_PNGInfoInternal::initiate()");
    return false;
  }
  // The PNG signature alone takes 8 bytes. Shorter input is reported as a read error, whereas
  // longer input with another signature fails in libpng and is not reported.
  if (storage->size() - storage->position() < 8) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNGInfoInternal::initiate()");
    return false;
  }
  png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, message_, cip_png_error_callback, cip_png_warning_callback,
                                  manager_, cip_png_malloc_callback, cip_png_free_callback);
  if (!png_) return false;
  info_ = png_create_info_struct(png_);
  if (!info_) return false;
  // The limits must be set before the chunks are read, because libpng applies them while parsing.
  png_set_user_limits(png_, kMaxWidth, kMaxHeight);
  png_set_chunk_malloc_max(png_, kChunkBytes);
  png_set_chunk_cache_max(png_, kChunkCount);
  png_set_read_fn(png_, storage, cip_read_callback);
  if (!armed_read_info(png_, info_)) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::initiate()");
    return false;
  }
  return read_png_values();
}

// The getters run first because get_png_info() then changes bit_depth_ and channels_ from the
// file's values to those of the decoded rows.
bool CIP_PNGInfoInternal::read_png_values() {
  const png_const_bytep signature = png_get_signature(png_, info_);
  if (signature) std::memcpy(signature_, signature, 8);
  width_ = png_get_image_width(png_, info_);
  height_ = png_get_image_height(png_, info_);
  channels_ = png_get_channels(png_, info_);
  bit_depth_ = png_get_bit_depth(png_, info_);
  interlace_ = png_get_interlace_type(png_, info_);
  filter_ = png_get_filter_type(png_, info_);
  compression_ = png_get_compression_type(png_, info_);
  has_gama_ = png_get_gAMA(png_, info_, &gamma_) != 0;
  int intent = 0;
  if (png_get_sRGB(png_, info_, &intent)) {
    chunks_.has_srgb = 1;
    // Only the four intents 0 to 3 are defined; others become 4, the same as the field's default.
    chunks_.srgb_intent = intent >= 0 && intent <= 3 ? intent : 4;
  }
  if (!get_png_info()) return false;
  read_chunk_values();
  return true;
}

// Each value is kept, with its flag, only when libpng reports the chunk.
void CIP_PNGInfoInternal::read_chunk_values() {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep data = nullptr;
  png_uint_32 length = 0;
  // The profile is not copied: libpng keeps ownership of both pointers.
  if (png_get_iCCP(png_, info_, &name, &compression, &data, &length)) {
    chunks_.has_iccp = 1;
    chunks_.profile = CIP_PNGProfile{name, data, length, compression};
  }
  png_color_8p bits = nullptr;
  if (png_get_sBIT(png_, info_, &bits) && bits) {
    chunks_.has_sbit = 1;
    chunks_.sbit = CIP_PNGSignificantBits{bits->red, bits->green, bits->blue, bits->gray, bits->alpha};
  }
  png_timep when = nullptr;
  if (png_get_tIME(png_, info_, &when) && when) {
    chunks_.has_time = 1;
    chunks_.time = CIP_PNGTime{when->year, when->month, when->day, when->hour, when->minute, when->second};
  }
  png_color_16p background = nullptr;
  chunks_.has_bkgd = png_get_bKGD(png_, info_, &background) != 0 && background;
  if (chunks_.has_bkgd)
    chunks_.background = CIP_PNGBackground{background->index, background->red, background->green, background->blue,
                                    background->gray};
  png_int_32 ox = 0, oy = 0;
  int unit = 0;
  if (png_get_oFFs(png_, info_, &ox, &oy, &unit)) {
    chunks_.has_offs = 1;
    chunks_.offs = CIP_PNGOffset{ox, oy, unit == 0 || unit == 1 ? unit : 2};
  }
  png_uint_32 x = 0, y = 0;
  unit = 0;
  // Unit 1 is pixels per metre, so 2835 is about 72 dpi; unit 0 gives only the aspect ratio.
  if (png_get_pHYs(png_, info_, &x, &y, &unit)) {
    has_phys_ = 1;
    phys_x_ = x;
    phys_y_ = y;
    phys_unit_ = unit == 0 || unit == 1 ? unit : 2;
  }
  double sw = 0.0, sh = 0.0;
  unit = 0;
  if (png_get_sCAL(png_, info_, &unit, &sw, &sh)) {
    chunks_.has_scal = 1;
    chunks_.scal = CIP_PNGScale{sw, sh, unit >= 0 && unit <= 2 ? unit : 3};
  }
}

bool CIP_PNGInfoInternal::get_png_info() {
  png_color_type_ = png_get_color_type(png_, info_);
  has_trns_ = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
  switch (png_color_type_) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      color_type_ = CIP_ColorType_gray::instance();
      break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_PALETTE:
      color_type_ = CIP_ColorType_s_rgb::instance();
      break;
    default:
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_PNGInfoInternal::get_png_info()");
      return false;
  }
  // Needs the file's own depth, so it must precede the change to 8 below, after which neither
  // low-depth case would match.
  if (!armed_input_transforms(png_, png_color_type_, bit_depth_, has_trns_)) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::get_png_info()");
    return false;
  }
  // Keeps line_bytes() in step with the unpacked rows: ten 2-bit pixels now take 10 bytes, not 3.
  if ((png_color_type_ == PNG_COLOR_TYPE_GRAY || png_color_type_ == PNG_COLOR_TYPE_PALETTE) &&
      (bit_depth_ == 2 || bit_depth_ == 4))
    bit_depth_ = 8;
  // libpng's entries are three bytes each, red, green, blue, so 16 colours pass 48 bytes.
  if (png_color_type_ == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &entries, &count) && count > 0) {
      palette_.bits = 8;
      palette_.channels = 3;
      palette_.entries = static_cast<uint32_t>(count);
      if (!palette_.value(reinterpret_cast<const uint8_t*>(entries), uint64_t(count) * 3)) return false;
    }
  }
  // RGBA goes from 4 to 3 and gray with alpha from 2 to 1. Rows have this size only once
  // set_output_transforms() has run.
  if (png_color_type_ & PNG_COLOR_MASK_ALPHA) --channels_;
  return true;
}

bool CIP_PNGInfoInternal::set_output_transforms() {
  png_color_16p background = nullptr;
  if (!png_get_bKGD(png_, info_, &background)) background = nullptr;
  if (!armed_output_transforms(png_, png_color_type_, bit_depth_, background)) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::set_output_transforms()");
    return false;
  }
  return true;
}

// Rounds up to whole bytes: ten 1-bit gray pixels give (10 + 7) / 8 = 2.
uint64_t CIP_PNGInfoInternal::line_bytes() const {
  return (uint64_t(channels_) * bit_depth_ * width_ + 7) / 8;
}

// Decodes the next row, so calls go from top to bottom; row needs room for line_bytes() bytes.
bool CIP_PNGInfoInternal::decode_process(uint8_t* row) {
  if (!armed_read_row(png_, row)) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::decode_process()");
    return false;
  }
  return true;
}

// image needs height_ * line_bytes() bytes, with rows stored without gaps.
bool CIP_PNGInfoInternal::decode_process_interlace(uint8_t* image) {
  if (!armed_read_interlaced(png_, image, height_, line_bytes())) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::decode_process_interlace()");
    return false;
  }
  return true;
}

// Call after the last row. A damaged trailing chunk can fail here although the pixels were already
// delivered.
bool CIP_PNGInfoInternal::decode_end() {
  if (!armed_read_end(png_)) {
    cip_png_regist_status(manager_, message_, "CIP_PNGInfoInternal::decode_end()");
    return false;
  }
  return true;
}

}  // namespace cip
