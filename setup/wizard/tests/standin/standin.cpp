// A scripted plug-in for the wizard's tests: the fourteen exports of a
// discovery plug-in, answering from "standin.script" beside the module and
// recording every call, with its request text, in "standin.calls" there.
//
// Script: one rule a line, "FUNCTION|MATCH|DIRECTIVE;DIRECTIVE...", '#'
// starts a comment. MATCH is "*" or a text the request must contain (for
// the calls without a request: the last SetTarget text). The first rule
// that matches decides. Directives:
//   result=N   the result (a count for EnumTarget and Enum)
//   answer=T   a buffered answer, given the two-call way: FALSE and the
//              needed size while the buffer is short, then the text and TRUE
//   needed=N   the needed size reported (with result=, for odd answers)
//   sleep=MS   wait before answering
//   until=NAME wait before answering until a file NAME stands beside the
//              module (a minute at most): a call the test holds and lets go
//   once       the rule is passed over once it has delivered its answer
//              (a size query does not count) until the next EnumTarget
//              or Enum:
//              successive rules give successive devices
//   after=N    the rule is passed over the first N times it matches (a
//              printer that answers only at a later attempt)
//   clock=MS   the rule matches only once the platform's clock reads MS
//              (milliseconds since 1970) or later: a printer that answers
//              only after its restart
// Without a rule: Initialize and Terminate answer 1, everything else 0.
// Each call is recorded as "FUNCTION|REQUEST|cb=SIZE" on entry and
// "FUNCTION end=RESULT" on exit; a call that starts while another one is
// inside writes "OVERLAP" first.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/export.h"
#include "platform/utf.h"
#include "platform/wintime.h"
#include "platform/wintypes.h"

namespace {

std::string ownFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname) return "./";
  std::string path = info.dli_fname;
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "./" : path.substr(0, cut + 1);
}

struct Rule {
  std::string function, match;
  long long result = 0;
  bool hasResult = false, hasAnswer = false, hasNeeded = false;
  std::u16string answer;
  DWORD needed = 0;
  int sleepMs = 0;
  std::string until;
  bool once = false;
  int after = 0;
  long long clock = 0;
  size_t line = 0;
};

std::vector<Rule> loadScript() {
  std::vector<Rule> rules;
  std::ifstream in(ownFolder() + "standin.script");
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('|');
    const size_t b = a == std::string::npos ? a : line.find('|', a + 1);
    if (b == std::string::npos) continue;
    Rule r;
    r.line = number;
    r.function = line.substr(0, a);
    r.match = line.substr(a + 1, b - a - 1);
    std::string rest = line.substr(b + 1);
    size_t at = 0;
    while (at <= rest.size()) {
      // An answer takes the rest of the line: XML holds ';'.
      if (rest.compare(at, 7, "answer=") == 0) {
        r.hasAnswer = pel::utf8_to_utf16(rest.substr(at + 7), r.answer);
        break;
      }
      size_t end = rest.find(';', at);
      if (end == std::string::npos) end = rest.size();
      const std::string item = rest.substr(at, end - at);
      if (item.rfind("result=", 0) == 0) {
        r.result = std::stoll(item.substr(7));
        r.hasResult = true;
      } else if (item.rfind("needed=", 0) == 0) {
        r.needed = static_cast<DWORD>(std::stoul(item.substr(7)));
        r.hasNeeded = true;
      } else if (item.rfind("sleep=", 0) == 0) {
        r.sleepMs = std::stoi(item.substr(6));
      } else if (item.rfind("until=", 0) == 0) {
        r.until = item.substr(6);
      } else if (item.rfind("after=", 0) == 0) {
        r.after = std::stoi(item.substr(6));
      } else if (item.rfind("clock=", 0) == 0) {
        r.clock = std::stoll(item.substr(6));
      } else if (item == "once") {
        r.once = true;
      }
      at = end + 1;
    }
    rules.push_back(r);
  }
  return rules;
}

std::atomic<int> g_inside{0};
std::mutex g_stateLock;
std::string g_lastTarget;
std::string g_lastEnum;
std::vector<size_t> g_usedLines;  // rules with "once" that have delivered
std::map<size_t, int> g_matches;   // how often each rule with "after" matched

void record(const std::string& text) {
  const std::string path = ownFolder() + "standin.calls";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = text + "\n";
  if (::write(fd, line.data(), line.size()) < 0) {
    // A lost record shows as a missing line in the test.
  }
  ::close(fd);
}

std::string narrow(const WCHAR* text) {
  if (!text) return "(null)";
  std::string out;
  pel::utf16_to_utf8(std::u16string_view(text), out);
  return out;
}

// One call from entry to exit.
class Call {
 public:
  Call(const char* function, const WCHAR* request, DWORD size) : function_(function) {
    if (g_inside.fetch_add(1) > 0) record("OVERLAP");
    request_ = request ? narrow(request) : std::string();
    record(function_ + "|" + (request ? request_ : std::string("-")) + "|cb=" + std::to_string(size));
    std::string target;
    std::vector<size_t> used;
    {
      std::lock_guard<std::mutex> hold(g_stateLock);
      target = function_ == "GetFirstTarget" || function_ == "GetNextTarget" ? g_lastEnum : g_lastTarget;
      if (function_ == "EnumTarget") {
        g_lastEnum = request_;
        g_usedLines.clear();
      }
      // A new list of items starts the once rules over as well.
      if (function_ == "Enum") g_usedLines.clear();
      used = g_usedLines;
    }
    const std::string subject = request ? request_ : target;
    for (const Rule& r : loadScript()) {
      if (r.function != function_) continue;
      if (r.once && std::find(used.begin(), used.end(), r.line) != used.end()) continue;
      if (r.match != "*" && subject.find(r.match) == std::string::npos) continue;
      if (r.clock > 0 && pel_clock_unix_ms() < r.clock) continue;
      if (r.after > 0) {
        std::lock_guard<std::mutex> hold(g_stateLock);
        if (g_matches[r.line]++ < r.after) continue;
      }
      rule_ = r;
      found_ = true;
      break;
    }
    if (found_ && rule_.sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rule_.sleepMs));
    if (found_ && !rule_.until.empty()) {
      const std::string released = ownFolder() + rule_.until;
      for (int i = 0; i < 6000 && ::access(released.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Call() {
    record(function_ + " end=" + std::to_string(result_));
    g_inside.fetch_sub(1);
  }

  long long Plain(long long fallback) {
    result_ = found_ && rule_.hasResult ? rule_.result : fallback;
    return result_;
  }

  BOOL Buffered(WCHAR* buffer, DWORD size, DWORD* needed) {
    if (found_ && rule_.hasAnswer) {
      const DWORD bytes = static_cast<DWORD>((rule_.answer.size() + 1) * sizeof(WCHAR));
      if (needed) *needed = bytes;
      if (!buffer || size < bytes) return static_cast<BOOL>(result_ = 0);
      std::memcpy(buffer, rule_.answer.c_str(), bytes);
      if (rule_.once) {
        std::lock_guard<std::mutex> hold(g_stateLock);
        g_usedLines.push_back(rule_.line);
      }
      return static_cast<BOOL>(result_ = 1);
    }
    if (needed && found_ && rule_.hasNeeded) *needed = rule_.needed;
    else if (needed) *needed = 0;
    return static_cast<BOOL>(Plain(0));
  }

  const std::string& request() const { return request_; }

 private:
  std::string function_, request_;
  Rule rule_;
  bool found_ = false;
  long long result_ = 0;
};

}  // namespace

PEL_EXPORT BOOL Initialize() { return static_cast<BOOL>(Call("Initialize", nullptr, 0).Plain(1)); }

PEL_EXPORT BOOL InitializeEx(const WCHAR* folder) {
  return static_cast<BOOL>(Call("InitializeEx", folder, 0).Plain(1));
}

PEL_EXPORT BOOL Terminate() { return static_cast<BOOL>(Call("Terminate", nullptr, 0).Plain(1)); }

PEL_EXPORT int EnumTarget(const WCHAR* info) { return static_cast<int>(Call("EnumTarget", info, 0).Plain(0)); }

PEL_EXPORT BOOL GetFirstTarget(WCHAR* info, DWORD size, DWORD* needed) {
  return Call("GetFirstTarget", nullptr, size).Buffered(info, size, needed);
}

PEL_EXPORT BOOL GetNextTarget(WCHAR* info, DWORD size, DWORD* needed) {
  return Call("GetNextTarget", nullptr, size).Buffered(info, size, needed);
}

PEL_EXPORT BOOL SetTarget(const WCHAR* info, WCHAR* out, DWORD size, DWORD* needed) {
  Call call("SetTarget", info, size);
  {
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_lastTarget = call.request();
  }
  return call.Buffered(out, size, needed);
}

PEL_EXPORT BOOL Is(const WCHAR* request) { return static_cast<BOOL>(Call("Is", request, 0).Plain(0)); }

PEL_EXPORT BOOL Get(const WCHAR* request, WCHAR* data, DWORD size, DWORD* needed) {
  return Call("Get", request, size).Buffered(data, size, needed);
}

PEL_EXPORT int Enum(const WCHAR* request) { return static_cast<int>(Call("Enum", request, 0).Plain(0)); }

PEL_EXPORT BOOL GetFirst(WCHAR* data, DWORD size, DWORD* needed) {
  return Call("GetFirst", nullptr, size).Buffered(data, size, needed);
}

PEL_EXPORT BOOL GetNext(WCHAR* data, DWORD size, DWORD* needed) {
  return Call("GetNext", nullptr, size).Buffered(data, size, needed);
}

PEL_EXPORT BOOL Set(const WCHAR* data) { return static_cast<BOOL>(Call("Set", data, 0).Plain(0)); }

PEL_EXPORT BOOL Action(const WCHAR* request) { return static_cast<BOOL>(Call("Action", request, 0).Plain(0)); }
