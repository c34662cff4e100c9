// Status codes of the management library: 0 success, negative failure.
#pragma once
#include <cstdint>

namespace pmc {
constexpr int32_t kOk = 0;
constexpr int32_t kFail = -1;
constexpr int32_t kBadArgument = -2;
constexpr int32_t kNoMemory = -3;
constexpr int32_t kUnknownInterface = -4;
constexpr int32_t kNotSupported = -5;
constexpr int32_t kNotImplemented = -6;
constexpr int32_t kNotFound = -7;
constexpr int32_t kNoCurrent = -8;
constexpr int32_t kSystemCall = -10;
constexpr int32_t kSocketCreate = -201;
constexpr int32_t kBind = -202;
constexpr int32_t kTimeout = -203;
constexpr int32_t kNetwork = -204;
constexpr int32_t kSend = -205;
constexpr int32_t kPortUnreachable = -207;
constexpr int32_t kBadIndex = -401;

// Stores a status through an optional out-pointer.
inline void put_status(int32_t* out, int32_t status) {
  if (out) *out = status;
}
}  // namespace pmc

// Codes of the SNMP engine.
namespace pmc {
constexpr int32_t kEngine = -200;
constexpr int32_t kTooBig = -210;
constexpr int32_t kMessageTooLong = -211;
constexpr int32_t kCannotSplit = -212;
constexpr int32_t kSecurity = -214;
constexpr int32_t kUndecodable = -250;
constexpr int32_t kForeignId = -251;
}  // namespace pmc
