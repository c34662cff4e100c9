#pragma once

namespace pel::user::controls {

void register_statusbar();

}  // namespace pel::user::controls
