#pragma once

namespace pel::user::controls {

void register_richedit();

}  // namespace pel::user::controls
