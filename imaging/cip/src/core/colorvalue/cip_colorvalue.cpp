#include "core/colorvalue/cip_colorvalue.h"

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_ColorValue::CIP_ColorValue(CIP_Manager* manager) : CIP_Utility(manager), values(manager) {}

CIP_ColorValue::CIP_ColorValue(CIP_Manager* manager, uint16_t bits, const CIP_ColorType* type,
                               const CIP_Vector<unsigned int>& given)
    : CIP_Utility(manager), values(manager) {
  set(bits, type, given);
}

bool CIP_ColorValue::set(uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& given) {
  unsigned int most = bits == 1 ? 1u : bits == 8 ? 255u : 65535u;
  bool ok = type && type != CIP_ColorType_none::instance() && type != CIP_ColorType_unknown::instance() &&
            (bits == 1 || bits == 8 || bits == 16) && given.size() >= type->channels();
  for (size_t i = 0; ok && i < given.size(); ++i) ok = given[i] <= most;
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorValue::set()");
    return false;
  }
  // Copy first: given may be this value's own vector.
  CIP_Vector<unsigned int> copy(manager_);
  if (!copy.assign(given.begin(), given.begin() + type->channels())) return false;
  values.clear();
  for (size_t i = 0; i < copy.size(); ++i) {
    if (!values.push_back(copy[i])) {
      values.clear();
      return false;
    }
  }
  bits_per_sample = bits;
  channels = type->channels();
  color_type = type;
  return true;
}

}  // namespace cip
