/*
 * Passes the header and colour to the raw generator and returns its answer as it is; the vector's
 * element type alone picks the overload.
 */
#include "core/appendmargin/source/cip_constantcolor.h"

#include "core/constantcolor/cip_constantcolorraw.h"

namespace cip {

CIP_Engine* CIP_ConstantColor::engine(const CIP_Header* header, const CIP_Vector<double>& values) {
  return CIP_ConstantColorRaw(manager_).engine(header, values);
}

CIP_Engine* CIP_ConstantColor::engine(const CIP_Header* header, const CIP_Vector<float>& values) {
  return CIP_ConstantColorRaw(manager_).engine(header, values);
}

// The margin creators call this one, with an empty vector if they were given fewer values than the
// image has samples.
CIP_Engine* CIP_ConstantColor::engine(const CIP_Header* header, const CIP_Vector<unsigned int>& values) {
  return CIP_ConstantColorRaw(manager_).engine(header, values);
}

CIP_Engine* CIP_ConstantColor::engine(const CIP_Header* header, const CIP_Vector<int>& values) {
  return CIP_ConstantColorRaw(manager_).engine(header, values);
}

}  // namespace cip
