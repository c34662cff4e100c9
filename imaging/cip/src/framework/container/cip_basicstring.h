/*
 * Wraps std::basic_string so that exceptions from changing it become a report to the manager and a
 * false result. Storage comes from that same manager through CIP_Allocator. With a null manager
 * nothing is reported, so the returned bool is then the one sign of failure.
 */
#pragma once
#include <string>

#include "framework/container/cip_allocator.h"

namespace cip {

template <class Ch>
class CIP_BasicString : public CIP_Utility {
 public:
  typedef std::basic_string<Ch, std::char_traits<Ch>, CIP_Allocator<Ch>> Impl;

  // Without a manager the allocator throws on every request, so text that needs allocated storage
  // makes the changing methods return false.
  explicit CIP_BasicString(CIP_Manager* manager = nullptr) : CIP_Utility(manager), s_(CIP_Allocator<Ch>(manager)) {}
  CIP_BasicString(const CIP_BasicString& other) : CIP_BasicString(other.manager_) { assign(other.c_str()); }
  CIP_BasicString& operator=(const CIP_BasicString& other) {
    if (this != &other) assign(other.c_str(), other.size());
    return *this;
  }

  bool assign(const Ch* text) { return assign(text, text ? std::char_traits<Ch>::length(text) : 0); }
  bool assign(const Ch* text, size_t n) {
    try {
      // Null text empties the string and counts as success; append() likewise takes null as
      // nothing to add.
      if (text)
        s_.assign(text, n);
      else
        s_.clear();
    } catch (...) {
      fail("CIP_BasicString<Ch>::assign()");
      return false;
    }
    return true;
  }
  bool append(const Ch* text) {
    try {
      if (text) s_.append(text);
    } catch (...) {
      fail("CIP_BasicString<Ch>::append()");
      return false;
    }
    return true;
  }
  bool push_back(Ch c) {
    try {
      s_.push_back(c);
    } catch (...) {
      fail("CIP_BasicString<Ch>::push_back()");
      return false;
    }
    return true;
  }
  bool resize(size_t n, Ch c = Ch()) {
    try {
      s_.resize(n, c);
    } catch (...) {
      fail("CIP_BasicString<Ch>::resize()");
      return false;
    }
    return true;
  }
  bool erase(size_t pos, size_t n) {
    try {
      // A pos past size() throws and gives false, while n is cut to what remains: erase(3, 10) on
      // 5 characters leaves 3.
      s_.erase(pos, n);
    } catch (...) {
      fail("CIP_BasicString<Ch>::erase()");
      return false;
    }
    return true;
  }
  Ch at(size_t pos) const {
    // Unlike operator[], which may read the terminator at size(), a pos of size() is an error
    // here.
    if (pos >= s_.size()) {
      const_cast<CIP_BasicString*>(this)->fail("CIP_BasicString<Ch>::at()");
      return Ch();
    }
    return s_[pos];
  }
  Ch operator[](size_t pos) const { return s_[pos]; }
  const Ch* c_str() const noexcept { return s_.c_str(); }
  Ch* data() noexcept { return s_.data(); }
  size_t size() const noexcept { return s_.size(); }
  bool empty() const noexcept { return s_.empty(); }

 private:
  void fail(const char* text) {
    if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR, text);
  }
  Impl s_;
};

}  // namespace cip
