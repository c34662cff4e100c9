/*
 * Gives the two extern empty rationals their single, default-constructed definitions.
 */
#include "core/tiff/cip_tiffrational.h"

namespace cip {

const CIP_TIFFRational<unsigned> cip_tiff_reader_empty_rational;
const CIP_TIFFRational<unsigned> cip_tiff_writer_empty_rational;

}  // namespace cip
