// Fonts a process adds from memory (AddFontMemResourceEx): TrueType and
// OpenType faces kept, copied, for the screen text and the font lists.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pel::gdi::memfont {

// The most bytes one call takes (a large CJK collection fits) and the most
// faces a collection may hold.
constexpr size_t kMaxBytes = size_t{64} << 20;
constexpr long kMaxFaces = 64;

struct Face {
  std::string key;  // "memory:N:I", what the screen text opens it by
  std::string family, style;
  bool bold = false, italic = false;
  long index = 0;  // in the collection
  std::shared_ptr<const std::vector<unsigned char>> data;
};

// The registered face that draws `family` (any case), the bold one when
// asked and there is one; null when the family is not registered.
std::shared_ptr<const Face> find(const std::u16string& family, bool bold);
std::shared_ptr<const Face> by_key(const std::string& key);
// Every registered face, in the order they were added.
std::vector<Face> all();

}  // namespace pel::gdi::memfont
