/*
 * Instantiates the movable window for CIP_InputStorage once, answering the header's extern
 * declaration.
 */
#include "framework/io/cip_movableinputstreambound.h"

namespace cip {

template class CIP_MovableInputStreamBound<CIP_InputStorage>;

}  // namespace cip
