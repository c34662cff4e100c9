#pragma once

namespace pel::user::controls {

void register_syslink();

}  // namespace pel::user::controls
