#include "device/usb_connect_ex.h"

#include <errno.h>
#include <unistd.h>

#include "config/text_util.h"
#include "platform/codepage.h"

namespace probe {

namespace {

bool Pending(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

int CUSBConnectEx::Send(int32_t* budgetMs) {
  Trace(u"    %s start", u"CUSBConnectEx::Send");
  std::string bytes;
  WideToAnsi(pjl_.Request(), &bytes);
  Trace(u"Start send data");
  size_t done = 0;
  int result = 0;
  for (;;) {
    const ssize_t n = done < bytes.size() ? write(fd_, bytes.data() + done, bytes.size() - done) : 0;
    if (n > 0) done += static_cast<size_t>(n);
    if (done == bytes.size()) {
      Trace(u"Finished send data");
      result = 1;
      break;
    }
    if (n < 0 && !Pending(errno)) {
      Trace(u"Finished send data error");
      break;
    }
    // Still pending: look again without waiting, then a pause off the budget.
    if (*budgetMs <= 0) {
      Trace(u"Finished send data Timeout");
      break;
    }
    if (WaitReady(false, 0) > 0) continue;
    Pause(kPollMs);
    *budgetMs -= static_cast<int32_t>(kPollMs);
  }
  Trace(u"    %s end", u"CUSBConnectEx::Send");
  return result;
}

int CUSBConnectEx::Receive(int32_t* budgetMs) {
  Trace(u"    %s start", u"CUSBConnectEx::Receive");
  int result = 1;
  for (;;) {
    char chunk[1024];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      if (reply_.size() + static_cast<size_t>(n) > kMaxReplyBytes) {
        result = -1;
        break;
      }
      reply_.append(chunk, static_cast<size_t>(n));
      // A reply in several chunks is whole once its form feed has come.
      if (reply_.find('\f') != std::string::npos) {
        result = 0;
        break;
      }
      continue;
    }
    if (n < 0 && !Pending(errno)) {
      result = -1;
      break;
    }
    if (n == 0 || *budgetMs <= 0) break;
    if (WaitReady(true, 0) > 0) continue;
    Pause(kPollMs);
    *budgetMs -= static_cast<int32_t>(kPollMs);
  }
  if (result >= 0) pjl_.SetResponse(FromAnsi(reply_));
  Trace(u"    %s end", u"CUSBConnectEx::Receive");
  return result;
}

int CUSBConnectEx::SendCommand(const std::u16string& command, uint32_t pauseMs, uint32_t attempts,
                               const std::u16string& echo) {
  Trace(u"    %s start", u"CUSBConnectEx::SendCommand");
  int32_t budget = kBudgetMs;
  int result = 0;
  reply_.clear();
  for (uint32_t i = 0; i < attempts; ++i) {
    if (OpenOverlapped()) {
      pjl_.SetCommand(command);
      pjl_.MakeCommand();
      if (Send(&budget)) {
        if (!echo.empty()) pjl_.SetCommand(echo);
        const int r = Receive(&budget);
        if (r < 0) break;
        if (r == 0 && pjl_.IsAnsweringReply()) {
          result = 1;
          break;
        }
      }
    }
    CloseDevice();
    if (budget <= 0) break;
    Pause(pauseMs);
    budget = budget > static_cast<int32_t>(pauseMs) ? budget - static_cast<int32_t>(pauseMs) : 0;
  }
  CloseDevice();
  Trace(u"    %s end", u"CUSBConnectEx::SendCommand");
  return result;
}

int CUSBConnectEx::SendOnly(const std::u16string* path, const std::u16string& command) {
  if (!OpenOverlapped(path)) return 0;
  int32_t budget = kBudgetMs;
  pjl_.SetCommand(command);
  pjl_.MakeCommand();
  const int result = Send(&budget);
  CloseDevice();
  return result;
}

std::u16string CUSBConnectEx::ModelNameFromDeviceId(const std::u16string& id) {
  std::u16string manufacturer;
  size_t start = 0;
  for (size_t semi = id.find(u';'); semi != std::u16string::npos; semi = id.find(u';', start)) {
    const std::u16string field = id.substr(start, semi - start);
    start = semi + 1;
    const size_t colon = field.find(u':');
    if (colon == std::u16string::npos) continue;
    const std::u16string key = field.substr(0, colon);
    const std::u16string value = field.substr(colon + 1);
    if (key.find(u"MFG") != std::u16string::npos || key.find(u"MANUFACTURER") != std::u16string::npos) {
      const size_t first = value.find_first_not_of(u" \t\r\n");
      const size_t last = value.find_last_not_of(u" \t\r\n");
      manufacturer = first == std::u16string::npos ? u"" : value.substr(first, last - first + 1);
      manufacturer += u' ';
    } else if (key.find(u"MDL") != std::u16string::npos || key.find(u"MODEL") != std::u16string::npos) {
      return manufacturer + value;
    }
  }
  return {};
}

std::u16string CUSBConnectEx::GetModelName() {
  Trace(u"    %s start", u"CUSBConnectEx::GetModelName");
  std::u16string result;
  if (Open()) {
    const std::u16string id = ReadDeviceId();
    Trace(u"Device ID: %s", id);
    result = ModelNameFromDeviceId(id);
  }
  CloseDevice();
  Trace(u"    %s end", u"CUSBConnectEx::GetModelName");
  return result;
}

bool CUSBConnectEx::Enumerate(std::vector<UsbDeviceRecord>* devices) {
  if (!devices) return false;
  const bool any = EnumPrinters();
  *devices = Devices();
  return any;
}

std::u16string CUSBConnectEx::GetModelName(const std::u16string& devicePath) {
  EnumPrinters();
  for (size_t i = 0; i < Devices().size(); ++i) {
    if (Devices()[i].devicePath == devicePath) {
      SetCurrent(static_cast<int32_t>(i));
      return GetModelName();
    }
  }
  return {};
}

bool CUSBConnectEx::GetDeviceId(const std::u16string& devicePath, std::u16string* id) {
  if (!id) return false;
  id->clear();
  if (Open(&devicePath)) *id = ReadDeviceId();
  CloseDevice();
  return !id->empty();
}

bool CUSBConnectEx::SendCommand(const std::u16string& devicePath, const std::u16string& command,
                                PjlCommandBatch* batch, uint32_t delayMs, uint32_t attempts,
                                std::vector<std::u16string>* replies) {
  if (batch) return ExchangeBatch(&devicePath, command, batch, delayMs, attempts) != FALSE;
  if (!Exchange(&devicePath, command, delayMs, attempts)) return false;
  if (replies) {
    replies->clear();
    pjl_.SetLinePosition(0);
    std::u16string line;
    while (pjl_.GetNextLine(&line)) replies->push_back(line);
  }
  return true;
}

bool CUSBConnectEx::SendOnly(const std::u16string& devicePath, const std::u16string& command) {
  return SendOnly(&devicePath, command) == 1;
}

}  // namespace probe
