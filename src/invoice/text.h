#pragma once
// Small UTF-8 text helpers of the payload reader and writer.
#include <cstddef>
#include <string>
#include <string_view>

namespace invoice {

// Leading and trailing white space removed (ASCII white space and the Unicode space characters).
std::string trimSpace(std::string_view s);

// Decodes one UTF-8 sequence at s[i]; returns the code point and its length. An invalid or
// incomplete sequence yields U+FFFD with length 1, so every bad byte is replaced on its own.
struct Rune {
  char32_t cp;
  std::size_t len;
  bool valid;
};
Rune decodeRune(std::string_view s, std::size_t i);

// Appends the UTF-8 encoding of cp.
void appendRune(std::string& out, char32_t cp);

// Every invalid byte replaced by U+FFFD.
std::string validUTF8(std::string_view s);

// Every occurrence of from replaced by to.
std::string replaceAll(std::string s, std::string_view from, std::string_view to);

}  // namespace invoice
