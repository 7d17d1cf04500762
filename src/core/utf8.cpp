/*
 * Works on UTF-8 one decoded sequence at a time: DecodeRune yields a code point and a length, or a
 * one-byte invalid result, and every other routine walks the text with it. Trimming, blank checks
 * and case mapping decide per code point and treat invalid bytes as text, while ValidUTF8 replaces
 * them. Case mapping goes through the C library when a UTF-8 locale exists and wide characters
 * hold full code points. Otherwise it falls back to built-in Latin, Greek and Cyrillic rules.
 */
#include "core/utf8.h"

#include <locale.h>
#include <wctype.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace core {

// Lead bytes 0xC0, 0xC1 and 0xF5..0xFF never start a valid sequence, and for 0xE0, 0xED, 0xF0 and
// 0xF4 the second byte's allowed range narrows. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9,
// length 2.
Rune DecodeRune(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  const Rune bad{kReplacementChar, 1, false};
  std::size_t len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;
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
  // A sequence cut off by the end of the text is invalid and is reported for its first byte only.
  if (i + len > s.size()) return bad;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return bad;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len, true};
}

void AppendRune(std::string& out, char32_t cp) {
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

std::string ValidUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    if (r.valid)
      out.append(s.substr(i, r.len));
    else
      AppendRune(out, kReplacementChar);
    i += r.len;
  }
  return out;
}

bool IsSpace(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Leading runes are skipped while they are valid spaces. The end is then where the last non-space
// rune ends, so "  ab  " keeps bytes 2..3. An invalid byte stops trimming on either side.
std::string TrimSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    Rune r = DecodeRune(s, begin);
    if (!r.valid || !IsSpace(r.cp)) break;
    begin += r.len;
  }
  // Walk forward once, remembering where the last non-space rune ends.
  std::size_t end = begin;
  for (std::size_t i = begin; i < s.size();) {
    Rune r = DecodeRune(s, i);
    i += r.len;
    if (!r.valid || !IsSpace(r.cp)) end = i;
  }
  return std::string(s.substr(begin, end - begin));
}

bool IsInvisible(char32_t c) {
  // Masking off the lowest bit maps U+xFFFE and U+xFFFF of every plane to ...FFFE; the upper bound
  // keeps out values beyond Unicode.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return c <= 0x10FFFF;
  // General category Cf and the Default_Ignorable_Code_Point characters as of Unicode 15 (Hangul
  // fillers, variation selectors, the combining grapheme joiner, and their reserved neighbours).
  static constexpr struct {
    char32_t first, last;
  } format[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  // The ranges must stay sorted ascending: the scan returns false at the first range that starts
  // above c.
  for (const auto& r : format) {
    if (c < r.first) return false;
    if (c <= r.last) return true;
  }
  return false;
}

bool IsBlank(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    if (!r.valid || !(IsSpace(r.cp) || IsInvisible(r.cp))) return false;
    i += r.len;
  }
  return true;
}

namespace {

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

// The C library's Unicode character tables, independent of the user's locale; nothing when the
// system has no UTF-8 locale, and then the tables below cover Latin, Greek and Cyrillic.
locale_t unicodeLocale() {
  // Created once on first use through thread-safe static initialisation. It tries "C.UTF-8" before
  // "UTF-8" and stays null when neither exists.
  static const locale_t l = [] {
    locale_t u = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!u) u = newlocale(LC_CTYPE_MASK, "UTF-8", static_cast<locale_t>(0));
    return u;
  }();
  return l;
}

char32_t libcCase(char32_t c, bool upper) {
  locale_t l = unicodeLocale();
  wint_t w = static_cast<wint_t>(c);
  wint_t m = upper ? towupper_l(w, l) : towlower_l(w, l);
  // Only a positive result that is a Unicode scalar value is used; anything else keeps the input.
  // It is called only after unicodeLocale has returned a locale.
  return m > 0 && m <= 0x10FFFF && !(m >= 0xD800 && m <= 0xDFFF) ? static_cast<char32_t>(m) : c;
}

char32_t toUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  // The C library path needs a wchar_t of at least four bytes, or wint_t could not carry code
  // points above U+FFFF.
  if (sizeof(wchar_t) >= 4 && unicodeLocale()) return libcCase(c, true);
  if (c == 0xB5) return 0x039C;
  if (c == 0xFF) return 0x0178;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0x0131) return 'I';
  if (c == 0x017F) return 'S';
  // Example: U+0101 is odd inside an even-upper range, so it maps to U+0100; U+0100 is already
  // upper and stays.
  if (evenUpperPair(c)) return (c % 2 == 1) ? c - 1 : c;
  if (oddUpperPair(c)) return (c % 2 == 0) ? c - 1 : c;
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 32;
  if (c == 0x03C2) return 0x03A3;
  if (c >= 0x03AD && c <= 0x03AF) return c - 37;
  if (c == 0x03AC) return 0x0386;
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return c - 63;
  if (c >= 0x0430 && c <= 0x044F) return c - 32;
  if (c >= 0x0450 && c <= 0x045F) return c - 80;
  return c;
}

char32_t toLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (sizeof(wchar_t) >= 4 && unicodeLocale()) return libcCase(c, false);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x0130) return 'i';
  if (c == 0x0178) return 0xFF;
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
std::string mapRunes(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // Unlike ValidUTF8, an invalid byte is copied unchanged, one byte at a time, since DecodeRune
    // gives it length 1.
    Rune r = DecodeRune(s, i);
    if (r.valid)
      AppendRune(out, f(r.cp));
    else
      out += s[i];
    i += r.len;
  }
  return out;
}

}  // namespace

std::string ToUpperUTF8(std::string_view s) { return mapRunes(s, toUpper); }
std::string ToLowerUTF8(std::string_view s) { return mapRunes(s, toLower); }

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  // An empty from would match at every position without end.
  if (from.empty()) return s;
  // Searching resumes after the inserted text, so a replacement that contains from is not replaced
  // again: ReplaceAll("aa", "a", "aa") gives "aaaa".
  for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
    s.replace(pos, from.size(), to);
  return s;
}

// s[maxBytes] exists because s is longer than maxBytes. Example: "a" followed by C3 A9 with
// maxBytes 2 backs up from the A9 to the C3 and gives "a…". The "…" adds bytes beyond maxBytes.
std::string ClipUTF8(std::string_view s, std::size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  std::size_t n = maxBytes;
  // Back to the first byte of the character that the cut would split.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return std::string(s.substr(0, n)) + "…";
}

}  // namespace core
