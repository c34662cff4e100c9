/*
 * Writes a multi-page TIFF through an underlying output storage and patches directory values once
 * their positions are known. The header goes first and fixes the byte order that write_ifd later
 * passes on. Once a page has been counted, start_page links its directory to the current position;
 * write_ifd then puts out the new directory, and the strip calls fill in offsets and sizes. The
 * strip index and the open flag carry the state between these calls.
 */
#include "core/tiff/cip_writetiffstorage.h"

#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/tztiff_imagefileheader.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_WriteTIFFStorage::CIP_WriteTIFFStorage(CIP_Manager* manager) : CIP_WriteMultiPageStorage(manager) {
  if (manager_) directory_ = manager_->create<CIP_TIFFImageFileDirectory>();
}

CIP_WriteTIFFStorage::~CIP_WriteTIFFStorage() { cip_destroy(directory_); }

bool CIP_WriteTIFFStorage::initiate(CIP_OutputStorage* storage, bool owns) {
  // Without its directory (memory ran out when made) it could write nothing.
  if (!storage || !directory_) return false;
  return CIP_WriteMultiPageStorage::initiate(storage, owns);
}

// An open strip is closed while the storage is still attached, since its byte count is patched
// into the output. The base is terminated even when that fails, and either failure makes the
// result false.
bool CIP_WriteTIFFStorage::terminate() {
  bool ok = true;
  if (strip_open_ && !is_null()) ok = end_strip();
  return CIP_WriteMultiPageStorage::terminate() && ok;
}

bool CIP_WriteTIFFStorage::usable(const char* text) {
  if (!directory_ || is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, text);
    return false;
  }
  return true;
}

// Position 4294967295 still fits; 4294967296 is reported as unsupported, and so is a negative
// position.
bool CIP_WriteTIFFStorage::offset32(const char* text, uint32_t& out) {
  int64_t p = position();
  if (p < 0 || p > static_cast<int64_t>(UINT32_MAX)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, text);
    return false;
  }
  out = static_cast<uint32_t>(p);
  return true;
}

bool CIP_WriteTIFFStorage::write_ifh(uint32_t byte_order) {
  if (!usable("CIP_WriteTIFFStorage::write_ifh")) return false;
  CIP_TZTIFFOutputStorage out(this);
  TZTIFF_ImageFileHeader header;
  TZTIFF_Status status = header.save(out, byte_order == 1 ? 0x4949 : 0x4D4D);
  if (!status.ok()) {
    CIP_TZTIFFStatus(manager_, status).report("CIP_WriteTIFFStorage::write_ifh() - failure in writing IFH.");
    return false;
  }
  byte_order_ = byte_order;
  return true;
}

bool CIP_WriteTIFFStorage::write_ifd() {
  if (!usable("CIP_WriteTIFFStorage::write_ifd")) return false;
  return directory_->save(this, endian());
}

bool CIP_WriteTIFFStorage::start_page() {
  if (!usable("CIP_WriteTIFFStorage::start_page()")) return false;
  if (!CIP_WriteMultiPageStorage::start_page()) return false;
  if (page_count() != 0) {
    // The directory of the page about to be written starts right here.
    uint32_t here = 0;
    if (!offset32("CIP_WriteTIFFStorage::start_page() - offset beyond 32 bits", here)) return false;
    directory_->put_next_ifd_offset(this, here);
  }
  strip_index_ = 0;
  return true;
}

bool CIP_WriteTIFFStorage::end_page() {
  if (!usable("CIP_WriteTIFFStorage::end_page()")) return false;
  if (!CIP_WriteMultiPageStorage::end_page()) return false;
  return strip_open_ ? end_strip() : true;
}

bool CIP_WriteTIFFStorage::start_strip() {
  if (!usable("CIP_WriteTIFFStorage::start_strip()")) return false;
  // Closing the open strip also advances strip_index_, so it has to come before the range check.
  // With a strip count of 3, indices 0 to 2 pass and a fourth start is refused.
  if (strip_open_ && !end_strip()) return false;
  if (strip_index_ >= directory_->strip_count()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteTIFFStorage::start_strip()");
    return false;
  }
  uint32_t here = 0;
  if (!offset32("CIP_WriteTIFFStorage::start_strip() - offset beyond 32 bits", here)) return false;
  if (!directory_->put_strip_offset(this, strip_index_, here)) return false;
  strip_start_ = here;
  strip_open_ = true;
  return true;
}

bool CIP_WriteTIFFStorage::end_strip() {
  if (!directory_ || is_null() || !strip_open_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_WriteTIFFStorage::end_strip()");
    return false;
  }
  uint32_t here = 0;
  if (!offset32("CIP_WriteTIFFStorage::end_strip() - offset beyond 32 bits", here)) return false;
  // A strip begun at 1000 and ended at 1500 gets the byte count 500. If the patch fails, the index
  // stays and the strip remains open.
  if (!directory_->put_strip_byte_count(this, strip_index_, here - strip_start_)) return false;
  ++strip_index_;
  strip_open_ = false;
  return true;
}

}  // namespace cip
