/*
 * Instantiates the storage window once, matching the extern template in its header.
 */
#include "framework/io/cip_inputstoragebound.h"

namespace cip {

template class CIP_InputStorageBound<CIP_InputStorage>;

}  // namespace cip
