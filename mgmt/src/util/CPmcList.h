// Owning doubly linked list; a policy says how elements are stored and
// released. One list type per element type.
#pragma once
#include <cstdint>
#include <new>

#include "util/PmcStatus.h"

template <class T>
struct CPmcListNode {
  CPmcListNode* next;
  CPmcListNode* prev;
  T* element;
};

template <class T>
struct CPmcListIterator {
  CPmcListNode<T>* node;
};

// Stores the pointer and destroys the element on release.
template <class T>
struct PmcOwningPolicy {
  static T* copy(T* e) { return e; }
  static int32_t release(T* e) {
    if (e) e->destroy();
    return 0;
  }
};

// Stores the pointer and leaves the element alone.
template <class T>
struct PmcBorrowingPolicy {
  static T* copy(T* e) { return e; }
  static int32_t release(T*) { return 0; }
};

template <class T>
class IPmcList {
 public:
  using Iterator = CPmcListIterator<T>;
  virtual int32_t push_front(T* element) = 0;
  virtual int32_t push_back(T* element) = 0;
  virtual int32_t remove_front() = 0;
  virtual int32_t remove_back() = 0;
  virtual int32_t clear() = 0;
  virtual int32_t count() const = 0;
  virtual Iterator* create_iterator(int32_t* status) = 0;
  virtual void rewind(Iterator* it) = 0;
  virtual void destroy_iterator(Iterator* it) = 0;
  virtual T* current(const Iterator* it) const = 0;
  virtual Iterator* next(Iterator* it) = 0;
  virtual void erase(Iterator* it) = 0;
  virtual IPmcList* self() = 0;
  virtual void destroy() = 0;

 protected:
  virtual ~IPmcList() = default;
};

template <class T, class Policy>
class CPmcList final : public IPmcList<T> {
 public:
  using Node = CPmcListNode<T>;
  using Iterator = CPmcListIterator<T>;

  CPmcList() { sentinel_.next = sentinel_.prev = &sentinel_; sentinel_.element = nullptr; }
  CPmcList(const CPmcList&) = delete;
  CPmcList& operator=(const CPmcList&) = delete;

  int32_t push_front(T* element) override { return link(element, sentinel_.next); }
  int32_t push_back(T* element) override { return link(element, &sentinel_); }
  int32_t remove_front() override { return count_ ? unlink_release(sentinel_.next) : 0; }
  int32_t remove_back() override { return count_ ? unlink_release(sentinel_.prev) : 0; }
  int32_t clear() override {
    while (count_) remove_front();
    return 0;
  }
  int32_t count() const override { return count_; }
  Iterator* create_iterator(int32_t* status) override {
    auto* it = new (std::nothrow) Iterator{sentinel_.next};
    pmc::put_status(status, it ? pmc::kOk : pmc::kNoMemory);
    return it;
  }
  void rewind(Iterator* it) override {
    if (it) it->node = sentinel_.next;
  }
  void destroy_iterator(Iterator* it) override { delete it; }
  T* current(const Iterator* it) const override {
    return it && it->node != &sentinel_ ? it->node->element : nullptr;
  }
  Iterator* next(Iterator* it) override {
    if (it && it->node != &sentinel_) it->node = it->node->next;
    return it;
  }
  void erase(Iterator* it) override {
    if (!it || count_ == 0 || it->node == &sentinel_) return;
    Node* n = it->node;
    it->node = n->next;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    delete n;
    --count_;
  }
  IPmcList<T>* self() override { return this; }
  void destroy() override { delete this; }

  ~CPmcList() override { clear(); }

 private:
  int32_t link(T* element, Node* before) {
    if (!element) return pmc::kBadArgument;
    T* stored = Policy::copy(element);
    if (!stored) return pmc::kNoMemory;
    auto* n = new (std::nothrow) Node{before, before->prev, stored};
    if (!n) return pmc::kNoMemory;
    before->prev->next = n;
    before->prev = n;
    ++count_;
    return pmc::kOk;
  }
  int32_t unlink_release(Node* n) {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    T* e = n->element;
    delete n;
    --count_;
    return Policy::release(e);
  }

  Node sentinel_;
  int32_t count_ = 0;
};

// Ends the held object through its destroy operation unless handed on.
template <class T>
class PmcHolder {
 public:
  explicit PmcHolder(T* p = nullptr) : p_(p) {}
  ~PmcHolder() {
    if (p_) p_->destroy();
  }
  PmcHolder(const PmcHolder&) = delete;
  PmcHolder& operator=(const PmcHolder&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** out() { return &p_; }
  T* take() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset(T* p = nullptr) {
    if (p_) p_->destroy();
    p_ = p;
  }

 private:
  T* p_;
};
