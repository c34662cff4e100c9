// A small JSON reader for what outside programs print (nft's ruleset):
// the whole text becomes a tree or is refused. Nesting deeper than
// kMaxDepth and texts over kMaxInput bytes are refused, so no input can
// exhaust the stack or memory.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace probe {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // UTF-8
  std::vector<JsonValue> items;
  // An object's members: names[i] names values[i].
  std::vector<std::string> names;
  std::vector<JsonValue> values;

  // The member of that name; null when none (or not an object).
  const JsonValue* get(const std::string& name) const;
  bool isString(const char* value) const { return kind == Kind::kString && text == value; }
};

constexpr size_t kJsonMaxDepth = 64;
constexpr size_t kJsonMaxInput = 16u << 20;

// False with the reason in *why when the text is no single JSON value.
bool ParseJson(const std::string& input, JsonValue* out, std::string* why);

}  // namespace probe
