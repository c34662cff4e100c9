// The PostScript twin of a .pgs script: the same drawing, millimetres to
// points, for Ghostscript to render as a reference.
#pragma once
#include <string>

#include "platform/pgs_script.h"

namespace pel::pgs {

// Destinations are taken as white paper, so raster operations become plain
// colours; images are drawn at their place and Ghostscript does the scaling.
std::string to_postscript(const Script& script);

}  // namespace pel::pgs
