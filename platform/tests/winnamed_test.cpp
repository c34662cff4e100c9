// Named mutexes and events shared between processes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/winerror.h"
#include "platform/winsync.h"
#include "root_env.h"

namespace {

// The child takes its commands as text, so the endless timeout is sent as decimal digits.
const std::string kForever = std::to_string(INFINITE);

// Sets an environment variable for one test and puts it back.
struct EnvVar {
  // The name is copied, so the destructor does not depend on the caller's pointer. The flag had
  // keeps a variable that was unset apart from one that was set to empty text.
  std::string name, saved;
  bool had;
  EnvVar(const char* n, const std::string& value) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    // Copied before setenv runs, which may change or free the text that getenv pointed to.
    if (v) saved = v;
    ::setenv(n, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had)
      ::setenv(name.c_str(), saved.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// A root folder, a runtime folder and a temporary folder of the test's own,
// which children inherit; other users may pass through to theirs.
struct ObjectEnv {
  // Members are set up in the order written and destroyed in reverse: the folders exist before the
  // variables name them, and the variables are put back before root goes away.
  RootEnv root;
  std::string runtime = root.dir() / "runtime";
  std::string tmp = root.dir() / "tmp";
  // mkdir's mode is cut by the umask: with 022, 01777 would become 01755 and other users could not
  // write there. The chmod afterwards sets the mode in full.
  bool made = ::chmod(root.dir().path().c_str(), 0755) == 0 && ::mkdir(runtime.c_str(), 0700) == 0 &&
              ::mkdir(tmp.c_str(), 01777) == 0 && ::chmod(tmp.c_str(), 01777) == 0;
  EnvVar xdg{"XDG_RUNTIME_DIR", runtime};
  EnvVar tmpdir{"TMPDIR", tmp};
};


TEST(NamedMutex, ASecondProcessSeesItExistsAndGetsItAbandonedWhenTheOwnerIsKilled) {
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  for (const char* name : {"PelSetup.Instance", "Local\\PelSetup.Instance", "Global\\PelSetup.Instance"}) {
    SCOPED_TRACE(name);
    ChildProcess first, second, third;
    ASSERT_TRUE(first.ok() && second.ok() && third.ok());
    EXPECT_EQ(first.ask(std::string("mutex ") + name + " 1"), "1 0");
    EXPECT_EQ(second.ask(std::string("mutex ") + name + " 1"), "1 183");  // ERROR_ALREADY_EXISTS
    EXPECT_EQ(second.ask("wait 0"), std::to_string(WAIT_TIMEOUT));        // not handed the ownership
    // The owner dies without a release. The waiter still gets the mutex, but as WAIT_ABANDONED,
    // and owns it from then on, which is why its release succeeds.
    first.kill_now();
    EXPECT_EQ(second.ask("wait " + kForever), std::to_string(WAIT_ABANDONED));
    EXPECT_EQ(second.ask("release"), "1");
    // Released properly this time: the next owner finds nothing wrong.
    EXPECT_EQ(third.ask(std::string("open-mutex ") + name), "1 0");
    EXPECT_EQ(third.ask("wait " + kForever), std::to_string(WAIT_OBJECT_0));
    EXPECT_EQ(third.ask("release"), "1");
    // Second still has its handle open, but it gave up the ownership above; a handle alone does
    // not allow a release.
    EXPECT_EQ(second.ask("release"), "0 288");  // ERROR_NOT_OWNER
  }
}

TEST(NamedMutex, ANameLivesWhileSomeoneHoldsItAndLeavesNoFileBehind) {
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Gone"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE a = CreateMutexW(nullptr, FALSE, u"Gone");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = OpenMutexW(SYNCHRONIZE, FALSE, u"Gone");
  ASSERT_NE(b, nullptr);
  // One object behind both handles: the owner may take it again through either.
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  // Ownership belongs to the thread, not to the process or the handle: this thread can neither
  // take the mutex nor release it.
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  }).join();
  // Two waits succeeded, so two releases are needed, and either handle will do for each.
  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_TRUE(ReleaseMutex(b));
  CloseHandle(a);
  ChildProcess other;
  // Handle a is closed, but b still keeps the name alive for another process.
  EXPECT_EQ(other.ask("open-mutex Gone"), "1 0");
  EXPECT_EQ(other.ask("close"), "1");
  CloseHandle(b);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Gone"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // 2 is ERROR_FILE_NOT_FOUND: the other process finds the name gone as well.
  EXPECT_EQ(other.ask("open-mutex Gone"), "0 2");
  // The folder itself stays; only the object's file is removed with the last handle.
  EXPECT_TRUE(std::filesystem::is_empty(env.runtime + "/pel-objects"));
}

TEST(NamedObjects, NamesThatCouldReachOutsideTheirFolderAreRefused) {
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  const std::u16string tooLong(261, u'x');
  // Covers a separator inside a name, a prefix with nothing after it, a leading backslash, steps
  // up through "..", and a name refused for its length alone.
  for (const std::u16string& name : {std::u16string(u"a/b"), std::u16string(u"a\\b"), std::u16string(u"Global\\..\\x"),
                                     std::u16string(u"Local\\"), std::u16string(u"Global\\"),
                                     std::u16string(u"Global\\a/../../x"), std::u16string(u"\\x"), tooLong}) {
    SCOPED_TRACE(std::string(name.begin(), name.begin() + std::min<size_t>(name.size(), 20)));
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
  // Dots are a plain name inside the folder.
  HANDLE dots = CreateMutexW(nullptr, FALSE, u"..");
  ASSERT_NE(dots, nullptr);
  // The name is put behind "obj.", so ".." becomes the plain file name "obj..." and cannot mean
  // the parent folder.
  EXPECT_TRUE(std::filesystem::exists(env.runtime + "/pel-objects/obj..."));
  CloseHandle(dots);
  std::error_code ec;
  // A place that "Global\..\x" or "Global\a/../../x" might have reached. The error_code form
  // reports trouble without throwing.
  EXPECT_FALSE(std::filesystem::exists(env.root.dir() / "x", ec));
}

TEST(NamedObjects, AMutexAndAnEventCannotShareAName) {
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  HANDLE m = CreateMutexW(nullptr, FALSE, u"Shared.Name");
  ASSERT_NE(m, nullptr);
  // Both kinds draw on one set of names. The clash gives ERROR_INVALID_HANDLE, the 6 that the
  // child reports below, and not ERROR_ALREADY_EXISTS.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Shared.Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  ChildProcess other;
  EXPECT_EQ(other.ask("event Shared.Name 1 0"), "0 6");
  CloseHandle(m);
}

TEST(NamedObjects, TwoUsersNeverShareAPerUserNameAndOnlyTheOwnerUsesGlobalNames) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  // Created as owner, so a child that reached this same mutex would time out at its "wait 0"
  // below.
  HANDLE mine = CreateMutexW(nullptr, TRUE, u"Per.User");
  ASSERT_NE(mine, nullptr);
  HANDLE global = CreateMutexW(nullptr, TRUE, u"Global\\Per.User");
  ASSERT_NE(global, nullptr);
  ChildProcess other(nobody);
  ASSERT_TRUE(other.ok());
  // The child inherited our runtime folder's name; it must not use it.
  EXPECT_EQ(other.ask("mutex Per.User 1"), "1 0");
  EXPECT_EQ(other.ask("wait 0"), std::to_string(WAIT_OBJECT_0));
  EXPECT_EQ(other.ask("mutex Local\\Per.User 1"), "1 183");
  EXPECT_EQ(other.ask("mutex Global\\Per.User 1"), "0 5");  // ERROR_ACCESS_DENIED
  EXPECT_EQ(other.ask("event Global\\Other 1 0"), "0 5");
  struct stat st;
  ASSERT_EQ(::stat((env.root.root() + "/run").c_str(), &st), 0);
  // No rights for group or others, which keeps the child out of the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CloseHandle(mine);
  CloseHandle(global);
}

TEST(NamedEvent, SetInOneProcessWakesAWaiterInAnother) {
  ObjectEnv env;
  ASSERT_TRUE(env.made);
  struct Case {
    BOOL manual;
    // An automatic event is used up by the first wait, so the second gives 258 (WAIT_TIMEOUT); a
    // manual one stays set and gives 0.
    const char* afterFirstWait;  // a second wait without a new SetEvent
  } cases[] = {{FALSE, "258"}, {TRUE, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manual);
    HANDLE e = CreateEventW(nullptr, c.manual, FALSE, u"Global\\Job.Done");
    ASSERT_NE(e, nullptr);
    ChildProcess waiter;
    EXPECT_EQ(waiter.ask("open-event Global\\Job.Done"), "1 0");
    EXPECT_EQ(waiter.ask("wait 0"), "258");
    // ask holds this thread until the child answers, so the event has to be set from another one.
    std::thread later([&] {
      // Whether this comes before or during the child's wait, it must get through.
      EXPECT_TRUE(SetEvent(e));
    });
    EXPECT_EQ(waiter.ask("wait " + kForever), "0");
    later.join();
    EXPECT_EQ(waiter.ask("wait 0"), c.afterFirstWait);
    // Needed for the manual event, which is still set; the automatic one was already cleared by
    // the child's wait.
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(waiter.ask("wait 0"), "258");
    EXPECT_EQ(waiter.ask("set"), "1");
    // The other direction: the child sets and this process waits. The wait clears the automatic
    // event and leaves the manual one set.
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    // A second creator gets the existing event, its kind and state unchanged.
    HANDLE again = CreateEventW(nullptr, !c.manual, TRUE, u"Global\\Job.Done");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The second call asked for the other kind and a set state. Had that been applied, the
    // automatic event would let this wait through.
    EXPECT_EQ(WaitForSingleObject(again, 0), c.manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    CloseHandle(again);
    CloseHandle(e);
  }
}

TEST(UnnamedEvent, AutomaticResetLetsOneWaitThrough) {
  HANDLE e = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  // It does not matter whether the wait or SetEvent comes first, because the event stays set until
  // a wait takes it.
  std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0); });
  EXPECT_TRUE(SetEvent(e));
  waiter.join();
  EXPECT_TRUE(CloseHandle(e));
  // A closed handle must be recognised and refused, not used.
  EXPECT_FALSE(SetEvent(e));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
