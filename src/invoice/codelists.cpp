/*
 * Checks a code against one of two fixed lists of blank-separated codes by searching for it as a
 * whole word. The country check also requires exactly two characters; the address-scheme check
 * takes a code of any length.
 */
#include "invoice/codelists.h"

namespace invoice::model {

namespace {

// Blank-separated codes; a code matches only as a whole word.
bool inList(std::string_view list, std::string_view code) {
  // An empty code would match at every position, and a code containing a blank could span two list
  // entries; both are refused before any search.
  if (code.empty() || code.find(' ') != std::string_view::npos) return false;
  // Each search restarts one byte past the previous hit, so a hit inside a longer word does not
  // hide a whole-word hit later in the list.
  for (std::size_t pos = list.find(code); pos != std::string_view::npos; pos = list.find(code, pos + 1)) {
    // A hit counts only when it is bounded by a blank or the list's end on both sides: in a list
    // "BAN AN", searching "AN" rejects the hit at position 1 (preceded by 'B') and accepts the one
    // at 4.
    const bool startOK = pos == 0 || list[pos - 1] == ' ';
    const bool endOK = pos + code.size() == list.size() || list[pos + code.size()] == ' ';
    if (startOK && endOK) return true;
  }
  return false;
}

constexpr std::string_view kCountries =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ "
    "BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ "
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ "
    "DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR "
    "GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY "
    "HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP "
    "KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY "
    "MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ "
    "NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY "
    "QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ "
    "TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ "
    "VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW 1A XI";

constexpr std::string_view kAddressSchemes =
    "0002 0007 0009 0037 0060 0088 0096 0097 0106 0130 0135 0142 0147 0151 0170 0183 0184 0188 "
    "0190 0191 0192 0193 0194 0195 0196 0198 0199 0200 0201 0202 0203 0204 0205 0208 0209 0210 "
    "0211 0212 0213 0215 0216 0217 0218 0219 0220 0221 0225 0230 "
    "9901 9910 9913 9914 9915 9918 9919 9920 9922 9923 9924 9925 9926 9927 9928 9929 9930 9931 "
    "9932 9933 9934 9935 9936 9937 9938 9939 9940 9941 9942 9943 9944 9945 9946 9947 9948 9949 "
    "9950 9951 9952 9953 9957 9959 AN AQ AS AU EM";

}  // namespace

// The length test runs first, so a code of any other length is refused without searching.
bool IsCountryCode(std::string_view code) { return code.size() == 2 && inList(kCountries, code); }

// With no length test here, both the four-digit and the two-letter entries of the list match.
bool IsAddressScheme(std::string_view code) { return inList(kAddressSchemes, code); }

}  // namespace invoice::model
