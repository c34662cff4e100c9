// Growable text string for names and texts inside objects. Bytes, not
// characters: texts are UTF-8.
#pragma once
#include <cstdint>

class CPmcString {
 public:
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  CPmcString() = default;
  explicit CPmcString(const char* text) { assign(text); }
  CPmcString(const CPmcString& other) { assign(other); }
  CPmcString& operator=(const CPmcString& other) {
    assign(other);
    return *this;
  }
  ~CPmcString() { release(); }

  void assign(const char* bytes, uint32_t n);
  void assign(const char* text);
  void assign(const CPmcString& other);
  void append(const char* bytes, uint32_t n);
  void append(const char* text);
  void append(char c) { append(&c, 1); }
  const char* c_str() const { return data_; }
  uint32_t length() const { return length_; }
  uint32_t capacity() const { return capacity_; }
  bool is_empty() const { return length_ == 0; }
  int compare(const char* text) const;
  bool equals(const CPmcString& other) const;
  uint32_t find(char c, uint32_t from = 0) const;
  void erase(uint32_t pos, uint32_t n = npos);
  void release();

 private:
  static char empty_[1];
  char* data_ = empty_;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};
