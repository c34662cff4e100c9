/*
 * Starts child processes with posix_spawn and wraps them in kernel objects that can be waited on.
 * CreateProcessW converts its texts and calls CreateProcessA, which splits the command line, finds
 * the program, spawns it and hands out a process and a thread handle. pel_start_program takes a
 * finished path and argument list instead and goes through start_program() and adopt_process().
 * The system gives out a child's exit status once, so ProcessObject collects it under its mutex
 * and keeps it for later waits and exit code queries.
 */
#include "platform/winprocess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "kernel_internal.h"
#include "platform/winerror.h"
#include "platform/utf.h"
#include "platform/winsync.h"

extern char** environ;

namespace {

// One child and the duty to reap it. exitCode stays STILL_ACTIVE until done is set; after that
// waitpid is not called for this pid again.
struct ProcessObject : pel::kernel::KernelObject {
  pid_t pid = -1;
  int pidfd = -1;
  std::mutex mutex;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;

  ~ProcessObject() override {
    if (pidfd >= 0) ::close(pidfd);
    if (!done) {
      // Nobody waits any more: reap it when it ends so it leaves no zombie.
      pid_t p = pid;
      // The wait may block for as long as the child runs, so it gets a thread of its own, which
      // holds a copy of the pid because the object is going away.
      std::thread([p] {
        int status;
        while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    }
  }

  // Under the mutex: collects the exit status if the child has ended.
  bool reap_locked(bool block) {
    if (done) return true;
    int status = 0;
    pid_t r;
    do {
      // With WNOHANG the call returns 0 while the child still runs, which ends below as false.
      r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0 && errno == ECHILD) {
      // Reaped elsewhere (SIGCHLD ignored by the program): the code is lost.
      done = true;
      exitCode = 0xFFFFFFFFu;
      return true;
    }
    if (r != pid) return false;
    done = true;
    // An exit with 3 reads as 3; a death by signal 9 reads as 128 + 9 = 137, as a shell would
    // report it.
    if (WIFEXITED(status))
      exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
      exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }

  // The first look answers for a child that has already ended. The mutex is not held while
  // blocking, so GetExitCodeProcess on another thread is not held up by a long wait.
  DWORD wait(DWORD milliseconds) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (reap_locked(false)) return WAIT_OBJECT_0;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      // poll takes -1 as no limit, and its int cannot hold the upper half of the DWORD range, so
      // longer waits are cut to INT_MAX.
      int timeout = milliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX));
      int r;
      do {
        r = ::poll(&p, 1, timeout);
      } while (r < 0 && errno == EINTR);
      if (r < 0) return WAIT_FAILED;
      std::lock_guard<std::mutex> lock(mutex);
      // The descriptor turns readable when the child ends. A poll that timed out arrives here too,
      // and reaping tells the two apart.
      if (reap_locked(false)) return WAIT_OBJECT_0;
      return WAIT_TIMEOUT;
    }
    // No process descriptors (old kernel): look every few milliseconds.
    for (DWORD waited = 0;; waited += 5) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (reap_locked(false)) return WAIT_OBJECT_0;
      }
      // Checked after the look, so a wait of 0 still looks once. A wait of 12 looks at 0, 5, 10
      // and 15 ms before it gives up.
      if (milliseconds != INFINITE && waited >= milliseconds) return WAIT_TIMEOUT;
      ::usleep(5000);
    }
  }
};

// The thread handle of a new process: waits as the process does.
struct ThreadObject : pel::kernel::KernelObject {
  // Shared ownership: closing the process handle alone does not destroy the ProcessObject while
  // this handle is open.
  std::shared_ptr<ProcessObject> process;
  DWORD wait(DWORD milliseconds) override { return process->wait(milliseconds); }
};

bool ends_with_exe(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  // tolower is undefined for negative values, which a plain char holds for bytes above 127; hence
  // the cast.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

// Folder of the running executable without a trailing slash, or empty when the link cannot be
// read. readlink writes no terminator, so the string is built from the returned length.
std::string program_folder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/'));
}

// The file type is tested as well because access() with X_OK also succeeds on folders that can be
// searched.
bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare name: beside the running program first, then on PATH.
std::string resolve_program(const std::string& name) {
  // A name with a slash is not searched for, nor tested for existence; a missing file shows up as
  // the error of the spawn.
  if (name.find('/') != std::string::npos) {
    // Relative to our folder, not to the child's new current folder.
    if (name[0] == '/') return name;
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
  }
  std::string beside = program_folder() + "/" + name;
  if (is_executable_file(beside)) return beside;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The bound includes the end so that the last piece is handled like the others. "/bin:" gives
  // "/bin" and then an empty piece, which the test below drops.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {  // relative PATH entries are not trusted
      std::string candidate = dir + "/" + name;
      if (is_executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// error is posix_spawn's own return value, an errno number, and 0 means success. pid counts only
// then.
struct SpawnResult {
  pid_t pid = -1;
  int error = 0;
};

// program must be a path, as posix_spawn does not search PATH. A null envp passes on this
// process's environment, a null directory keeps the current folder, and null stdFds leave
// descriptors 0 to 2 as they are.
SpawnResult spawn(const std::string& program, const std::vector<std::string>& args, char** envp,
                  const char* directory, const int stdFds[3]) {
  SpawnResult result;
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added: the copies onto 0 to 2 must come before
  // everything from 3 up is closed, or their sources would be gone. A negative entry leaves that
  // descriptor inherited.
  if (stdFds) {
    for (int i = 0; i < 3; ++i)
      if (stdFds[i] >= 0) posix_spawn_file_actions_adddup2(&actions, stdFds[i], i);
  }
  // Nothing but 0-2 reaches the child, whatever the parent forgot to mark.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Done in the child, so this process's current folder, which all its threads share, does not
  // move.
  if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored signals and the blocked mask survive exec. The child gets default actions and an empty
  // mask, whatever this process has set.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Without these flags posix_spawn disregards the two sets stored above.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  result.error = ::posix_spawn(&result.pid, program.c_str(), &actions, &attr, argv.data(), envp ? envp : environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

int fd_of(HANDLE h) {
  if (!h) return -1;
  return pel::kernel::file_descriptor(h);
}

}  // namespace

namespace pel::kernel {

// Accepts a Windows-style name: "tools\Convert.EXE" becomes "tools/Convert", which is then taken
// from the current folder. A bare name found nowhere gives an empty string, as does an empty name.
std::string find_program(const std::string& name) {
  std::string program = name;
  for (char& c : program)
    if (c == '\\') c = '/';
  if (ends_with_exe(program)) program.resize(program.size() - 4);
  return program.empty() ? std::string() : resolve_program(program);
}

// Returns 0 or an errno number; pid is usable only after 0. The caller must then see to it that
// the child is reaped, for which adopt_process() and reap_in_background() are the two ways.
int start_program(const std::string& program, const std::vector<std::string>& args, const char* directory,
                  pid_t& pid) {
  SpawnResult r = spawn(program, args, nullptr, directory, nullptr);
  pid = r.pid;
  return r.error;
}

// Takes over the reaping of pid. If other code waits for the same pid first, the exit status is
// lost and reads as 0xFFFFFFFF.
HANDLE adopt_process(pid_t pid) {
  auto process = std::make_shared<ProcessObject>();
  process->pid = pid;
  // On a kernel without this call the result is -1, and wait() falls back to looking every 5 ms.
  process->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process->pidfd >= 0) ::fcntl(process->pidfd, F_SETFD, FD_CLOEXEC);
  return handle_insert(process);
}

// For a child whose end interests nobody: its exit status is dropped. A pid already given to
// adopt_process() must not come here, as both would compete for the one status.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace pel::kernel

DWORD GetProcessId(HANDLE h) {
  auto process = pel::kernel::handle_as<ProcessObject>(h);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->pid);
}

// Splits by the Windows rules, the program name by simpler ones than the arguments. The result has
// at least one word, empty for an empty line, so callers may use the first without a check. The
// line "my tool.exe" a\"b "c d" gives my tool.exe, then a"b, then c d.
std::vector<std::string> pel_split_command_line(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0, n = line.size();
  // The program name: quotes group, backslashes are literal.
  std::string first;
  bool quoted = false;
  while (i < n) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    } else {
      first += c;
    }
    ++i;
  }
  words.push_back(first);
  while (true) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    // A word begins at any character that is no blank, so a bare pair of quotes yields an empty
    // argument instead of vanishing.
    std::string word;
    bool inQuotes = false;
    while (i < n) {
      char c = line[i];
      if (!inQuotes && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        // Backslashes are special only before a quote: each pair gives one, and an odd one left
        // over makes the quote literal. Three and a quote give \" in the word; two and a quote
        // give one backslash, and the quote then opens or closes. Elsewhere, as in C:\dir, they
        // stay as they are.
        if (i < n && line[i] == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2) {
            word += '"';
            ++i;
          }
        } else {
          word.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        // A doubled quote inside quotes stands for one literal quote and the quoting goes on:
        // "a""b" gives a"b.
        if (inQuotes && i + 1 < n && line[i + 1] == '"') {
          word += '"';
          i += 2;
          continue;
        }
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      word += c;
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

BOOL CreateProcessA(LPCSTR applicationName, char* commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* info) {
  // The environment block is read as byte strings below, so a UTF-16 one is refused.
  if (!info || (!applicationName && !commandLine) || (environment && (creationFlags & CREATE_UNICODE_ENVIRONMENT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> args = pel_split_command_line(commandLine ? commandLine : applicationName);
  // The application name decides which file runs, while the child's argv[0] still comes from the
  // command line if there is one.
  std::string program = applicationName ? applicationName : args[0];
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  for (char& c : program)
    if (c == '\\') c = '/';
  if (ends_with_exe(program)) program.resize(program.size() - 4);
  if (ends_with_exe(args[0])) args[0].resize(args[0].size() - 4);
  // Searched with this process's PATH and current folder; the environment and folder meant for the
  // child play no part.
  std::string resolved = resolve_program(program);
  if (resolved.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> envStrings;
  std::vector<char*> envp;
  if (environment) {
    // The block is a row of terminated strings closed by an empty one: A=1, B=2 and an empty
    // string give two entries.
    for (const char* p = static_cast<const char*>(environment); *p; p += std::strlen(p) + 1) envStrings.emplace_back(p);
    // The pointers are taken after the last string is stored, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  std::string dir;
  if (currentDirectory && !pel::kernel::native_path(currentDirectory, dir)) return FALSE;
  int stdFds[3] = {-1, -1, -1};
  bool useStd = startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES);
  if (useStd) {
    HANDLE hs[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
    // A null handle gives -1, which leaves the child with this process's own descriptor in that
    // place.
    for (int k = 0; k < 3; ++k) stdFds[k] = fd_of(hs[k]);
  }
  SpawnResult r = spawn(resolved, args, environment ? envp.data() : nullptr, currentDirectory ? dir.c_str() : nullptr,
                        useStd ? stdFds : nullptr);
  if (r.error != 0) {
    SetLastError(pel::kernel::error_from_errno(r.error));
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>();
  process->pid = r.pid;
  process->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, r.pid, 0));
  if (process->pidfd >= 0) ::fcntl(process->pidfd, F_SETFD, FD_CLOEXEC);
  auto thread = std::make_shared<ThreadObject>();
  thread->process = process;
  info->hProcess = pel::kernel::handle_insert(process);
  info->hThread = pel::kernel::handle_insert(thread);
  info->dwProcessId = static_cast<DWORD>(r.pid);
  // On Linux the id of a process's main thread equals the process id.
  info->dwThreadId = static_cast<DWORD>(r.pid);
  return TRUE;
}

// The environment goes through unconverted, so a UTF-16 block marked as such is refused by
// CreateProcessA.
BOOL CreateProcessW(LPCWSTR applicationName, WCHAR* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* info) {
  std::string application, line, directory;
  if ((applicationName && !pel::utf16_to_utf8(applicationName, application)) ||
      (commandLine && !pel::utf16_to_utf8(commandLine, line)) ||
      (currentDirectory && !pel::utf16_to_utf8(currentDirectory, directory))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  STARTUPINFOA narrow{};
  narrow.cb = sizeof narrow;
  if (startupInfo) {
    narrow.dwFlags = startupInfo->dwFlags;
    narrow.wShowWindow = startupInfo->wShowWindow;
    narrow.hStdInput = startupInfo->hStdInput;
    narrow.hStdOutput = startupInfo->hStdOutput;
    narrow.hStdError = startupInfo->hStdError;
  }
  // Null arguments stay null instead of turning into empty strings, since CreateProcessA tells the
  // two apart.
  return CreateProcessA(applicationName ? application.c_str() : nullptr, commandLine ? line.data() : nullptr,
                        processAttributes, threadAttributes, inheritHandles, creationFlags, environment,
                        currentDirectory ? directory.c_str() : nullptr, &narrow, info);
}

BOOL GetExitCodeProcess(HANDLE h, DWORD* exitCode) {
  auto process = pel::kernel::handle_as<ProcessObject>(h);
  if (!process || !exitCode) {
    SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(process->mutex);
  // Looks without blocking, so the code is current even if nobody has waited; a running child
  // gives STILL_ACTIVE.
  process->reap_locked(false);
  *exitCode = process->exitCode;
  return TRUE;
}

// The exit code asked for is ignored: a child killed here reads as 137. The call does not wait for
// the end, and a process that no longer exists counts as success.
BOOL TerminateProcess(HANDLE h, UINT) {
  auto process = pel::kernel::handle_as<ProcessObject>(h);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (::kill(process->pid, SIGKILL) != 0 && errno != ESRCH) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// Takes an absolute path and the full argument list with argv[0] in front; nothing is searched for
// or split.
HANDLE pel_start_program(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty() || program[0] != '/' || args.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  pid_t pid = -1;
  if (int err = pel::kernel::start_program(program, args, nullptr, pid)) {
    SetLastError(err == ENOENT ? ERROR_FILE_NOT_FOUND : err == EACCES ? ERROR_ACCESS_DENIED : ERROR_BAD_FORMAT);
    return nullptr;
  }
  return pel::kernel::adopt_process(pid);
}

// Finds a program that lies beside the binary holding this code: dladdr on this function's own
// address names that binary. With /opt/x/lib.so and "helper" the answer is /opt/x/helper, if that
// is a regular file. Empty if the binary's recorded path is relative.
std::string pel_platform_program(const char* name) {
  Dl_info info;
  if (!name || !*name || std::strchr(name, '/') ||
      !dladdr(reinterpret_cast<void*>(&pel_platform_program), &info) || !info.dli_fname)
    return {};
  std::string path = info.dli_fname;
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  path = path.substr(0, slash + 1) + name;
  struct stat st;
  return path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}
