/*
 * Provides UTF-8 helpers. decodeRune reads one code point with strict checks and appendRune
 * encodes one, while validUTF8 and trimSpace use them to walk a string rune by rune. An invalid
 * sequence is reported with length 1, so callers step over one bad byte at a time, and validUTF8
 * replaces each such byte with U+FFFD. replaceAll substitutes text without rescanning what it
 * inserted.
 */
#include "invoice/text.h"

namespace invoice {

// Requires i < s.size(). The allowed range of the second byte rules out overlong forms, surrogates
// and anything above U+10FFFF. For example, E2 82 AC gives ((0x2 << 6 | 0x02) << 6) | 0x2C =
// 0x20AC.
Rune decodeRune(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  const Rune bad{0xFFFD, 1, false};
  std::size_t len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are refused as lead bytes because they could only start overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    if (b0 == 0xED) hi = 0x9F;       // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
  } else {
    return bad;
  }
  if (i + len > s.size()) return bad;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return bad;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len, true};
}

void appendRune(std::string& out, char32_t cp) {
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

std::string validUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    Rune r = decodeRune(s, i);
    if (r.valid)
      out.append(s.substr(i, r.len));
    else
      appendRune(out, 0xFFFD);
    i += r.len;
  }
  return out;
}

namespace {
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
}  // namespace

std::string trimSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    Rune r = decodeRune(s, begin);
    if (!r.valid || !isSpace(r.cp)) break;
    begin += r.len;
  }
  // Walk forward to find the end of the last non-space rune.
  std::size_t end = begin;
  for (std::size_t i = begin; i < s.size();) {
    Rune r = decodeRune(s, i);
    i += r.len;
    // Invalid bytes count as content, so they are never trimmed from either end.
    if (!r.valid || !isSpace(r.cp)) end = i;
  }
  return std::string(s.substr(begin, end - begin));
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  // Resuming after the inserted text keeps the replacement from being searched again, so replacing
  // "a" with "aa" terminates.
  for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
    s.replace(pos, from.size(), to);
  return s;
}

}  // namespace invoice
