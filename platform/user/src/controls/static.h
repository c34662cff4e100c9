#pragma once

namespace pel::user::controls {

void register_static();

}  // namespace pel::user::controls
