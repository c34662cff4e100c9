// pelplat svc from the command line, in a process of its own: what it
// changes is what the service calls of another process see.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pelplat_run.h"
#include "platform/winsvc.h"

namespace {

TEST(PelplatSvc, ListsStartsAndStops) {
  RootEnv env;
  std::filesystem::create_directories(env.root() + "/services");
  write_file(env.root() + "/services/Spooler", "DisplayName=Print Spooler\nState=Running\nStopTime=20000\n");
  write_file(env.root() + "/services/Slow", "State=Running\nStopTime=40000\n");
  write_file(env.root() + "/services/Fax", "State=Running\nDependOnService=Spooler\n");
  write_file(env.root() + "/services/Broken", "State=Running\nFailStarts=3\n");
  // The tool's waits run on the fixed clock: a 20 s stop takes no time.
  ::setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
  struct Step {
    const char* args;
    int status;
    const char* out;
  } steps[] = {
      {"svc list", 0, "Broken\trunning\tBroken\nFax\trunning\tFax\nSlow\trunning\tSlow\nSpooler\trunning\tPrint Spooler\n"},
      {"svc stop Slow", 1, ""},  // gives up after 30 s
      {"svc stop Spooler", 1, ""},  // Fax depends on it
      {"svc stop fax", 0, ""},
      {"svc stop Spooler", 0, ""},
      {"svc start Fax", 1, ""},  // needs the spooler
      {"svc list", 0, "Broken\trunning\tBroken\nFax\tstopped\tFax\nSlow\tstopping\tSlow\nSpooler\tstopped\tPrint Spooler\n"},
      {"svc start Spooler", 0, ""},
      {"svc stop Broken", 0, ""},
      {"svc start Broken", 1, ""},
      {"svc start NoSuch", 1, ""},
      {"svc", 64, ""},
      {"svc restart Spooler", 64, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args);
    ToolRun r = pelplat(env, s.args);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.out, s.out);
  }
  EXPECT_TRUE(pel_service_available("Spooler"));
  ::unsetenv("PEL_FAKE_TIME");
}

}  // namespace

namespace {

// pelplat run as `user`; its exit status.
int pelplat_as(const passwd* user, const RootEnv& env, const char* verb, const char* name) {
  const std::string program = program_folder() + "/pelplat";
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    ::setenv("PEL_ROOT", env.root().c_str(), 1);
    if (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) _exit(70);
    execl(program.c_str(), program.c_str(), "svc", verb, name, static_cast<char*>(nullptr));  // name may end the list
    _exit(71);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(PelplatSvc, OnlyAnAdministratorChangesServices) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  RootEnv env;
  ASSERT_EQ(::chmod(env.dir().path().c_str(), 0755), 0);
  std::filesystem::create_directories(env.root() + "/services");
  write_file(env.root() + "/services/Spooler", "State=Running\n");
  EXPECT_EQ(pelplat_as(nobody, env, "stop", "Spooler"), 1);
  EXPECT_EQ(read_file(env.root() + "/services/Spooler"), "State=Running\n");
  EXPECT_EQ(pelplat_as(nobody, env, "list", nullptr), 0);
}

}  // namespace
