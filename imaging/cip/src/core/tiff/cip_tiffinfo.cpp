/*
 * Turns one directory of a TIFF file into a checked image description. A page index is first
 * resolved to a directory offset, the offset is wrapped in an IFDLoader, and load_internal() runs
 * that loader, reads the tags, fills defaults, validates and builds the header. directory_ is
 * created on first use and reused by later loads. visited_ collects the directory offsets of a
 * walk, and total_pages() continues with it to notice loops. The storage pointer is kept after
 * loading, so the storage must still exist when total_pages() has to count.
 */
#include "core/tiff/cip_tiffinfo.h"

#include <algorithm>

#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Binds a directory object to a place in a storage, so that load_internal() need not know where
// the tags come from. It owns neither pointer and is meant to live for one call.
class MyIFDLoader : public CIP_TIFFInfo::IFDLoader {
 public:
  MyIFDLoader(CIP_TIFFImageFileDirectory* directory, CIP_InputStorage* storage, uint32_t offset,
              CIP_TIFFInfo::EndianType endian)
      : directory_(directory), storage_(storage), offset_(offset), endian_(endian) {}
  bool load() override {
    // Removes the tags of a page loaded earlier into the same object.
    directory_->clear();
    // Index 0, because the offset already names the wanted directory and no links are to be
    // followed.
    return directory_->load(storage_, offset_, endian_, 0);
  }

 private:
  CIP_TIFFImageFileDirectory* directory_;
  CIP_InputStorage* storage_;
  uint32_t offset_;
  CIP_TIFFInfo::EndianType endian_;
};


}  // namespace

CIP_TIFFInfo::CIP_TIFFInfo(CIP_Manager* manager)
    : CIP_FormatInfo(manager), CIP_TIFFAttributes(manager), visited_(manager) {}

// The directory belongs to this object, while storage_ is borrowed and left alone.
CIP_TIFFInfo::~CIP_TIFFInfo() { cip_destroy(directory_); }

// Reports a problem that does not stop the load; callers go on with a repaired or tolerated value.
bool CIP_TIFFInfo::warn(CIP_StatusCode code, const char* text) {
  CIP_REPORT(manager_, code, text);
  return true;
}

bool CIP_TIFFInfo::load(CIP_InputStorage* storage) { return load(storage, 0u); }

bool CIP_TIFFInfo::load(CIP_InputStorage* storage, uint32_t page_index) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TIFFInfo::load()");
    return false;
  }
  // Lets a failed header check leave the storage where the caller had it.
  int64_t back = storage->position();
  CIP_TIFFImageFileHeader header(manager_);
  if (!header.load(storage)) {
    storage->seek(back);
    return false;
  }
  if (!directory_) directory_ = manager_->create<CIP_TIFFImageFileDirectory>();
  if (!directory_) {
    storage->seek(back);
    return false;
  }
  // The cast cannot meet a negative value, since the header load refuses offsets above INT32_MAX.
  uint32_t offset = static_cast<uint32_t>(header.first_ifd_offset());
  // A new walk starts with the first directory. Afterwards the list holds the pages up to the
  // requested one, which total_pages() relies on to spot a link that leads back.
  visited_.clear();
  if (!visited_.push_back(offset)) {
    storage->seek(back);
    return false;
  }
  // Each hop reads just the link, not the tags. With directories at 8, 500 and 900, page 2 takes
  // two hops and visited_ ends as 8, 500, 900.
  for (uint32_t i = 0; i < page_index; ++i) {
    uint32_t next = directory_->skip(storage, offset, header.endian());
    // Either the chain ended before the requested page or skip() failed.
    if (next == 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TIFFInfo::load()");
      return false;
    }
    // A chain that comes back to a directory already seen would never end.
    if (std::find(visited_.begin(), visited_.end(), next) != visited_.end() || !visited_.push_back(next)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::load()");
      storage->seek(back);
      return false;
    }
    offset = next;
  }
  if (load(storage, offset, header.endian())) return true;
  storage->seek(back);
  return false;
}

unsigned int CIP_TIFFInfo::total_pages() {
  if (!loaded() || !is_valid()) return 0;
  // Zero can mean "not counted yet" because a finished count is at least 1.
  if (page_count_ != 0) return page_count_;
  if (!storage_ || storage_->is_null() || !directory_) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_STATE, "CIP_TIFFInfo::total_pages() - input storage is already closed.",
                    266);
    return 0;
  }
  const int64_t back = storage_->position();
  // The loaded page counts as 1. If its link leads to 500, then 900, then 0, the result is 3.
  uint32_t count = 1;
  for (uint32_t next = next_ifd_offset_; next != 0; ++count) {
    // A chain that returns to a directory already counted ends the walk.
    if (std::find(visited_.begin(), visited_.end(), next) != visited_.end() || !visited_.push_back(next)) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::total_pages()", 277);
      // Leaving here bypasses the loop's ++count, so the repeated directory is not counted twice.
      break;
    }
    next = directory_->skip(storage_, next, endian_type());
  }
  // Counting leaves the storage position as the caller had it.
  storage_->seek(back);
  page_count_ = count;
  return count;
}

bool CIP_TIFFInfo::load(CIP_InputStorage* storage, uint32_t offset, EndianType endian) {
  if (!directory_) directory_ = manager_->create<CIP_TIFFImageFileDirectory>();
  if (!directory_) return false;
  // The loader sits on the stack, which is enough because load_internal() does not keep it.
  MyIFDLoader loader(directory_, storage, offset, endian);
  return load_internal(loader, storage);
}

bool CIP_TIFFInfo::load_internal(IFDLoader& loader, CIP_InputStorage* storage) {
  // Cleared first, so a failed load leaves the object marked as not loaded and without the page
  // count of an earlier file.
  loaded_ = 0;
  page_count_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TIFFInfo::load_internal()");
    return false;
  }
  // Set before the tags are checked, because validate() compares strip ranges with the storage
  // size.
  storage_ = storage;
  int64_t back = storage->position();
  bool ok = loader.load();
  if (ok) {
    uint32_t raw_next = directory_->directory() ? directory_->directory()->next_ifd_offset() : 0;
    next_ifd_offset_ = directory_->next_ifd_offset();
    // The directory's accessor replaces an offset above INT32_MAX by 0. For a raw 0x80000000 the
    // two values differ and the page is refused.
    ok = next_ifd_offset_ == raw_next;
  }
  if (ok) {
    endian_ = directory_->endian() == CIP_TIFFImageFileHeader::little_endian ? 1 : 0;
    // The order matters: validate() expects defaults to be in place, and to_header() expects
    // repaired values. The object is its own header, hence *this; the first failure stops the
    // chain.
    ok = get_tags(*directory_) && set_default() && validate() && to_header(*this);
  }
  if (!ok) {
    storage->seek(back);
    return false;
  }
  // set_default() has already turned an absent unit into inches, so 0 is left for unit_none and
  // unknown values.
  int32_t unit = resolution_unit == unit_inch ? 1 : resolution_unit == unit_centimetre ? 3 : 0;
  resolution_.set(x_resolution.to_double(), y_resolution.to_double(), unit);
  loaded_ = 1;
  return true;
}

bool CIP_TIFFInfo::set_default() {
  // Must come before the next step, which sizes bits_per_sample by this count.
  if (samples_per_pixel == 0) samples_per_pixel = 1;
  // A missing BitsPerSample means 1 bit for each sample. The size is compared as well, so an
  // incomplete assign is caught too.
  if (bits_per_sample.empty() &&
      (!bits_per_sample.assign(samples_per_pixel, 1) || bits_per_sample.size() != samples_per_pixel)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFInfo::set_default()");
    return false;
  }
  if (orientation == orientation_absent) orientation = orientation_top_left;
  if (resolution_unit == unit_absent) resolution_unit = unit_inch;
  if (rows_per_strip == 0xFFFFFFFFu) rows_per_strip = image_length;
  if (photometric_interpretation == photometric_absent) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::set_default()");
    // A guess from the sample count: 3 gives RGB, 4 gives separated (CMYK), and other counts give
    // min-is-white.
    photometric_interpretation = samples_per_pixel == 3   ? photometric_rgb
                                 : samples_per_pixel == 4 ? photometric_separated
                                                          : photometric_min_is_white;
  }
  return true;
}

// Later checks build on earlier repairs: sample counts are settled before strips are counted, and
// rows_per_strip before strips and subsampling. Errors return false, while warnings leave the page
// usable.
bool CIP_TIFFInfo::validate() {
  // Required tags and resolution.
  if (image_width == 0 || image_length == 0 || photometric_interpretation == photometric_absent) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
               "CIP_TIFFInfo::validate() - some MUST tags(ImageWidth, ImageLength, PhotometricInterpretation, etc.) "
               "don't exist.can't process any more!");
    return false;
  }
  if (x_resolution == cip_tiff_reader_empty_rational)
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - no XResolution.");
  if (y_resolution == cip_tiff_reader_empty_rational)
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - no YResolution.");

  // Palette.
  uint16_t first_bits = bits_per_sample.empty() ? 0 : bits_per_sample[0];
  bool is_palette = photometric_interpretation == photometric_palette;
  if (is_palette) {
    if (color_map.empty()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::validate() - not found colormap.");
      return false;
    }
    // The map holds three values per entry. At 8 bits the limit is 256, so 900 values, or 300
    // entries, draw a warning.
    if (color_map.size() / 3 > cip_tiff_power_of_two(first_bits))
      warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - too many entries of colormap.");
  }

  // Samples.
  uint64_t c = is_palette ? 1 : CIP_TIFFAttributes::color_type()->channels();
  // c is the number of colour channels, with a palette index counting as one, and e is the number
  // of declared extra samples. The steps below end with samples_per_pixel equal to both
  // bits_per_sample.size() and e + c.
  uint64_t e = extra_samples.size();
  if (samples_per_pixel < c) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid SamplesPerPixel.");
    return false;
  }
  if (e + c < samples_per_pixel) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid SamplesPerPixel or ExtraSample.");
    // Trusts BitsPerSample when it agrees with the colours. RGB with 4 samples, no extras and 3
    // depths drops to 3 samples; with 4 depths it stays at 4, and an unspecified extra sample is
    // added further down.
    if (bits_per_sample.size() == e + c) samples_per_pixel = static_cast<uint16_t>(e + c);
  }
  if (samples_per_pixel != bits_per_sample.size()) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid BitsPerSample.");
    // New entries copy the first depth: a single 8 with three samples becomes 8, 8, 8.
    if (!bits_per_sample.resize(samples_per_pixel, first_bits) || bits_per_sample.size() != samples_per_pixel)
      return false;
  }
  if (samples_per_pixel != e + c) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid ExtraSamples");
    // Cannot go below zero, because a sample count smaller than c was refused above. Surplus
    // extras are cut here just as missing ones are added.
    size_t extra = static_cast<size_t>(samples_per_pixel - c);
    if (!extra_samples.resize(extra, extra_unspecified) || extra_samples.size() != extra) return false;
  }

  // Planar configuration.
  if (planar_configuration != planar_chunky && planar_configuration != planar_separate) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid planar-configuration.");
    return false;
  }
  // These codecs are refused for separate planes, but a page with one sample passes, since both
  // layouts are then the same.
  if (planar_configuration == planar_separate && samples_per_pixel > 1 &&
      (compression == compression_ccitt_rle || compression == compression_ccitt_t4 ||
       compression == compression_ccitt_t6 || compression == compression_ojpeg || compression == compression_jpeg ||
       compression == compression_jbig)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
               "CIP_TIFFInfo::validate() - invalid combination of compression and planar-configuration.");
    return false;
  }

  // Strips.
  if (rows_per_strip > image_length) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - no RowsPerStrip.");
    rows_per_strip = image_length;
  }
  // image_length is known to be nonzero here, so the strip height ends between 1 and image_length.
  if (rows_per_strip == 0) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - RowsPerStrip is 0.");
    rows_per_strip = image_length;
  }
  uint64_t strips = 0;
  // Separate planes need a full set of strips per sample: 1000 rows at 300 per strip make 4
  // strips, so three samples need 12 offsets. An overflowing product is refused, while surplus
  // offsets are accepted.
  if (!cip_mul(strips_per_image(), planar_configuration == planar_separate ? samples_per_pixel : 1, &strips) ||
      strip_offsets.size() < strips) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::validate() - not enough # of strips.");
    return false;
  }
  if (strip_byte_counts.empty()) {
    warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - no StripByteCounts.");
    // Zeros keep the two lists the same length; with them the range check below tests just the
    // offsets.
    if (!strip_byte_counts.assign(strip_offsets.size(), 0u) || strip_byte_counts.size() != strip_offsets.size())
      return false;
  }
  if (cip_tiff_is_uncompressed(compression) && storage_) {
    // A negative size becomes 0 instead of a huge unsigned number.
    uint64_t size = storage_->size() > 0 ? static_cast<uint64_t>(storage_->size()) : 0;
    size_t n = std::min(strip_offsets.size(), strip_byte_counts.size());
    for (size_t i = 0; i < n; ++i) {
      uint64_t end = 0;
      // A strip at 900 with 200 bytes ends at 1100, so a 1000-byte file gets a warning; the page
      // still loads.
      if (!cip_add(strip_offsets[i], strip_byte_counts[i], &end) || end > size)
        warn(CIP_STATUS_WARNING_SHORT_DATA, "CIP_TIFFInfo::validate() - lacking data.");
    }
  }

  // Chroma subsampling.
  if (photometric_interpretation == photometric_ycbcr ||
      ((photometric_interpretation == photometric_icclab || photometric_interpretation == photometric_itulab) &&
       samples_per_pixel == 3)) {
    if (ycbcr_sub_sampling.empty()) {
      // The default is 2 by 2, unless the first strip has exactly 3 bytes per pixel. A strip of
      // 100 by 16 pixels with 4800 bytes cannot be subsampled, since 2 by 2 would need 2400, so
      // the factor becomes 1. Zero counts filled in above do not match.
      uint16_t factor = 2;
      uint64_t full = 0;
      if (cip_tiff_is_uncompressed(compression) && !strip_byte_counts.empty() &&
          cip_mul(uint64_t{rows_per_strip} * image_width, 3, &full) && strip_byte_counts[0] == full) {
        warn(CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFInfo::validate() - no YCbCrSubSampling.");
        factor = 1;
      }
      if (!ycbcr_sub_sampling.assign(2, factor) || ycbcr_sub_sampling.size() != 2) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFInfo::validate()");
        return false;
      }
    }
    // Both factors are read below, so one value alone is not enough.
    if (ycbcr_sub_sampling.size() == 1) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
                 "CIP_TIFFInfo::validate() - invalid size for YCbCrSubSampling.");
      return false;
    }
    if (is_subsampled() && CIP_TIFFAttributes::encode_type() != CIP_EncodeType_jpeg::instance()) {
      uint16_t h = ycbcr_sub_sampling[0];
      uint16_t v = ycbcr_sub_sampling[1];
      // Zero is tested first because it would be a divisor in the remainders. With 2 by 2, a width
      // of 101 or a strip height of 15 is refused: blocks must fill the strip exactly.
      if (h == 0 || v == 0 || image_width % h != 0 || rows_per_strip % v != 0) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
                   "CIP_TIFFInfo::validate() - invalid width or height for subsampled image.");
        return false;
      }
    }
  }

  // JPEG.
  if (compression == compression_ojpeg || compression == compression_jpeg) {
    if (first_bits != 8 && first_bits != 12) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFInfo::validate() - invalid BitsPerSample for JPEG.");
      return false;
    }
    if (compression == compression_ojpeg && !strip_offsets.empty()) {
      // For old-style JPEG the first strip may not start before the JPEG stream that
      // jpeg_interchange_format points to.
      if (jpeg_interchange_format > strip_offsets[0]) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
                   "CIP_TIFFInfo::validate() - SOS exists before SOI (JPEG).sorry, now can't read in this case.");
        return false;
      }
      // The first strip is expected inside the stream. With format 100 and length 600, a strip at
      // 400 is fine and one at 700 draws a warning. The 64-bit sum cannot wrap.
      if (strip_offsets[0] >= uint64_t{jpeg_interchange_format} + jpeg_interchange_format_length)
        warn(CIP_STATUS_WARNING_INVALID_DATA,
             "CIP_TIFFInfo::validate() - JPEGInterchangeFormatLength's value is not equal to the size of "
             "JPEG-Data(marker + code). maybe its's equal to size of markers before SOS. but no problem!");
    }
  }
  return true;
}

}  // namespace cip
