// FormatMessageW: a text for every error code the platform's headers
// declare, the buffer and language rules, and inserts and escapes of a
// caller's own message.
#include <gtest/gtest.h>

#include <cstdarg>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/winerror.h"
#include "platform/winmem.h"
#include "platform/winmessage.h"

namespace {

// Returns the system text for a code, or an empty string on failure. The last error is cleared
// first so that a value passed back through last belongs to this call. Inserts are ignored because
// no arguments are supplied for texts that contain them.
std::u16string System(DWORD code, DWORD flags = 0, DWORD language = 0, DWORD* last = nullptr) {
  WCHAR buffer[1024];
  SetLastError(0);
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | flags, nullptr, code, language,
                     buffer, 1024, nullptr);
  if (last) *last = GetLastError();
  if (n == 0) return {};
  // The returned count leaves out the NUL, so it has to equal the length up to the terminator.
  EXPECT_EQ(std::u16string(buffer).size(), n);
  return std::u16string(buffer, n);
}

// Every "NAME = NUMBER" of the error constants in a header.
std::vector<std::pair<std::string, DWORD>> Codes(const std::string& header, const std::string& prefix) {
  // A header that can't be opened yields no codes, which the caller notices through its minimum
  // count.
  std::ifstream in(std::string(PEL_PLATFORM_HEADERS) + "/" + header);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::vector<std::pair<std::string, DWORD>> codes;
  // Group 1 is the name and group 2 the number, so "ERROR_X = 5" gives the pair ERROR_X and 5.
  // Constants have to be written in decimal to be read correctly.
  const std::regex pattern("\\b(" + prefix + "[A-Z0-9_]+) = ([0-9]+)");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), pattern); it != std::sregex_iterator(); ++it)
    codes.emplace_back((*it)[1], static_cast<DWORD>(std::stoul((*it)[2])));
  return codes;
}

TEST(FormatMessage, EveryCodeThePlatformDeclaresHasAText) {
  struct Source {
    const char* header;
    const char* prefix;
    // A lower bound, so that a header whose layout no longer fits the pattern fails instead of
    // passing with nothing checked.
    size_t atLeast;
  } sources[] = {{"winerror.h", "ERROR_", 50},
                 {"winmessage.h", "ERROR_", 2},
                 {"winuser.h", "ERROR_", 8},
                 {"winsock.h", "WSA", 30}};
  for (const Source& s : sources) {
    const auto codes = Codes(s.header, s.prefix);
    EXPECT_GE(codes.size(), s.atLeast) << s.header;
    for (const auto& [name, code] : codes) {
      SCOPED_TRACE(name);
      const std::u16string text = System(code);
      // Has to stop the test: on a text shorter than 3 characters the subtraction below would wrap
      // around and substr would throw.
      ASSERT_GT(text.size(), 3u);
      EXPECT_TRUE(text[0] >= u'A' && text[0] <= u'Z');
      EXPECT_EQ(text.substr(text.size() - 3), u".\r\n");
    }
  }
}

TEST(FormatMessage, SystemTextRules) {
  // The reference for the whole table: successful cases must return exactly this text, and its
  // length sets the buffer sizes.
  const std::u16string notFound = System(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(notFound.empty());
  struct Case {
    const char* what;
    DWORD code, flags, language;
    DWORD size;  // 0: the text's own length plus room for the NUL
    bool found;
    DWORD error;
  } cases[] = {
      {"neutral, user default", ERROR_FILE_NOT_FOUND, 0, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), 0, true, 0},
      {"neutral, system default", ERROR_FILE_NOT_FOUND, 0, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), 0, true, 0},
      {"US English", ERROR_FILE_NOT_FOUND, 0, 0x0409, 0, true, 0},
      {"Japanese", ERROR_FILE_NOT_FOUND, 0, 0x0411, 0, false, ERROR_RESOURCE_LANG_NOT_FOUND},
      {"code never set", 4242, 0, 0, 0, false, ERROR_MR_MID_NOT_FOUND},
      {"no room for the NUL", ERROR_FILE_NOT_FOUND, 0, 0, DWORD(notFound.size()), false, ERROR_INSUFFICIENT_BUFFER},
      {"module tables only", ERROR_FILE_NOT_FOUND, FORMAT_MESSAGE_FROM_HMODULE, 0, 0, false,
       ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"module, then system", ERROR_FILE_NOT_FOUND, FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM, 0, 0, true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WCHAR buffer[1024];
    SetLastError(0);
    // Flags in a row replace the system source rather than add to it; otherwise the "module tables
    // only" row would find the system text.
    const DWORD flags = (c.flags ? c.flags : FORMAT_MESSAGE_FROM_SYSTEM) | FORMAT_MESSAGE_IGNORE_INSERTS;
    // By default the buffer is the smallest that fits, text plus NUL. The "no room" row passes one
    // character less and has to fail.
    const DWORD n = FormatMessageW(flags, nullptr, c.code, c.language, buffer,
                                   c.size ? c.size : DWORD(notFound.size() + 1), nullptr);
    if (c.found) {
      EXPECT_EQ(std::u16string(buffer, n), notFound);
    } else {
      EXPECT_EQ(n, 0u);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // The width mask joins the text into one line without its line end.
  const std::u16string oneLine = System(ERROR_FILE_NOT_FOUND, FORMAT_MESSAGE_MAX_WIDTH_MASK);
  // The final two characters, CR and LF, are dropped and one space takes their place, so a text
  // ending in ".\r\n" ends in ". " instead.
  EXPECT_EQ(oneLine, notFound.substr(0, notFound.size() - 2) + u" ");
}

TEST(FormatMessage, AllocatedBufferGoesBackWithLocalFree) {
  WCHAR* text = nullptr;
  // With the allocate flag the buffer argument is really the address of a pointer, hence the cast,
  // and 200 is a minimum size in characters rather than a capacity.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<WCHAR*>(&text), 200, nullptr);
  ASSERT_GT(n, 0u);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), System(ERROR_ACCESS_DENIED));
  // At least the asked 200 characters, one block of the platform's heap.
  EXPECT_GE(GlobalSize(text), 200 * sizeof(WCHAR));
  // LocalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(LocalFree(text), nullptr);
  // A second free is refused, not trusted.
  EXPECT_EQ(LocalFree(text), text);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Passes its variable arguments on as a va_list, the form FormatMessageW expects when the argument
// array flag is absent.
DWORD FromList(WCHAR* buffer, DWORD size, const char16_t* message, ...) {
  va_list args;
  va_start(args, message);
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, message, 0, 0, buffer, size, &args);
  va_end(args);
  return n;
}

TEST(FormatMessage, InsertsAndEscapesOfAMessage) {
  // In array form each insert takes one pointer-sized slot, counted from 1: %1 is the address of
  // "eth0" and %4 is -7 widened to the slot. Strings and numbers look alike here, so the format in
  // the message has to match the slot it names.
  const uintptr_t args[] = {reinterpret_cast<uintptr_t>(u"eth0"), 42, reinterpret_cast<uintptr_t>("narrow"),
                            static_cast<uintptr_t>(-7), 0xBEEF};
  struct Case {
    const char16_t* message;
    DWORD flags;
    const char16_t* expected;  // null: refused with ERROR_INVALID_PARAMETER
  } cases[] = {
      {u"Interface %1 has %2!d! rows.%n", 0, u"Interface eth0 has 42 rows.\r\n"},
      {u"%3!hs! %2!03u! %4!d! %5!X! %5!#x!", 0, u"narrow 042 -7 BEEF 0xbeef"},
      {u"[%1!6s!][%1!-6s!][%1!.2s!]", 0, u"[  eth0][eth0  ][et]"},
      {u"100%% %t%r%b%.%!% |%0 cut here", 0, u"100% \t\r .! |"},
      {u"%1 and %2!d! stay", FORMAT_MESSAGE_IGNORE_INSERTS, u"%1 and %2!d! stay"},
      {u"an unknown form %1!q!", 0, nullptr},
      {u"unclosed %1!d", 0, nullptr},
      {u"a float %2!f!", 0, nullptr},
  };
  for (const Case& c : cases) {
    // Narrows each character on its own, which is enough because the messages are plain ASCII.
    SCOPED_TRACE(std::string(c.message, c.message + std::char_traits<char16_t>::length(c.message)));
    WCHAR buffer[256];
    // Cleared so that an error left by an earlier case can't satisfy the check on a refused
    // message.
    SetLastError(0);
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | c.flags, c.message, 0,
                                   0, buffer, 256, reinterpret_cast<va_list*>(const_cast<uintptr_t*>(args)));
    if (c.expected) {
      EXPECT_EQ(std::u16string(buffer, n), c.expected);
    } else {
      EXPECT_EQ(n, 0u);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
  }
  // The same inserts from variable arguments, the second one read first.
  WCHAR buffer[64];
  // A va_list can only be read forward, so printing %2 first means stepping over the string that
  // belongs to %1 and keeping it for later.
  const DWORD n = FromList(buffer, 64, u"%2!d!:%1", u"eth0", 42);
  EXPECT_EQ(std::u16string(buffer, n), u"42:eth0");
  // An insert without arguments is refused; a text past the limit too.
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"%1", 0, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // 40000 characters are 80000 bytes, more than the 64K bytes a message may take.
  const std::u16string huge(40000, u'x');
  WCHAR* block = nullptr;
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, huge.c_str(), 0, 0,
                           reinterpret_cast<WCHAR*>(&block), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  // The refused call leaves the pointer null, so there is no block to free.
  EXPECT_EQ(block, nullptr);
}

}  // namespace
