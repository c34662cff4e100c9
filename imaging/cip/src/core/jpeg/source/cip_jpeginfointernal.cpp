/*
 * Opens a codec context on a storage, reads the JPEG header into it and keeps it for decoding.
 * initiate() registers with the codec, takes a share of the tables and hands over to
 * get_jpeginfo(), which creates the context and sets its options; terminate() gives all three
 * back, the context first. The storage is borrowed: it is the handle behind the codec's stream
 * callbacks and must outlive any further reading.
 */
#include "core/jpeg/source/cip_jpeginfointernal.h"

#include <cstring>
#include <string>

#include "core/jpeg/source/cip_jpegregiststatus.h"
#include "core/jpeg/source/cip_jpegstorageops.h"

namespace cip {

namespace {

// A saved segment with marker, at least min bytes, starting with tag.
bool has_segment(const jcodec_context* context, uint32_t marker, uint16_t min, const char* tag, size_t tag_bytes) {
  if (!context) return false;
  for (int64_t i = 0; i < jcodec_app_segment_count(context); ++i) {
    const jcodec_app_segment* s = jcodec_app_segment_at(context, i);
    // The length test comes before memcmp: each caller's min is at least its tag_bytes (5 and 5, 6
    // and 4, 10 and 6, 12 and 5), so the comparison stays inside the data.
    if (s && s->marker == marker && s->length >= min && s->data && std::memcmp(s->data, tag, tag_bytes) == 0)
      return true;
  }
  return false;
}

}  // namespace

CIP_JPEGInfoInternal::~CIP_JPEGInfoInternal() { terminate(); }

bool CIP_JPEGInfoInternal::terminate() {
  // The context goes while the codec is still registered, since the clamp table belongs to the
  // registration. Clearing the members lets the destructor run this again after an explicit
  // terminate().
  if (context_) jcodec_destroy(context_);
  context_ = nullptr;
  if (registered_) jpeg_ops::unregister_codec();
  registered_ = false;
  // The tables' context outlives every context that borrowed them.
  tables_.release();
  return true;
}

void CIP_JPEGInfoInternal::report_status(jcodec_status status, const char* method) const {
  if (status == jcodec_input_ended) status = jcodec_corrupt;
  const std::string text = std::string("CIP_JPEGInfoInternal::") + method;
  jcodec_report_status(manager_, status, text.c_str());
}

bool CIP_JPEGInfoInternal::initiate(CIP_InputStorage* storage, const CIP_ColorType* colour, Tables tables,
                                    uint8_t resync_lines) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JPEGInfoInternal::initiate()");
    return false;
  }
  registered_ = true;
  if (!jpeg_ops::register_codec()) return false;
  tables_ = tables;
  return get_jpeginfo(storage, colour, resync_lines);
}

bool CIP_JPEGInfoInternal::get_jpeginfo(CIP_InputStorage* storage, const CIP_ColorType* colour,
                                        uint8_t resync_lines) {
  storage_ = storage;
  const jcodec_stream_ops stream = jpeg_ops::stream(storage, true);
  jcodec_status status = jcodec_ok;
  context_ = jcodec_create(&stream, jpeg_ops::memory(), manager_, &status);
  if (!context_) {
    report_status(status, "get_jpeginfo()");
    return false;
  }
  jcodec_context* tables = tables_ ? tables_->context() : nullptr;
  status = jcodec_read_header(context_, jcodec_colour_code(colour), 0, tables);
  if (status != jcodec_ok) report_status(status, "get_jpeginfo()");
  // A warning such as 3 is reported above yet passes; 0 and below end the read.
  if (status < 1) return false;
  jcodec_set_first_component_only(context_, 0);
  jcodec_set_option_flag(context_, 0);
  jcodec_set_resync_lines(context_, resync_lines);
  status = jcodec_set_scale(context_, 1);
  if (status < 1) {
    report_status(status, "get_jpeginfo()");
    return false;
  }
  return true;
}

// The tag lengths of 5 here and 6 for G3FAX take in the closing zero byte. Exif and G3FAX share
// marker 0xE1 and differ by tag.
bool CIP_JPEGInfoInternal::has_jfif_segment() const { return has_segment(context_, 0xE0, 5, "JFIF", 5); }
bool CIP_JPEGInfoInternal::has_exif_segment() const { return has_segment(context_, 0xE1, 6, "Exif", 4); }
bool CIP_JPEGInfoInternal::has_g3fax_segment() const { return has_segment(context_, 0xE1, 10, "G3FAX", 6); }
bool CIP_JPEGInfoInternal::has_adobe_segment() const { return has_segment(context_, 0xEE, 12, "Adobe", 5); }

}  // namespace cip
