// A printer's reply as any UTF-16 text, walked line by line, section by
// section, against expected sections and as the replies of a batch named by
// its own first lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/pjl_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string reply;
  for (size_t i = 0; i + 1 < size; i += 2) reply += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  probe::CPJLCommand pjl;
  pjl.SetCommand(reply.substr(0, reply.find(u'\n')));
  pjl.MakeCommand();
  std::vector<probe::PJLReplySection> sections(3);
  // Half the reply first, as a connection hands over what has come so far.
  for (const std::u16string& part : {reply.substr(0, reply.size() / 2), reply}) {
    pjl.SetResponse(part);
    std::u16string line, section;
    while (pjl.GetNextLine(&line)) {
    }
    size_t named = 1;
    while (pjl.GetNextPage(&section)) {
      std::u16string first;
      if (pjl.GetNextPageLine(section, &first) && named < sections.size()) sections[named++].Command = first;
      while (pjl.GetNextPageLine(section, &line)) {
      }
    }
    pjl.ParseInfoSections(&sections);
    probe::PjlCommandBatch batch;
    for (const probe::PJLReplySection& s : sections) batch.push_back({s.Command + u"\r\n", {}});
    pjl.SplitReplies(&batch);
  }
  return 0;
}
