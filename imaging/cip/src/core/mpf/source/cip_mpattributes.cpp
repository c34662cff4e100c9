/*
 * Keeps the four-character MP format version and converts it to and from raw bytes.
 */
#include "core/mpf/source/cip_mpattributes.h"

namespace cip {

bool CIP_MPAttributes::reset() {
  version.assign("0100");
  return true;
}

bool CIP_MPAttributes::mpf_version_bytearray(CIP_Vector<unsigned char>* out) const {
  if (!out) {
    if (mp_manager_) CIP_REPORT(mp_manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MPAttributes::mpf_version_bytearray()");
    return false;
  }
  // The count comes from size(), so no terminating zero reaches out.
  return out->assign(version.c_str(), version.c_str() + version.size());
}

bool CIP_MPAttributes::mpf_version(const uint8_t* bytes, size_t count) {
  // A version refused here leaves the stored one as it was, and nothing is reported.
  if (!bytes || count != 4) return false;
  return version.assign(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace cip
