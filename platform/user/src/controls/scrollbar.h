#pragma once

namespace pel::user::controls {

void register_scrollbar();

}  // namespace pel::user::controls
