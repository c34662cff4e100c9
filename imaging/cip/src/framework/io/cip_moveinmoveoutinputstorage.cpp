/*
 * Holds the single instantiation for CIP_InputStorage that the header declares extern.
 */
#include "framework/io/cip_moveinmoveoutinputstorage.h"

namespace cip {

template class CIP_MoveInMoveOutInputStorage<CIP_InputStorage>;

}  // namespace cip
