#pragma once

namespace pel::user::controls {

void register_ipaddress();

}  // namespace pel::user::controls
