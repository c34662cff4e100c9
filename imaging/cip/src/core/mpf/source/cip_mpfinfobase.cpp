/*
 * Reads the MP index and the per-image attribute records out of the MPF application segments of a
 * JPEG-based file. load_info opens the first image, parses its segment as a small TIFF, and goes
 * from the index IFD to that image's attribute IFDs; it then seeks to each later entry and reads
 * the attribute IFDs there. tiff_storage and search_start are shared state that set_tiff_istorage
 * rewrites for each image, so the search for the offset base has to run before the later images
 * are opened. Results gather in index and individuals.
 */
#include "core/mpf/source/cip_mpfinfobase.h"

#include <cstring>
#include <string>

#include "core/tiff/tztiff_imagefileheader.h"
#include "core/tiff/tztiff_tag.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

namespace {

enum : uint16_t { kLong = 4, kUndefined = 7, kRational = 5, kSRational = 10 };

}  // namespace

// Translates a TZTIFF status code into a CIP status and reports it under the given method name; a
// code not listed becomes the general error. Without a manager nothing is reported.
void MPFInfo_TIFFStatus::report(const char* method) const {
  if (!manager_) return;
  CIP_StatusCode status = CIP_STATUS_ERROR;
  switch (code) {
    case -200: status = CIP_STATUS_ERROR_VERSION; break;
    case -100: case -52: status = CIP_STATUS_ERROR_UNSUPPORTED; break;
    case -51: case -50: status = CIP_STATUS_ERROR_INVALID_DATA; break;
    case -20: case -1: status = CIP_STATUS_ERROR_READ; break;
    case -2: status = CIP_STATUS_ERROR_MEMORY; break;
    default: break;
  }
  const std::string text = std::string("CIP_MPFInfoBase::") + method;
  CIP_REPORT(manager_, status, text.c_str());
}

CIP_MPFInfoBase::CIP_MPFInfoBase(CIP_Manager* manager)
    : CIP_JPEGInfo(manager), index(manager, 0), individuals(manager), allocator(manager) {}

CIP_MPFInfoBase::~CIP_MPFInfoBase() {
  // Released before the base destructor runs, because its bytes belong to the codec context
  // reached through CIP_JPEGInfo.
  tiff_storage.release();
  individuals.release();
}

bool CIP_MPFInfoBase::set_tiff_istorage(CIP_InputStorage* storage) {
  const int64_t position = storage->position();
  if (position < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_MPFInfoBase::set_tiff_istorage()");
    return false;
  }
  // Start of the first segment after the two-byte SOI marker. The loop below adds each skipped
  // segment's marker and length field, 4 bytes, and its data: from position 0, one skipped segment
  // of 100 bytes gives 2 + 104 = 106.
  search_start = static_cast<uint32_t>(position + 2);
  if (!CIP_JPEGInfo::load(storage)) return false;
  tiff_storage.release();
  const CIP_JPEGInfoInternal* in = internal().get();
  for (int64_t i = 0; in && i < in->app_segment_count(); ++i) {
    const jcodec_app_segment* s = in->app_segment(i);
    if (!s) break;
    // 0xE2 is APP2, which other data such as ICC profiles also uses, so the MPF signature decides.
    // Its 3 letters and the byte after them are the 4 bytes skipped to reach the TIFF header.
    if (s->marker == 0xE2 && s->length >= 4 && s->data && std::memcmp(s->data, "MPF", 3) == 0) {
      auto* bytes = manager_->create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(s->data + 4),
                                                                         int64_t{s->length} - 4);
      tiff_storage = CIP_CountedPtr<CIP_ByteArrayInputStorage>(bytes);
      // The segment's bytes belong to the codec context.
      if (tiff_storage) tiff_storage->depend(in);
      break;
    }
    search_start += uint32_t{s->length} + 4;
  }
  // False can also mean that the JPEG loaded but has no MPF segment, with no error reported;
  // load_info tells the cases apart by the status.
  return static_cast<bool>(tiff_storage);
}

// Finds the file position of the MP byte-order mark, which the segment's copy in memory cannot
// tell, by scanning the raw bytes from search_start for the APP2 marker. The caller's position is
// sought again on each way out.
bool CIP_MPFInfoBase::search_start_of_offset(CIP_InputStorage* storage) {
  const int64_t saved = storage->position();
  if (!storage->seek(search_start) || storage->position() != int64_t{search_start}) {
    storage->seek(saved);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_MPFInfoBase::search_start_of_offset");
    return false;
  }
  int before = -1;
  for (;;) {
    const int c = storage->get();
    if (c < 0) break;
    if (before == 0xFF && c == 0xE2) {
      uint8_t rest[6] = {0, 0, 0, 0, 0, 0};
      const int64_t got = storage->read(rest, 6);
      if (got == 6 && std::memcmp(rest + 2, "MPF", 3) == 0) {
        // The reads have passed the marker, 2 length bytes, MPF and one more byte: a marker at 106
        // makes the base 114.
        index.mp_offset_base = static_cast<uint32_t>(storage->position());
        if (!storage->seek(saved) || storage->position() != saved) {
          CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_MPFInfoBase::search_start_of_offset()");
          return false;
        }
        return true;
      }
      if (got <= 0) break;
      // The last byte read may be the 0xFF of the next marker, so it takes part in the next
      // comparison.
      before = rest[got - 1];
      continue;
    }
    before = c;
  }
  storage->seek(saved);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_MPFInfoBase::search_start_of_offset");
  return false;
}

bool CIP_MPFInfoBase::load_segment_header(TZTIFF_ImageFileHeader& header, TIFFInputStorageFormCIPIS& input) {
  const TZTIFF_Status status = header.load(input);
  // These three codes are downgraded to a warning and parsing goes on with what header holds;
  // another code below 1 ends the load.
  if (status.code == -50 || status.code == -51 || status.code == -52) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_MPFInfoBase::load_info() - invalid byte order");
  } else if (status.code < 1) {
    MPFInfo_TIFFStatus(manager_, status).report("load_info()");
    return false;
  }
  return true;
}

bool CIP_MPFInfoBase::read_attribute_chain(TZTIFF_ValueInputStorage& values, uint32_t first) {
  CIP_Vector<uint32_t> visited(manager_);
  for (uint32_t offset = first; offset != 0;) {
    // IFDs are linked by offset, and a damaged file can link back, as in 50, 200, 50; an offset
    // seen before ends the chain with an error instead of looping.
    for (uint32_t seen : visited)
      if (seen == offset) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_MPFInfoBase::read_attribute_ifd()");
        return false;
      }
    if (!visited.push_back(offset)) return false;
    uint32_t next = 0;
    if (!read_attribute_ifd(values, offset, next)) return false;
    offset = next;
  }
  return true;
}

bool CIP_MPFInfoBase::load_info(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null() || !set_tiff_istorage(storage)) return false;
  {
    // The readers below use the current tiff_storage, so the block ends them before the later loop
    // lets set_tiff_istorage replace it.
    TIFFInputStorageFormCIPIS input(tiff_storage.get());
    TZTIFF_ImageFileHeader header(&allocator);
    if (!load_segment_header(header, input)) return false;
    // 0x4D4D is MM, big-endian, kept as 0; another value counts as little-endian, kept as 1.
    index.byte_order = header.byte_order == 0x4D4D ? 0 : 1;
    TZTIFF_BigEndianValueInputStorage big(&input);
    TZTIFF_LittleEndianValueInputStorage little(&input);
    TZTIFF_ValueInputStorage& values = index.byte_order == 0 ? static_cast<TZTIFF_ValueInputStorage&>(big)
                                                             : static_cast<TZTIFF_ValueInputStorage&>(little);
    uint32_t first_attribute = 0;
    if (!read_index_ifd(values, header.first_ifd_offset, first_attribute) || !search_start_of_offset(storage))
      return false;
    index.first_attribute_ifd_offset = first_attribute;
    // An offset past the segment costs the first image its attribute records, not the whole load.
    if (tiff_storage->size() < int64_t{first_attribute}) {
      CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_MPFInfoBase::load_info() - invalid ifd offset");
    } else if (!read_attribute_chain(values, first_attribute)) {
      return false;
    }
  }
  // Entry 0 is the image already read. A later image has its own MPF segment, whose first IFD is
  // read as an attribute IFD and not as an index.
  for (size_t i = 1; i < index.entries.size(); ++i) {
    const uint32_t target = index.entries[i].image_data_offset + index.mp_offset_base;
    if (!storage->seek(target) || storage->position() != int64_t{target}) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_MPFInfoBase::load_info()");
      return false;
    }
    if (!set_tiff_istorage(storage)) {
      // The image has no MPF segment and gets no record, so individuals can be shorter than
      // entries.
      if (manager_->status().code() == CIP_STATUS_NONE) continue;
      return false;
    }
    TIFFInputStorageFormCIPIS input(tiff_storage.get());
    TZTIFF_ImageFileHeader header(&allocator);
    if (!load_segment_header(header, input)) return false;
    TZTIFF_BigEndianValueInputStorage big(&input);
    TZTIFF_LittleEndianValueInputStorage little(&input);
    TZTIFF_ValueInputStorage& values = header.byte_order == 0x4D4D ? static_cast<TZTIFF_ValueInputStorage&>(big)
                                                                   : static_cast<TZTIFF_ValueInputStorage&>(little);
    if (!read_attribute_chain(values, header.first_ifd_offset)) return false;
  }
  loaded_ = 1;
  return true;
}

bool CIP_MPFInfoBase::read_index_ifd(TZTIFF_ValueInputStorage& values, uint32_t offset, uint32_t& next) {
  next = 0;
  if (values.seek(offset) != offset) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_MPFInfoBase::read_index_ifd() - invalid offset");
    return true;
  }
  TZTIFF_ImageFileDirectory dir(3, &allocator);
  const TZTIFF_Status status = dir.load(values);
  if (status.code < 1) {
    MPFInfo_TIFFStatus(manager_, status).report("read_index_ifd()");
    return false;
  }
  for (size_t i = 0; i < dir.count(); ++i) {
    const TZTIFF_Tag* t = dir.tag_at(i);
    // An empty tag is passed over; one with an unexpected type or number fails the load.
    if (!t || t->count == 0) continue;
    bool ok = t->status().ok();
    if (ok && t->type == kLong) {
      uint32_t v = 0;
      t->get_values(&v, 1);
      if (t->tag == 0xB001) {
        index.number_of_images = v;
        ok = v != 0;
      } else if (t->tag == 0xB004) {
        index.total_frames = v;
      } else {
        ok = false;
      }
    } else if (ok && t->type == kUndefined) {
      CIP_Vector<uint8_t> bytes(manager_);
      // Sized from the tag's count, and a short read fails, so the parsers below get just the
      // bytes the tag declares.
      ok = bytes.resize(t->count) && t->get_values(bytes.data(), t->count) == t->count;
      if (ok && t->tag == 0xB000) {
        ok = t->count == 4 && index.mpf_version(bytes.data(), 4);
      } else if (ok && t->tag == 0xB002) {
        ok = index.mp_entry_bytearray(bytes.data(), bytes.size());
      } else if (ok && t->tag == 0xB003) {
        ok = index.image_uid_list_bytearray(bytes.data(), bytes.size());
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
    if (!ok) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_MPFInfoBase::read_index_ifd()");
      return false;
    }
  }
  next = dir.next_ifd_offset();
  return true;
}

bool CIP_MPFInfoBase::read_attribute_ifd(TZTIFF_ValueInputStorage& values, uint32_t offset, uint32_t& next) {
  next = 0;
  if (values.seek(offset) != offset) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA,
               "CIP_MPFInfoBase::read_attribute_ifd() - invalid offset");
    // With next at 0 the chain ends here, and the records read so far are kept.
    return true;
  }
  TZTIFF_ImageFileDirectory dir(5, &allocator);
  const TZTIFF_Status status = dir.load(values);
  if (status.code < 1) {
    MPFInfo_TIFFStatus(manager_, status).report("read_attribute_ifd()");
    return false;
  }
  CIP_MPIndividualAttributes record(manager_);
  record.ifd_offset = offset;
  bool has_version = false;
  for (size_t i = 0; i < dir.count(); ++i) {
    const TZTIFF_Tag* t = dir.tag_at(i);
    if (!t || t->count == 0) continue;
    bool ok = t->status().ok();
    if (ok && t->type == kLong) {
      uint32_t v = 0;
      t->get_values(&v, 1);
      switch (t->tag) {
        case 0xB101: record.individual_number = v; break;
        case 0xB201: record.set_pan_orientation(v); break;
        case 0xB204:
          record.base_viewpoint_number = v;
          record.base_viewpoint_present = true;
          break;
        default: ok = false; break;
      }
    } else if (ok && t->type == kRational) {
      TZTIFF_Rational_T<unsigned> r;
      t->get_values(&r, 1);
      const CIP_ExifRational<unsigned> value(r.numerator, r.denominator);
      switch (t->tag) {
        case 0xB202: record.pan_overlap_h = value; break;
        case 0xB203: record.pan_overlap_v = value; break;
        case 0xB206: record.baseline_length = value; break;
        default: ok = false; break;
      }
    } else if (ok && t->type == kSRational) {
      TZTIFF_Rational_T<int> r;
      t->get_values(&r, 1);
      // The record holds unsigned pairs, so a negative part keeps its bit pattern: -5 is stored as
      // 4294967291 and converts back to -5 as a 32-bit int.
      const CIP_ExifRational<unsigned> value(static_cast<unsigned>(r.numerator), static_cast<unsigned>(r.denominator));
      switch (t->tag) {
        case 0xB205: record.convergence_angle = value; break;
        case 0xB207: record.vertical_divergence = value; break;
        case 0xB208: record.axis_distance_x = value; break;
        case 0xB209: record.axis_distance_y = value; break;
        case 0xB20A: record.axis_distance_z = value; break;
        case 0xB20B: record.yaw_angle = value; break;
        case 0xB20C: record.pitch_angle = value; break;
        case 0xB20D: record.roll_angle = value; break;
        default: ok = false; break;
      }
    } else if (ok && t->type == kUndefined && t->tag == 0xB000) {
      uint8_t bytes[4] = {0, 0, 0, 0};
      ok = t->count == 4 && t->get_values(bytes, 4) == 4 && record.mpf_version(bytes, 4);
      has_version = ok;
    } else {
      ok = false;
    }
    if (!ok) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_MPFInfoBase::read_attribute_ifd()");
      return false;
    }
  }
  // The first record made is the only one to inherit the index version, and only when its IFD has
  // no version tag of its own.
  if (individuals.empty() && !has_version && index.version.size() == 4) record.version = index.version;
  next = dir.next_ifd_offset();
  record.next_ifd_offset = next;
  return individuals.push_back(record);
}

}  // namespace cip
