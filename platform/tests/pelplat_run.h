// Runs the pelplat tool as an administrator would, in a test's root folder.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "root_env.h"

struct ToolRun {
  int status;
  std::string out;
};

// Runs pelplat with PEL_ROOT of `env`; stdin from `input` when given.
inline ToolRun pelplat(const RootEnv& env, const std::string& args, const std::string& input = "") {
  const std::string in = env.dir() / "stdin";
  write_file(in, input);
  std::string cmd = "PEL_ROOT='" + env.root() + "' '" + program_folder() + "/pelplat' " + args + " < '" + in + "' 2>/dev/null";
  ToolRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
