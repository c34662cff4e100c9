/*
 * Turns the raw bytes of the MP Index IFD's entry and UID values into lists. Each parser fills a
 * local list and moves it into the object only after its last group succeeded, so a failure leaves
 * the former list in place. byte_order must be set before mp_entry_bytearray runs, since it
 * decides how every field is read; UIDs are plain characters and do not depend on it.
 */
#include "core/mpf/source/cip_mpindexattributes.h"

#include <cstring>

namespace cip {

namespace {

// The bytes 00 00 00 10 give 16 for "MM" and 0x10000000 for "II".
uint32_t u32(const uint8_t* p, bool little) {
  return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

uint16_t u16(const uint8_t* p, bool little) {
  return static_cast<uint16_t>(little ? p[0] | p[1] << 8 : p[1] | p[0] << 8);
}

}  // namespace

CIP_MPIndexAttributes::CIP_MPIndexAttributes(CIP_Manager* manager, uint32_t n)
    : CIP_MPAttributes(manager), number_of_images(n), entries(manager), image_uids(manager) {
  entries.assign(n, CIP_MPEntryAttributes());
  image_uids.assign(n, CIP_BasicString<char>(manager));
}

bool CIP_MPIndexAttributes::reset() {
  CIP_MPAttributes::reset();
  byte_order = 1;
  number_of_images = 0;
  entries.release();
  image_uids.release();
  total_frames = 0;
  mp_offset_base = 0;
  first_attribute_ifd_offset = 0;
  return true;
}

bool CIP_MPIndexAttributes::mp_entry_bytearray(const uint8_t* bytes, size_t count) {
  // A count of 0 with a valid pointer clears the list and succeeds, but a null pointer fails even
  // then; the UID parser accepts null for a count of 0.
  if (!bytes || count % 16 != 0) return false;
  // Byte order 1 keeps the stored order, which for these fields is "II".
  const bool little = byte_order == 1;
  CIP_Vector<CIP_MPEntryAttributes> list(mp_manager_);
  for (size_t i = 0; i < count; i += 16) {
    CIP_MPEntryAttributes e;
    const uint8_t* p = bytes + i;
    e.decode(u32(p, little), u32(p + 4, little), u32(p + 8, little), u16(p + 12, little), u16(p + 14, little));
    if (!list.push_back(e)) return false;
  }
  entries = std::move(list);
  return true;
}

bool CIP_MPIndexAttributes::image_uid_list_bytearray(const uint8_t* bytes, size_t count) {
  if (count % 33 != 0 || (count && !bytes)) return false;
  CIP_Vector<CIP_BasicString<char>> list(mp_manager_);
  for (size_t i = 0; i < count; i += 33) {
    CIP_BasicString<char> uid(mp_manager_);
    if (!uid.assign(reinterpret_cast<const char*>(bytes + i), 33) || !list.push_back(uid)) return false;
  }
  image_uids = std::move(list);
  return true;
}

bool CIP_MPIndexAttributes::is_consistent() const {
  // UIDs are optional: an empty list passes, a partial one does not.
  return number_of_images == entries.size() && (image_uids.empty() || image_uids.size() == number_of_images);
}

}  // namespace cip
