/*
 * Keeps a coder's status with its own copy of the message, and turns a status code into that
 * message and a decision to go on or stop.
 */
#include "core/ccitt/tzccittbase.h"

#include <cstdio>
#include <cstring>

TZCCITTBase::Status::~Status() { tzccitt_free(allocator_, text_); }

TZCCITTBase::Status::Status(const Status& other) : code(other.code), position(other.position), allocator_(other.allocator_) {
  set_text(other.text_);
}

// The allocator stays the target's own; only code, position and text are taken over.
TZCCITTBase::Status& TZCCITTBase::Status::operator=(const Status& other) {
  if (this == &other) return *this;
  code = other.code;
  position = other.position;
  set_text(other.text_);
  return *this;
}

// The old text is freed first, so text must not point into it. If memory runs out, the text is
// left null.
void TZCCITTBase::Status::set_text(const char* text) {
  tzccitt_free(allocator_, text_);
  text_ = nullptr;
  if (!text) return;
  size_t n = std::strlen(text);
  text_ = static_cast<char*>(tzccitt_allocate(allocator_, n + 1));
  if (text_) std::memcpy(text_, text, n + 1);
}

bool TZCCITTBase::report_error(int32_t line) {
  int32_t code = status_.code;
  if (code == kOk) return true;
  const char* reason;
  if (code == kUnexpectedEol || code == kStreamEnd)
    reason = "unexpected EOL or unexpected End of Data(Data Stream Error) ";
  else if (code == kRtc)
    reason = "unexpected RTC or EOB ";
  else if (code == kBadCodeRecoverable)
    reason = "bad code recoverable by EOL ";
  else if (code >= -9 && code <= 0)
    reason = "unrecoverable error.";
  else
    reason = "bad code ";
  // The end of the data only ends a line of a decoder; the next lines are white.
  if (code == kStreamEnd && !stream_end_is_fatal()) status_.code = kBadCodeRecoverable;
  // A line error becomes a positive warning, so kBadCode (-12) turns into 12 and decoding may go
  // on, while -9 to 0 stay fatal.
  if (status_.code < -9) status_.code = -status_.code;
  char text[256];
  std::snprintf(text, sizeof text, "%saround %lldth pixel in %dth line.", reason,
                static_cast<long long>(status_.position) + 1, line);
  status_.set_text(text);
  bool positive = status_.code > 0;
  // The handler hears of fatal errors too but cannot override them; it can only stop after a
  // warning.
  return handler_ ? handler_->go_on(status_) && positive : positive;
}
