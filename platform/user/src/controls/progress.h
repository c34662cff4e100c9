#pragma once

namespace pel::user::controls {

void register_progress();

}  // namespace pel::user::controls
