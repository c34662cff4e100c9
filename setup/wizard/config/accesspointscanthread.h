// The access-point scan: one worker reads the printer's access points (and
// its protocol list when the run has none) into a run of its own and tells
// the page by posting 1348 and 1349. A page that goes away while a scan
// still runs marks the run abandoned: the worker ends on its own, posts
// nothing more, and what it read is dropped.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "config/answerxml.h"
#include "config/pluginrecords.h"
#include "pages/common/pausegate.h"
#include "platform/winuser.h"

constexpr UINT WM_APSCAN_BEGIN = 1348, WM_APSCAN_END = 1349;

struct AccessPointScanRun {
  HWND page = nullptr;
  BOOL readProtocols = FALSE;
  std::atomic<bool> abandoned{false};
  // Set by the worker right before it posts its end.
  std::atomic<bool> done{false};
  std::vector<ACCESS_POINT> points;
  CodeArray protocols;
  CPauseGate gate;
};

// Starts the worker of a run; its thread handle, or none.
HANDLE AccessPointScanThread(const std::shared_ptr<AccessPointScanRun>& run);
// Waits for every scan worker still running, abandoned ones included (the
// plug-in must not go away under one).
void WaitForAccessPointScans();
