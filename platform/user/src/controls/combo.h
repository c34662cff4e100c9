#pragma once

namespace pel::user::controls {

void register_combo();

}  // namespace pel::user::controls
