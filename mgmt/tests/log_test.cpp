/*
 * Checks the logging library from a single line up to the settings file. Sessions filter by level
 * mask and format a line, then hand it to their targets; a MemoryLogTarget keeps those lines for
 * comparison, while file targets are read back from a temporary folder. The manager owns the name
 * space of sessions and targets, and its root session passes mask and targets on to the others.
 * Most tests use a manager of their own, so no state is carried from one to the next. The settings
 * tests cover parsing, refusal by file mode and the effect on a manager.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/CPmcLogManager.h"
#include "log/CPmcLogSettings.h"
#include "memory_log_target.h"
#include "temp_dir.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns null when the target does not offer the file interface; the pointer comes from the
// target itself and is not a second object to destroy.
IPmcLogFileTarget* as_file(IPmcLogTarget* t) {
  void* out = nullptr;
  return t->query_interface(pmc_log_id::kFileTarget, &out) == 0 ? static_cast<IPmcLogFileTarget*>(out)
                                                                 : nullptr;
}
}  // namespace

TEST(LogSession, LineLayoutByFlagsAndLevel) {
  CPmcLogManager manager;
  MemoryLogTarget memory;
  IPmcLogSession* s = manager.open_log_session("snmp", &memory, nullptr);
  s->write_log(1, "quiet");  // mask 0: nothing
  EXPECT_TRUE(memory.lines.empty());

  s->set_level_mask(1);
  // Without flags the time and the two ids are blanked but keep their widths of 23, 8 and 8, so
  // the columns stay aligned. The name is padded to 16.
  s->set_flags(0);
  struct Case {
    int32_t level;
    const char* word;
  };
  // A line is written when level and mask share a bit: 1, 3 and 31 all contain bit 1, while level
  // 2 further down does not. The word depends on the whole level, so 3 passes the mask but has no
  // word.
  for (const Case& c : std::vector<Case>{{1, "Error, "}, {3, ""}, {31, "All  , "}}) {
    memory.lines.clear();
    s->write_log(c.level, "n=%d", 5);
    ASSERT_EQ(memory.lines.size(), 1u) << c.level;
    EXPECT_EQ(memory.lines[0], std::string(23, ' ') + ", " + std::string(8, ' ') + ", " +
                                   std::string(8, ' ') + ", snmp            , " + c.word + "n=5");
  }
  memory.lines.clear();
  s->write_log(2, "not written");
  EXPECT_TRUE(memory.lines.empty());

  s->set_flags(7);
  s->set_indent(1);
  // A null format must not crash; a fixed message is written in its place.
  s->write_log(1, nullptr);
  ASSERT_EQ(memory.lines.size(), 1u);
  const std::string& line = memory.lines[0];
  // yyyy/mm/dd hh:mm:ss:mmm, then the ids as "%8d".
  ASSERT_GT(line.size(), 70u);
  EXPECT_EQ(line[4], '/');
  EXPECT_EQ(line[19], ':');
  EXPECT_EQ(line.substr(23, 2), ", ");
  // The process id starts at 25, after 23 characters of time and the two of ", ".
  EXPECT_EQ(std::stol(line.substr(25, 8)), long(getpid()));
  EXPECT_EQ(line.substr(33, 2), ", ");
  // The tail is 55 characters long. After "Error, " come four spaces, which are the one step of
  // indent.
  EXPECT_EQ(line.substr(line.size() - 55), "Error,     (client was about to output null message...)");
  EXPECT_EQ(s->set_radix(8), -2);
  EXPECT_EQ(s->set_radix(16), 0);
}

TEST(LogSession, LongNameIsCutAndLongLineIsCut) {
  CPmcLogManager manager;
  MemoryLogTarget memory;
  IPmcLogSession* s = manager.open_log_session("a-very-long-session-name", &memory, nullptr);
  s->set_level_mask(31);
  // The limit of 1024 covers the whole line including its prefix, not just the message. The name
  // is cut to its 16-character column, "a-very-long-sess".
  s->write_log(8, "%s", std::string(3000, 'z').c_str());
  ASSERT_EQ(memory.lines.size(), 1u);
  EXPECT_EQ(memory.lines[0].size(), 1024u);
  EXPECT_NE(memory.lines[0].find(", a-very-long-sess, Debug, "), std::string::npos);
}

TEST(LogManager, SessionsTargetsAndRoot) {
  CPmcLogManager manager;
  int32_t st = 1;
  IPmcLogSession* a = manager.get_log_session("socket", &st);
  EXPECT_EQ(st, 0);
  // Counted after "socket" exists, so asking again must return the same session and add none.
  size_t n = manager.session_count();
  EXPECT_EQ(manager.get_log_session("socket", &st), a);
  EXPECT_EQ(manager.session_count(), n);

  // A null name gives -2 together with a usable object, whose write_log returns 0, so callers can
  // log without testing the pointer.
  IPmcLogSession* none = manager.open_log_session(nullptr, nullptr, &st);
  EXPECT_EQ(st, -2);
  EXPECT_STREQ(none->name(), "null_session");
  EXPECT_EQ(none->write_log(1, "x"), 0);

  IPmcLogSession* root = manager.query_log_session("All", &st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(root, manager.root());
  // Querying differs from getting: the existing "socket" session is withheld with -1, an unknown
  // name gives -6, and neither call creates anything.
  EXPECT_EQ(manager.query_log_session("socket", &st), nullptr);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(manager.query_log_session("nobody", &st), nullptr);
  EXPECT_EQ(st, -6);

  // Settings of the root reach existing and later sessions.
  MemoryLogTarget memory;
  root->set_level_mask(4);
  root->add_target(&memory);
  MemoryLogTarget twin("memory");
  // Targets are told apart by name, so the second "memory" is ignored although the call returns 0.
  // The two lines below therefore reach only the first target.
  EXPECT_EQ(root->add_target(&twin), 0);  // same name: unchanged
  IPmcLogSession* later = manager.get_log_session("VDM", nullptr);
  EXPECT_EQ(later->get_level_mask(), 4);
  a->write_log(4, "one");
  later->write_log(4, "two");
  EXPECT_EQ(memory.lines.size(), 2u);
  EXPECT_TRUE(twin.lines.empty());

  IPmcLogTarget* f1 = manager.open_log_target("file", "trace");
  EXPECT_EQ(manager.open_log_target("file", "trace"), f1);
  size_t targets = manager.target_count();
  // The name "trace" already belongs to a file target. Asking for it with another type yields a
  // null target and leaves the count alone.
  IPmcLogTarget* other = manager.open_log_target("stdout", "trace");
  EXPECT_STREQ(other->name(), "null_standard");
  EXPECT_EQ(manager.target_count(), targets);
  EXPECT_EQ(manager.find_log_target("trace", &st), f1);

  // Only the root remains after a reset, so the session is fetched anew below and not used through
  // the old pointer.
  manager.reset_log();
  root->set_level_mask(0);
  EXPECT_EQ(manager.session_count(), 1u);
  root->set_level_mask(8);
  IPmcLogSession* again = manager.get_log_session("socket", nullptr);
  EXPECT_EQ(again->get_level_mask(), 8);
}

TEST(LogTarget, FileFactoryOptionsAndNullTargets) {
  CPmcLogFileFactory factory;
  // Answers one key and returns null for the others; a null value thus stands for an option that
  // is not set.
  struct Options : PmcLogOptions {
    const char* value;
    explicit Options(const char* v) : value(v) {}
    const char* find(const char* key) const override {
      return std::string(key) == "ExtentionName" ? value : nullptr;
    }
  };
  Options without(nullptr);
  EXPECT_STREQ(factory.create("x", &without)->name(), "null_file");
  EXPECT_STREQ(factory.create(nullptr, nullptr)->name(), "null_file");
  TempDir dir;
  std::string path = dir.file("log.txt");
  Options with(path.c_str());
  IPmcLogTarget* t = factory.create("x", &with);
  ASSERT_STREQ(t->name(), "x");
  EXPECT_EQ(t->write("hello"), 0);
  t->destroy();
  EXPECT_EQ(read_file(path), "hello\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Without options a real target is made, but it has no path, so the failure shows only on write.
  IPmcLogTarget* nopath = factory.create("y", nullptr);
  EXPECT_EQ(nopath->write("x"), -10);
  nopath->destroy();
}

TEST(LogTarget, FileRotatesAtLimitAndRefusesLinks) {
  TempDir dir;
  std::string path = dir.file("trace.log");
  CPmcLogFileFactory factory;
  IPmcLogTarget* t = factory.create("trace", nullptr);
  IPmcLogFileTarget* f = as_file(t);
  ASSERT_NE(f, nullptr);
  f->set_output_path(path.c_str());
  f->set_size_limit(100);
  // Each line counts as its length plus 2, although the file receives a single newline. 99 gives
  // 101, over the limit even in an empty file, so it is refused. Later 60 + 42 = 102 exceeds 100,
  // and the first line moves to ".bak".
  EXPECT_EQ(t->write(std::string(99, 'a').c_str()), -7);
  EXPECT_EQ(t->write(std::string(58, 'b').c_str()), 0);  // 60 bytes counted
  EXPECT_EQ(t->write(std::string(40, 'c').c_str()), 0);  // 42 more: rotates
  t->destroy();
  EXPECT_EQ(read_file(path + ".bak"), std::string(58, 'b') + "\n");
  EXPECT_EQ(read_file(path), std::string(40, 'c') + "\n");

  std::string victim = dir.file("victim");
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // link is used.
  std::ofstream(victim) << "keep";
  std::string link = dir.file("link.log");
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  IPmcLogTarget* l = factory.create("link", nullptr);
  as_file(l)->set_output_path(link.c_str());
  // The write must fail rather than follow the link, and the linked file keeps its content.
  EXPECT_EQ(l->write("x"), -10);
  l->destroy();
  EXPECT_EQ(read_file(victim), "keep");
}

TEST(LogSettings, ReadsLogSectionAndRefusesLooseFiles) {
  TempDir dir;
  std::string path = dir.file("pelmgmt.ini");
  std::string logfile = dir.file("out.log");
  // The Mask under [Other] must not be picked up. The one under [Log] has spaces around '=' and is
  // in hex: 0x1F is 31.
  std::ofstream(path) << "[Other]\nMask=1\n[Log]\nMask = 0x1F\nFile=" << logfile
                      << "\nSizeLimit=4096\n";
  // Sets the mode explicitly, so the result does not depend on the umask. Being readable by others
  // is accepted; being writable is not.
  chmod(path.c_str(), 0644);
  CPmcLogSettings s;
  ASSERT_EQ(s.read(path), 0);
  EXPECT_EQ(s.mask, 31);
  EXPECT_EQ(s.file, logfile);
  EXPECT_EQ(s.size_limit, 4096u);

  CPmcLogManager manager;
  ASSERT_EQ(s.apply(&manager), 0);
  manager.get_log_session("socket", nullptr)->write_log(1, "through the settings");
  EXPECT_NE(read_file(logfile).find("socket          , Error, through the settings"), std::string::npos);

  chmod(path.c_str(), 0664);
  CPmcLogSettings loose;
  std::string why;
  EXPECT_EQ(loose.read(path, &why), -2);
  EXPECT_EQ(why, "writable by group or others");
  EXPECT_EQ(loose.mask, 0);
  EXPECT_EQ(CPmcLogSettings().read(dir.file("missing.ini")), -7);

  CPmcLogSettings bad;
  chmod(path.c_str(), 0600);
  // Writing to an existing file keeps the mode set above. Values out of range are dropped one by
  // one: read still returns 0, the mask stays 0 and no size limit is recorded.
  std::ofstream(path) << "[Log]\nMask=99999999999\nSizeLimit=-1\n";
  ASSERT_EQ(bad.read(path), 0);
  EXPECT_EQ(bad.mask, 0);
  EXPECT_FALSE(bad.has_size_limit);
}

TEST(LogSettings, ReadOnceFromTheRootFolder) {
  TempDir dir;
  std::string path = dir.file("pelmgmt.ini");
  std::ofstream(path) << "[Log]\nMask=9\n";
  const char* before = std::getenv("PEL_ROOT");
  // The value is copied because setenv may invalidate the pointer from getenv. Later before is
  // only tested for null, to tell an unset variable from an empty one.
  std::string saved = before ? before : "";
  setenv("PEL_ROOT", dir.path().c_str(), 1);
  struct Case {
    mode_t mode;
    int32_t mask;
    bool error_line;
  };
  // 0602 is writable by others and 0620 by the group. Either bit makes the file be ignored, with
  // the mask left at 0 and an error line on stderr.
  for (const Case& c : std::vector<Case>{{0600, 9, false}, {0602, 0, true}, {0620, 0, true}}) {
    chmod(path.c_str(), c.mode);
    CPmcLogManager manager;
    testing::internal::CaptureStderr();
    CPmcLogSettings::apply_default(&manager);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.root()->get_level_mask(), c.mask) << std::oct << c.mode;
    EXPECT_EQ(err.find("Error, settings file " + path + " ignored") != std::string::npos, c.error_line) << err;
  }
  if (before)
    setenv("PEL_ROOT", saved.c_str(), 1);
  else
    unsetenv("PEL_ROOT");
}
