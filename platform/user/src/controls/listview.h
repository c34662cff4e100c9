#pragma once

namespace pel::user::controls {

void register_listview();

}  // namespace pel::user::controls
