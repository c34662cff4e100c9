/*
 * A std::map in manager memory that reports failed changes instead of throwing. Insertions catch
 * exceptions, erase() refuses end(), and operator[] falls back on a spare value, as it must return
 * a reference even when no entry could be made.
 */
#pragma once
#include <functional>
#include <map>

#include "framework/container/cip_allocator.h"

namespace cip {

template <class Key, class T, class Compare = std::less<Key>>
class CIP_Map : public CIP_Utility {
 public:
  typedef std::map<Key, T, Compare, CIP_Allocator<std::pair<const Key, T>>> Impl;
  typedef typename Impl::iterator iterator;
  typedef typename Impl::const_iterator const_iterator;
  typedef typename Impl::value_type value_type;

  explicit CIP_Map(CIP_Manager* manager)
      : CIP_Utility(manager), m_(Compare(), CIP_Allocator<std::pair<const Key, T>>(manager)), spare_() {}
  CIP_Map(const CIP_Map&) = delete;
  CIP_Map& operator=(const CIP_Map&) = delete;

  std::pair<iterator, bool> insert(const value_type& value) {
    try {
      // A key already present also gives false, but with the iterator at the old entry, which
      // stays unchanged and is not reported; a failure gives end(). Compare the iterator to tell
      // them apart.
      return m_.insert(value);
    } catch (...) {
      fail("CIP_Map<Key, T, Compare>::insert()");
      return {m_.end(), false};
    }
  }
  bool erase(const_iterator position) {
    if (position == m_.end()) {
      fail("CIP_Map<Key, T, Compare>::erase()");
      return false;
    }
    m_.erase(position);
    return true;
  }
  T& operator[](const Key& key) {
    try {
      return m_[key];
    } catch (...) {
      fail("CIP_Map<Key, T, Compare>::operator[]()");
      // Reset on each failure, so earlier writes to it don't show up. What a caller stores here
      // never reaches the map, and all failed lookups share the one object.
      spare_ = T();
      return spare_;
    }
  }
  iterator find(const Key& key) { return m_.find(key); }
  const_iterator find(const Key& key) const { return m_.find(key); }
  size_t count(const Key& key) const { return m_.count(key); }
  size_t size() const noexcept { return m_.size(); }
  bool empty() const noexcept { return m_.empty(); }
  void clear() noexcept { m_.clear(); }
  iterator begin() noexcept { return m_.begin(); }
  iterator end() noexcept { return m_.end(); }
  const_iterator begin() const noexcept { return m_.begin(); }
  const_iterator end() const noexcept { return m_.end(); }

 private:
  void fail(const char* text) {
    if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR, text);
  }
  Impl m_;
  T spare_;
};

}  // namespace cip
