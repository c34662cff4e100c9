#include "core/convertdatatype/cip_convertdatatype1bit.h"

#include "core/appendmargin/source/cip_constantcolor.h"
#include "core/not/cip_not.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertDataType1bit::engine(CIP_Engine* input, double scale, double offset) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataType1bit::engine()");
    return nullptr;
  }
  if (!input->header()->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertDataType1bit::engine()");
    return nullptr;
  }
  const bool one_stays = scale + offset >= 0.5;
  const bool zero_turns = offset >= 0.5;
  if (one_stays && !zero_turns) return input;
  if (!one_stays && zero_turns) return CIP_Not(manager_).engine(input);
  // Every bit the same: the input is not read.
  CIP_Header* header = manager_->create_header(*input->header());
  if (!header) return nullptr;
  CIP_Engine* e = nullptr;
  {
    CIP_Vector<unsigned int> values(manager_);
    bool filled = true;
    for (uint16_t i = 0; i < header->samples_per_pixel && filled; ++i) filled = values.push_back(one_stays ? 1u : 0u);
    if (filled) e = CIP_ConstantColor(manager_).engine(header, values);
  }
  header->destroy();
  return e;
}

}  // namespace cip
