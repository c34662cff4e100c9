// The configuration pages' plug-in calls: answers of unknown size read in
// two calls, the first USB printer made the plug-in's current device, and
// the printer's option lists fetched once a run.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "config/answerxml.h"
#include "config/pluginrecords.h"

// A larger answer than any printer gives is no answer: nothing is allocated.
constexpr DWORD kMaxConfigReplyBytes = 1 << 20;

enum class ReplyRead {
  kRead,    // the answer is in the text
  kNoSize,  // the size query answered TRUE, or FALSE without a size
  kFailed,  // a size came, but the answer could not be read
};

// The two-call read: the call without a buffer for the size in bytes, then
// with a zeroed buffer of size / 2 + 1 characters.
using BufferedCall = std::function<BOOL(WCHAR* buffer, DWORD bytes, DWORD* needed)>;
ReplyRead ReadReply(const BufferedCall& call, std::u16string& out);

// `Get` of a request that names only its title.
ReplyRead GetTitledReply(std::u16string_view title, std::u16string& out);
// The same asked in one call, with a zeroed buffer of `limitBytes` from the
// start: for an answer the plug-in works out anew on every call (the
// printer's connection test, minutes each), which a size query would have it
// work out twice. An answer larger than the buffer fails (kFailed).
ReplyRead GetTitledReplyOnce(std::u16string_view title, std::u16string& out, DWORD limitBytes = 64 * 1024);

// The request text of a title alone, for EnumTarget and Is.
std::u16string TitleRequest(std::u16string_view title);

// The first target of the last enumeration: read, appended to
// m_vecFoundTargets when it parses, and made the current device with
// SetTarget (a target that could not be read is sent zero-filled).
WIZARD_TARGET TakeFirstTarget();

// "WLAN option" asked of the printer `target` names (its addresses and USB
// port), so that the plug-in knows which printer is meant.
BOOL AskWlanOption(const WIZARD_TARGET& target);

// Fetches a list into `list` while it holds none; a failed read leaves it
// empty, without a word.
using ListParser = BOOL (*)(std::u16string, CodeArray&);
void FetchListOnce(CodeArray& list, std::u16string_view title, ListParser parse);
