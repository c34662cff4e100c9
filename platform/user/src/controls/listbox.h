#pragma once

namespace pel::user::controls {

void register_listbox();

}  // namespace pel::user::controls
