#include "framework/base/cip_types.h"

namespace cip {

bool cip_check_version(uint32_t version) { return version == CIP_VERSION; }

}  // namespace cip
