/*
 * Gives the attributes of one image their start values, copies them and splits the packed pan
 * orientation into its parts.
 */
#include "core/mpf/source/cip_mpindividualattributes.h"

namespace cip {

namespace {

// All ones, not given: the start value of the angles and the baseline.
CIP_ExifRational<unsigned> unknown() {
  // The flag is cleared after construction, so the all-ones pair reads as not given rather than as
  // a ratio.
  CIP_ExifRational<unsigned> r(0xFFFFFFFFu, 0xFFFFFFFFu);
  r.set = false;
  return r;
}

}  // namespace

CIP_MPIndividualAttributes::CIP_MPIndividualAttributes(CIP_Manager* manager)
    : CIP_MPAttributes(manager), convergence_angle(unknown()), baseline_length(unknown()),
      vertical_divergence(unknown()) {}

// Copies member by member, so a field added to the class must be added here too; the defaulted
// copy constructor picks it up by itself. The base part is copied through its own operator.
CIP_MPIndividualAttributes& CIP_MPIndividualAttributes::operator=(const CIP_MPIndividualAttributes& other) {
  if (this == &other) return *this;
  CIP_MPAttributes::operator=(other);
  individual_number = other.individual_number;
  pan_orientation_byte3 = other.pan_orientation_byte3;
  pan_orientation_byte2 = other.pan_orientation_byte2;
  pan_orientation_field2 = other.pan_orientation_field2;
  pan_orientation_field1 = other.pan_orientation_field1;
  pan_orientation_field0 = other.pan_orientation_field0;
  pan_overlap_h = other.pan_overlap_h;
  pan_overlap_v = other.pan_overlap_v;
  base_viewpoint_number = other.base_viewpoint_number;
  convergence_angle = other.convergence_angle;
  baseline_length = other.baseline_length;
  vertical_divergence = other.vertical_divergence;
  axis_distance_x = other.axis_distance_x;
  axis_distance_y = other.axis_distance_y;
  axis_distance_z = other.axis_distance_z;
  yaw_angle = other.yaw_angle;
  pitch_angle = other.pitch_angle;
  roll_angle = other.roll_angle;
  ifd_offset = other.ifd_offset;
  next_ifd_offset = other.next_ifd_offset;
  base_viewpoint_present = other.base_viewpoint_present;
  return *this;
}

// The two high bytes are kept whole and the low three nibbles apart: 0x01020321 gives byte3 1,
// byte2 2, field2 3, field1 2 and field0 1.
void CIP_MPIndividualAttributes::set_pan_orientation(uint32_t value) {
  pan_orientation_byte3 = static_cast<uint8_t>(value >> 24);
  pan_orientation_byte2 = static_cast<uint8_t>(value >> 16 & 0xFF);
  pan_orientation_field2 = value >> 8 & 0xF;
  pan_orientation_field1 = value >> 4 & 0xF;
  pan_orientation_field0 = value & 0xF;
}

}  // namespace cip
