#pragma once

namespace pel::user::controls {

void register_updown();

}  // namespace pel::user::controls
