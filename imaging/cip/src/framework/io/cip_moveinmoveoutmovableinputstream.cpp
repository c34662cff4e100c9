/*
 * Holds the one instantiation for CIP_InputStorage that the header declares extern.
 */
#include "framework/io/cip_moveinmoveoutmovableinputstream.h"

namespace cip {

template class CIP_MoveInMoveOutMovableInputStream<CIP_InputStorage>;

}  // namespace cip
