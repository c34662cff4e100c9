// pelinstall info: what the wizard would show for the chosen printer, asked
// through the dispatcher's Is, Get, Enum, GetFirst and GetNext.
#pragma once
#include <functional>
#include <string>

#include "platform/wintypes.h"

struct InfoCalls {
  std::function<BOOL(const WCHAR*)> is;
  std::function<BOOL(const WCHAR*, WCHAR*, DWORD, DWORD*)> get;
  std::function<int(const WCHAR*)> enumItems;
  std::function<BOOL(WCHAR*, DWORD, DWORD*)> getFirst, getNext;
};

// Prints the answers for the selected printer, whose device document the
// plug-in gave (`device`, UTF-8). Returns 0.
int PrintInfo(const InfoCalls& calls, const std::string& device);
