// Texts inside pelinstall's requests and answers.
#pragma once
#include <string>

namespace pelinstall {

// Text for an element of a request: the characters XML gives a meaning
// are written as references, so no value can change the request's shape.
std::string XmlText(const std::string& s);
// An answer's element text with its five character references read back.
std::string Unescaped(const std::string& s);

}  // namespace pelinstall
