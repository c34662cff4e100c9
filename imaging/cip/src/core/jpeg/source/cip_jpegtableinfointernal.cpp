/*
 * Reads a tables-only stream with the codec's header reader and keeps the context for the tables
 * in it. CIP_JPEGInfoInternal gives that context to its own header read and holds a share of this
 * object meanwhile. The storage is borrowed, not owned.
 */
#include "core/jpeg/source/cip_jpegtableinfointernal.h"

#include <string>

#include "core/jpeg/source/cip_jpegregiststatus.h"
#include "core/jpeg/source/cip_jpegstorageops.h"

namespace cip {

CIP_JPEGTableInfoInternal::~CIP_JPEGTableInfoInternal() { terminate(); }

bool CIP_JPEGTableInfoInternal::terminate() {
  // The context is destroyed while the registration still holds.
  if (context_) jcodec_destroy(context_);
  context_ = nullptr;
  if (registered_) jpeg_ops::unregister_codec();
  registered_ = false;
  return true;
}

void CIP_JPEGTableInfoInternal::report_status(jcodec_status status, const char* method) const {
  // The else keeps the two steps apart: without it an ended input would become jcodec_corrupt and
  // then jcodec_bad_value.
  if (status == jcodec_input_ended) status = jcodec_corrupt;
  else if (status == jcodec_corrupt) status = jcodec_bad_value;
  const std::string text = std::string("CIP_JPEGTableInfoInternal::") + method;
  jcodec_report_status(manager_, status, text.c_str());
}

bool CIP_JPEGTableInfoInternal::initiate(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JPEGTableInfoInternal::initiate()");
    return false;
  }
  storage_ = storage;
  registered_ = true;
  if (!jpeg_ops::register_codec()) return false;
  const jcodec_stream_ops stream = jpeg_ops::stream(storage, false);
  jcodec_status status = jcodec_ok;
  context_ = jcodec_create(&stream, jpeg_ops::memory(), manager_, &status);
  if (!context_) {
    report_status(status, "initiate()");
    return false;
  }
  status = jcodec_read_header(context_, jcodec_colour_ycbcr, 0, nullptr);
  // Reported directly, as jcodec_report_status() says nothing for a stream that is not JPEG.
  if (status == jcodec_not_jpeg) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_JPEGTableInfoInternal::initiate()");
    return false;
  }
  // Every other outcome keeps whatever tables were read, the missing frame
  // of a tables-only stream included.
  return true;
}

}  // namespace cip
