// The progress page's worker: the requests to the device plug-in that
// install the chosen printers (device selection, printer and scanner
// drivers, stored drivers and plug and play, software), then the model's
// own software, then the question whether a restart is needed; one outcome
// posted to the page at the end.
#pragma once
#include <string>

#include "platform/winuser.h"

constexpr UINT WM_INSTALL_FINISHED = 1345;
constexpr UINT WM_INSTALL_NOT_SUPPORTED = 1356;
// WM_INSTALL_FINISHED's lParam.
constexpr LPARAM kInstallFailed = 253;
constexpr LPARAM kInstallRestart = 254;
constexpr LPARAM kInstallFinished = 255;

constexpr int INSTALL_CONNECT_SW = 6;

// `page` is the progress page (a CWnd); answers 0.
DWORD InstallSoftwareThreadProc(void* page);

// The port name without its trailing "/Manual" and "/Qpu", "/UNC" or "/LPT"
// markers, each taken off as the exact text; the port type (1 QPU, 2 UNC,
// 3 LPT) and the manual flag they stood for. Without "/Manual" after the
// first character nothing changes.
void StripPortMarkers(std::u16string& port, DWORD* portType, BOOL* manual);
