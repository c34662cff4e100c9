// A UTF-16 string with the operations the wizard's windows use: search, cut,
// delete and concatenation. Positions are code units; a search that finds
// nothing answers -1.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const char16_t* s) : s_(s ? s : u"") {}  // NOLINT: converts as the Windows class does
  CString(std::u16string s) : s_(std::move(s)) {}  // NOLINT
  CString(std::u16string_view s) : s_(s) {}        // NOLINT
  CString(const char16_t* s, int length) : s_(s ? std::u16string(s, static_cast<size_t>(length < 0 ? 0 : length)) : u"") {}

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  const char16_t* GetString() const { return s_.c_str(); }
  operator const char16_t*() const { return s_.c_str(); }  // NOLINT
  const std::u16string& str() const { return s_; }
  char16_t GetAt(int i) const { return s_.at(static_cast<size_t>(i)); }

  int Find(char16_t c, int start = 0) const;
  int Find(const CString& sub, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  // Removes up to count units at index; answers the new length.
  int Delete(int index, int count = 1);
  int Replace(const CString& from, const CString& to);

  CString& operator=(const char16_t* s) {
    s_ = s ? s : u"";
    return *this;
  }
  CString& operator+=(const CString& o) {
    s_ += o.s_;
    return *this;
  }
  CString& operator+=(char16_t c) {
    s_ += c;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.s_ == (b ? b : u""); }

 private:
  std::u16string s_;
};
