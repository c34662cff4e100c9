#include "core/exif/source/cip_exifinfobase.h"

#include <string>

#include "core/tiff/tztiff_imagefileheader.h"
#include "core/tiff/tztiff_tag.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

constexpr uint16_t kExifPointer = 34665;
constexpr uint16_t kGPSPointer = 34853;
constexpr uint16_t kInteroperabilityPointer = 40965;
constexpr size_t kGrowthStep = 15;

}  // namespace

bool TIFFInputStorageFormCIPIS::good() { return in_ && !in_->is_null(); }

bool TIFFInputStorageFormCIPIS::read_byte(uint8_t& out) { return in_ && in_->read(&out, 1) == 1; }

CIP_StatusCode My_TIFFStatus::code_for(int32_t status) {
  switch (status) {
    case -200: return CIP_STATUS_ERROR_VERSION;
    case -100: case -52: return CIP_STATUS_ERROR_UNSUPPORTED;
    case -51: case -50: return CIP_STATUS_ERROR_INVALID_DATA;
    case -20: case -1: return CIP_STATUS_ERROR_READ;
    case -2: return CIP_STATUS_ERROR_MEMORY;
    default: return CIP_STATUS_ERROR;
  }
}

void My_TIFFStatus::report(const char* name) const {
  if (!manager_) return;
  const std::string text = std::string("CIP_ExifInfoBase::") + name;
  CIP_REPORT(manager_, code_for(code), text.c_str());
}

const TZTIFF_Tag* CIP_ExifInfoBase::readable(const TZTIFF_ImageFileDirectory& directory, uint16_t tag) {
  const TZTIFF_Tag* t = directory.find_tag(tag);
  if (!t) return nullptr;
  if (!t->status().ok()) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_ExifInfoBase::tag_getter() - invalid tag data");
    return nullptr;
  }
  return t;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, int32_t& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  if (t && t->count != 0) t->get_values(&member, 1);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, uint16_t& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  int32_t value = 0;
  if (t && t->count != 0 && t->get_values(&value, 1) == 1) member = static_cast<uint16_t>(value);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, uint32_t& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  if (t && t->count != 0) t->get_values(&member, 1);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_ExifRational<unsigned>& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  TZTIFF_Rational_T<unsigned> r;
  if (t && t->count != 0 && t->get_values(&r, 1) == 1) member = CIP_ExifRational<unsigned>(r.numerator, r.denominator);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_ExifRational<int>& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  TZTIFF_Rational_T<int> r;
  if (t && t->count != 0 && t->get_values(&r, 1) == 1) member = CIP_ExifRational<int>(r.numerator, r.denominator);
  return true;
}

template <class T>
bool CIP_ExifInfoBase::get_list(const TZTIFF_ImageFileDirectory& directory, uint16_t tag, CIP_Vector<T>& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  if (!t) return true;
  if (!member.resize(t->count)) return false;
  if (t->count != 0) t->get_values(member.data(), t->count);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_Vector<uint16_t>& member) {
  return get_list(directory, tag, member);
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_Vector<uint32_t>& member) {
  return get_list(directory, tag, member);
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_Vector<uint8_t>& member) {
  return get_list(directory, tag, member);
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_Vector<CIP_ExifRational<unsigned>>& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  if (!t) return true;
  if (!member.resize(t->count)) return false;
  if (t->count == 0) return true;
  uint64_t bytes = 0;
  if (!cip_mul(uint64_t{t->count}, uint64_t{sizeof(TZTIFF_Rational_T<unsigned>)}, &bytes)) bytes = UINT64_MAX;
  auto* pairs = static_cast<TZTIFF_Rational_T<unsigned>*>(manager_->allocate(bytes));
  if (!pairs) return false;
  for (uint32_t i = 0; i < t->count; ++i) pairs[i] = TZTIFF_Rational_T<unsigned>{0, 1};
  t->get_values(pairs, t->count);
  for (uint32_t i = 0; i < t->count; ++i)
    member[i] = CIP_ExifRational<unsigned>(pairs[i].numerator, pairs[i].denominator);
  manager_->deallocate(pairs);
  return true;
}

bool CIP_ExifInfoBase::get_array_values(const TZTIFF_Tag& tag, CIP_BasicString<char>& text) {
  if (!text.resize(tag.count, 0)) return false;
  if (text.size() != tag.count) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR, "get_array_values()");
    return false;
  }
  if (tag.count == 0) return true;
  tag.get_values(reinterpret_cast<int8_t*>(text.data()), tag.count);
  // Only one terminating zero belongs to the format; further zeros are data.
  if (text[tag.count - 1] == 0) return text.resize(tag.count - 1);
  return true;
}

bool CIP_ExifInfoBase::tag_getter(const TZTIFF_ImageFileDirectory& directory, uint16_t tag,
                                  CIP_BasicString<char>& member) {
  const TZTIFF_Tag* t = readable(directory, tag);
  return !t || get_array_values(*t, member);
}

template <class G>
bool CIP_ExifInfoBase::load_group(const TZTIFF_ImageFileDirectory& directory, G& group) {
  bool ok = true;
  group.for_each([&](uint16_t tag, const char*, auto& member) {
    if (ok) ok = tag_getter(directory, tag, member);
  });
  return ok;
}

uint32_t CIP_ExifInfoBase::pointer(const TZTIFF_ImageFileDirectory& directory, uint16_t tag) {
  uint32_t offset = 0;
  tag_getter(directory, tag, offset);
  return offset;
}

int CIP_ExifInfoBase::load_directory(TZTIFF_ValueInputStorage& values, uint32_t offset,
                                     TZTIFF_ImageFileDirectory& dir, const char* name, const char* invalid_offset) {
  if (offset == 0) return 0;
  if (values.seek(offset) != offset) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, invalid_offset);
    return 0;
  }
  const TZTIFF_Status status = dir.load(values);
  if (!status.ok()) {
    My_TIFFStatus(manager_, status).report(name);
    return -1;
  }
  return 1;
}

bool CIP_ExifInfoBase::load_tiff_tags(const TZTIFF_ImageFileDirectory& directory, CIP_ExifTIFFAttributes& group) {
  return load_group(directory, group);
}

bool CIP_ExifInfoBase::load_exif_private_tags(TZTIFF_ValueInputStorage& values,
                                              const TZTIFF_ImageFileDirectory& zeroth) {
  TIFFMemoryManager allocator(manager_);
  TZTIFF_ImageFileDirectory dir(kGrowthStep, &allocator);
  const int loaded = load_directory(values, pointer(zeroth, kExifPointer), dir, "load_exif_private_tags()",
                                    "CIP_ExifInfoBase::load_exif_private_tags() - invalid offset");
  if (loaded <= 0) return loaded == 0;
  return load_group(dir, exif) && load_interoperability_tags(values, dir);
}

bool CIP_ExifInfoBase::load_interoperability_tags(TZTIFF_ValueInputStorage& values,
                                                  const TZTIFF_ImageFileDirectory& exif_ifd) {
  TIFFMemoryManager allocator(manager_);
  TZTIFF_ImageFileDirectory dir(kGrowthStep, &allocator);
  const int loaded = load_directory(values, pointer(exif_ifd, kInteroperabilityPointer), dir,
                                    "load_interoperability_tags()",
                                    "CIP_ExifInfoBase::load_interoperability_tags() - invalid offset");
  if (loaded <= 0) return loaded == 0;
  return load_group(dir, interoperability);
}

bool CIP_ExifInfoBase::load_gps_info_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& zeroth) {
  TIFFMemoryManager allocator(manager_);
  TZTIFF_ImageFileDirectory dir(kGrowthStep, &allocator);
  const int loaded = load_directory(values, pointer(zeroth, kGPSPointer), dir, "load_gps_info_tags()",
                                    "CIP_ExifInfoBase::load_gps_info_tags() - invalid offset");
  if (loaded <= 0) return loaded == 0;
  return load_group(dir, gps);
}

bool CIP_ExifInfoBase::load_1st_ifd_tags(TZTIFF_ValueInputStorage& values, const TZTIFF_ImageFileDirectory& zeroth) {
  TIFFMemoryManager allocator(manager_);
  TZTIFF_ImageFileDirectory dir(kGrowthStep, &allocator);
  const int loaded = load_directory(values, zeroth.next_ifd_offset(), dir, "load_1st_ifd_tags()",
                                    "CIP_ExifInfoBase::load_1st_ifd_tags() - invalid offset");
  if (loaded <= 0) return loaded == 0;
  return load_group(dir, tiff_1st);
}

bool CIP_ExifInfoBase::load_attributes(CIP_InputStorage* storage) {
  TIFFMemoryManager allocator(manager_);
  TIFFInputStorageFormCIPIS input(storage);
  TZTIFF_ImageFileHeader header(&allocator);
  const TZTIFF_Status status = header.load(input);
  if (status.code == -50 || status.code == -51 || status.code == -52) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA,
               "CIP_ExifInfoBase::load_attributes() - invalid byte order");
  } else if (!status.ok()) {
    My_TIFFStatus(manager_, status).report("load_attributes()");
    return false;
  }
  if (input.seek(header.first_ifd_offset) != header.first_ifd_offset) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_ExifInfoBase::load_attributes() - invalid offset");
    return true;
  }
  TZTIFF_BigEndianValueInputStorage big(&input);
  TZTIFF_LittleEndianValueInputStorage little(&input);
  TZTIFF_ValueInputStorage& values = header.byte_order == 0x4D4D
                                         ? static_cast<TZTIFF_ValueInputStorage&>(big)
                                         : static_cast<TZTIFF_ValueInputStorage&>(little);
  CIP_ExifAttributes::clear();
  TZTIFF_ImageFileDirectory zeroth(kGrowthStep, &allocator);
  const TZTIFF_Status loaded = zeroth.load(values);
  if (!loaded.ok()) {
    My_TIFFStatus(manager_, loaded).report("load_0th_ifd_tags()");
    return false;
  }
  return load_tiff_tags(zeroth, tiff_0th) && load_exif_private_tags(values, zeroth) &&
         load_gps_info_tags(values, zeroth) && load_1st_ifd_tags(values, zeroth);
}

}  // namespace cip
