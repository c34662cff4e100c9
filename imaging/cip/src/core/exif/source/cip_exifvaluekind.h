// The value kinds of the Exif attribute groups: one C++ type per kind, how a
// member starts out and whether it still holds that start value.
#pragma once
#include <cstdint>

#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_exifrational.h"
#include "framework/container/cip_vector.h"

namespace cip {

namespace exif_kind {
struct Integer { using type = int32_t; };
struct Short { using type = uint16_t; };
struct Long { using type = uint32_t; };
struct Rational { using type = CIP_ExifRational<unsigned>; };
struct SRational { using type = CIP_ExifRational<int>; };
struct ShortList { using type = CIP_Vector<uint16_t>; };
struct LongList { using type = CIP_Vector<uint32_t>; };
struct ByteList { using type = CIP_Vector<uint8_t>; };
struct RationalList { using type = CIP_Vector<CIP_ExifRational<unsigned>>; };
struct Text { using type = CIP_BasicString<char>; };
}  // namespace exif_kind

// A member's start value; lists and texts start empty, rationals at 0/1 unset.
template <class K>
typename K::type cip_exif_start(CIP_Manager* manager, int64_t value) {
  if constexpr (std::is_integral_v<typename K::type>) {
    (void)manager;
    return static_cast<typename K::type>(value);
  } else if constexpr (std::is_same_v<K, exif_kind::Rational> || std::is_same_v<K, exif_kind::SRational>) {
    (void)manager;
    (void)value;
    return typename K::type();
  } else {
    (void)value;
    return typename K::type(manager);
  }
}

template <class T>
bool cip_exif_is_start(const T& member, int64_t value) {
  if constexpr (std::is_integral_v<T>) {
    return member == static_cast<T>(value);
  } else if constexpr (std::is_same_v<T, CIP_ExifRational<unsigned>> || std::is_same_v<T, CIP_ExifRational<int>>) {
    (void)value;
    return !member.set;
  } else {
    (void)value;
    return member.empty();
  }
}

}  // namespace cip

// Declares the members of a group from its X-list: X(tag, Name, Kind, start).
#define CIP_EXIF_DECLARE(tag, name, kind, start) typename exif_kind::kind::type name;
#define CIP_EXIF_INIT(tag, name, kind, start) , name(cip_exif_start<exif_kind::kind>(manager, start))
#define CIP_EXIF_VISIT(tag, name, kind, start) f(uint16_t(tag), #name, name);
#define CIP_EXIF_ANY(tag, name, kind, start) \
  if (!cip_exif_is_start(name, start)) return true;
