/*
 * Reads and rewrites INI-style files line by line, so that lines nobody changes keep their exact
 * bytes. The public functions turn their arguments into UTF-16 strings. Reads then go through
 * query() and load(); writes go through write_entry(), which describes the change as a function
 * that update() applies under a file lock before replacing the file by rename. While a thread has
 * a PelProfileBatch open, load() and update() for that path work on a text in memory instead, and
 * Commit() writes it out once.
 */
#include "platform/winprofile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "casefold.h"
#include "kernel_internal.h"
#include "platform/codepage.h"
#include "platform/inf_lexer.h"
#include "platform/parse_cache.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winerror.h"

namespace {

// The file as the shared lexer gives it; a line whose raw bytes are empty
// was changed or added and is written from its text.
using Encoding = pel::setup::TextEncoding;
using Line = pel::setup::LexLine;
using Profile = pel::setup::LexedText;
using pel::setup::LineKind;

// The file a thread's PelProfileBatch holds, and its text as written so far.
struct Batch {
  std::string path;
  std::shared_ptr<Profile> text;  // null while the file does not exist
  bool changed = false;
};
// One batch per thread; the other threads keep reading and writing the file itself.
thread_local Batch* t_batch = nullptr;
// Paths are compared as text, so they must have gone through resolve_path() alike. Another
// spelling of the same file is not recognised and bypasses the batch.
Batch* batch_of(const std::string& path) { return t_batch && t_batch->path == path ? t_batch : nullptr; }

// Other is a line with text but no '='.
enum class Kind { Blank, Section, Comment, Entry, Other };

struct Parsed {
  Kind kind;
  std::u16string name;   // section or key, trimmed
  std::u16string value;  // trimmed, quotes removed
};

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::u16string trim(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// Classifies one line: the text Name = "a b" gives an Entry with name Name and value a b. A
// semicolon starts a comment only as the first character; after a value it belongs to the value.
Parsed parse_line(const std::u16string& raw) {
  std::u16string t = trim(raw);
  if (t.empty()) return {Kind::Blank, {}, {}};
  if (t[0] == u'[') {
    size_t close = t.find(u']');
    // A header without its closing bracket runs to the end of the line, so "[Main" names Main.
    // Text after the bracket is ignored.
    return {Kind::Section, trim(std::u16string_view(t).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1)), {}};
  }
  if (t[0] == u';') return {Kind::Comment, {}, {}};
  size_t eq = t.find(u'=');
  if (eq == std::u16string::npos) return {Kind::Other, t, {}};
  std::u16string value = trim(std::u16string_view(t).substr(eq + 1));
  // Takes off one pair of equal quotes. The length test keeps a lone quote from counting as both
  // ends, and as trimming came first, blanks inside the quotes survive.
  if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return {Kind::Entry, trim(std::u16string_view(t).substr(0, eq)), value};
}

// ---- files ------------------------------------------------------------------

std::string resolve_path(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  // A bare name such as "app.ini" lies in the root folder. One with a slash is kept, so a relative
  // one depends on the current folder.
  if (path.find('/') == std::string::npos) path = pel::root_folder() + "/" + path;
  return path;
}

bool path_from_wide(LPCWSTR file, std::string& path) {
  if (!file || !file[0] || !pel::utf16_to_utf8(std::u16string_view(file, pel::wide_length(file)), path))
    return false;
  path = resolve_path(path);
  return true;
}

// text in the profile's encoding; false when a character has no form there.
bool encode_text(Encoding encoding, std::u16string_view text, std::string& out) {
  out.clear();
  switch (encoding) {
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
      // Surrogates need no special care: each half is written as its own unit. U+0041 becomes 41
      // 00 in little-endian order and 00 41 in big-endian.
      for (char16_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += encoding == Encoding::Utf16Le ? lo : hi;
        out += encoding == Encoding::Utf16Le ? hi : lo;
      }
      return true;
    case Encoding::Utf8:
      return pel::utf16_to_utf8(text, out);
    case Encoding::Ansi: {
      bool lossy = false;
      // A substituted character would quietly alter the stored text, so a lossy conversion counts
      // as a failure.
      return pel::wide_to_multibyte(CP_ACP, text, out, &lossy) && !lossy;
    }
  }
  return false;
}

// Lexes by the same rule as load(), so that an update finds the same lines a read does.
void decode(const std::string& bytes, Profile& p) { pel::setup::lex_text(bytes, pel::setup::TextRule::Profile, p); }

// False when a changed line cannot be written in the file's encoding.
bool encode(const Profile& p, std::string& out) {
  out.clear();
  if (p.bom) {
    switch (p.encoding) {
      case Encoding::Utf16Le: out = "\xFF\xFE"; break;
      case Encoding::Utf16Be: out = "\xFE\xFF"; break;
      case Encoding::Utf8: out = "\xEF\xBB\xBF"; break;
      case Encoding::Ansi: break;
    }
  }
  std::string line;
  for (const Line& l : p.lines) {
    // Unchanged lines are copied as bytes, not encoded again, so even bytes that would not survive
    // a conversion stay as they were.
    if (!l.raw.empty()) {
      out += l.raw;
      continue;
    }
    if (!encode_text(p.encoding, l.text + l.end, line)) return false;
    out += line;
  }
  out += p.tail;
  return true;
}

// raw stays empty, which makes encode() write the line from its text. The line must be classified
// because find_section() and section_end() go by its kind.
Line new_line(std::u16string text, std::u16string end) {
  Line l;
  l.text = std::move(text);
  l.end = std::move(end);
  pel::setup::classify_line(l);
  return l;
}

// Gives a kept line the file's newline without decoding it again.
bool end_line(const Profile& p, Line& l) {
  l.end = p.newline;
  // A line with raw bytes needs the newline in those too, as encode() does not look at end for it.
  if (l.raw.empty()) return true;
  std::string bytes;
  if (!encode_text(p.encoding, p.newline, bytes)) return false;
  l.raw += bytes;
  return true;
}

bool read_all(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// Null (with the last error set) when the file cannot be read. Parsed files
// come from the process's one parse cache, shared with the INF reader.
std::shared_ptr<const Profile> load(const std::string& path) {
  // A batch comes first, so a thread reads back what it has written but not yet committed. A null
  // text is a file that does not exist yet.
  if (Batch* b = batch_of(path)) {
    if (!b->text) SetLastError(ERROR_FILE_NOT_FOUND);
    return b->text;
  }
  pel::setup::CacheOpen state;
  auto made = pel::setup::cached_parse(
      path, pel::setup::CacheView::ProfileText, UINT64_MAX,
      [](std::string_view bytes) -> std::shared_ptr<const void> {
        auto p = std::make_shared<Profile>();
        pel::setup::lex_text(bytes, pel::setup::TextRule::Profile, *p);
        return p;
      },
      &state);
  if (!made) {
    if (state.not_regular) SetLastError(ERROR_ACCESS_DENIED);
    else if (state.error == EACCES) SetLastError(ERROR_ACCESS_DENIED);
    else if (state.error == ENOENT || state.error == ENOTDIR || state.error == ELOOP) SetLastError(ERROR_FILE_NOT_FOUND);
    else if (state.error) SetLastError(state.error == EIO ? ERROR_CANTREAD : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // The cache stores its views without a type. The cast holds because the ProfileText view is
  // built as a Profile above. The result is shared and const: whoever wants to change it must copy
  // it first.
  return std::static_pointer_cast<const Profile>(made);
}

// For failures to open or create: with O_CREAT, ENOENT means a missing folder rather than a
// missing file, hence the path error.
DWORD errno_error(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_CANTWRITE;
  }
}

// write may take only part of the data, so the loop goes on from where the last call stopped.
bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Read-change-write under an exclusive lock on the file; the new text
// replaces it by rename. `change` answers whether anything changed.
BOOL update(std::string path, bool createIfMissing, const std::function<bool(Profile&)>& change) {
  // Inside a batch nothing touches the disk; the change is made in memory and noted for Commit().
  if (Batch* b = batch_of(path)) {
    if (!b->text && !createIfMissing) return TRUE;  // nothing to delete
    if (!b->text) b->text = std::make_shared<Profile>();
    if (change(*b->text)) b->changed = true;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  // A link is written through: the file it names is replaced, the link
  // stays. Only our own links are followed: one that another user put in a
  // shared folder must not make us write where it points.
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // From here on path is the real file, so the temporary file and the rename land in its folder.
  // If the file does not exist, the path stays and the open below creates it.
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    free(real);
  } else if (!createIfMissing) {
    return TRUE;  // nothing to delete
  }
  int fd = -1;
  for (;;) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      SetLastError(errno_error(errno));
      return FALSE;
    }
    struct stat own;
    // Refuses folders, pipes and devices, which could be neither read to an end nor replaced.
    if (fstat(fd, &own) != 0 || !S_ISREG(own.st_mode)) {
      close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (flock(fd, LOCK_EX) != 0) {
      close(fd);
      SetLastError(ERROR_CANTWRITE);
      return FALSE;
    }
    struct stat a, b;
    // Another writer may have renamed a new file into place while this one waited for the lock.
    // The descriptor then belongs to the old file, whose lock guards nothing any more; device and
    // inode tell, and the loop starts over with the new file.
    if (fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) break;
    close(fd);
  }
  struct stat st;
  std::string bytes;
  // Read afresh from the locked descriptor, not through load(), so the change builds on what the
  // last writer left.
  if (fstat(fd, &st) != 0 || !read_all(fd, bytes)) {
    close(fd);
    SetLastError(ERROR_CANTREAD);
    return FALSE;
  }
  Profile p;
  decode(bytes, p);
  // Nothing changed, as when a key to be deleted is not there: the file is left untouched and the
  // call succeeds.
  if (!change(p)) {
    close(fd);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  // In the same folder because rename cannot cross file systems. Within one it swaps the file in a
  // single step, so readers see the old text or the new, never half of it.
  std::string temp = path + ".new-XXXXXX";
  int out = mkstemp(temp.data());
  if (out < 0) {
    close(fd);
    SetLastError(errno_error(errno));
    return FALSE;
  }
  // mkstemp makes the file readable by its owner alone, so the old file's mode is copied over.
  bool ok = fchmod(out, st.st_mode & 07777) == 0;
  // Normally only a privileged process can give a file away, so a failure here is accepted and the
  // new file keeps this process's owner.
  if (ok && st.st_uid != geteuid()) (void)!fchown(out, st.st_uid, st.st_gid);
  std::string text;
  // Encoding comes before any writing, so a character the file's encoding lacks leaves the old
  // file as it was.
  if (ok && !encode(p, text)) {
    close(out);
    unlink(temp.c_str());
    close(fd);
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  // The data should reach the disk before the rename does, or a crash could leave an empty file
  // under the name. When leave_sync_to_batch() answers true, no fsync is made here.
  ok = ok && write_all(out, text) && (pel::kernel::leave_sync_to_batch(out, path) || fsync(out) == 0);
  close(out);
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    close(fd);
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  // Closing gives up the lock, and only after the rename: a writer that was waiting then sees that
  // its inode is no longer the one at the path and tries again.
  close(fd);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// ---- queries ------------------------------------------------------------------

// Index of the first line of the section's header, or -1.
long find_section(const Profile& p, std::u16string_view section) {
  // The first matching header wins, so later sections of the same name are not reached by lookups
  // or writes.
  const std::u16string wanted = trim(section);
  for (size_t i = 0; i < p.lines.size(); ++i) {
    const Line& l = p.lines[i];
    if (l.kind == LineKind::Section && pel::detail::same_name(trim(l.section), wanted)) return static_cast<long>(i);
  }
  return -1;
}

// One past the section's last line (the next header or the end).
size_t section_end(const Profile& p, size_t header) {
  size_t i = header + 1;
  while (i < p.lines.size() && p.lines[i].kind != LineKind::Section) ++i;
  return i;
}

long find_key(const Profile& p, long header, std::u16string_view key) {
  // Takes find_section()'s -1 as it comes, so callers can nest the two calls.
  if (header < 0) return -1;
  const std::u16string k = trim(key);
  size_t end = section_end(p, static_cast<size_t>(header));
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    Parsed l = parse_line(p.lines[i].text);
    if (l.kind == Kind::Entry && pel::detail::same_name(l.name, k)) return static_cast<long>(i);
  }
  return -1;
}

std::vector<std::u16string> section_names(const Profile& p) {
  std::vector<std::u16string> out;
  for (const Line& line : p.lines) {
    Parsed l = parse_line(line.text);
    if (l.kind != Kind::Section) continue;
    bool seen = false;
    // Names that same_name() matches are listed once, in the spelling and place of the first.
    for (const auto& o : out) seen |= pel::detail::same_name(o, l.name);
    if (!seen) out.push_back(l.name);
  }
  return out;
}

std::vector<std::u16string> key_names(const Profile& p, std::u16string_view section) {
  std::vector<std::u16string> out;
  long h = find_section(p, section);
  if (h < 0) return out;
  size_t end = section_end(p, static_cast<size_t>(h));
  for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
    Parsed l = parse_line(p.lines[i].text);
    if (l.kind != Kind::Entry) continue;
    bool seen = false;
    for (const auto& o : out) seen |= pel::detail::same_name(o, l.name);
    if (!seen) out.push_back(l.name);
  }
  return out;
}

// The section's entries as "key=value" (trimmed; a line without '=' as it
// stands), comments and blank lines left out, in file order.
std::vector<std::u16string> section_lines(const Profile& p, std::u16string_view section) {
  std::vector<std::u16string> out;
  long h = find_section(p, section);
  if (h < 0) return out;
  size_t end = section_end(p, static_cast<size_t>(h));
  for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
    Parsed l = parse_line(p.lines[i].text);
    if (l.kind == Kind::Entry) {
      // Starts from the line again because parse_line() has removed the quotes, which belong in
      // this list: a = "x" gives a="x".
      std::u16string t = trim(p.lines[i].text);
      size_t eq = t.find(u'=');
      out.push_back(l.name + u"=" + trim(std::u16string_view(t).substr(eq + 1)));
    } else if (l.kind == Kind::Other) {
      out.push_back(l.name);
    }
  }
  return out;
}

// What a read answers: a list of names, or one value (found or not).
struct Answer {
  bool isList = false;
  std::vector<std::u16string> names;
  std::optional<std::u16string> value;
};

Answer query(const std::string& path, const std::u16string* section, const std::u16string* key) {
  Answer a;
  auto loaded = load(path);
  const bool present = loaded != nullptr;
  // A null section asks for the section names, whatever the key; a null key asks for the keys of
  // the section.
  if (!section || !key) {
    a.isList = true;
    // A missing file gives an empty list, with the error set by load() left standing.
    if (present) a.names = section ? key_names(*loaded, *section) : section_names(*loaded);
    if (present) SetLastError(ERROR_SUCCESS);
    return a;
  }
  if (!present) return a;
  const Profile& p = *loaded;
  long k = find_key(p, find_section(p, *section), *key);
  if (k >= 0) {
    // A key with nothing after '=' is found and has an empty value, so the caller does not fall
    // back to its default.
    a.value = parse_line(p.lines[static_cast<size_t>(k)].text).value;
    SetLastError(ERROR_SUCCESS);
  } else {
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  return a;
}

template <typename Char>
DWORD fill_value(const std::basic_string<Char>& v, Char* out, DWORD size) {
  // size must be at least 1, or the subtraction would wrap round; the callers check it. "hello"
  // with size 4 gives "hel" and a terminator, and 3 is returned.
  size_t n = std::min<size_t>(v.size(), size - 1);
  std::memcpy(out, v.data(), n * sizeof(Char));
  out[n] = 0;
  return static_cast<DWORD>(n);
}

// Names each with a terminator, then one more; cut to fit, still ending in two.
template <typename Char>
DWORD fill_list(const std::vector<std::basic_string<Char>>& names, Char* out, DWORD size) {
  std::basic_string<Char> all;
  for (const auto& n : names) {
    all += n;
    all += Char(0);
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  // Names a and bc make 5 characters with their terminators and need size 6, returning 5. With
  // size 5 the first 3 are copied, two terminators follow and 3 is returned.
  if (all.size() + 1 <= size) {
    std::memcpy(out, all.data(), all.size() * sizeof(Char));
    out[all.size()] = 0;
    return static_cast<DWORD>(all.size());
  }
  std::memcpy(out, all.data(), (size - 2) * sizeof(Char));
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// A null default counts as empty. Trailing spaces go, but tabs stay.
std::u16string default_text(const std::u16string* def) {
  std::u16string d = def ? *def : std::u16string();
  while (!d.empty() && d.back() == u' ') d.pop_back();
  return d;
}

// A line break inside a name or value would be read back as further lines, perhaps even as a
// header.
bool line_safe(const std::u16string& s) { return s.find_first_of(u"\r\n") == std::u16string::npos; }

BOOL write_entry(const std::string& path, const std::u16string* section, const std::u16string* key,
                 const std::u16string* value) {
  if (!section) {
    if (!key && !value) return TRUE;  // "flush the cache": there is none
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string sec = trim(*section);
  // These texts would not read back as written: a ']' ends the section name early and a '=' ends
  // the key early.
  if (!line_safe(sec) || sec.find(u']') != std::u16string::npos || (key && (!line_safe(*key) || key->find(u'=') != std::u16string::npos)) ||
      (value && !line_safe(*value))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // No key: the whole section goes, from its header up to the next one, with the comments and
  // blank lines between. A missing file is not created for a deletion.
  if (!key) {
    return update(path, false, [&](Profile& p) {
      long h = find_section(p, sec);
      if (h < 0) return false;
      size_t end = section_end(p, static_cast<size_t>(h));
      p.lines.erase(p.lines.begin() + h, p.lines.begin() + static_cast<long>(end));
      return true;
    });
  }
  const std::u16string k = trim(*key);
  // A null value deletes the key, while an empty string stores "key=" with nothing after it.
  if (!value) {
    return update(path, false, [&](Profile& p) {
      long i = find_key(p, find_section(p, sec), k);
      if (i < 0) return false;
      p.lines.erase(p.lines.begin() + i);
      return true;
    });
  }
  return update(path, true, [&](Profile& p) {
    long h = find_section(p, sec);
    long i = find_key(p, h, k);
    if (i >= 0) {
      Parsed old = parse_line(p.lines[static_cast<size_t>(i)].text);
      // The key keeps the spelling it has in the file. Clearing raw is what makes encode() write
      // the new text; otherwise the old bytes would go out again.
      p.lines[static_cast<size_t>(i)].text = old.name + u"=" + *value;
      p.lines[static_cast<size_t>(i)].raw.clear();
      return true;
    }
    // The last line may lack a newline, and an added line would then run on from it.
    if (!p.lines.empty() && p.lines.back().end.empty()) end_line(p, p.lines.back());
    if (h < 0) {
      // Sets the new section apart by an empty line, unless the file is empty or already ends in
      // one.
      if (!p.lines.empty() && !trim(p.lines.back().text).empty()) p.lines.push_back(new_line(u"", p.newline));
      p.lines.push_back(new_line(u"[" + sec + u"]", p.newline));
      p.lines.push_back(new_line(k + u"=" + *value, p.newline));
      return true;
    }
    // After the section's last entry, before blank lines and comments that
    // lead to the next section.
    size_t end = section_end(p, static_cast<size_t>(h));
    // Right after the header if the section has no entries. With the header at 4, entries at 5 and
    // 6, a blank at 7, a comment at 8 and the next header at 9, the new line goes in at 7.
    size_t at = static_cast<size_t>(h) + 1;
    for (size_t j = at; j < end; ++j) {
      Kind kind = parse_line(p.lines[j].text).kind;
      if (kind == Kind::Entry || kind == Kind::Other) at = j + 1;
    }
    p.lines.insert(p.lines.begin() + static_cast<long>(at), new_line(k + u"=" + *value, p.newline));
    return true;
  });
}

// Keeps null apart from empty, since null asks for a list when reading and for a deletion when
// writing.
std::optional<std::u16string> wide_arg(LPCWSTR s) {
  if (!s) return std::nullopt;
  return std::u16string(s, pel::wide_length(s));
}

std::optional<std::u16string> ansi_arg(LPCSTR s) {
  if (!s) return std::nullopt;
  std::u16string w;
  pel::multibyte_to_wide(CP_ACP, s, w);
  return w;
}

// The pointer leads into the optional, which must outlive its use; callers keep theirs in local
// variables.
const std::u16string* ptr(const std::optional<std::u16string>& o) { return o ? &*o : nullptr; }

// The first `max` bytes of ANSI text, not ending inside a double-byte character.
std::string ansi_cut(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  size_t i = 0;
  while (i < max) {
    // Walks from the start because a trail byte cannot be told from other bytes by itself. For one
    // plain byte and one double-byte character with max 2, the pair would end at 3, so the cut is
    // after 1.
    size_t len = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + len > max) break;
    i += len;
  }
  return s.substr(0, i);
}

// Reads a sign and the leading decimal digits and ignores the rest: "12abc" is 12, "abc" and
// "0x10" are 0, "-5" is 0xFFFFFFFB. A missing or empty value, or one out of range, gives the
// default.
UINT to_int(const std::optional<std::u16string>& v, INT def) {
  if (!v || v->empty()) return static_cast<UINT>(def);
  size_t i = 0;
  bool negative = false;
  if ((*v)[0] == u'-' || (*v)[0] == u'+') {
    negative = (*v)[0] == u'-';
    ++i;
  }
  long long n = 0;
  for (; i < v->size() && (*v)[i] >= u'0' && (*v)[i] <= u'9'; ++i) {
    n = n * 10 + ((*v)[i] - u'0');
    // Tested after each digit, so n cannot overflow however long the number is.
    if (n > 0xFFFFFFFFll) return static_cast<UINT>(def);
  }
  if (negative) {
    if (n > 0x80000000ll) return static_cast<UINT>(def);
    return static_cast<UINT>(-n);
  }
  return static_cast<UINT>(n);
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR* out,
                               DWORD size, LPCWSTR file) {
  std::string path;
  // A size of 0 is refused here because fill_value() subtracts from it and fill_list() writes at
  // least one character.
  if (!out || size == 0 || !path_from_wide(file, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto s = wide_arg(section), k = wide_arg(key), d = wide_arg(defaultValue);
  Answer a = query(path, ptr(s), ptr(k));
  if (a.isList) return fill_list(a.names, out, size);
  return fill_value(a.value ? *a.value : default_text(ptr(d)), out, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, char* out, DWORD size,
                               LPCSTR file) {
  if (!out || size == 0 || !file || !file[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The path is used byte for byte; unlike the other arguments it is not converted from the ANSI
  // code page.
  const std::string path = resolve_path(file);
  auto s = ansi_arg(section), k = ansi_arg(key), d = ansi_arg(defaultValue);
  Answer a = query(path, ptr(s), ptr(k));
  if (a.isList) {
    std::vector<std::string> names;
    for (const auto& n : a.names) {
      std::string b;
      pel::wide_to_multibyte(CP_ACP, n, b);
      names.push_back(b);
    }
    return fill_list(names, out, size);
  }
  std::string v;
  pel::wide_to_multibyte(CP_ACP, a.value ? *a.value : default_text(ptr(d)), v);
  // Cut here first, as fill_value() counts single bytes and could split a double-byte character.
  return fill_value(ansi_cut(v, size - 1), out, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  std::string path;
  // Unlike in the string functions, a null section or key asks for no list and simply gives the
  // default.
  if (!section || !key || !path_from_wide(file, path)) return static_cast<UINT>(defaultValue);
  auto s = wide_arg(section), k = wide_arg(key);
  return to_int(query(path, ptr(s), ptr(k)).value, defaultValue);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (!section || !key || !file || !file[0]) return static_cast<UINT>(defaultValue);
  auto s = ansi_arg(section), k = ansi_arg(key);
  return to_int(query(resolve_path(file), ptr(s), ptr(k)).value, defaultValue);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  std::string path;
  if (!path_from_wide(file, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Null arguments pass on as null, which write_entry() takes as requests to delete.
  auto s = wide_arg(section), k = wide_arg(key), v = wide_arg(value);
  return write_entry(path, ptr(s), ptr(k), ptr(v));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!file || !file[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto s = ansi_arg(section), k = ansi_arg(key), v = ansi_arg(value);
  return write_entry(resolve_path(file), ptr(s), ptr(k), ptr(v));
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, WCHAR* out, DWORD size, LPCWSTR file) {
  std::string path;
  if (!section || !out || size == 0 || !path_from_wide(file, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::u16string> lines;
  if (auto p = load(path)) lines = section_lines(*p, std::u16string_view(section, pel::wide_length(section)));
  // Writes both terminators itself, as fill_list() would write just one for an empty list. A
  // missing file, a missing section and an empty one all return 0.
  if (lines.empty()) {
    out[0] = 0;
    if (size > 1) out[1] = 0;
    return 0;
  }
  return fill_list(lines, out, size);
}

PelProfileBatch::PelProfileBatch(LPCWSTR file) {
  std::string path;
  // A thread holds one batch at a time: a second one, or one with an unusable path, takes hold of
  // nothing.
  if (t_batch || !path_from_wide(file, path)) return;
  auto* b = new Batch;
  // A copy, because the loaded text is shared with the cache. It is loaded before t_batch is set,
  // so it comes from the file and not from the batch itself.
  if (auto now = load(path)) b->text = std::make_shared<Profile>(*now);
  b->path = path;
  batch_ = b;
  t_batch = b;
}

PelProfileBatch::~PelProfileBatch() { End(); }

// Drops the batch with any changes not committed, which is also what the destructor does. A second
// call finds nothing to do.
void PelProfileBatch::End() {
  auto* b = static_cast<Batch*>(batch_);
  if (!b) return;
  if (t_batch == b) t_batch = nullptr;
  delete b;
  batch_ = nullptr;
}

BOOL PelProfileBatch::Commit() {
  auto* b = static_cast<Batch*>(batch_);
  if (!b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Must be cleared before update(), which would otherwise find the batch again and change the
  // text in memory instead of the file.
  t_batch = nullptr;
  BOOL ok = TRUE;
  if (b->changed && b->text) {
    const std::shared_ptr<Profile> text = b->text;
    ok = update(b->path, true, [&](Profile& p) {
      // The batch's whole text takes the place of whatever the file holds by now.
      p = *text;
      return true;
    });
  }
  // Kept across End(), so the caller sees the error of the write. The batch is over whether or not
  // it succeeded, and a second Commit() is refused.
  const DWORD error = GetLastError();
  End();
  SetLastError(ok ? ERROR_SUCCESS : error);
  return ok;
}
