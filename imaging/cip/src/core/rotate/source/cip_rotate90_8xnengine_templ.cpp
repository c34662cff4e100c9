/*
 * Instantiates the rotation engine for 8-bit and 16-bit samples.
 */
#include "core/rotate/source/cip_rotate90_8xnengine_templ.h"

namespace cip {

template class CIP_Rotate90_8xNEngine<unsigned char>;
template class CIP_Rotate90_8xNEngine<unsigned short>;

}  // namespace cip
