#include "device/usb_connect.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "config/text_util.h"
#include "config/trace_log.h"
#include "platform/codepage.h"
#include "platform/usbprint.h"
#include "platform/winerror.h"
#include "platform/wintime.h"

namespace probe {

namespace {

std::string ToAnsi(const std::u16string& text) {
  std::string out;
  WideToAnsi(text, &out);
  return out;
}

}  // namespace

CUSBConnect::CUSBConnect(const CTraceLog* trace) : trace_(trace), opener_(pel::usb::OpenDevice) {}

CUSBConnect::~CUSBConnect() { CloseDevice(); }

BOOL CUSBConnect::EnumPrinters() {
  devices_.clear();
  for (const pel::usb::PrinterDevice& d : pel::usb::EnumeratePrinters()) {
    UsbDeviceRecord r;
    r.location = FromAnsi(d.location);
    r.devicePath = FromAnsi(d.devicePath);
    r.port = d.port;
    if (r.location.size() < 260 && r.devicePath.size() < 260) devices_.push_back(r);
  }
  return devices_.empty() ? FALSE : TRUE;
}

std::u16string CUSBConnect::CurrentPath() const {
  if (current_ < 0 || static_cast<size_t>(current_) >= devices_.size()) return {};
  return devices_[static_cast<size_t>(current_)].devicePath;
}

BOOL CUSBConnect::GetLocation(std::u16string* location) const {
  if (!location) return FALSE;
  location->clear();
  if (current_ >= 0 && static_cast<size_t>(current_) < devices_.size())
    *location = devices_[static_cast<size_t>(current_)].location;
  return TRUE;
}

BOOL CUSBConnect::GetDevicePath(std::u16string* path) const {
  if (!path) return FALSE;
  *path = CurrentPath();
  return TRUE;
}

BOOL CUSBConnect::OpenDevice(const std::u16string* path, bool overlapped) {
  CloseDevice();
  const std::u16string target = path ? *path : CurrentPath();
  noDevice_ = target.empty();
  if (target.empty()) return FALSE;
  openPath_ = ToAnsi(target);
  waitLeftMs_ = kReadBoundMs;
  errno = 0;
  fd_ = opener_ ? opener_(openPath_, overlapped) : -1;
  noDevice_ = fd_ < 0 && (errno == ENOENT || errno == ENODEV || errno == ENXIO);
  return fd_ >= 0 ? TRUE : FALSE;
}

BOOL CUSBConnect::Open(const std::u16string* path) { return OpenDevice(path, false); }

void CUSBConnect::CloseDevice() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int CUSBConnect::WaitReady(bool forRead, uint32_t ms) {
  pollfd p{fd_, static_cast<short>(forRead ? POLLIN : POLLOUT), 0};
  int r;
  do {
    r = poll(&p, 1, static_cast<int>(ms));
  } while (r < 0 && errno == EINTR);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void CUSBConnect::Pause(uint32_t ms) { Sleep(ms); }

// The waits are real ones, so they are measured on the real clock, also
// while the process runs on a fake one.
uint32_t CUSBConnect::TickMs() const {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

int CUSBConnect::WaitOffBound(bool forRead) {
  const uint32_t ms = waitLeftMs_;
  const uint32_t start = TickMs();
  const int ready = WaitReady(forRead, ms);
  // A wait that ran out took all it was given.
  const uint32_t spent = ready == 0 ? ms : std::min<uint32_t>(ms, TickMs() - start);
  waitLeftMs_ -= spent;
  return ready;
}

void CUSBConnect::NoteSilence(BOOL result) {
  if (result || waitLeftMs_ > 0) return;
  Trace(u"USB device %s: no answer within %d ms", FromAnsi(openPath_), static_cast<int>(kReadBoundMs));
  SetLastError(WAIT_TIMEOUT);
}

BOOL CUSBConnect::WriteCommand() {
  const std::string bytes = ToAnsi(pjl_.Request());
  size_t done = 0;
  while (done < bytes.size()) {
    // A device that takes nothing must not hold the write for ever either.
    if (WaitOffBound(false) <= 0) return FALSE;
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FALSE;
    done += static_cast<size_t>(n);
  }
  return TRUE;
}

BOOL CUSBConnect::ReadReply(const std::function<bool(const std::string&, size_t)>& complete) {
  // The waits are bounded for the whole exchange: a device that neither
  // answers nor ends the read would otherwise hold the caller for ever, and
  // one that trickles would make each read's wait add up; so is the reply's
  // size.
  std::string bytes;
  for (;;) {
    const int ready = WaitOffBound(true);
    if (ready < 0) return FALSE;
    if (ready == 0) return bytes.empty() ? FALSE : TRUE;
    char chunk[1024];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FALSE;
    if (n == 0) return TRUE;
    if (bytes.size() + static_cast<size_t>(n) > kMaxReplyBytes) return FALSE;
    bytes.append(chunk, static_cast<size_t>(n));
    if (complete(bytes, static_cast<size_t>(n))) return TRUE;
  }
}

BOOL CUSBConnect::ReadUntilFormFeed() {
  std::string reply;
  const BOOL result = ReadReply([&](const std::string& bytes, size_t fresh) {
    reply = bytes;
    return bytes.find('\f', bytes.size() - fresh) != std::string::npos;
  });
  pjl_.SetResponse(FromAnsi(reply));
  return result;
}

BOOL CUSBConnect::ReadUntilParsed(std::vector<PJLReplySection>* sections) {
  return ReadReply([&](const std::string& bytes, size_t fresh) {
    // Only a new section end can complete the reply.
    if (bytes.find('\f', bytes.size() - fresh) == std::string::npos) return false;
    pjl_.SetResponse(FromAnsi(bytes));
    return pjl_.ParseInfoSections(sections) != FALSE;
  });
}

BOOL CUSBConnect::Exchange(const std::u16string* path, const std::u16string& command, uint32_t pauseMs,
                           uint32_t attempts, const std::u16string& echo) {
  if (!Open(path)) return FALSE;
  pjl_.SetCommand(command);
  pjl_.MakeCommand();
  if (!WriteCommand()) {
    CloseDevice();
    NoteSilence(FALSE);
    return FALSE;
  }
  if (!echo.empty()) pjl_.SetCommand(echo);
  BOOL result = FALSE;
  for (uint32_t i = 0; i < attempts && !result; ++i) {
    if (ReadUntilFormFeed() && pjl_.IsAnsweringReply()) {
      result = TRUE;
    } else {
      Pause(pauseMs);
    }
  }
  CloseDevice();
  NoteSilence(result);
  return result;
}

BOOL CUSBConnect::ExchangeParsed(const std::u16string* path, const std::u16string& command,
                                 std::vector<PJLReplySection>* sections, uint32_t pauseMs, uint32_t attempts) {
  if (!Open(path)) return FALSE;
  pjl_.SetCommand(command);
  pjl_.MakeCommand();
  BOOL result = FALSE;
  if (WriteCommand()) {
    for (uint32_t i = 0; i < attempts && !result; ++i) {
      if (ReadUntilParsed(sections) && pjl_.ParseInfoSections(sections)) {
        result = TRUE;
      } else {
        Pause(pauseMs);
      }
    }
  }
  CloseDevice();
  NoteSilence(result);
  return result;
}

BOOL CUSBConnect::ExchangeBatch(const std::u16string* path, const std::u16string& command, PjlCommandBatch* batch,
                                uint32_t pauseMs, uint32_t attempts) {
  if (!batch || !Open(path)) return FALSE;
  pjl_.SetCommand(command);
  pjl_.MakeCommand();
  BOOL result = FALSE;
  if (WriteCommand()) {
    for (uint32_t i = 0; i < attempts && !result; ++i) {
      result = ReadReply([&](const std::string& bytes, size_t fresh) {
                 if (bytes.find('\f', bytes.size() - fresh) == std::string::npos) return false;
                 pjl_.SetResponse(FromAnsi(bytes));
                 return pjl_.SplitReplies(batch) != FALSE;
               }) &&
               pjl_.SplitReplies(batch);
      if (!result) Pause(pauseMs);
    }
  }
  CloseDevice();
  NoteSilence(result);
  return result;
}

std::u16string CUSBConnect::ReadDeviceId() {
  std::string id;
  if (fd_ < 0 || !pel::usb::ReadDeviceId(openPath_, &id)) return {};
  return FromAnsi(id);
}

size_t CUSBConnect::ParseDeviceId(const std::u16string& id) {
  fields_.clear();
  size_t start = 0;
  for (size_t semi = id.find(u';'); semi != std::u16string::npos; semi = id.find(u';', start)) {
    const std::u16string piece = id.substr(start, semi - start);
    start = semi + 1;
    const size_t colon = piece.find(u':');
    if (piece.empty() || colon == std::u16string::npos) continue;
    fields_.push_back({piece.substr(0, colon), piece.substr(colon + 1)});
  }
  return fields_.size();
}

std::u16string CUSBConnect::GetModelFromDeviceId(const std::u16string& id) {
  ParseDeviceId(id);
  for (const DeviceIdField& f : fields_)
    if (f.key == u"MDL" || f.key == u"MODEL") return f.value;
  return {};
}

std::u16string CUSBConnect::GetManufacturer() {
  if (!Open()) return {};
  ParseDeviceId(ReadDeviceId());
  for (const DeviceIdField& f : fields_)
    if (f.key == u"MFG" || f.key == u"MANUFACTURER") return f.value;
  return {};
}

}  // namespace probe
