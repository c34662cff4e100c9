// The values of one MP Attribute IFD.
#pragma once
#include "core/mpf/source/cip_mpattributes.h"
#include "framework/container/cip_exifrational.h"

namespace cip {

class CIP_MPIndividualAttributes : public CIP_MPAttributes {
 public:
  using Rational = CIP_ExifRational<unsigned>;

  // The null default lets an object be made without arguments.
  explicit CIP_MPIndividualAttributes(CIP_Manager* manager = nullptr);
  CIP_MPIndividualAttributes(const CIP_MPIndividualAttributes& other) = default;
  CIP_MPIndividualAttributes& operator=(const CIP_MPIndividualAttributes& other);
  // Splits a PanOrientation value; bits 15 to 12 are not kept.
  virtual void set_pan_orientation(uint32_t value);

  // All ones until a number is assigned.
  uint32_t individual_number = 0xFFFFFFFF;
  uint8_t pan_orientation_byte3 = 0;
  uint8_t pan_orientation_byte2 = 0;
  // Starts at 1 while the other parts start at 0, so a fresh object equals one given
  // set_pan_orientation(0x100), not 0.
  uint32_t pan_orientation_field2 = 1;
  uint32_t pan_orientation_field1 = 0;
  uint32_t pan_orientation_field0 = 0;
  Rational pan_overlap_h;
  Rational pan_overlap_v;
  uint32_t base_viewpoint_number = 0;
  // Signed values keep their 32-bit patterns.
  Rational convergence_angle;
  // Starts as all ones with its set flag cleared, like the convergence angle and the vertical
  // divergence.
  Rational baseline_length;
  Rational vertical_divergence;
  Rational axis_distance_x;
  Rational axis_distance_y;
  Rational axis_distance_z;
  Rational yaw_angle;
  Rational pitch_angle;
  Rational roll_angle;
  uint32_t ifd_offset = 0;
  // 0 ends the chain of attribute IFDs.
  uint32_t next_ifd_offset = 0;
  // base_viewpoint_number starts at 0, so its value alone cannot show whether it was given.
  bool base_viewpoint_present = false;
};

}  // namespace cip
