/*
 * Polls the plug-in on a worker thread until the device count a page waits for comes up, then
 * reads the first device and the lists the run asks for. The page and the worker share one
 * UsbWaitRun: the page fills in the wishes, the worker the results, and the done flag is set just
 * before the closing message is posted. The worker passes the run's gate and looks at its stop
 * event between steps, so a pause or a stop takes effect there and not in the middle of a plug-in
 * call.
 */
#include "usbwaitthread.h"

#include <string>

#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/accesspointscanthread.h"
#include "config/configplugin.h"
#include "pages/common/countedworkers.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/wintime.h"

namespace {

CCountedWorkers g_waits;

// Sleeps on the platform's clock in short steps so that a stop is seen
// soon; true when the run was stopped.
bool Rest(UsbWaitRun& run, DWORD milliseconds) {
  // A rest of 1000 ms is ten sleeps of 100, so a stop is noticed after about 100 ms. The gate
  // comes before the stop check because a held worker may have been let go by Stop().
  constexpr DWORD kStep = 100;
  for (DWORD slept = 0; slept < milliseconds; slept += kStep) {
    run.gate.Pass();
    if (run.Stopped()) return true;
    ::Sleep(kStep);
  }
  run.gate.Pass();
  return run.Stopped();
}

void Post(UsbWaitRun& run, UINT message, LPARAM result) {
  // Set before the message goes out, so the page finds the results complete when it handles it. A
  // stopped run is marked done as well, but posts nothing.
  run.done.store(true);
  if (!run.Stopped()) ::PostMessageW(run.page, message, 0, result);
}

// The first device of the last enumeration, made the plug-in's current one.
void ReadFirstTarget(UsbWaitRun& run, CPluginClient& client) {
  std::u16string xml;
  // On a failed read or parse run.target keeps what the page put there, and the wireless question
  // is then asked for that device.
  if (ReadReply([&](WCHAR* b, DWORD n, DWORD* needed) { return client.GetFirstTarget(b, n, needed); }, xml) !=
      ReplyRead::kRead)
    return;
  WIZARD_TARGET target{};
  if (!ParseDeviceXml(xml, target)) return;
  run.target = target;
  run.targetRead = TRUE;
  if (run.Stopped()) return;
  DWORD needed = 0;
  client.SetTarget(xml.c_str(), nullptr, 0, &needed);
}

void ReadIfWanted(UsbWaitRun& run, BOOL wanted, CodeArray& list, std::u16string_view title, ListParser parse) {
  if (!wanted || run.Stopped()) return;
  run.gate.Pass();
  FetchListOnce(list, title, parse);
}

void Wait(UsbWaitRun& run) {
  CPluginClient* client = theApp.m_pPluginClient;
  const std::u16string request =
      TitleRequest(run.kind == UsbWaitKind::kWireless ? u"USB Connection for Wi-Fi Setup" : u"USB Connection");
  for (;;) {
    if (Rest(run, 1000)) return;
    // Without a client the count is -1, which ends the wireless and IP waits at once with that
    // result.
    const int count = client ? client->EnumTarget(request.c_str()) : -1;
    if (Rest(run, 1000)) return;
    if (run.kind == UsbWaitKind::kFax) {
      // The fax road takes the first of any number of devices.
      if (count > 0) break;
      continue;
    }
    // Waiting for removal, 0 is posted, 1 goes on to the reads and 2 polls again; otherwise 0
    // polls again and 2 is posted.
    if (count == -1 || (run.waitForRemoval ? count == 0 : count >= 2)) return Post(run, WM_USB_DEVICE_RESULT, count);
    if (count == 1) break;
  }
  ReadFirstTarget(run, *client);
  if (run.Stopped()) return;
  switch (run.kind) {
    case UsbWaitKind::kWireless: {
      run.gate.Pass();
      const BOOL module = AskWlanOption(run.target);
      return module ? Post(run, WM_USB_DEVICE_RESULT, 1) : Post(run, WM_USB_NO_WLAN_MODULE, 0);
    }
    case UsbWaitKind::kIP:
      ReadIfWanted(run, run.readIPModes, run.ipModes, u"IP Mode List", ParseIPModeListXml);
      ReadIfWanted(run, run.readIPv4Modes, run.ipv4Modes, u"IPv4 Mode List", ParseIPv4ModeListXml);
      return Post(run, WM_USB_DEVICE_RESULT, 1);
    case UsbWaitKind::kFax: {
      ReadIfWanted(run, run.readFaxCountries, run.faxCountries, u"Fax Country List", ParseFaxCountryListXml);
      ReadIfWanted(run, run.readFaxLineTypes, run.faxLineTypes, u"Fax Line Type List", ParseFaxLineTypeListXml);
      ReadIfWanted(run, run.readFaxTonePulses, run.faxTonePulses, u"Fax Tone Pulse List", ParseFaxTonePulseListXml);
      if (run.Stopped()) return;
      run.gate.Pass();
      std::u16string reply;
      if (GetTitledReply(u"Current Fax Settings", reply) == ReplyRead::kRead) {
        FAX_SETTINGS settings{};
        if (ParseCurrentFaxSettingsXml(reply, settings)) {
          run.faxSettings = settings;
          run.faxSettingsRead = TRUE;
        }
      }
      return Post(run, WM_USB_DEVICE_RESULT, 1);
    }
  }
}

}  // namespace

// Manual reset, so the event stays set for later checks. If it could not be created, Stopped()
// answers true and the worker ends without posting.
UsbWaitRun::UsbWaitRun() : stopEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

UsbWaitRun::~UsbWaitRun() {
  if (stopEvent_) ::CloseHandle(stopEvent_);
}

void UsbWaitRun::Stop() {
  if (stopEvent_) ::SetEvent(stopEvent_);
  // A worker held by the exit question must see the stop too.
  gate.Resume();
}

bool UsbWaitRun::Stopped() const { return !stopEvent_ || ::WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0; }

HANDLE UsbWaitThread(const std::shared_ptr<UsbWaitRun>& run) {
  // The lambda holds its own shared_ptr, so the run lives until the worker ends even if the page
  // has let go of it.
  return g_waits.Start([run] { Wait(*run); });
}

void WaitForUsbWaits() { g_waits.WaitAll(); }

void WaitForConfigWorkers() {
  WaitForUsbWaits();
  WaitForAccessPointScans();
}
