#pragma once

namespace pel::user::controls {

void register_toolbar();

}  // namespace pel::user::controls
