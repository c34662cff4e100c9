/*
 * Picks the limiting or the wrapping creator by the limit flag and hands the call to a temporary
 * one on the same manager.
 */
#include "core/shiftdata/cip_shiftdata.h"

#include "core/shiftdata/cip_shiftdatanl.h"
#include "core/shiftdata/cip_shiftdatawl.h"

namespace cip {

CIP_Engine* CIP_ShiftData::engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift,
                                  bool limit) {
  if (limit) return CIP_ShiftDataWL(manager_).engine(input, data_type, bits, shift);
  return CIP_ShiftDataNL(manager_).engine(input, data_type, bits, shift);
}

}  // namespace cip
