// Status and error report shared by every CCITT coder.
#pragma once
#include <cstdint>

#include "core/ccitt/tzccittallocator.h"

class TZCCITTBase : public TZCCITTBasicTypes {
 public:
  // Codec status codes: positive ok or warning, -9..0 fatal, below -9 line errors.
  enum : int32_t {
    kOk = 1,
    kUnexpectedEol = 10,
    kRtc = 11,
    kBadCodeRecoverable = 12,
    kNoMemory = -1,
    kBadArgument = -2,
    kBadState = -3,
    kStreamEnd = -4,
    kUnsupported = -9,
    kLineEol = -10,
    kBadCode = -12,
  };

  class Status {
   public:
    explicit Status(TZCCITTAllocator* allocator) : allocator_(allocator) {}
    virtual ~Status();
    Status(const Status& other);
    Status& operator=(const Status& other);
    int32_t code = kOk;
    int32_t position = 0;
    const char* text() const { return text_; }
    void set_text(const char* text);

   private:
    char* text_ = nullptr;
    TZCCITTAllocator* allocator_;
  };

  class ErrorHandler {
   public:
    virtual ~ErrorHandler() = default;
    virtual bool go_on(const Status& status) = 0;
  };

  explicit TZCCITTBase(TZCCITTAllocator* allocator, ErrorHandler* handler = nullptr)
      : status_(allocator), allocator_(allocator), handler_(handler) {}
  virtual ~TZCCITTBase() = default;
  TZCCITTBase(const TZCCITTBase&) = delete;
  TZCCITTBase& operator=(const TZCCITTBase&) = delete;

  // Decoders treat the end of their data as a warning, encoders as fatal.
  virtual bool stream_end_is_fatal() const { return true; }

  const Status& status() const { return status_; }
  int32_t status_code() const { return status_.code; }
  void set_status(int32_t code, int32_t position = 0) {
    status_.code = code;
    status_.position = position;
  }
  static bool is_fatal(int32_t code) { return code >= -9 && code <= 0; }

  // Formats the status text for 1-based line and answers whether to go on.
  bool report_error(int32_t line);

 protected:
  Status status_;
  TZCCITTAllocator* allocator_;
  ErrorHandler* handler_;
};
