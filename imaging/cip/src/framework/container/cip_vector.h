// A growable array in manager memory whose operations report failures instead
// of throwing.
#pragma once
#include <iterator>
#include <type_traits>
#include <vector>

#include "framework/container/cip_allocator.h"

namespace cip {

// T must be default-constructible and copy-assignable, because spare_ is built with the array and
// reset by at().
template <class T>
class CIP_Vector : public CIP_Utility {
 public:
  typedef std::vector<T, CIP_Allocator<T>> Impl;
  typedef typename Impl::iterator iterator;
  typedef typename Impl::const_iterator const_iterator;
  typedef T value_type;

  explicit CIP_Vector(CIP_Manager* manager) : CIP_Utility(manager), v_(CIP_Allocator<T>(manager)), spare_() {}
  // A constructor can't return false: when assign() fails here or in the copy constructor, the
  // vector may be left short, so callers compare size() with what they asked for.
  CIP_Vector(CIP_Manager* manager, size_t count, const T& value) : CIP_Vector(manager) { assign(count, value); }
  CIP_Vector(const CIP_Vector& other) : CIP_Vector(other.manager_) { assign(other.begin(), other.end()); }
  CIP_Vector(CIP_Vector&& other) noexcept
      : CIP_Utility(other.manager_), v_(std::move(other.v_)), spare_() {}
  CIP_Vector& operator=(const CIP_Vector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  // Swapping needs equal managers, since the allocator doesn't travel with the swap and each block
  // must go back to the manager it came from. With different managers the elements are copied and
  // other keeps its own.
  CIP_Vector& operator=(CIP_Vector&& other) noexcept {
    if (this != &other) {
      if (v_.get_allocator() == other.v_.get_allocator()) {
        v_.swap(other.v_);
        // After the swap other holds this vector's old elements; they are freed now rather than
        // when other ends.
        other.release();
      } else {
        assign(other.begin(), other.end());
      }
    }
    return *this;
  }

  bool assign(size_t count, const T& value) {
    return cip_guarded(manager_, "CIP_Vector<T>::assign()", [&] { v_.assign(count, value); }) && v_.size() == count;
  }
  // Without the constraint, assign(3, 7) on a vector of int would choose this overload as the
  // exact match and treat the numbers as iterators.
  template <class It>
    requires(!std::is_integral_v<It>)
  bool assign(It first, It last) {
    // The range is walked here and again by the assignment, so the iterators must allow more than
    // one pass.
    size_t count = static_cast<size_t>(std::distance(first, last));
    return cip_guarded(manager_, "CIP_Vector<T>::assign()", [&] { v_.assign(first, last); }) && v_.size() == count;
  }
  bool push_back(const T& value) {
    size_t before = v_.size();
    return cip_guarded(manager_, "CIP_Vector<T>::push_back()", [&] { v_.push_back(value); }) &&
           v_.size() == before + 1;
  }
  void pop_back() {
    if (v_.empty()) {
      fail("CIP_Vector<T>::pop_back()");
      return;
    }
    v_.pop_back();
  }
  bool resize(size_t count, const T& fill = T()) {
    return cip_guarded(manager_, "CIP_Vector<T>::resize()", [&] { v_.resize(count, fill); });
  }
  bool reserve(size_t count) {
    // Checked ahead so that an impossible count is reported as an argument error; inside the guard
    // the length_error would be reported as a plain CIP_STATUS_ERROR.
    if (count > v_.max_size()) {
      if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Vector<T>::reserve()");
      return false;
    }
    return cip_guarded(manager_, "CIP_Vector<T>::reserve()", [&] { v_.reserve(count); });
  }
  bool insert(const_iterator position, const T& value) {
    return cip_guarded(manager_, "CIP_Vector<T>::insert()", [&] { v_.insert(position, value); });
  }
  iterator erase(const_iterator first, const_iterator last) {
    try {
      return v_.erase(first, last);
    } catch (...) {
      fail("CIP_Vector<T>::erase()");
      // end() is also the normal answer after erasing the tail, so only the report marks a
      // failure.
      return v_.end();
    }
  }
  iterator erase(const_iterator position) { return erase(position, position + 1); }
  void clear() noexcept { v_.clear(); }
  // Destroys the elements and gives the array back at once.
  void release() noexcept { Impl(v_.get_allocator()).swap(v_); }

  T& at(size_t index) {
    if (index >= v_.size()) {
      fail("CIP_Vector<T>::at() --- out of range");
      // Cleared each time so that a value written through an earlier bad at() isn't read back.
      spare_ = T();
      return spare_;
    }
    return v_[index];
  }
  // Unchecked, unlike at(): index must be below size().
  T& operator[](size_t index) { return v_[index]; }
  const T& operator[](size_t index) const { return v_[index]; }

  size_t size() const noexcept { return v_.size(); }
  bool empty() const noexcept { return v_.empty(); }
  size_t max_size() const noexcept { return v_.max_size(); }
  T* data() noexcept { return v_.data(); }
  const T* data() const noexcept { return v_.data(); }
  T& front() { return v_.front(); }
  T& back() { return v_.back(); }
  const T& front() const { return v_.front(); }
  const T& back() const { return v_.back(); }
  iterator begin() noexcept { return v_.begin(); }
  iterator end() noexcept { return v_.end(); }
  const_iterator begin() const noexcept { return v_.begin(); }
  const_iterator end() const noexcept { return v_.end(); }
  CIP_Allocator<T> get_allocator() const { return v_.get_allocator(); }

 private:
  void fail(const char* text) {
    if (manager_) CIP_REPORT(manager_, CIP_STATUS_ERROR, text);
  }

  Impl v_;
  T spare_;
};

}  // namespace cip
