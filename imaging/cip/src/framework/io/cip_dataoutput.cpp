/*
 * Provides the single instantiation that the header's extern template declaration relies on.
 */
#include "framework/io/cip_dataoutput.h"

namespace cip {

template class CIP_DataOutput<CIP_OutputStorage>;

}  // namespace cip
