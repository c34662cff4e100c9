// Colour-space descriptors: one process-wide instance per value, compared by identity.
#pragma once
#include <cstdint>

namespace cip {

// The interface through which a colour type is passed around as a pointer to a shared constant
// object. Callers do not own these objects and must not delete them; to test for a type, compare
// with its instance().
class CIP_ColorType {
 public:
  virtual ~CIP_ColorType() = default;
  // 0 where the type fixes no number, so it cannot be taken as a sample count unchecked.
  virtual uint16_t channels() const = 0;
  // Use this and not a comparison with channels(), which would refuse every real count for none
  // and unknown.
  virtual bool check_channels(uint32_t count) const = 0;
  virtual const char* name() const = 0;
  virtual int32_t id() const = 0;
  // The descriptor with that id, or unknown.
  static const CIP_ColorType* from_id(int32_t id);
};

// A class declared here also needs its definition line in the source file, or its virtual members
// and instance() do not link.
#define CIP_DECLARE_COLOR_TYPE(NAME)                                    \
  class CIP_ColorType_##NAME final : public CIP_ColorType {             \
   public:                                                              \
    uint16_t channels() const override;                                 \
    bool check_channels(uint32_t count) const override;                 \
    const char* name() const override;                                  \
    int32_t id() const override;                                        \
    static const CIP_ColorType* instance();                             \
  };

CIP_DECLARE_COLOR_TYPE(none)
CIP_DECLARE_COLOR_TYPE(gray)
CIP_DECLARE_COLOR_TYPE(gray_reverse)
CIP_DECLARE_COLOR_TYPE(lstar)
CIP_DECLARE_COLOR_TYPE(s_rgb)
CIP_DECLARE_COLOR_TYPE(adobe_rgb)
CIP_DECLARE_COLOR_TYPE(ycbcr)
CIP_DECLARE_COLOR_TYPE(hsl)
CIP_DECLARE_COLOR_TYPE(icc_lab)
CIP_DECLARE_COLOR_TYPE(itu_lab)
CIP_DECLARE_COLOR_TYPE(xyz)
CIP_DECLARE_COLOR_TYPE(cmy)
CIP_DECLARE_COLOR_TYPE(cmyk)
CIP_DECLARE_COLOR_TYPE(unknown)
#undef CIP_DECLARE_COLOR_TYPE

}  // namespace cip
