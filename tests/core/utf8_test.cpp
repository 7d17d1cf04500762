/*
 * Checks the UTF-8 helpers and the JSON member readers with table-driven cases. The UTF-8 cases
 * cover decoding and encoding single code points, replacing bad bytes, trimming, telling invisible
 * code points and blank texts apart, clipping to a byte budget and simple case mapping. The JSON
 * cases cover typed reads from a parsed object. Each row carries its own expected result, and
 * every failed expectation is tagged with the row's name or input so the message points at the
 * row. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "core/json_read.h"
#include "core/utf8.h"

namespace {

TEST(UTF8, DecodeRuneAcceptsOnlyShortestFormsOfScalarValues) {
  // One decoding expectation for the bytes at offset 0: the code point, how many bytes were
  // consumed and whether they formed a valid sequence.
  struct Case {
    const char* name;
    std::string bytes;
    char32_t cp;
    std::size_t len;
    bool valid;
  } cases[] = {
      {"ascii", "A", U'A', 1, true},
      {"two bytes", "\xC3\xA4", U'ä', 2, true},
      {"three bytes", "\xE2\x82\xAC", U'€', 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"overlong two", "\xC0\x80", 0xFFFD, 1, false},
      {"overlong three", "\xE0\x80\x80", 0xFFFD, 1, false},
      {"overlong four", "\xF0\x80\x80\x80", 0xFFFD, 1, false},
      {"surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
      {"lone continuation", "\x80", 0xFFFD, 1, false},
      {"cut off", "\xE2\x82", 0xFFFD, 1, false},
      {"bad continuation", "\xC3(", 0xFFFD, 1, false},
  };
  // Every invalid row expects U+FFFD with length 1, so a caller stepping by len resumes at the
  // very next byte. In the cut off row that next byte is a continuation byte, which the lone
  // continuation row shows is then decoded as its own invalid rune.
  for (const auto& c : cases) {
    // Only the rune at offset 0 is checked, so trailing bytes such as the '(' of the bad
    // continuation row play no part in the expectation.
    core::Rune r = core::DecodeRune(c.bytes, 0);
    EXPECT_EQ(r.cp, c.cp) << c.name;
    EXPECT_EQ(r.len, c.len) << c.name;
    EXPECT_EQ(r.valid, c.valid) << c.name;
  }
}

TEST(UTF8, EncodingRepairAndReplacing) {
  // One code point for each encoded length from one to four bytes; decoding what AppendRune wrote
  // must give the same code point and use up the whole string.
  for (char32_t cp : {char32_t{0x41}, char32_t{0xE4}, char32_t{0x20AC}, char32_t{0x1F600}}) {
    std::string s;
    core::AppendRune(s, cp);
    core::Rune r = core::DecodeRune(s, 0);
    EXPECT_TRUE(r.valid && r.cp == cp && r.len == s.size()) << static_cast<unsigned>(cp);
  }
  // Each bad byte on its own becomes U+FFFD.
  EXPECT_EQ(core::ValidUTF8("a\xE2\x82" "b\xFF"), "a\uFFFD\uFFFD" "b\uFFFD");
  // Valid text, multi-byte letters included, passes through unchanged.
  EXPECT_EQ(core::ValidUTF8("Straße"), "Straße");
  // The replacement itself contains a comma, so this only yields "a, b, , c" if replaced text is
  // never scanned again; the empty field between two commas gets its own ", ".
  EXPECT_EQ(core::ReplaceAll("a,b,,c", ",", ", "), "a, b, , c");
  // An empty pattern leaves the text as it is rather than inserting the replacement between bytes.
  EXPECT_EQ(core::ReplaceAll("abc", "", "x"), "abc");
  // White space beyond ASCII, here an ideographic space and a thin space, is trimmed from both
  // ends, while the invalid byte is not white space and stays.
  EXPECT_EQ(core::TrimSpace("\u3000\xFF \u2009"), "\xFF");
}

// Format characters and noncharacters are invisible, their neighbours are not; a text of only
// these and white space is blank.
TEST(UTF8, InvisibleCharacters) {
  // Many rows sit just inside and just outside a range: 0x200B is invisible but 0x200A is not,
  // 0x206F is but 0x2070 is not, 0xFDCF and 0xFDF0 bound the invisible 0xFDD0–0xFDEF. An
  // off-by-one in any bound fails a row.
  const struct {
    char32_t c;
    bool invisible;
  } cases[] = {
      {U'A', false},    {U'ä', false},    {U' ', false},    {0x00AD, true},   {0x00AC, false},  {0x061C, true},
      {0x200A, false},  {0x200B, true},   {0x200F, true},   {0x2010, false},  {0x2028, false},  {0x2029, false},
      {0x202A, true},   {0x202E, true},   {0x202F, false},  {0x2060, true},   {0x2064, true},   {0x2066, true},
      {0x206F, true},   {0x2070, false},  {0xFEFF, true},   {0xFDCF, false},  {0xFDD0, true},   {0xFDEF, true},
      {0xFDF0, false},  {0xFFFB, true},   {0xFFFC, false},  {0xFFFD, false},  {0xFFFE, true},   {0xFFFF, true},
      {0x1D173, true},  {0x1F600, false}, {0x1FFFE, true},  {0x1FFFF, true},  {0xE0000, true},  {0xE0001, true},
      {0xE0020, true},  {0xE007F, true},  {0xE0080, true},  {0xE0100, true},  {0xE01EF, true},  {0xE0FFF, true},
      {0xE1000, false}, {0xEFFFD, false}, {0x10FFFF, true},
      // Default-ignorable without being Cf: Hangul fillers, variation selectors, grapheme joiner.
      {0x034E, false},  {0x034F, true},   {0x115E, false},  {0x115F, true},   {0x1160, true},   {0x1161, false},
      {0x17B4, true},   {0x17B5, true},   {0x17B6, false},  {0x180B, true},   {0x180F, true},   {0x1810, false},
      {0x3163, false},  {0x3164, true},   {0x3165, false},  {0xFDFF, false},  {0xFE00, true},   {0xFE0F, true},
      {0xFE10, false},  {0xFF9F, false},  {0xFFA0, true},   {0xFFA1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::IsInvisible(c.c), c.invisible) << std::hex << unsigned(c.c);

  // The empty text counts as blank. A no-break space and tag characters count as white space or
  // invisible. A single digit, the replacement character or an invalid byte makes a text not
  // blank.
  const struct {
    std::string text;
    bool blank;
  } texts[] = {
      {"", true},
      {" \t\n", true},
      {"\u200B", true},
      {"\uFEFF\u2060\u200D", true},
      {" \u00A0\u200E ", true},
      {"\U000E0041\U000E007F", true},
      {"\uFFFE\uFFFF", true},
      {"\u200B0", false},
      {"R\u200B17", false},
      {"\uFFFD", false},  // a replacement character can be seen
      {"\u200B\xFF", false},  // an invalid byte counts as text
  };
  for (const auto& t : texts) EXPECT_EQ(core::IsBlank(t.text), t.blank) << t.text;
}

// Outside values in messages are cut to a length, never inside a character.
TEST(UTF8, ClipKeepsWholeCharacters) {
  // 39 ones leave exactly one byte under the 40-byte limit, so the next character decides: a
  // one-byte letter still fits, a two-, three- or four-byte one is dropped whole.
  const std::string ones(39, '1');
  // max limits the kept text only, and the three-byte ellipsis comes on top: 41 x become 40 x plus
  // "…", 43 bytes. 38 ones plus the two-byte ä are exactly 40 bytes and come back whole with no
  // ellipsis. Adding a b makes 41, so the b is cut. With max 1 the two-byte ä does not fit at all
  // and only "…" is left.
  const struct {
    std::string text;
    std::size_t max;
    std::string want;
  } cases[] = {
      {"", 40, ""},
      {std::string(40, 'x'), 40, std::string(40, 'x')},
      {std::string(41, 'x'), 40, std::string(40, 'x') + "…"},
      {ones + "ä", 40, ones + "…"},                          // "ä" would end after byte 41
      {ones + "ab", 40, ones + "a…"},
      {std::string(38, '1') + "ä", 40, std::string(38, '1') + "ä"},  // fits exactly
      {std::string(38, '1') + "äb", 40, std::string(38, '1') + "ä…"},
      {ones + "€", 40, ones + "…"},                          // three bytes
      {std::string(37, '1') + "😀", 40, std::string(37, '1') + "…"},  // four bytes, one missing
      {"ä", 1, "…"},
  };
  for (const auto& c : cases) {
    std::string got = core::ClipUTF8(c.text, c.max);
    EXPECT_EQ(got, c.want) << c.text;
    // ValidUTF8 leaves valid text unchanged, so equality shows that no partial character was left
    // at the cut.
    EXPECT_EQ(core::ValidUTF8(got), got) << c.text;
  }
}

// Contact names and subject codes are matched case-insensitively in every script.
TEST(UTF8, CaseMappingCoversEveryScript) {
  const struct {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"ϊϋ", "ΪΫ"},                // Greek with dialytika
      {"ƀɓ", "ɃƁ"},                // Latin Extended-B
      {"ǆ", "Ǆ"},                   // digraph
      {"աբգ", "ԱԲԳ"},              // Armenian
      {"ⴀⴁ", "ႠႡ"},                // Georgian
      {"ａｂｃ", "ＡＢＣ"},         // fullwidth
      {"ⓐ", "Ⓐ"},                   // circled letter
      {"𐐨", "𐐀"},                   // Deseret, outside the BMP
  };
  // Both directions are checked, so each pair must map one code point to one code point each way.
  // This includes Deseret, whose letters lie outside the BMP and take four bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(core::ToUpperUTF8(c.lower), c.upper) << c.lower;
    EXPECT_EQ(core::ToLowerUTF8(c.upper), c.lower) << c.upper;
  }
  // Simple mappings only: no letter grows into two.
  EXPECT_EQ(core::ToUpperUTF8("ß"), "ß");
  EXPECT_EQ(core::ToLowerUTF8("ẞİ"), "ßi");
  // The titlecase digraph maps up to the capital digraph and down to the small one.
  EXPECT_EQ(core::ToUpperUTF8("ǅ"), "Ǆ");
  EXPECT_EQ(core::ToLowerUTF8("ǅ"), "ǆ");
}

// Each Read helper returns a value that tests false when the read succeeded or the member is null
// or missing, and an error naming the member when its type is wrong. Only a successful read writes
// the output.
TEST(JSONRead, TypesAreCheckedNullAndMissingKeepTheValue) {
  auto j = core::ParseJSONObject(
      R"({"s":"x","i":7,"big":18446744073709551615,"f":1.5,"n":null,"l":[1],"o":{}})");
  // Every later line dereferences j, so the test must stop here if parsing failed.
  ASSERT_TRUE(j);
  std::string s = "keep";
  EXPECT_FALSE(core::ReadString(*j, "n", s));
  EXPECT_FALSE(core::ReadString(*j, "missing", s));
  EXPECT_EQ(s, "keep");
  // A successful read also returns a false value; the output changes only here.
  EXPECT_FALSE(core::ReadString(*j, "s", s));
  EXPECT_EQ(s, "x");
  EXPECT_EQ(core::ReadString(*j, "i", s)->message(), "member \"i\" is not a text");

  std::int64_t i = 0;
  EXPECT_FALSE(core::ReadInt(*j, "i", i));
  EXPECT_EQ(i, 7);
  // The largest unsigned 64-bit value, 2^64−1, does not fit std::int64_t, so it is refused as a
  // whole number just like 1.5.
  EXPECT_EQ(core::ReadInt(*j, "big", i)->message(), "member \"big\" is not a whole number");
  EXPECT_EQ(core::ReadInt(*j, "f", i)->message(), "member \"f\" is not a whole number");

  double d = 0;
  EXPECT_FALSE(core::ReadNumber(*j, "f", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(core::ReadNumber(*j, "s", d)->message(), "member \"s\" is not a number");

  // The bool chooses the expected kind: true asks for a list, false for an object. A member of the
  // right kind yields a non-null pointer.
  auto list = core::ReadMember(*j, "l", true);
  ASSERT_TRUE(list);
  EXPECT_NE(*list, nullptr);
  // A null member is no error for ReadMember either; it yields a null pointer.
  EXPECT_EQ(*core::ReadMember(*j, "n", false), nullptr);
  EXPECT_EQ(core::ReadMember(*j, "o", true).error().message(), "member \"o\" is not a list");
  EXPECT_EQ(core::ReadMember(*j, "l", false).error().message(), "member \"l\" is not an object");

  // Broken text and a top-level array are both errors, with different messages.
  EXPECT_EQ(core::ParseJSONObject("{").error().message(), "invalid JSON");
  EXPECT_EQ(core::ParseJSONObject("[]").error().message(), "answer is not an object");
  // A bare null is accepted as an object answer; the test does not look at what the result holds.
  EXPECT_TRUE(core::ParseJSONObject("null"));
}

}  // namespace
