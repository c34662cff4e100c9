// Basic types, status codes and the library version of the image library.
#pragma once
#include <cstddef>
#include <cstdint>

namespace cip {

// The library reads and writes multi-byte values in host order in many places
// and assumes that order is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image library needs a little-endian host");

constexpr uint32_t CIP_VERSION = 0x01070000u;

// Answers true only for exactly the version this library implements.
bool cip_check_version(uint32_t version);

typedef int32_t CIP_StatusCode;

constexpr CIP_StatusCode cip_code(uint32_t v) { return static_cast<CIP_StatusCode>(v); }

constexpr CIP_StatusCode CIP_STATUS_NONE = 0;
constexpr CIP_StatusCode CIP_STATUS_WARNING = cip_code(0x40000000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_1 = cip_code(0x40010000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_2 = cip_code(0x40020000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_4 = cip_code(0x40040000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_8 = cip_code(0x40080000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_10 = cip_code(0x40100000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_INVALID_DATA = cip_code(0x40200000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_SHORT_DATA = cip_code(0x40400000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_80 = cip_code(0x40800000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_UNSUPPORTED = cip_code(0x41000000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_200 = cip_code(0x42000000u);
constexpr CIP_StatusCode CIP_STATUS_WARNING_RESERVED_400 = cip_code(0x44000000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR = cip_code(0x80000000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_MEMORY = cip_code(0x80010000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_IO = cip_code(0x80020000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_VERSION = cip_code(0x80040000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_STATE = cip_code(0x80080000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_FORMAT = cip_code(0x80100000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_INVALID_DATA = cip_code(0x80200000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_READ = cip_code(0x80400000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_ARGUMENT = cip_code(0x80800000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_UNSUPPORTED = cip_code(0x81000000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_RESERVED_200 = cip_code(0x82000000u);
constexpr CIP_StatusCode CIP_STATUS_ERROR_RESERVED_400 = cip_code(0x84000000u);

// Invalid-data warning with detail 0x10, used by the JPEG-family readers.
constexpr CIP_StatusCode CIP_STATUS_WARNING_INVALID_DENSITY = cip_code(0x40200010u);

constexpr bool cip_is_error(CIP_StatusCode c) { return (static_cast<uint32_t>(c) & 0x80000000u) != 0; }
constexpr bool cip_is_warning(CIP_StatusCode c) { return (static_cast<uint32_t>(c) & 0x40000000u) != 0; }

// Checked 64-bit arithmetic for sizes taken from files or callers.
inline bool cip_mul(uint64_t a, uint64_t b, uint64_t* out) { return !__builtin_mul_overflow(a, b, out); }
inline bool cip_add(uint64_t a, uint64_t b, uint64_t* out) { return !__builtin_add_overflow(a, b, out); }

}  // namespace cip

// Reports a condition to the manager's error handler with this source file and line.
#define CIP_REPORT(manager, code, text) (manager)->report((code), (text), __FILE__, __LINE__)
// The same with a fixed line number: a failure point keeps the number that
// callers and logs know it by, whatever edits move it in the file.
#define CIP_REPORT_LINE(manager, code, text, line) (manager)->report((code), (text), __FILE__, (line))
