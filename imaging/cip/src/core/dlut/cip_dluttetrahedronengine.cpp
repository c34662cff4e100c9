/*
 * Holds the explicit instantiations that the header declares extern for its includers.
 */
#include "core/dlut/cip_dluttetrahedronengine.h"

namespace cip {

template class CIP_DLutTetrahedronEngine<uint8_t, uint32_t>;
template class CIP_DLutTetrahedronEngine<uint16_t, double>;

}  // namespace cip
