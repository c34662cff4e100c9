// Inside the library: the option cursor back at the start, for a new run over
// a new text (the exported setter keeps it, as callers expect).
#pragma once

namespace lu {
void reset_option_cursor();
}  // namespace lu
