/*
 * Holds the one instantiation that the header declares extern, so including files need not
 * generate it.
 */
#include "framework/io/cip_bitreverseinput.h"

namespace cip {

template class CIP_BitReverseInput<CIP_InputStorage>;

}  // namespace cip
