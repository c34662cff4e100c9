// One PJL exchange as the connections see it: the command framed between
// Universal Exit Language sequences, and the printer's reply cut into lines
// and form-feed separated sections for the code that reads it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/records.h"
#include "platform/wintypes.h"

namespace probe {

// A section a caller expects in a reply: the text its first line must begin
// and, once found, the lines of its body.
struct PJLReplySection {
  std::u16string Command;
  std::vector<std::u16string> Lines;
};

class CPJLCommand {
 public:
  CPJLCommand() = default;

  void SetCommand(const std::u16string& command) { m_command = command; }
  const std::u16string& Command() const { return m_command; }
  // Marker, the command, a line feed unless it ends in one, marker.
  std::u16string MakeCommand();
  const std::u16string& Request() const { return m_request; }

  // Replaces what was received so far; positions are kept.
  void SetResponse(const std::u16string& reply) { m_response = reply; }
  const std::u16string& Response() const { return m_response; }
  // The reply without the printer's echo line and its final form feed.
  std::u16string GetResponseBody();

  // The owner rewinds before reading a new reply line by line.
  void SetLinePosition(int32_t position) { m_linePos = position; }
  int32_t LinePosition() const { return m_linePos; }

  // FALSE at the end, at an empty line and at a last line without a line feed.
  BOOL GetNextLine(std::u16string* line);
  // The next form-feed terminated section of the raw reply.
  BOOL GetNextPage(std::u16string* section);
  BOOL GetNextPageLine(const std::u16string& section, std::u16string* line);
  // TRUE when every expected section is in the reply; each is searched from
  // the reply's start, and a missing one leaves its lines as they were.
  BOOL ParseInfoSections(std::vector<PJLReplySection>* sections);
  // Gives each queued command the lines of the first reply frame whose
  // first line begins its text (up to a "?" line); FALSE as soon as one
  // command has no frame yet.
  BOOL SplitReplies(PjlCommandBatch* batch);

  // TRUE when the reply answers the command: it begins with the command
  // (any reply answers "@PJL ECHO"); the body is then made.
  BOOL IsAnsweringReply();

  // The Universal Exit Language sequence: ESC "%-12345X".
  static const std::u16string& Marker();

 private:
  // The text from `*position` to the next line feed (a trailing carriage
  // return dropped); FALSE when there is none after the position.
  static BOOL NextLineOf(const std::u16string& text, int32_t* position, std::u16string* line);

  std::u16string m_command;
  std::u16string m_request;
  std::u16string m_response;
  std::u16string m_body;
  int32_t m_linePos = 0;
  int32_t m_pagePos = 0;
  int32_t m_pageLinePos = 0;
};

}  // namespace probe
