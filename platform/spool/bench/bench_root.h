// A round's own spool root for the spooler's benchmarks.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/spool_store.h"

// A new folder TMPDIR/TAG-XXXXXX with PEL_ROOT in it and the driver
// "PEL Wide" added from stub files; the program exits when that fails.
inline std::string fresh_spool_root(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/" + tag + "-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  setenv("PEL_ROOT", (dir + "/root").c_str(), 1);
  std::filesystem::create_directories(dir + "/root");
  std::filesystem::create_directories(dir + "/src");
  for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) std::ofstream(dir + "/src/" + f) << f;
  pel::SpoolDriver d;
  d.name = "PEL Wide";
  d.driver_path = "pelrm.so";
  d.data_file = "model.dat";
  d.config_file = "pelui.so";
  std::string error;
  if (!pel::SpoolStore::add_driver(d, dir + "/src", &error)) {
    std::fprintf(stderr, "add_driver: %s\n", error.c_str());
    std::exit(1);
  }
  return dir;
}
