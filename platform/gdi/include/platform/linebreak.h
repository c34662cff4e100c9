// Where a line of text may end: after blanks, and in Japanese and Chinese
// text between any two characters, except before closing punctuation and
// small kana and after opening punctuation. One rule for DrawTextW and the
// window layer's controls, so a label wraps as the same text drawn does.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

namespace pel::linebreak {

// Whether a line may end between s[i - 1] and s[i] (0 < i < s.size()).
// Blanks stay at the end of the line before them; a surrogate pair is
// never split.
bool may_break_before(std::u16string_view s, size_t i);

// The lines of `s` (no hard breaks in it) laid greedily into `width` as
// `measure` measures them, each without the blanks at its break. A piece
// wider than the width between two break chances stays whole on its line.
std::vector<std::u16string_view> wrap(std::u16string_view s, int width,
                                      const std::function<int(std::u16string_view)>& measure);

}  // namespace pel::linebreak
