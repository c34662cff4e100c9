#include "documents/pjl_secrets.h"

#include "config/text_util.h"

namespace probe {

std::u16string RedactPjlSecrets(const std::u16string& command) {
  static const std::u16string keys[] = {u"PASSPHRASE=", u"WEPKEY="};
  std::u16string out;
  size_t i = 0;
  while (i < command.size()) {
    const std::u16string* key = nullptr;
    for (const std::u16string& k : keys)
      if (command.size() - i >= k.size() && EqualsNoCase(command.substr(i, k.size()), k)) key = &k;
    if (key == nullptr) {
      out += command[i++];
      continue;
    }
    out.append(command, i, key->size());
    i += key->size();
    if (i < command.size() && command[i] == u'"') {
      // A quoted value may hold blanks and quotes of its own: it runs to the
      // last quote of its line (to the line end when there is none).
      size_t lineEnd = i + 1;
      while (lineEnd < command.size() && command[lineEnd] != u'\r' && command[lineEnd] != u'\n') ++lineEnd;
      const size_t last = command.find_last_of(u'"', lineEnd - 1);
      i = last > i ? last + 1 : lineEnd;
      out += u"\"\"";
    } else {
      while (i < command.size() && command[i] != u' ' && command[i] != u'\t' && command[i] != u'\r' &&
             command[i] != u'\n')
        ++i;
    }
  }
  return out;
}

}  // namespace probe
