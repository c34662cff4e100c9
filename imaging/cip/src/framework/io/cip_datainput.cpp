/*
 * Provides the single instantiation behind the header's extern template declaration.
 */
#include "framework/io/cip_datainput.h"

namespace cip {

template class CIP_DataInput<CIP_InputStorage>;

}  // namespace cip
