#pragma once

namespace pel::user::controls {

void register_treeview();

}  // namespace pel::user::controls
