#include "accesspointscanthread.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/configplugin.h"
#include "platform/winthread.h"

namespace {

std::mutex g_lock;
std::condition_variable g_ended;
int g_running = 0;

struct Start {
  std::shared_ptr<AccessPointScanRun> run;
};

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

DWORD ScanProc(void* argument) {
  std::unique_ptr<Start> start(static_cast<Start*>(argument));
  Scan(*start->run);
  start.reset();
  std::lock_guard<std::mutex> hold(g_lock);
  --g_running;
  g_ended.notify_all();
  return 0;
}

}  // namespace

HANDLE AccessPointScanThread(const std::shared_ptr<AccessPointScanRun>& run) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    ++g_running;
  }
  auto* start = new Start{run};
  HANDLE thread = ::CreateThread(nullptr, 0, ScanProc, start, 0, nullptr);
  if (!thread) {
    delete start;
    std::lock_guard<std::mutex> hold(g_lock);
    --g_running;
  }
  return thread;
}

void WaitForAccessPointScans() {
  std::unique_lock<std::mutex> hold(g_lock);
  g_ended.wait(hold, [] { return g_running == 0; });
}
