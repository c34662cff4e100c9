#include "accesspointscanthread.h"

#include <cstring>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/configplugin.h"
#include "pages/common/countedworkers.h"
#include "platform/winthread.h"

namespace {

CCountedWorkers g_scans;

void Post(const AccessPointScanRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!run.abandoned.load()) ::PostMessageW(run.page, message, wParam, lParam);
}

void Scan(AccessPointScanRun& run) {
  Post(run, WM_APSCAN_BEGIN, 0, 0);
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request = TitleRequest(u"Access Point List");
  run.gate.Pass();
  const int n = client ? client->Enum(request.c_str()) : -1;
  if (run.readProtocols) {
    std::u16string reply;
    run.gate.Pass();
    if (GetTitledReply(u"Wireless Protocol List", reply) == ReplyRead::kRead)
      ParseWirelessProtocolListXml(reply, run.protocols);
  }
  run.gate.Sleep(1500);
  if (n < 1) {
    run.done.store(true);
    Post(run, WM_APSCAN_END, 0, n < 0 ? 2 : 1);
    return;
  }
  // The count is the plug-in's claim: items are read one by one and only
  // those that come are kept.
  for (int i = 0; i < n && i < kMaxAnswerItems && !run.abandoned.load(); ++i) {
    std::u16string item;
    run.gate.Pass();
    const ReplyRead read = ReadReply(
        [client, i](WCHAR* buffer, DWORD bytes, DWORD* needed) {
          return i == 0 ? client->GetFirst(buffer, bytes, needed) : client->GetNext(buffer, bytes, needed);
        },
        item);
    ACCESS_POINT point;
    std::memset(&point, 0, sizeof point);
    if (read == ReplyRead::kRead && ParseAccessPointXml(item, point)) run.points.push_back(point);
  }
  run.done.store(true);
  Post(run, WM_APSCAN_END, static_cast<WPARAM>(n), 0);
}

}  // namespace

HANDLE AccessPointScanThread(const std::shared_ptr<AccessPointScanRun>& run) {
  return g_scans.Start([run] { Scan(*run); });
}

void WaitForAccessPointScans() { g_scans.WaitAll(); }
