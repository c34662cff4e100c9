// An SNMP session with a cursor over its replies, as the searches read them.
#pragma once
#include <cstdint>
#include <memory>

#include "device/snmp_session.h"
#include "platform/wintypes.h"

namespace probe {

class CSnmpQuery {
 public:
  CSnmpQuery() : session_(std::make_unique<CSnmpSession>()) {}

  BOOL Open(const char* address, const char* oid, uint8_t expectedType) {
    return session_->Open(address, oid, expectedType) == 0;
  }
  BOOL Run() {
    cursor_ = 0;
    return session_->Run() == 0;
  }
  BOOL First() {
    cursor_ = 0;
    return TRUE;
  }
  // FALSE once the cursor passes the last reply; it stays there.
  BOOL Next() { return ++cursor_ < session_->ReplyCount(); }
  // Meaningful only after Run returned TRUE and while the cursor is on a reply.
  const char* GetAddress() const { return Entry().sourceAddress; }
  const uint8_t* GetValue() const { return Entry().value; }
  int32_t GetValueLength() const { return Entry().valueLength; }
  const uint8_t* GetLocalAddress() const { return session_->LocalAddress(); }
  CSnmpSession& Session() { return *session_; }

 private:
  const SnmpReplyEntry& Entry() const {
    static const SnmpReplyEntry none{};
    return cursor_ >= 0 && cursor_ < session_->ReplyCount() ? session_->Reply(cursor_) : none;
  }

  std::unique_ptr<CSnmpSession> session_;
  int32_t cursor_ = 0;
};

}  // namespace probe
