/*
 * Advances the change counter, which may be shared, and stamps the process time.
 */
#include "framework/io/cip_inputstorage.h"

#include "platform/lowio.h"

namespace cip {

void CIP_InputStream::renew_change_stamp() {
  ++*change_counter_;
  int64_t now = pel_process_milliseconds();
  change_clock_ = now < 0 ? -1 : now;
}

}  // namespace cip
