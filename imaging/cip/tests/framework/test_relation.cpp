// The dependency map and the engine table.
#include <gtest/gtest.h>

#include <string>

#include "framework/manager/cip_relationforst.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Records the order in which objects end.
struct Node : public CIP_Object {
  Node(CIP_Manager* m, std::string* log, char name) : CIP_Object(m), log(log), name(name) {}
  // Runs when the object really ends, which can be later than its owner's destroy(), so the log
  // shows ends and not destroy calls.
  bool terminate() override {
    log->push_back(name);
    return true;
  }
  // Not owned; the string has to outlive the node, so the tests declare it before the manager.
  std::string* log;
  char name;
};

struct DependCase {
  const char* script;  // "AB" = A depends on B; "-A" = A's owner destroys A
  const char* ends;    // the order of terminate calls
};

TEST(Relation, DependencyOrder) {
  const DependCase cases[] = {
      {"AB -B -A", "AB"},     // B outlives its early owner until A ends
      {"AB -A -B", "AB"},     // A first: B ends at its owner's destroy
      {"AB AB -B -A", "AB"},  // two edges: A's end ends B twice
      {"AB AC -B -C -A", "ABC"},
      {"AB BC -C -B -A", "ABC"},
  };
  for (const DependCase& c : cases) {
    uint64_t leaked = 1;
    std::string log;
    {
      TestManager manager(&leaked);
      Node* nodes[3];
      for (int i = 0; i < 3; ++i) nodes[i] = manager.create<Node>(&log, static_cast<char>('A' + i));
      std::string script = c.script;
      std::vector<bool> destroyed(3, false);
      for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == ' ') continue;
        // The letter after the minus is consumed here, and the loop's own ++i moves past it. A
        // dependency takes two letters in the same way.
        if (script[i] == '-') {
          int n = script[++i] - 'A';
          EXPECT_TRUE(nodes[n]->destroy());
          destroyed[n] = true;
        } else {
          EXPECT_TRUE(nodes[script[i] - 'A']->depend(nodes[script[i + 1] - 'A']));
          ++i;
        }
      }
      // Nodes that the script never destroys are ended here, in letter order.
      for (int i = 0; i < 3; ++i)
        if (!destroyed[i]) nodes[i]->destroy();
      EXPECT_NO_STATUS(manager);
    }
    // Nodes outside the script end last, so the rest of ABC is appended: "AB" becomes "AB" + "C".
    EXPECT_EQ(log, std::string(c.ends) + std::string("ABC").substr(std::string(c.ends).size())) << c.script;
    EXPECT_EQ(leaked, 0u) << c.script;
  }
}

TEST(Relation, BadArguments) {
  TestManager manager;
  std::string log;
  Node* a = manager.create<Node>(&log, 'A');
  // An object that depended on itself would wait for its own end.
  EXPECT_FALSE(a->depend(a));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_DependMap::depend()");
  manager.clear();
  EXPECT_FALSE(manager.end(nullptr));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_DependMap::end()");
  // The refused dependency left nothing behind, so one destroy() ends the node, exactly once.
  a->destroy();
  EXPECT_EQ(log, "A");
}

TEST(Relation, EngineTable) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 4, 4);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  ASSERT_NE(gen, nullptr);
  CIP_DstBuffer* dst = static_cast<CIP_BufferOutputEngine*>(gen)->output_buffer();
  EXPECT_EQ(manager.engine(dst), gen);
  EXPECT_EQ(manager.engine(nullptr), nullptr);
  // A buffer has one writer.
  CIP_Engine* other = TestGenerate(&manager).engine(&header);
  // The table keeps gen as the writer and answers null. This is not an error of the job, as
  // terminate() still succeeds.
  EXPECT_EQ(manager.regist(other, dst), nullptr);
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  // By now dst serves only as a lookup key and must not be dereferenced; its entry has to be gone.
  EXPECT_EQ(manager.engine(dst), nullptr);
}

TEST(Relation, TerminateEndsSinksLastRegisteredFirst) {
  std::string order;
  struct Sink : public CIP_NoOutputEngine {
    Sink(CIP_Manager* m, std::string* order, char name) : CIP_NoOutputEngine(m), order(order), name(name) {}
    bool execute() override { return false; }
    bool terminate() override {
      order->push_back(name);
      return true;
    }
    std::string* order;
    char name;
  };
  TestManager manager;
  for (char name : {'1', '2', '3'}) {
    Sink* s = manager.create<Sink>(&order, name);
    // create() does not initiate the engine, so the test sets the flag by hand.
    s->set_initiated(true);
    // A sink has no output buffer, so it is registered with null, and several such entries must be
    // able to stand side by side.
    ASSERT_EQ(manager.regist(s, nullptr), s);
  }
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(order, "321");
}

TEST(Relation, EngineNeverInitiatedDoesNotTouchTheTable) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 4, 4);
  // This engine was neither initiated nor registered, so ending it must not report a missing table
  // entry.
  auto* gen = manager.create<GeneratorEngine>();
  EXPECT_TRUE(gen->destroy());
  EXPECT_NO_STATUS(manager);
}

}  // namespace
