#pragma once
// UTF-8 text helpers shared by the logic libraries: decoding, encoding, repair, trimming and
// Unicode simple case mapping.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded UTF-8 sequence. Only shortest forms of U+0000..U+10FFFF without surrogates are
// valid; a bad or cut-off sequence is {U+FFFD, 1, false}, so every bad byte is handled on its own.
struct Rune {
  char32_t cp;
  std::size_t len;
  bool valid;
};
Rune DecodeRune(std::string_view s, std::size_t i);

// Appends the UTF-8 encoding of cp.
void AppendRune(std::string& out, char32_t cp);

// Every invalid byte replaced by U+FFFD.
std::string ValidUTF8(std::string_view s);

// ASCII white space and the Unicode space characters.
bool IsSpace(char32_t c);

// Leading and trailing white space removed; invalid bytes count as text.
std::string TrimSpace(std::string_view s);

// Format characters (general category Cf: zero-width spaces and joiners, direction marks, the
// byte order mark, tag characters, soft hyphen, ...), the other default-ignorable characters
// (Hangul fillers such as U+3164, variation selectors, U+034F) and noncharacters (U+FDD0..U+FDEF
// and the last two code points of every plane). A reader sees nothing of them, yet they reach the
// documents and can make an invoice number differ from the one printed.
bool IsInvisible(char32_t c);

// Nothing but white space and invisible characters (the empty text included); invalid bytes
// count as text.
bool IsBlank(std::string_view s);

// Unicode simple case mapping (every script; Latin, Greek and Cyrillic only on a system without a
// UTF-8 locale); invalid bytes pass through unchanged.
std::string ToUpperUTF8(std::string_view s);
std::string ToLowerUTF8(std::string_view s);

// At most maxBytes bytes of s for a message, cut before a character that would not fit whole,
// and "…" appended when anything was cut.
std::string ClipUTF8(std::string_view s, std::size_t maxBytes);

// Every occurrence of from replaced by to (nothing when from is empty).
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);

}  // namespace core
