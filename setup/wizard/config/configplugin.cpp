/*
 * Turns the plug-in's buffer-and-size calls into strings and records. ReadReply carries the
 * two-call protocol; GetTitledReply and TakeFirstTarget hand it a client call wrapped in a lambda,
 * and FetchListOnce builds on GetTitledReply in turn. A missing plug-in client comes back as an
 * ordinary failure value, a zero-filled target or FALSE. TakeFirstTarget reads the result of an
 * enumeration, so the caller has to run one first.
 */
#include "configplugin.h"

#include <vector>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/requestxml.h"

ReplyRead ReadReply(const BufferedCall& call, std::u16string& out) {
  out.clear();
  DWORD needed = 0;
  if (call(nullptr, 0, &needed) || needed < 1) return ReplyRead::kNoSize;
  if (needed > kMaxConfigReplyBytes) return ReplyRead::kFailed;
  // The size is in bytes, the vector in characters: 10 bytes give 10 / 2 + 1 = 6 characters, and
  // an odd 11 also gives 6, which is 12 bytes of room.
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  DWORD again = 0;
  if (!call(buffer.data(), needed, &again)) return ReplyRead::kFailed;
  // The answer ends at its terminator or at the buffer's end, whichever
  // comes first.
  buffer.back() = 0;
  out = buffer.data();
  return ReplyRead::kRead;
}

std::u16string TitleRequest(std::u16string_view title) { return BuildTitleOnlyXml(title); }

ReplyRead GetTitledReply(std::u16string_view title, std::u16string& out) {
  out.clear();
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return ReplyRead::kNoSize;
  const std::u16string request = TitleRequest(title);
  return ReadReply([&](WCHAR* b, DWORD n, DWORD* needed) { return client->Get(request.c_str(), b, n, needed); }, out);
}

ReplyRead GetTitledReplyOnce(std::u16string_view title, std::u16string& out, DWORD limitBytes) {
  out.clear();
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client || limitBytes < sizeof(WCHAR)) return ReplyRead::kNoSize;
  const std::u16string request = TitleRequest(title);
  std::vector<WCHAR> buffer(limitBytes / sizeof(WCHAR) + 1, 0);
  DWORD needed = 0;
  // A size reported by the failed call means that an answer exists but was not delivered; no size
  // means there was none to read.
  if (!client->Get(request.c_str(), buffer.data(), limitBytes, &needed))
    return needed ? ReplyRead::kFailed : ReplyRead::kNoSize;
  buffer.back() = 0;
  out = std::u16string(buffer.data());
  return ReplyRead::kRead;
}

WIZARD_TARGET TakeFirstTarget() {
  WIZARD_TARGET target{};
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return target;
  std::u16string xml;
  if (ReadReply([&](WCHAR* b, DWORD n, DWORD* needed) { return client->GetFirstTarget(b, n, needed); }, xml) ==
          ReplyRead::kRead &&
      ParseDeviceXml(xml, target))
    theApp.m_vecFoundTargets.push_back(target);
  std::u16string device;
  if (BuildDeviceXml(device, target)) {
    DWORD needed = 0;
    client->SetTarget(device.c_str(), nullptr, 0, &needed);
  }
  return target;
}

void FetchListOnce(CodeArray& list, std::u16string_view title, ListParser parse) {
  if (list.codes) return;
  std::u16string reply;
  if (GetTitledReply(title, reply) != ReplyRead::kRead) return;
  // Parsed into a local first: a parser that fails midway leaves the caller's list without codes,
  // so a later call asks the printer again.
  CodeArray parsed;
  if (parse(reply, parsed)) list = std::move(parsed);
}

BOOL AskWlanOption(const WIZARD_TARGET& target) {
  IS_REQUEST question{};
  question.dwKind = 1;
  CopyToField(question.szIPv4Address, 512, target.szIPv4Address);
  CopyToField(question.szIPv6Address, 512, target.szIPv6Address);
  CopyToField(question.szUsbPortName, 512, target.szUsbPortName);
  std::u16string xml;
  BuildIsRequestXml(xml, question);
  return theApp.m_pPluginClient && theApp.m_pPluginClient->Is(xml.c_str());
}
