#pragma once

namespace pel::user::controls {

void register_tab();

}  // namespace pel::user::controls
