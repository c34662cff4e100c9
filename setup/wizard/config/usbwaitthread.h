// The wait for a printer on the USB cable: one worker polls the plug-in,
// 1 s before and 1 s after each enumeration on the platform's clock, until
// the count its page waits for comes, then reads what the next page needs
// into a run of its own and posts 1025 or 1026. Between polls and before
// each plug-in call it looks at the run's stop event: a page that stops
// waiting sets it and goes on at once, the worker ends on its own, posts
// nothing more, and what it read is dropped.
#pragma once
#include <atomic>
#include <memory>

#include "config/answerxml.h"
#include "config/pluginrecords.h"
#include "pages/common/pausegate.h"
#include "platform/winuser.h"

constexpr UINT WM_USB_DEVICE_RESULT = 1025, WM_USB_NO_WLAN_MODULE = 1026;

enum class UsbWaitKind {
  kWireless,  // "USB Connection for Wi-Fi Setup"; the device needs a wireless module
  kIP,        // "USB Connection", then the IP mode lists
  kFax,       // "USB Connection", then the fax lists and the current fax settings
};

struct UsbWaitRun {
  UsbWaitRun();
  ~UsbWaitRun();
  UsbWaitRun(const UsbWaitRun&) = delete;
  UsbWaitRun& operator=(const UsbWaitRun&) = delete;

  // Set by the page when it no longer waits; the worker looks between polls.
  void Stop();
  bool Stopped() const;

  HWND page = nullptr;
  UsbWaitKind kind = UsbWaitKind::kWireless;
  // The disconnect page: wait until no more than one device is left.
  BOOL waitForRemoval = FALSE;
  // Which of the application's lists were empty when the wait began.
  BOOL readIPModes = FALSE, readIPv4Modes = FALSE;
  BOOL readFaxCountries = FALSE, readFaxLineTypes = FALSE, readFaxTonePulses = FALSE;
  // The device the wireless question is asked for when none could be read.
  WIZARD_TARGET target{};
  // What the worker read; valid once `done` is set.
  BOOL targetRead = FALSE;
  CodeArray ipModes, ipv4Modes, faxCountries, faxLineTypes, faxTonePulses;
  BOOL faxSettingsRead = FALSE;
  FAX_SETTINGS faxSettings{};
  std::atomic<bool> done{false};
  CPauseGate gate;

 private:
  HANDLE stopEvent_ = nullptr;
};

// Starts the worker of a run; its thread handle, or none.
HANDLE UsbWaitThread(const std::shared_ptr<UsbWaitRun>& run);
// Waits for every USB wait worker still running, stopped ones included.
void WaitForUsbWaits();
// The configuration pages' workers that may outlive their page: the USB
// waits and the access-point scans (the page loop runs this before the
// plug-in goes).
void WaitForConfigWorkers();
