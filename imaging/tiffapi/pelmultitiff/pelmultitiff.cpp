// The exports of the multi-page TIFF output.
#include "multitiffoutput.h"
#include "platform/export.h"

using pelmultitiff::MultiTiffOutput;

// Returns 0 whether or not the file could be opened; a failed open shows only in the appends,
// which then return 0.
PEL_EXPORT int CreateMultiTIFFObject(const char* path) {
  try {
    MultiTiffOutput::instance().open(path);
  } catch (...) {
  }
  return 0;
}

PEL_EXPORT int CreateMultiTIFFFile(TIFFPAGEINFO* page) {
  try {
    return MultiTiffOutput::instance().append(page) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

PEL_EXPORT int DeleteMultiTIFFObject(void) {
  try {
    // Without an open output this changes nothing.
    MultiTiffOutput::instance().close();
  } catch (...) {
  }
  return 0;
}
