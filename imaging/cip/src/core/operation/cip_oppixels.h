#pragma once
#include "core/operation/cip_pixeloperator.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Front end of the pixel operators: lays an overlay over a base at a signed
// position (x, y), optionally through a 1-bit mask. It checks the inputs, hands
// back the base when the overlay misses it, clips the overlay to the base and
// lets the derived operation pick the engine.
class CIP_OpPixels : public CIP_EngineCreator {
 public:
  explicit CIP_OpPixels(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* base, CIP_Engine* overlay, CIP_Engine* mask, int64_t x, int64_t y);

 protected:
  virtual CIP_Engine* create_engine(CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y) = 0;
  virtual bool check(const CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y) const;
  virtual bool clip(CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y, uint64_t* out_x, uint64_t* out_y);
  // 2 inputs unmasked, 3 masked.
  virtual size_t input_count() const = 0;
  bool overlaps(const CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y) const;
  // The unmasked clip: crops the overlay to the part that lies on the base.
  bool clip_overlay(CIP_Vector<CIP_Engine*>& inputs, int64_t x, int64_t y, uint64_t* out_x, uint64_t* out_y);
};

// |v| of a negative position without overflow, 0 otherwise.
inline uint64_t cip_before_origin(int64_t v) { return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : 0; }
// A positive position, 0 otherwise.
inline uint64_t cip_after_origin(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

}  // namespace cip
