/*
 * Loads the stream as plain JPEG, then looks for the Adobe segment and sets the colour type from
 * its transform byte, overriding the one update() chose.
 */
#include "core/jpegadobe/source/cip_jpegadobeinfo.h"

#include <cstring>

#include "framework/io/cip_inputstorage.h"

namespace cip {

bool CIP_JPEGAdobeInfo::load(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JPEGAdobeInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  // A failed base load has already put the storage back.
  if (!CIP_JPEGInfo::load(storage, nullptr, nullptr, 0)) return false;
  bool found = false;
  const CIP_JPEGInfoInternal* in = internal().get();
  for (int64_t i = 0; in && !found && i < in->app_segment_count(); ++i) {
    const jcodec_app_segment* s = in->app_segment(i);
    // Twelve bytes are the least that hold index 11; the first match ends the search.
    if (s && s->marker == 0xEE && s->length >= 12 && s->data && std::memcmp(s->data, "Adobe", 5) == 0) {
      transform = s->data[11];
      found = true;
    }
  }
  if (!found || bits_per_sample != 8) {
    storage->seek(start);
    loaded_ = 0;
    return false;
  }
  switch (samples_per_pixel) {
    case 1: color_type(CIP_ColorType_gray::instance()); break;
    case 3: color_type(transform == 0 ? CIP_ColorType_s_rgb::instance() : CIP_ColorType_ycbcr::instance()); break;
    // Either inverted CMYK or YCCK; the reader tells them apart by transform.
    case 4: color_type(CIP_ColorType_unknown::instance()); break;
    default: break;
  }
  loaded_ = 1;
  return true;
}

}  // namespace cip
