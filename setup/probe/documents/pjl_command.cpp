#include "documents/pjl_command.h"

#include "config/text_util.h"

namespace probe {

const std::u16string& CPJLCommand::Marker() {
  static const std::u16string marker = u"\x1b%-12345X";
  return marker;
}

std::u16string CPJLCommand::MakeCommand() {
  m_request = Marker();
  m_request += m_command;
  if (m_request.back() != u'\n') m_request += u'\n';
  m_request += Marker();
  return m_request;
}

std::u16string CPJLCommand::GetResponseBody() {
  std::u16string body = m_response;
  const size_t echoEnd = body.find(u'\n');
  if (echoEnd != std::u16string::npos) body.erase(0, echoEnd + 1);
  if (!body.empty() && body.back() == u'\f') body.pop_back();
  m_body = body;
  return m_body;
}

BOOL CPJLCommand::NextLineOf(const std::u16string& text, int32_t* position, std::u16string* line) {
  if (*position < 0 || static_cast<size_t>(*position) > text.size()) return FALSE;
  const size_t start = static_cast<size_t>(*position);
  const size_t feed = text.find(u'\n', start);
  // A line feed right at the position is an empty line: the reply ends there.
  if (feed == std::u16string::npos || feed <= start) return FALSE;
  size_t end = feed;
  if (text[end - 1] == u'\r') --end;
  *line = text.substr(start, end - start);
  *position = static_cast<int32_t>(feed + 1);
  return TRUE;
}

BOOL CPJLCommand::GetNextLine(std::u16string* line) {
  if (line == nullptr) return FALSE;
  GetResponseBody();
  return NextLineOf(m_body, &m_linePos, line);
}

BOOL CPJLCommand::GetNextPage(std::u16string* section) {
  if (section == nullptr) return FALSE;
  if (m_pagePos < 0 || static_cast<size_t>(m_pagePos) > m_response.size()) return FALSE;
  const size_t start = static_cast<size_t>(m_pagePos);
  const size_t feed = m_response.find(u'\f', start);
  if (feed == std::u16string::npos || feed <= start) return FALSE;
  *section = m_response.substr(start, feed - start);
  m_pagePos = static_cast<int32_t>(feed + 1);
  return TRUE;
}

BOOL CPJLCommand::GetNextPageLine(const std::u16string& section, std::u16string* line) {
  if (line == nullptr) return FALSE;
  return NextLineOf(section, &m_pageLinePos, line);
}

BOOL CPJLCommand::ParseInfoSections(std::vector<PJLReplySection>* sections) {
  if (sections == nullptr) return FALSE;
  BOOL result = TRUE;
  for (PJLReplySection& expected : *sections) {
    m_pagePos = 0;
    std::u16string section;
    if (!GetNextPage(&section)) return FALSE;
    for (;;) {
      m_pageLinePos = 0;
      std::u16string first;
      if (!GetNextPageLine(section, &first)) return FALSE;
      if (expected.Command.compare(0, first.size(), first) == 0) {
        expected.Lines.clear();
        std::u16string line;
        while (GetNextPageLine(section, &line) && !EqualsNoCase(line, u"?")) expected.Lines.push_back(line);
        break;
      }
      if (!GetNextPage(&section)) {
        result = FALSE;
        break;
      }
    }
  }
  return result;
}

BOOL CPJLCommand::IsAnsweringReply() {
  const bool echo = m_command.compare(0, 9, u"@PJL ECHO") == 0;
  // The printer echoes the command as the first line of its reply.
  if (!echo && m_response.compare(0, m_command.size(), m_command) != 0) return FALSE;
  GetResponseBody();
  return TRUE;
}

BOOL CPJLCommand::SplitReplies(PjlCommandBatch* batch) {
  if (batch == nullptr) return FALSE;
  for (PjlBatchEntry& entry : *batch) {
    m_pagePos = 0;
    bool found = false;
    std::u16string frame;
    while (!found && GetNextPage(&frame)) {
      m_pageLinePos = 0;
      std::u16string first;
      // A frame without an echo line names no command.
      if (!GetNextPageLine(frame, &first) || first.empty()) continue;
      if (entry.command.compare(0, first.size(), first) != 0) continue;
      found = true;
      entry.replies.clear();
      std::u16string line;
      while (GetNextPageLine(frame, &line) && !EqualsNoCase(line, u"?")) entry.replies.push_back(line);
    }
    if (!found) return FALSE;
  }
  return TRUE;
}

}  // namespace probe
