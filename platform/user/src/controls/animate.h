#pragma once

namespace pel::user::controls {

void register_animate();

}  // namespace pel::user::controls
