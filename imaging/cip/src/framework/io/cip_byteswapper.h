// Converts multi-byte values between the host order and a file's byte order.
#pragma once
#include <cstddef>

namespace cip {

class CIP_ByteSwapper {
 public:
  // Endian type 1 is little-endian, the host order; every other type is the reverse.
  static constexpr int kLittleEndian = 1;

  explicit CIP_ByteSwapper(int endian_type = kLittleEndian) { reset(endian_type); }
  // Chooses the conversion again; answers whether the previous one was the identity.
  bool reset(int endian_type);
  bool is_identity() const { return convert_ == &identity; }
  // Converts one value of n bytes in place.
  void apply(void* value, size_t n) const { convert_(static_cast<unsigned char*>(value), n); }

 private:
  static void identity(unsigned char*, size_t) {}
  static void reverse(unsigned char* value, size_t n);

  void (*convert_)(unsigned char*, size_t) = &identity;
};

}  // namespace cip
