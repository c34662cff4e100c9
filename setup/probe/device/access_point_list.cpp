#include "device/access_point_list.h"

#include <algorithm>
#include <climits>
#include <set>

#include "config/text_util.h"

namespace probe {

namespace {

const char16_t kRequest[] = u"@PJL IWAWLSERCHRESULTGET\r\n";

struct CodeRow {
  int32_t code;
  const char16_t* text;
};
const CodeRow kSecurity[] = {{1, u"0"}, {2, u"1"}, {3, u"3"}, {4, u"6"}};
const CodeRow kSignal[] = {{1, u"1"}, {2, u"2"}, {3, u"3"}};

template <size_t N>
int32_t LookupCode(const CodeRow (&table)[N], const std::u16string& text) {
  for (const CodeRow& row : table)
    if (EqualsNoCase(text, row.text)) return row.code;
  return -1;
}

std::u16string Decimal(int32_t value) {
  std::u16string out;
  uint32_t v = static_cast<uint32_t>(value);
  do out.insert(out.begin(), static_cast<char16_t>(u'0' + v % 10)); while (v /= 10);
  return out;
}

std::u16string Key(int32_t index, const char16_t* field) { return u"DATA " + Decimal(index) + u" " + field; }

// The i of a key "DATA i SSID" written as the scan writes it (no sign, no
// leading zero), -1 for any other key.
int32_t SsidKeyIndex(const std::u16string& key) {
  static const std::u16string head = u"DATA ", tail = u" SSID";
  if (key.size() <= head.size() + tail.size() || key.compare(0, head.size(), head) != 0 ||
      key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  const std::u16string digits = key.substr(head.size(), key.size() - head.size() - tail.size());
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0')) return -1;
  int64_t v = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v > INT32_MAX ? -1 : static_cast<int32_t>(v);
}

}  // namespace

BOOL AccessPointList::BuildRequest(std::u16string* command, PjlCommandBatch* batch) const {
  if (!command || !batch) return FALSE;
  *command = kRequest;
  batch->clear();
  batch->push_back({kRequest, {}});
  return TRUE;
}

BOOL AccessPointList::Scan(IUsbConnection& usb, const std::u16string& devicePath, BOOL listWep) {
  dataStatus_ = -1;
  entries_.clear();
  replyValues_.clear();
  std::u16string command;
  PjlCommandBatch batch;
  if (!BuildRequest(&command, &batch)) return FALSE;
  if (!usb.SendCommand(devicePath, command, &batch, kPauseMs, kAttempts, nullptr)) return FALSE;
  if (batch.empty() || batch.front().replies.empty()) return FALSE;
  ParseReply(batch.front().replies);
  if (replyValues_.empty()) return FALSE;
  if (!ReadDataStatus() || dataStatus_ != 1) return FALSE;
  return BuildEntries(listWep) >= 1 ? TRUE : FALSE;
}

BOOL AccessPointList::ParseReply(const std::vector<std::u16string>& lines) {
  replyValues_.clear();
  if (lines.empty()) return FALSE;
  for (const std::u16string& line : lines) {
    const size_t eq = line.find(u'=');
    if (eq == std::u16string::npos || eq == 0 || eq + 1 == line.size()) continue;
    std::u16string value = line.substr(eq + 1);
    StripQuotes(&value);
    replyValues_.emplace(line.substr(0, eq), value);
  }
  return TRUE;
}

BOOL AccessPointList::FindValue(const std::u16string& key, std::u16string* value) const {
  auto it = replyValues_.find(key);
  if (value) *value = it == replyValues_.end() ? std::u16string() : it->second;
  return it != replyValues_.end() ? TRUE : FALSE;
}

BOOL AccessPointList::GetIntValue(const std::u16string& key, int32_t* value) const {
  std::u16string text;
  if (!value || !FindValue(key, &text)) return FALSE;
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) i = 1;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - u'0'), INT32_MAX);
  *value = static_cast<int32_t>(negative ? -v : v);
  return TRUE;
}

BOOL AccessPointList::ReadDataStatus() {
  dataStatus_ = -1;
  std::u16string text;
  if (!FindValue(u"DATASTATUS", &text)) return FALSE;
  if (EqualsNoCase(text, u"1")) dataStatus_ = 1;
  else if (EqualsNoCase(text, u"0")) dataStatus_ = 0;
  return TRUE;
}

int32_t AccessPointList::BuildEntries(BOOL listWep) {
  entries_.clear();
  int32_t found = 0;
  if (!GetIntValue(u"FINDDATANUM", &found) || found < 0) return -1;
  // Only the indices that have an SSID key can be complete: walking those
  // in order costs what the reply holds, not what FINDDATANUM claims.
  std::set<int32_t> indices;
  for (const auto& pair : replyValues_) {
    const int32_t i = SsidKeyIndex(pair.first);
    if (i >= 0 && i < found) indices.insert(i);
  }
  int32_t count = 0;
  for (int32_t i : indices) {
    std::u16string ssid, mode, quality;
    if (!FindValue(Key(i, u"SSID"), &ssid) || ssid.empty()) continue;
    if (!FindValue(Key(i, u"Encryption Mode"), &mode)) continue;
    const int32_t security = LookupCode(kSecurity, mode);
    if (security < 0) continue;
    if (!FindValue(Key(i, u"Link Quality"), &quality)) continue;
    const int32_t signal = LookupCode(kSignal, quality);
    if (signal < 0) continue;
    AccessPointInfo ap{};
    const size_t n = std::min<size_t>(ssid.size(), 254);
    std::copy(ssid.begin(), ssid.begin() + static_cast<std::ptrdiff_t>(n), ap.ssid);
    int32_t channel = 0;
    if (!GetIntValue(Key(i, u"Channel"), &channel)) channel = 0;
    ap.channel = channel;
    ap.signal = signal;
    ap.security = security;
    if (listWep || security != 2) entries_.push_back(ap);
    ++count;
  }
  return count;
}

int32_t AccessPointList::GetNextEntry(AccessPointInfo* out) {
  if (!out || entries_.empty()) return -1;
  if (static_cast<uint32_t>(position_) >= entries_.size()) {
    position_ = 0;
    return -1;
  }
  *out = entries_[static_cast<size_t>(position_)];
  return position_++;
}

}  // namespace probe
