// Counted byte string behind an interface; may hold zero bytes.
#pragma once
#include <cstdint>

class IPmcByteString {
 public:
  virtual void destroy() = 0;
  virtual uint32_t length() const = 0;
  virtual const char* data() const = 0;
  virtual int32_t assign(const void* bytes, uint32_t length) = 0;
  virtual int32_t assign_text(const char* text) = 0;
  virtual int32_t append(const void* bytes, uint32_t length) = 0;
  virtual int32_t append_text(const char* text) = 0;
  virtual int32_t append_string(const IPmcByteString* other) = 0;
  virtual int32_t clone(IPmcByteString** out) const = 0;
  virtual bool equals_bytes(const void* bytes, uint32_t length) const = 0;
  virtual bool equals_text(const char* text) const = 0;
  virtual bool equals_string(const IPmcByteString* other) const = 0;

 protected:
  virtual ~IPmcByteString() = default;
};

class CPmcByteString final : public IPmcByteString {
 public:
  CPmcByteString() = default;
  CPmcByteString(const CPmcByteString&) = delete;
  CPmcByteString& operator=(const CPmcByteString&) = delete;

  void destroy() override { delete this; }
  uint32_t length() const override { return length_; }
  const char* data() const override { return length_ ? data_ : nullptr; }
  int32_t assign(const void* bytes, uint32_t length) override;
  int32_t assign_text(const char* text) override;
  int32_t append(const void* bytes, uint32_t length) override;
  int32_t append_text(const char* text) override;
  int32_t append_string(const IPmcByteString* other) override;
  int32_t clone(IPmcByteString** out) const override;
  bool equals_bytes(const void* bytes, uint32_t length) const override;
  bool equals_text(const char* text) const override;
  bool equals_string(const IPmcByteString* other) const override;

 private:
  ~CPmcByteString() override;
  uint32_t length_ = 0;
  char* data_ = nullptr;
};

// Null (and -3 in status) when memory runs out.
IPmcByteString* pmc_create_byte_string(int32_t* status = nullptr);
