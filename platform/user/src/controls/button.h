#pragma once

namespace pel::user::controls {

void register_button();

}  // namespace pel::user::controls
