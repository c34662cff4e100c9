// PJL framing and the reading of replies: lines, sections, echo removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/pjl_command.h"

namespace {

using probe::CPJLCommand;
using probe::PJLReplySection;
using Lines = std::vector<std::u16string>;

// Gives CPJLCommand commands and ready-made replies and compares what it frames and what it reads
// out of them. For a request, SetCommand comes before MakeCommand. For replies, SetResponse hands
// over the whole text received so far, not just the new part, and GetNextLine steps through it
// from a position the object keeps. ParseInfoSections and SplitReplies instead go over the
// complete reply at each call, cut it at form feeds and fill the entries whose echo line they
// find.
const std::u16string kUel = u"\x1b%-12345X";

// A line feed is added only when the command does not already end in one, and just at its end: the
// CR LF between two commands stays as it is. Even an empty command gets its line feed between the
// two exit sequences.
TEST(PJLCommand, FramesTheCommandBetweenExitSequences) {
  struct Case {
    const char* name;
    std::u16string command;
    std::u16string request;
  } cases[] = {
      {"line feed added", u"@PJL ECHO", kUel + u"@PJL ECHO\n" + kUel},
      {"CR LF kept as it is", u"@PJL INFO IWASETUP\r\n", kUel + u"@PJL INFO IWASETUP\r\n" + kUel},
      {"two lines", u"@PJL INFO ID\r\n@PJL INFO CONFIG", kUel + u"@PJL INFO ID\r\n@PJL INFO CONFIG\n" + kUel},
      {"empty command", u"", kUel + u"\n" + kUel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPJLCommand pjl;
    pjl.SetCommand(c.command);
    EXPECT_EQ(pjl.MakeCommand(), c.request);
    EXPECT_EQ(pjl.Request(), c.request);
    // The sequence is spelled out again so that this check does not rest on kUel. It has 9
    // characters: the escape character and the eight of %-12345X.
    EXPECT_EQ(c.request.substr(0, 9), u"\x1b%-12345X");
  }
}

// The body loses its first line, the echo, and the last form feed. A line counts only once its
// line feed is there, so the B of "A\r\nB" is in the body but is not returned. A bare empty line
// stops the reading, while one holding a carriage return is returned as an empty line and the
// reading goes on.
TEST(PJLCommand, ReplyLinesWithoutEchoOrFormFeed) {
  struct Case {
    const char* name;
    std::u16string reply;
    std::u16string body;
    Lines lines;
  } cases[] = {
      {"echo and form feed removed", u"@PJL INFO IWASETUP\r\nSETUP=ENABLE\r\n\f", u"SETUP=ENABLE\r\n",
       {u"SETUP=ENABLE"}},
      {"an empty line ends the reply", u"@PJL X\nA\n\nB\n\f", u"A\n\nB\n", {u"A"}},
      {"a lone carriage return is a line", u"@PJL X\r\nA\r\n\r\nB\r\n\f", u"A\r\n\r\nB\r\n", {u"A", u"", u"B"}},
      {"no line feed at all", u"READY\f", u"READY", {}},
      {"last line without line feed", u"@PJL X\r\nA\r\nB", u"A\r\nB", {u"A"}},
      {"bare line feeds, no form feed yet", u"@PJL X\nA=1\nB=2\n", u"A=1\nB=2\n", {u"A=1", u"B=2"}},
      {"only the last form feed goes", u"@PJL X\r\nA\f\r\n\f", u"A\f\r\n", {u"A\f"}},
      {"empty reply", u"", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPJLCommand pjl;
    pjl.SetResponse(c.reply);
    EXPECT_EQ(pjl.GetResponseBody(), c.body);
    Lines lines;
    std::u16string line;
    while (pjl.GetNextLine(&line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    // All lines have been read by now, so the null pointer is tried only at the end of a reply.
    EXPECT_FALSE(pjl.GetNextLine(nullptr));
  }
}

TEST(PJLCommand, LinesGoOnAsMoreOfTheReplyArrives) {
  CPJLCommand pjl;
  std::u16string line;
  // The line breaks off before its line feed, so nothing is returned and the position stays; the
  // longer reply set next then yields the line whole.
  pjl.SetResponse(u"@PJL INFO ID\r\n\"MODEL");
  EXPECT_FALSE(pjl.GetNextLine(&line));
  pjl.SetResponse(u"@PJL INFO ID\r\n\"MODEL X\"\r\nNEXT");
  ASSERT_TRUE(pjl.GetNextLine(&line));
  EXPECT_EQ(line, u"\"MODEL X\"");
  EXPECT_FALSE(pjl.GetNextLine(&line));
  pjl.SetResponse(u"@PJL INFO ID\r\n\"MODEL X\"\r\nNEXT\r\n\f");
  ASSERT_TRUE(pjl.GetNextLine(&line));
  EXPECT_EQ(line, u"NEXT");
  // A reused connection rewinds before the next reply.
  pjl.SetResponse(u"@PJL INFO Y\r\nFIRST\r\n\f");
  // The two lines read so far take up 17 characters and the new body has only 7, so the kept
  // position finds nothing until it is set back to 0.
  EXPECT_FALSE(pjl.GetNextLine(&line));
  pjl.SetLinePosition(0);
  ASSERT_TRUE(pjl.GetNextLine(&line));
  EXPECT_EQ(line, u"FIRST");
}

TEST(PJLCommand, ExpectedSectionsFoundAnywhereInTheReply) {
  // A marker for sections that were not found. It tells them from a section found without lines,
  // whose list is emptied.
  const Lines untouched = {u"old"};
  struct Case {
    const char* name;
    std::u16string reply;
    std::vector<std::u16string> commands;
    // TRUE needs every expected section. A section that was found is filled even when another one
    // is missing and the result is FALSE.
    BOOL result;
    std::vector<Lines> lines;
  } cases[] = {
      {"only the echo line", u"@PJL INFO ID\r\n\f", {u"@PJL INFO ID"}, TRUE, {{}}},
      {"a \"?\" line ends the section", u"@PJL INFO STATUS\r\nA=1\r\n?\r\nB=2\r\n\f", {u"@PJL INFO STATUS"}, TRUE,
       {{u"A=1"}}},
      {"no form feed yet", u"@PJL INFO ID\r\n\"M\"\r\n", {u"@PJL INFO ID"}, FALSE, {untouched}},
      {"sections in another order", u"@PJL INFO B\r\nb1\r\nb2\r\n\f@PJL INFO A\r\na\r\n\f",
       {u"@PJL INFO A", u"@PJL INFO B"}, TRUE, {{u"a"}, {u"b1", u"b2"}}},
      {"one section missing", u"@PJL INFO A\r\na\r\n\f", {u"@PJL INFO A", u"@PJL INFO C"}, FALSE,
       {{u"a"}, untouched}},
      {"a twice-sent section is read at its first", u"@PJL INFO A\r\n1\r\n\f@PJL INFO A\r\n2\r\n\f",
       {u"@PJL INFO A"}, TRUE, {{u"1"}}},
      {"text after the last form feed is no section", u"@PJL INFO A\r\na\r\n\f@PJL INFO B\r\nb\r\n",
       {u"@PJL INFO B"}, FALSE, {untouched}},
      {"two form feeds end the walk", u"@PJL INFO A\r\n\f\f@PJL INFO B\r\nb\r\n\f", {u"@PJL INFO B"}, FALSE,
       {untouched}},
      {"an empty first line matches", u"\r\nx\r\n\f", {u"@PJL INFO ANY"}, TRUE, {{u"x"}}},
      {"the echo must begin the command", u"@PJL INFO IDX\r\nv\r\n\f", {u"@PJL INFO ID"}, FALSE, {untouched}},
  };
  // The echo line in the reply has to be the beginning of the expected command. "@PJL INFO IDX" is
  // longer than the command and fails, while an empty line begins any command and matches. Text
  // counts as a section only when a form feed closes it, and two form feeds in a row end the
  // search before a later section is seen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PJLReplySection> sections;
    for (const std::u16string& command : c.commands) sections.push_back({command, untouched});
    CPJLCommand pjl;
    pjl.SetResponse(c.reply);
    EXPECT_EQ(pjl.ParseInfoSections(&sections), c.result);
    for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].Lines, c.lines[i]) << i;
    // The sections are read again on each call: the same result.
    EXPECT_EQ(pjl.ParseInfoSections(&sections), c.result);
  }
}

}  // namespace

namespace {

// Replies are assigned by their echo, so their order does not matter. A "?" line ends a reply here
// too, which drops the 3. Unlike in ParseInfoSections, an empty first line matches no command.
TEST(PJLCommand, BatchRepliesGoToTheirCommands) {
  using probe::PjlCommandBatch;
  struct Case {
    const char* name;
    std::u16string reply;
    BOOL result;
    std::vector<Lines> replies;
  } cases[] = {
      {"in order", u"@PJL DINQUIRE A\r\n1\r\n\f@PJL DINQUIRE B\r\n2\r\n?\r\n3\r\n\f", TRUE, {{u"1"}, {u"2"}}},
      {"the other way round", u"@PJL DINQUIRE B\r\n2\r\n\f@PJL DINQUIRE A\r\n1\r\n\f", TRUE, {{u"1"}, {u"2"}}},
      {"the second not yet whole", u"@PJL DINQUIRE A\r\n1\r\n\f@PJL DINQUIRE B\r\n2\r\n", FALSE, {{u"1"}, {u"old"}}},
      {"a frame without an echo names nothing", u"\r\n9\r\n\f@PJL DINQUIRE A\r\n1\r\n\f", FALSE, {{u"1"}, {u"old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The commands carry their CR LF, as when sent, and still match the echo. The old entry stays
    // where no complete reply came, and the result is then FALSE.
    PjlCommandBatch batch = {{u"@PJL DINQUIRE A\r\n", {u"old"}}, {u"@PJL DINQUIRE B\r\n", {u"old"}}};
    CPJLCommand pjl;
    pjl.SetResponse(c.reply);
    EXPECT_EQ(pjl.SplitReplies(&batch), c.result);
    EXPECT_EQ(batch[0].replies, c.replies[0]);
    EXPECT_EQ(batch[1].replies, c.replies[1]);
  }
}

}  // namespace
