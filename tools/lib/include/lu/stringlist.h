// The tools' list of texts, in insertion order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lu/ludll.h"

// Keeps its own copy of each text in a vector, so adding or removing may invalidate references
// from GetAt and iterators from begin.
class LU_API CStringList {
 public:
  void AddTail(std::u16string_view text) { items_.emplace_back(text); }
  void RemoveAll() { items_.clear(); }
  // Does nothing on an empty list; otherwise the later texts move down one index.
  void RemoveHead() {
    if (!items_.empty()) items_.erase(items_.begin());
  }
  size_t GetCount() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  // An index at or past GetCount throws std::out_of_range.
  const std::u16string& GetAt(size_t i) const { return items_.at(i); }
  std::vector<std::u16string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::u16string>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<std::u16string> items_;
};
