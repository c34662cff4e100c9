/*
 * A std::list in manager memory whose push_back() turns exceptions into a report and a false
 * result. The rest passes straight through to the list, so front(), back() and pop_back() need a
 * non-empty list and erase() a valid position other than end().
 */
#pragma once
#include <list>
#include <stdexcept>

#include "framework/container/cip_allocator.h"

namespace cip {

template <class T>
class CIP_List : public CIP_Utility {
 public:
  typedef std::list<T, CIP_Allocator<T>> Impl;
  typedef typename Impl::iterator iterator;
  typedef typename Impl::const_iterator const_iterator;

  explicit CIP_List(CIP_Manager* manager) : CIP_Utility(manager), l_(CIP_Allocator<T>(manager)) {}
  CIP_List(const CIP_List&) = delete;
  CIP_List& operator=(const CIP_List&) = delete;

  bool push_back(const T& value) {
    try {
      // The length_error is caught just below, so a full list is reported and answered in the same
      // way as failed memory.
      if (l_.size() >= l_.max_size()) throw std::length_error("list<T> too long");
      l_.push_back(value);
    } catch (...) {
      if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR, "CIP_List<T>::push_back()");
      return false;
    }
    return true;
  }
  iterator erase(const_iterator position) noexcept { return l_.erase(position); }
  void pop_back() noexcept { l_.pop_back(); }
  void clear() noexcept { l_.clear(); }
  size_t size() const noexcept { return l_.size(); }
  bool empty() const noexcept { return l_.empty(); }
  T& front() { return l_.front(); }
  T& back() { return l_.back(); }
  iterator begin() noexcept { return l_.begin(); }
  iterator end() noexcept { return l_.end(); }
  const_iterator begin() const noexcept { return l_.begin(); }
  const_iterator end() const noexcept { return l_.end(); }

 private:
  Impl l_;
};

}  // namespace cip
