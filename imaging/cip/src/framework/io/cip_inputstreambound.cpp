/*
 * Instantiates the bounded stream once, matching the extern template in its header.
 */
#include "framework/io/cip_inputstreambound.h"

namespace cip {

template class CIP_InputStreamBound<CIP_InputStorage>;

}  // namespace cip
