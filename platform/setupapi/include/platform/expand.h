// Compressed files as the system's EXPAND program and the LZ calls read them:
// SZDD and KWAJ files expand, anything else is copied as it is. Expansion
// stops at kExpandMaxBytes and at kExpandMaxRatio times the packed size.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// Codes the expansion reports beyond the platform's own.
constexpr DWORD ERROR_CRC = 23;             // a checksum did not match
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;  // past the expansion caps

namespace pel::setup {

constexpr uint64_t kExpandMaxBytes = uint64_t(256) << 20;
constexpr uint64_t kExpandMaxRatio = 1000;

enum class Packing { plain, szdd, kwaj, cabinet };

// What the first bytes say.
Packing packing_of(const void* head, size_t size);

// The most bytes an expansion of `packed` bytes may write.
uint64_t expand_limit(uint64_t packed);

// Expands (or copies) `from` into `to`: the result is written beside `to`
// under a temporary name and renamed over it, so `to` is never seen half
// written. ERROR_SUCCESS, or an error code with a sentence in *why; on
// failure nothing is left at or beside `to`.
DWORD expand_file(const std::string& from, const std::string& to, std::string* why = nullptr);

// The same from an open descriptor (read with pread, its offset untouched).
DWORD expand_descriptor(int fd, const std::string& to, uint64_t* written, std::string* why);

// Expands bytes in memory into *out (for checks, fuzzing, and callers that
// keep the result): at most `most` bytes, ERROR_FILE_TOO_LARGE past them.
DWORD expand_bytes(const std::string& in, std::string* out, std::string* why = nullptr,
                   uint64_t most = kExpandMaxBytes);

// The name a compressed file expands to: the SZDD file's missing last
// character or the KWAJ file's stored name; the name itself otherwise.
std::string expanded_name(const std::string& path);

// An error code's sentence, for messages.
std::string expand_error_text(DWORD code);

}  // namespace pel::setup

// The EXPAND program in-process: "EXPAND source target".
DWORD PelExpandFileW(LPCWSTR source, LPCWSTR target);
