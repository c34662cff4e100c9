/*
 * Holds what the masked and unmasked engines for whole-byte samples share: the covered range,
 * unaligned sample access and the lists of operator and type pairs to instantiate. initiate() must
 * succeed before a derived execute() runs, because it sets the range that the sample loop and
 * run_line() rely on. The lists are macros that take another macro, so that several source files
 * can expand the same pairs.
 */
#pragma once
#include <cstring>

#include "core/operation/cip_oppixelsengine.h"
#include "core/operation/cip_pixeloperator.h"

namespace cip {

// Pixel operators on samples of 8 to 64 bits held as DataType: the covered
// sample range of a line. x and y place the overlay inside the base.
template <class OPBin, class DataType>
class CIP_OpPixels8xNBitsEngine : public CIP_OpPixelsEngine {
 public:
  explicit CIP_OpPixels8xNBitsEngine(CIP_Manager* manager) : CIP_OpPixelsEngine(manager) {}
  using CIP_OpPixelsEngine::initiate;
  // Adds the overlay position to the inherited three-argument form, which it calls; the using
  // declaration keeps that form from being hidden.
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                        const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer, uint64_t x,
                        uint64_t y);

 protected:
  // Needs headers_ filled, so it is called after the base class initiate().
  bool check_sample_type() const;

  // Lines carry no alignment promise for DataType.
  static DataType load(const uint8_t* line, uint64_t i) {
    // i counts samples, not bytes: with a 2-byte DataType, i = 5 reads bytes 10 and 11.
    DataType v;
    std::memcpy(&v, line + i * sizeof(DataType), sizeof(DataType));
    return v;
  }
  static void store(uint8_t* line, uint64_t i, DataType v) {
    std::memcpy(line + i * sizeof(DataType), &v, sizeof(DataType));
  }

  // Passed by reference to run_line(), which advances it once per output line, covered or not.
  uint64_t line_index_ = 0;
  // Counts samples, not pixels, from the start of a base line. The overlay's own index is this
  // one's offset from first_sample_.
  uint64_t first_sample_ = 0;
  uint64_t first_line_ = 0;
  // Inclusive; below first_sample_ when the overlay lies wholly to the right of the base.
  uint64_t last_sample_ = 0;
  uint64_t last_line_ = 0;
};

// The pairs built: every operator on its sample types (unmasked), and the
// masked overwrite on the integer ones.
#define CIP_OPPIXELS8XN_UNMASKED_INSTANCES(M)                                                            \
  M(CIP_PixelOperator::Add, signed char) M(CIP_PixelOperator::Add, short) M(CIP_PixelOperator::Add, int)   \
  M(CIP_PixelOperator::Add, unsigned int) M(CIP_PixelOperator::Add, float) M(CIP_PixelOperator::Add, double) \
  M(CIP_PixelOperator::Sub, signed char) M(CIP_PixelOperator::Sub, short) M(CIP_PixelOperator::Sub, int)   \
  M(CIP_PixelOperator::Sub, unsigned int) M(CIP_PixelOperator::Sub, float) M(CIP_PixelOperator::Sub, double) \
  M(CIP_PixelOperator::Multiply, signed char) M(CIP_PixelOperator::Multiply, short)                       \
  M(CIP_PixelOperator::Multiply, int) M(CIP_PixelOperator::Multiply, unsigned int)                        \
  M(CIP_PixelOperator::Multiply, float) M(CIP_PixelOperator::Multiply, double)                            \
  M(CIP_PixelOperator::MultiplyWithNormalization, unsigned int)                                           \
  M(CIP_PixelOperator::Overwrite, signed char) M(CIP_PixelOperator::Overwrite, unsigned char)             \
  M(CIP_PixelOperator::Overwrite, short) M(CIP_PixelOperator::Overwrite, unsigned short)                  \
  M(CIP_PixelOperator::Overwrite, int) M(CIP_PixelOperator::Overwrite, unsigned int)                      \
  M(CIP_PixelOperator::Overwrite, float) M(CIP_PixelOperator::Overwrite, double)                        \
  M(CIP_PixelOperator::And, unsigned char) M(CIP_PixelOperator::And, unsigned short)
// Has no float or double, since the masked engine uses & and ~, which C++ defines for integers.
// Each pair must be in the unmasked list too, because that one instantiates the shared base class.
#define CIP_OPPIXELS8XN_MASKED_INSTANCES(M)                                                          \
  M(CIP_PixelOperator::Overwrite, signed char) M(CIP_PixelOperator::Overwrite, unsigned char)        \
  M(CIP_PixelOperator::Overwrite, short) M(CIP_PixelOperator::Overwrite, unsigned short)             \
  M(CIP_PixelOperator::Overwrite, int) M(CIP_PixelOperator::Overwrite, unsigned int)

}  // namespace cip
