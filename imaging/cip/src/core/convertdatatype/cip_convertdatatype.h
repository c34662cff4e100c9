#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DataType;
class CIP_Header;

// Changes sample type and depth of a raw image: value * scale + offset in double,
// stored into the target type (clamped, rounded). Picks the cheapest mechanism that
// gives that result: the input itself, a table, a bit widening, a shift or per sample.
class CIP_ConvertDataType : public CIP_EngineCreator {
 public:
  explicit CIP_ConvertDataType(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale, double offset);

 private:
  bool is_bit_expansion(const CIP_Header* header, const CIP_DataType* type, uint16_t bits, double scale, double offset);
  bool is_shift(const CIP_Header* header, const CIP_DataType* type, uint16_t bits, double scale, double offset);
  CIP_Engine* table_engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale, double offset);
  template <class T>
  static void fill_lut(T* table, int64_t start, uint32_t entries, double scale, double offset);

  int16_t shift_ = 0;
  int64_t value0_ = 0;
  int64_t value1_ = 0;
  bool limit_ = false;
};

}  // namespace cip
