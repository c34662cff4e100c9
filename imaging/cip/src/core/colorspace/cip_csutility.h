// The plan of one colour-space conversion: its mode, and the tables and matrix
// that the chained engines copy when they start.
#pragma once
#include "core/colormatrix/cip_matrix.h"

namespace cip {

class CIP_ColorType;

// Grid points per input axis of every colour-conversion grid.
constexpr uint16_t CIP_CS_GRID_POINTS = 33;

class CIP_CsUtility : public CIP_Utility {
 public:
  // How CIP_ColorSpaceConverter chains its steps.
  enum Mode : uint32_t {
    kLut = 0,                // table to the target
    kMatrix = 1,             // matrix to the target
    kGrid = 2,               // grid to the target
    kMatrixThenLut = 3,      // matrix to the intermediate type, table to the target
    kLutThenMatrix = 4,      // table to the intermediate type, matrix to the target
    kRelabelThenNot = 5,     // new colour type, every bit inverted
    kPerPixel = 6,           // s_rgb and hsl pixel by pixel
    kRelabel = 7,            // new colour type only
    kPerPixelThenPlan = 8,   // hsl to s_rgb per pixel, then a new plan to the target
    kPlanThenPerPixel = 9,   // a new plan to s_rgb, then to hsl per pixel
    kSpecial = 10,           // gray to s_rgb by replication
  };

  explicit CIP_CsUtility(CIP_Manager* manager) : CIP_Utility(manager), matrix_(manager) {}
  CIP_CsUtility(const CIP_CsUtility&) = delete;
  CIP_CsUtility& operator=(const CIP_CsUtility&) = delete;
  ~CIP_CsUtility() override;

  // A table of 2^bits entries per channel, channel after channel; samples of
  // one byte below 8 bits, else bits / 8 bytes. False when memory runs out.
  bool allocate_lut(uint64_t bits, uint16_t channels);
  // A grid of 33^inputs points of outputs samples each, first input slowest.
  bool allocate_dlut(uint64_t bits, uint16_t inputs, uint16_t outputs);
  // Stores rows × columns values row by row; a failed allocation leaves a
  // 0 × 0 matrix (the matrix step then refuses it) and still answers true.
  bool matrix(const double* values, uint32_t rows, uint32_t columns);
  const CIP_Matrix<double>& matrix() const { return matrix_; }

  uint32_t mode = kGrid;
  uint8_t* lut = nullptr;
  uint64_t lut_entries = 0;
  uint64_t lut_bytes = 0;
  uint8_t* dlut = nullptr;
  uint64_t dlut_points = 0;
  uint64_t dlut_bytes = 0;
  // The type of the middle image of modes 3, 4, 8 and 9.
  const CIP_ColorType* intermediate = nullptr;

 private:
  void free_lut();
  void free_dlut();

  CIP_Matrix<double> matrix_;
};

}  // namespace cip
