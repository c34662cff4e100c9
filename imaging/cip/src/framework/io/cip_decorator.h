// Storages that wrap another storage and forward what they do not change.
#pragma once
#include "framework/io/cip_outputstorage.h"
#include "framework/io/cip_pointer.h"

namespace cip {

// Declared but not defined, so only the two specializations below can be used and any other
// argument fails to compile.
template <class P>
class CIP_Decorator;

// The forwarding methods test pointer_ first, so a decorator that is not attached, or was
// terminated, answers with a failure value instead of crashing. A subclass overrides just the
// calls whose data it changes.
template <>
class CIP_Decorator<CIP_Pointer<CIP_InputStorage>> : public CIP_InputStorage, public CIP_Pointer<CIP_InputStorage> {
 public:
  explicit CIP_Decorator(CIP_Manager* manager) : CIP_InputStorage(manager) {}

  bool terminate() override;
  // Tells only whether a storage is attached; it does not ask the inner one, as the output form
  // does.
  bool is_null() const override { return !pointer_; }
  // Without a storage this gives a negative result, which CIP_BitReverseInput passes on without a
  // table lookup.
  int get() override { return pointer_ ? pointer_->get() : -1; }
  int64_t read(void* dest, int64_t n) override { return pointer_ ? pointer_->read(dest, n) : 0; }
  int64_t skip(int64_t n) override { return pointer_ ? pointer_->skip(n) : 0; }
  // There is no position of its own here: moving the decorator moves the inner storage, and two
  // decorators over one storage affect each other.
  int64_t position() const override { return pointer_ ? pointer_->position() : 0; }
  int64_t move(int64_t delta) override { return pointer_ ? pointer_->move(delta) : 0; }
  // No storage counts as the end of the data, so a loop that runs until eof() still stops.
  bool eof() const override { return !pointer_ || pointer_->eof(); }
  bool seek(int64_t pos) override { return pointer_ && pointer_->seek(pos); }
  bool seek_end(int64_t delta) override { return pointer_ && pointer_->seek_end(delta); }
  int64_t size() const override { return pointer_ ? pointer_->size() : 0; }
  bool to_begin() override { return pointer_ && pointer_->to_begin(); }
  bool to_end() override { return pointer_ && pointer_->to_end(); }

  // Steps the inner storage back one byte; true when it did.
  virtual bool unget() { return pointer_ && pointer_->move(-1) == -1; }
  // Wraps inner, which then outlives this decorator.
  virtual bool initiate(CIP_InputStorage* inner);
};

// The writing counterpart, with the same test of pointer_ before a call is forwarded.
template <>
class CIP_Decorator<CIP_Pointer<CIP_OutputStorage>> : public CIP_OutputStorage, public CIP_Pointer<CIP_OutputStorage> {
 public:
  explicit CIP_Decorator(CIP_Manager* manager) : CIP_OutputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return !pointer_ || pointer_->is_null(); }
  int put(uint8_t byte) override { return pointer_ ? pointer_->put(byte) : -1; }
  // The 0 given without a storage looks like a short write, which callers that compare the count,
  // such as write_binary(), treat as failure.
  int64_t write(const void* data, int64_t n) override { return pointer_ ? pointer_->write(data, n) : 0; }
  int64_t skip(int64_t n) override { return pointer_ ? pointer_->skip(n) : 0; }
  // The reader comes from the inner storage, so what it returns does not pass through this
  // decorator.
  CIP_InputStorage* create_input() override { return pointer_ ? pointer_->create_input() : nullptr; }
  int64_t move(int64_t delta) override { return pointer_ ? pointer_->move(delta) : 0; }
  bool seek(int64_t pos) override { return pointer_ && pointer_->seek(pos); }
  bool seek_end(int64_t delta) override { return pointer_ && pointer_->seek_end(delta); }
  int64_t position() const override { return pointer_ ? pointer_->position() : 0; }
  int64_t size() const override { return pointer_ ? pointer_->size() : 0; }
  bool to_begin() override { return pointer_ && pointer_->to_begin(); }
  bool to_end() override { return pointer_ && pointer_->to_end(); }

  // Virtual so that a subclass such as CIP_DataOutput can override it and add a form with more
  // arguments.
  virtual bool initiate(CIP_OutputStorage* inner);
};

// These short names are the ones under which the non-inline members are defined.
typedef CIP_Decorator<CIP_Pointer<CIP_InputStorage>> CIP_InputStorageDecorator;
typedef CIP_Decorator<CIP_Pointer<CIP_OutputStorage>> CIP_OutputStorageDecorator;

}  // namespace cip
