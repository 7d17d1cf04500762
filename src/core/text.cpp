// UTF-8 text helpers: white space trimming and Unicode simple case mapping.
#include <cstdint>
#include <string>

#include "core/numeric.h"

namespace core {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i. Invalid bytes are
// returned as themselves (>= 0x110000 marker) so they pass through unchanged.
constexpr char32_t kInvalid = 0x110000;

// Every invalid case reports len 1, so the caller moves on by a single byte and tries again at the
// next one.
char32_t decode(const std::string& s, std::size_t& i, std::size_t& len) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    len = 1;
    return b;
  }
  int n = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 3, cp = b & 0x07, min = 0x10000;
  } else {
    len = 1;
    return kInvalid;
  }
  // A sequence cut short by the end of the text is invalid.
  if (i + n >= s.size()) {
    len = 1;
    return kInvalid;
  }
  for (int k = 1; k <= n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      len = 1;
      return kInvalid;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms and surrogates: C0 80 decodes to 0, below min 0x80, and ED A0 80
  // decodes to 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    len = 1;
    return kInvalid;
  }
  len = static_cast<std::size_t>(n) + 1;
  return cp;
}

// Expects at most 0x10FFFF; callers only pass decoded code points or their case mappings.
void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The range ends at 0x200A, so 0x200B is not white space here.
bool isSpace(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Pairs where the upper-case letter is even and the lower-case letter the next odd code point.
bool evenUpperPair(char32_t c) {
  return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) ||
         (c >= 0x01DE && c <= 0x01EF) || (c >= 0x01F8 && c <= 0x021F) || (c >= 0x0222 && c <= 0x0233) ||
         (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x052F) ||
         (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF);
}
// Pairs where the upper-case letter is odd and the lower-case letter the next even code point.
bool oddUpperPair(char32_t c) {
  return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) || (c >= 0x01CD && c <= 0x01DC) ||
         (c >= 0x04C1 && c <= 0x04CE);
}

char32_t toUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c == 0xB5) return 0x039C;
  if (c == 0xFF) return 0x0178;
  // 0xDF (ß) lies below the range and stays unchanged; 0xF7 (÷) is excluded.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0x0131) return 'I';
  if (c == 0x017F) return 'S';
  // In these ranges the odd code point is the lower-case one: 0x0101 gives 0x0100.
  if (evenUpperPair(c)) return (c % 2 == 1) ? c - 1 : c;
  if (oddUpperPair(c)) return (c % 2 == 0) ? c - 1 : c;
  // 0x03A2 is unassigned, so final sigma 0x03C2 is mapped separately to 0x03A3.
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 32;
  if (c == 0x03C2) return 0x03A3;
  if (c >= 0x03AD && c <= 0x03AF) return c - 37;
  if (c == 0x03AC) return 0x0386;
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return c - 63;
  if (c >= 0x0430 && c <= 0x044F) return c - 32;
  // 0x0450 to 0x045F minus 80 gives 0x0400 to 0x040F.
  if (c >= 0x0450 && c <= 0x045F) return c - 80;
  return c;
}

char32_t toLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x0130) return 'i';
  if (c == 0x0178) return 0xFF;
  // Capital sharp s lowers to ß, but toUpper leaves ß unchanged, so the two mappings are not
  // inverses here.
  if (c == 0x1E9E) return 0xDF;
  if (evenUpperPair(c)) return (c % 2 == 0) ? c + 1 : c;
  if (oddUpperPair(c)) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return c + 32;
  if (c >= 0x0388 && c <= 0x038A) return c + 37;
  if (c == 0x0386) return 0x03AC;
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return c + 63;
  if (c >= 0x0410 && c <= 0x042F) return c + 32;
  if (c >= 0x0400 && c <= 0x040F) return c + 80;
  return c;
}

template <class F>
std::string mapRunes(const std::string& s, F f) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    char32_t cp = decode(s, i, len);
    if (cp == kInvalid)
      out += s[i];
    else
      encode(f(cp), out);
    i += len;
  }
  return out;
}

}  // namespace

std::string TrimSpace(const std::string& s) {
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t len = 1;
    char32_t cp = decode(s, start, len);
    // An invalid byte counts as non-space and ends the trimming.
    if (cp == kInvalid || !isSpace(cp)) break;
    start += len;
  }
  // Scan forward once, remembering where the last non-space ends.
  std::size_t end = start;
  for (std::size_t i = start; i < s.size();) {
    std::size_t len = 1;
    char32_t cp = decode(s, i, len);
    i += len;
    if (cp == kInvalid || !isSpace(cp)) end = i;
  }
  // For all-space input start equals the size, so the result is empty.
  return s.substr(start, end - start);
}

std::string ToUpperUTF8(const std::string& s) { return mapRunes(s, toUpper); }
std::string ToLowerUTF8(const std::string& s) { return mapRunes(s, toLower); }

// A blank is only written before the next non-space, and only once out has content, so "  a \t b
// " gives "a b".
std::string normalizedInput(const std::string& text) {
  std::string out;
  bool pendingBlank = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    char32_t cp = decode(text, i, len);
    if (cp != kInvalid && isSpace(cp)) {
      pendingBlank = !out.empty();
    } else {
      if (pendingBlank) out += ' ';
      pendingBlank = false;
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

}  // namespace core
