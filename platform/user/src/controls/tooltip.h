#pragma once

namespace pel::user::controls {

void register_tooltip();

}  // namespace pel::user::controls
