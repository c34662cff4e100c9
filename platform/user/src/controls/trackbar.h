#pragma once

namespace pel::user::controls {

void register_trackbar();

}  // namespace pel::user::controls
