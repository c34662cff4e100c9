// A plug-in trace log of the test's own: a medium folder under the test's
// root whose setting file turns logging on.
#pragma once
#include <filesystem>
#include <string>

#include "config/trace_log.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace probe::testutil {

struct Trace {
  RootEnv env;
  std::string setup = env.dir() / "medium/setup";
  std::string log = setup + "/ComDLL/trace.log";
  probe::CTraceLog trace{u"", u"pelprobe.log"};
  Trace() {
    std::filesystem::create_directories(setup + "/ComDLL/SubDLL");
    std::filesystem::create_directories(env.root());
    const std::string ini = setup + "/ComDLL/SubDLL/pelprobe.ini";
    writeFile(ini, "[Logging]\nLogEnabled=ON\nLogFile=trace.log\n");
    trace = probe::CTraceLog(u16(ini), u"pelprobe.log", u16(setup + "/pelinstall"));
  }
  std::string Text() const { return read_file(log); }
};

}  // namespace probe::testutil
