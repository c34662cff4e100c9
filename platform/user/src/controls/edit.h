#pragma once

namespace pel::user::controls {

void register_edit();

}  // namespace pel::user::controls
