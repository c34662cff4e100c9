/*
 * Picks the look-up for an input by its sample type: unsigned integers go to one creator, all
 * other types to the signed one, whose engine refuses what is not a signed integer. The Lab
 * conversions build a three-channel table in memory and send it through that same choice, so they
 * follow its rules on input.
 */
#include "core/lut/cip_lut.h"

#include "core/lut/cip_luts8xnbits.h"
#include "core/lut/cip_lutu8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Lut::engine(CIP_Engine* input, const CIP_LutData* lut, const CIP_ColorType* color_type) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Lut::engine()");
    return nullptr;
  }
  if (input->header()->data_type() == CIP_DataType_u_integer::instance())
    return CIP_LutU8xNbits(manager_).engine(input, lut, color_type);
  return CIP_LutS8xNbits(manager_).engine(input, lut, color_type);
}

namespace {

// Table 0 the identity, tables 1 and 2 shifted by half the range, so the raw
// pattern of a two's-complement sample indexes its offset value.
template <class T>
CIP_Engine* lab_offset(CIP_Manager* manager, CIP_Engine* input) {
  if (!manager) return nullptr;
  constexpr uint32_t entries = 1u << (sizeof(T) * 8);
  constexpr uint32_t half = entries / 2;
  CIP_LutData lut(manager);
  lut.bits = sizeof(T) * 8;
  lut.channels = 3;
  lut.entries = entries;
  const uint32_t bytes = 3 * entries * sizeof(T);
  auto* table = static_cast<T*>(manager->allocate(bytes));
  if (!table) return nullptr;
  for (uint32_t j = 0; j < entries; ++j) {
    table[j] = static_cast<T>(j);
    // For 8 bits, raw 0x80 (-128) gives 0, 0x00 gives 128 and 0xFF (-1) gives 127; the mask wraps
    // the sum within the table's range.
    table[entries + j] = table[2 * entries + j] = static_cast<T>((j + half) & (entries - 1));
  }
  const bool ok = lut.value(reinterpret_cast<const uint8_t*>(table), bytes);
  // By now value() has taken its own copy or failed, so the scratch table goes either way.
  manager->deallocate(table);
  return ok ? CIP_Lut(manager).engine(input, &lut, nullptr) : nullptr;
}

}  // namespace

CIP_Engine* convert_cielab_to_icclab_8bit(CIP_Manager* manager, CIP_Engine* input) {
  return lab_offset<uint8_t>(manager, input);
}

CIP_Engine* convert_cielab_to_icclab_16bit(CIP_Manager* manager, CIP_Engine* input) {
  return lab_offset<uint16_t>(manager, input);
}

}  // namespace cip
