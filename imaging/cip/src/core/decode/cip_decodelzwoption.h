// What the LZW engine needs to know about the coded data.
#pragma once
#include "core/decode/cip_decodeoption.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_DecodeLZWOption : public CIP_DecodeOption {
 public:
  // bit_order: 0 most significant bit first, 1 least significant bit first.
  // rows_per_strip 0 and no strip byte counts: the data is one coded stream.
  CIP_DecodeLZWOption(CIP_Manager* manager, uint64_t min_code_size = 8, bool tiff = true, int32_t bit_order = 0,
                      bool predictor = false, int32_t rows_per_strip = 0,
                      const CIP_Vector<unsigned int>* strip_byte_counts = nullptr);
  CIP_DecodeLZWOption(const CIP_DecodeLZWOption&) = delete;
  CIP_DecodeLZWOption& operator=(const CIP_DecodeLZWOption&) = delete;

  // A list that could not be copied makes the option invalid, too.
  bool is_valid() const { return bit_order_ >= 0 && bit_order_ < 2 && counts_copied_; }
  uint64_t min_code_size() const { return min_code_size_; }
  bool tiff() const { return tiff_ != 0; }
  int32_t bit_order() const { return bit_order_; }
  bool predictor() const { return predictor_ != 0; }
  int32_t rows_per_strip() const { return rows_per_strip_; }
  const CIP_Vector<unsigned int>& strip_byte_counts() const { return strip_byte_counts_; }

 private:
  uint64_t min_code_size_;
  uint8_t tiff_;
  int32_t bit_order_;
  uint8_t predictor_;
  int32_t rows_per_strip_;
  CIP_Vector<unsigned int> strip_byte_counts_;
  bool counts_copied_ = true;
};

}  // namespace cip
