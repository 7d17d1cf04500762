/*
 * Tests the validation of a user's profile. First come the IBAN, tax number and e-mail value types
 * on their own, then core::UserData, whose checks run in a fixed order and report the first
 * failing message. Each profile case starts from testsupport::SampleProfile(), which passes every
 * check, and changes one or two fields. The expected message then shows which check the change
 * breaks and which of two failures is reported first. availability() turns the per-claim checks
 * into four entries with a long reason and a short label, the label being what availabilityShort
 * makes of the reason.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/clock.h"
#include "core/userdata.h"
#include "support/sample_profile.h"

namespace {

// One real example account per registered country.
const char* const kValidIBANs[] = {
    "AD1200012030200359100100", "AE070331234567890123456", "AL47212110090000000235698741",
    "AT611904300234573201", "AZ21NABZ00000000137010001944", "BA391290079401028494", "BE68539007547034",
    "BG80BNBG96611020345678", "BH67BMAG00001299123456", "BI4210000100010000332045181",
    "BR1800360305000010009795493C1", "BY13NBRB3600900000002Z00AB00", "CH9300762011623852957",
    "CR05015202001026284066", "CY17002001280000001200527600", "CZ6508000000192000145399",
    "DE89370400440532013000", "DJ2100010000000154000100186", "DK5000400440116243",
    "DO28BAGR00000001212453611324", "EE382200221020145685", "EG380019000500000000263180002",
    "ES9121000418450200051332", "FI2112345600000785", "FK88SC123456789012", "FO6264600001631634",
    "FR1420041010050500013M02606", "GB29NWBK60161331926819", "GE29NB0000000101904917",
    "GI75NWBK000000007099453", "GL8964710001000206", "GR1601101250000000012300695",
    "GT82TRAJ01020000001210029690", "HN54PISA00000000000000123124", "HR1210010051863000160",
    "HU42117730161111101800000000", "IE29AIBK93115212345678", "IL620108000000099999999",
    "IQ98NBIQ850123456789012", "IS140159260076545510730339", "IT60X0542811101000000123456",
    "JO94CBJO0010000000000131000302", "KW81CBKU0000000000001234560101", "KZ86125KZT5004100100",
    "LB62099900000001001901229114", "LC55HEMM000100010012001200023015", "LI21088100002324013AA",
    "LT121000011101001000", "LU280019400644750000", "LV80BANK0000435195001", "LY83002048000020100120361",
    "MC5811222000010123456789030", "MD24AG000225100013104168", "ME25505000012345678951",
    "MK07250120000058984", "MN121234123456789123", "MR1300020001010000123456753",
    "MT84MALT011000012345MTLCAST001S", "MU17BOMM0101101030300200000MUR", "NI45BAPR00000013000003558124",
    "NL91ABNA0417164300", "NO9386011117947", "OM810180000001299123456", "PK36SCBL0000001123456702",
    "PL61109010140000071219812874", "PS92PALS000000000400123456702", "PT50000201231234567890154",
    "QA58DOHB00001234567890ABCDEFG", "RO49AAAA1B31007593840000", "RS35260005601001611379",
    "RU0304452522540817810538091310419", "SA0380000000608010167519", "SC18SSCB11010000000000001497USD",
    "SD2129010501234001", "SE4550000000058398257466", "SI56263300012039086", "SK3112000000198742637541",
    "SM86U0322509800000000270100", "SO211000001001000100141", "ST68000100010051845310112",
    "SV62CENR00000000000000700025", "TL380080012345678910157", "TN5910006035183598478831",
    "TR330006100519786457841326", "UA213223130000026007233566001", "VA59001123000012345678",
    "VG96VPVG0000012345678901", "XK051212012345678906", "YE15CBYE0001018861234567891234",
};

// The message is streamed only when an error was returned.
TEST(IBAN, EveryRegisteredCountryAccepted) {
  for (const char* iban : kValidIBANs) {
    auto err = core::ValidateIBAN(iban);
    EXPECT_FALSE(err) << iban << ": " << (err ? err->message() : "");
  }
}

// Index 2 onward is changed, so the country code stays valid. Each position is changed once while
// the rest stays intact, and every mutant must be reported.
TEST(IBAN, AnyChangedCharacterIsCaught) {
  // Changing one digit breaks MOD 97-10; changing the class of a character breaks the structure.
  for (const char* iban : kValidIBANs) {
    std::string s = iban;
    for (std::size_t i = 2; i < s.size(); ++i) {
      std::string t = s;
      // Digits 0 to 8 step up, 9 wraps to 0, Z wraps to A and other letters step up, so a digit
      // stays a digit and a letter stays a letter.
      t[i] = (t[i] >= '0' && t[i] <= '8') ? t[i] + 1 : (t[i] == '9' ? '0' : (t[i] == 'Z' ? 'A' : t[i] + 1));
      EXPECT_TRUE(core::ValidateIBAN(t)) << t;
    }
  }
}

TEST(IBAN, RejectsMalformed) {
  const char* bad[] = {
      "",
      "DE8937040044053",          // too short for DE
      "DE8937040044053201300",    // one short
      "DE893704004405320130000",  // one long
      "de89370400440532013000",   // lower-case country
      "DE89 370400440532013000",  // blanks are removed only by ibanNumber
      "DE89-370400440532013000",
      "DE89\t370400440532013000",
      "GB29nwbk60161331926819",                // lower-case inside the BBAN
      "GB29NWBK6016133192681X",                // letter where digits are registered
      "GB2912346016133192681",                 // digits where letters are registered
      "ZZ89370400440532013000",                // unknown country
      "DEAB370400440532013000",                // check digits not digits
      "DE00370400440532013000",                // wrong check digits
      "DE99370400440532013000",
  };
  // A returned error, tested as true, means the IBAN was refused.
  for (const char* iban : bad) EXPECT_TRUE(core::ValidateIBAN(iban)) << '"' << iban << '"';
}

TEST(IBANNumber, BlanksAnywhereAndGrouping) {
  // ibanNumber drops blanks anywhere before checking but does not upper-case. String() groups the
  // text in fours, each group followed by a blank, without validating it, as "ABCDEFGH" shows.
  EXPECT_FALSE((core::ibanNumber{"DE89 3704 0044 0532 0130 00"}.validate()));
  EXPECT_FALSE((core::ibanNumber{" D E89370400 440532013000 "}.validate()));
  EXPECT_TRUE((core::ibanNumber{"de89 3704 0044 0532 0130 00"}.validate()));
  EXPECT_EQ((core::ibanNumber{"DE89370400440532013000"}.String()), "DE89 3704 0044 0532 0130 00 ");
  EXPECT_EQ((core::ibanNumber{"DE89 3704 0044 0532 0130 00 "}.String()), "DE89 3704 0044 0532 0130 00 ");
  EXPECT_EQ((core::ibanNumber{"ABCDEFGH"}.String()), "ABCD EFGH ");
  EXPECT_EQ((core::ibanNumber{""}.String()), "");
}

// Empty passes. '/', '-' and blanks are ignored, and the digits must number 10 to 13 (9 and 14
// fail). A DE prefix in either case needs exactly nine digits, and any other letter prefix or a
// point is a format error.
TEST(TaxNumber, Rules) {
  const struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"", ""},
      {"12/345/67890", ""},
      {"1234567890123", ""},
      {"de123456789", ""},
      {"DE 123 456 789", ""},
      {"123-456-7890", ""},
      {"123456789", "invalid tax number length"},
      {"12345678901234", "invalid tax number length"},
      {"DE12345678", "invalid tax number format"},
      {"DE1234567890", "invalid tax number format"},
      {"AT123456789", "invalid tax number format"},
      {"12.345.67890", "invalid tax number format"},
  };
  for (const auto& c : cases) {
    auto err = core::taxNumber{c.text}.validate();
    EXPECT_EQ(err ? err->message() : "", c.want) << '"' << c.text << '"';
  }
}

// The local part allows letters, digits, '.', '_' and '-', but no '+' and no non-ASCII. The domain
// needs a dot, no empty label and a final label of at least two characters. No blank may surround
// the address.
TEST(EmailAddress, Pattern) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"erika.muster@schule.example", true}, {"a_b-c.d@sub.dom-ain.de", true}, {"x@y.de", true},
      {" x@y.de", false},                    {"x@y.de ", false},               {"x@y.d", false},
      {"x@yde", false},                      {"@y.de", false},                 {"x@@y.de", false},
      {"x@y..de", false},                    {"x@.y.de", false},               {"x+tag@y.de", false},
      {"jörg@y.de", false},                  {"x@y.de.", false},               {"", false},
  };
  for (const auto& c : cases) {
    auto err = core::emailAddress{c.text}.validate();
    EXPECT_EQ(!err, c.ok) << '"' << c.text << '"';
    if (err) { EXPECT_EQ(err->message(), "invalid email format"); }
  }
}

core::UserData completeProfile() { return testsupport::SampleProfile(); }

const char* const kTaxMissing =
    "Bei aktivierter Umsatzsteuerpflicht muss eine Steuernummer oder USt-IdNr. hinterlegt sein.";

// The order of checks is name, IBAN present, IBAN valid, custom holder, home address, e-mail
// present, e-mail valid, tax number for VAT, tax number valid. "name and IBAN missing" reports the
// name, so it comes first. A tax number that is present is checked even when VAT is off.
TEST(UserData, GeneralCheckInOrder) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this function pointer.
    void (*change)(core::UserData&);
    const char* want;
  };
  const Case cases[] = {
      {"complete", [](core::UserData&) {}, ""},
      {"blank first name", [](core::UserData& u) { u.FirstName = "  "; },
       "Bitte geben Sie Ihren Vor- und Nachnamen an."},
      {"name and IBAN missing", [](core::UserData& u) { u.LastName = "", u.IBAN.text = ""; },
       "Bitte geben Sie Ihren Vor- und Nachnamen an."},
      {"IBAN blank", [](core::UserData& u) { u.IBAN.text = "   "; }, "Bitte geben Sie Ihre IBAN an."},
      {"IBAN in groups", [](core::UserData& u) { u.IBAN.text = "DE89 3704 0044 0532 0130 00 "; }, ""},
      {"IBAN lower case", [](core::UserData& u) { u.IBAN.text = "de89 3704 0044 0532 0130 00"; },
       "Die IBAN ist ungültig. Bitte prüfen Sie Ihre Eingabe."},
      {"holder missing", [](core::UserData& u) { u.UseCustomAccountHolder = true, u.AccountHolder = " "; },
       "Bitte geben Sie den abweichenden Kontoinhaber an."},
      {"holder present", [](core::UserData& u) { u.UseCustomAccountHolder = true, u.AccountHolder = "Max"; }, ""},
      {"zip missing", [](core::UserData& u) { u.HomeZip = ""; },
       "Bitte geben Sie Ihren Wohnort vollständig an (Straße, PLZ und Ort)."},
      {"address of blanks", [](core::UserData& u) { u.HomeAddress = "   "; }, ""},
      {"e-mail blank", [](core::UserData& u) { u.EMail.text = " "; }, "Bitte geben Sie Ihre E-Mail-Adresse an."},
      {"e-mail leading blank", [](core::UserData& u) { u.EMail.text = " erika@muster.example"; },
       "Die E-Mail-Adresse ist ungültig. Bitte prüfen Sie Ihre Eingabe."},
      {"VAT without tax number", [](core::UserData& u) { u.VAT = true, u.TaxNumber = " "; }, kTaxMissing},
      {"tax number invalid", [](core::UserData& u) { u.TaxNumber = "123456789"; },
       "Bitte hinterlegen Sie eine gültige Steuernummer oder USt-IdNr."},
      {"no VAT, no tax number", [](core::UserData& u) { u.TaxNumber = ""; }, ""},
  };
  for (const auto& c : cases) {
    auto u = completeProfile();
    c.change(u);
    EXPECT_EQ(u.validationError(), c.want) << c.what;
    // Valid() must be true exactly when validationError() is empty.
    EXPECT_EQ(u.Valid(), std::string(c.want).empty()) << c.what;
  }
}

TEST(UserData, ClaimChecksAndAvailability) {
  struct Case {
    const char* what;
    void (*change)(core::UserData&);
    // Each entry belongs to one claim, in this order. The cases show the school only matters for
    // Weiterbildung, the birth date only for Referent and the tax number for all but
    // Weiterbildung. A general failure such as a missing name is reported for all four, ahead of
    // the school.
    std::vector<std::string> reasons;  // Weiterbildung, Referent, Dolmetscher, Coaching
    std::vector<std::string> shorts;
  };
  const std::string school = "Bitte hinterlegen Sie Ihre Dienststelle (Schule, PLZ und Ort).";
  const std::string birth = "Bitte hinterlegen Sie ein gültiges Geburtsdatum.";
  const std::string name = "Bitte geben Sie Ihren Vor- und Nachnamen an.";
  const Case cases[] = {
      {"complete", [](core::UserData&) {}, {"", "", "", ""}, {"", "", "", ""}},
      {"no tax number, no VAT", [](core::UserData& u) { u.TaxNumber = ""; },
       {"", kTaxMissing, kTaxMissing, kTaxMissing},
       {"", "Steuernummer fehlt", "Steuernummer fehlt", "Steuernummer fehlt"}},
      {"no school", [](core::UserData& u) { u.SchoolZip = ""; },
       {school, "", "", ""},
       {"Dienststelle fehlt", "", "", ""}},
      {"name missing and no school", [](core::UserData& u) { u.FirstName = "", u.SchoolName = ""; },
       {name, name, name, name},
       {"Name fehlt", "Name fehlt", "Name fehlt", "Name fehlt"}},
      {"one-digit birth date", [](core::UserData& u) { u.BirthDate.text = "1.2.1980"; },
       {"", birth, "", ""},
       {"", "Geburtsdatum fehlt", "", ""}},
      {"no such day", [](core::UserData& u) { u.BirthDate.text = "31.02.1980"; }, {"", birth, "", ""}, {"", "Geburtsdatum fehlt", "", ""}},
      {"leading blank", [](core::UserData& u) { u.BirthDate.text = " 01.02.1980"; }, {"", birth, "", ""}, {"", "Geburtsdatum fehlt", "", ""}},
  };
  for (const auto& c : cases) {
    auto u = completeProfile();
    c.change(u);
    auto av = u.availability();
    ASSERT_EQ(av.size(), 4u);
    const char* names[] = {"Weiterbildung", "Referent", "Dolmetscher", "Coaching"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(av[i].Name, names[i]);
      EXPECT_EQ(av[i].Reason, c.reasons[i]) << c.what << " / " << names[i];
      EXPECT_EQ(av[i].Short, c.shorts[i]) << c.what << " / " << names[i];
    }
    // Each per-claim predicate holds exactly when its reason is empty.
    EXPECT_EQ(u.validSchool(), c.reasons[0].empty()) << c.what;
    EXPECT_EQ(u.validSpeaker(), c.reasons[1].empty()) << c.what;
    EXPECT_EQ(u.validTranslator(), c.reasons[2].empty()) << c.what;
    EXPECT_EQ(u.validCoaching(), c.reasons[3].empty()) << c.what;
  }
  // A default-constructed profile has no claim available, and the sample profile has at least one.
  core::UserData empty;
  EXPECT_FALSE(empty.anyAccountingAvailable());
  EXPECT_TRUE(completeProfile().anyAccountingAvailable());
}

TEST(UserData, ShortLabels) {
  // Only exact known messages map to a short label, and the tax message maps to "Steuernummer
  // fehlt". Any other text, even one blank longer, gets the general fallback, and empty stays
  // empty.
  EXPECT_EQ(core::availabilityShort(""), "");
  EXPECT_EQ(core::availabilityShort("Bitte geben Sie Ihre IBAN an."), "IBAN fehlt");
  EXPECT_EQ(core::availabilityShort("Die IBAN ist ungültig. Bitte prüfen Sie Ihre Eingabe."), "IBAN ungültig");
  EXPECT_EQ(core::availabilityShort("Bitte geben Sie den abweichenden Kontoinhaber an."), "Kontoinhaber fehlt");
  EXPECT_EQ(core::availabilityShort("Bitte geben Sie Ihren Wohnort vollständig an (Straße, PLZ und Ort)."),
            "Wohnort fehlt");
  EXPECT_EQ(core::availabilityShort("Bitte geben Sie Ihre E-Mail-Adresse an."), "E-Mail fehlt");
  EXPECT_EQ(core::availabilityShort("Die E-Mail-Adresse ist ungültig. Bitte prüfen Sie Ihre Eingabe."),
            "E-Mail ungültig");
  EXPECT_EQ(core::availabilityShort("Bitte hinterlegen Sie eine gültige Steuernummer oder USt-IdNr."),
            "Steuernummer fehlt");
  EXPECT_EQ(core::availabilityShort("Bitte geben Sie Ihre IBAN an. "), "Benutzerdaten unvollständig");
}

TEST(UserData, Texts) {
  auto u = completeProfile();
  EXPECT_EQ(u.FullName(), "Erika Musterfrau");
  // AccountHolderName gives the trimmed custom holder only when the flag is set and the holder is
  // not blank; otherwise it gives FullName().
  EXPECT_EQ(u.AccountHolderName(), "Erika Musterfrau");
  u.AccountHolder = "  Max Muster ";
  EXPECT_EQ(u.AccountHolderName(), "Erika Musterfrau");  // flag off
  u.UseCustomAccountHolder = true;
  EXPECT_EQ(u.AccountHolderName(), "Max Muster");
  u.AccountHolder = "  ";
  EXPECT_EQ(u.AccountHolderName(), "Erika Musterfrau");
  EXPECT_EQ(u.FullAddress(), "Lindenweg 5, 54321 Beispielstadt");
  EXPECT_EQ(u.FullSchool(), "Beispielschule, 12345 Musterstadt");

  // A moment one minute before midnight in whatever TZ the test runs under, for the fifth day of
  // the third month. The expected text carries that local day, where UTC could already give the
  // next one.
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 23;
  tm.tm_min = 59;
  tm.tm_isdst = -1;
  core::PinnedClock pin(core::Clock::from_time_t(std::mktime(&tm)));
  EXPECT_EQ(u.DateAndPlace(), "Beispielstadt, 05.03.2026");
}

// Any real calendar date passes the speaker's birth-date check, also years the clock's
// nanoseconds cannot hold; only the form and the calendar count.
TEST(UserData, BirthDateYears) {
  // Only the DD.MM.YYYY form and the Gregorian calendar decide. 1600 is a leap year, 1700 and 2300
  // are not, and day 00 or 32 is refused.
  const struct {
    const char* date;
    bool ok;
  } cases[] = {
      {"01.01.0001", true},  {"31.12.1677", true},  {"01.01.1678", true},  {"01.01.1175", true},
      {"31.12.2261", true},  {"01.01.2262", true},  {"31.12.9999", true},  {"29.02.1600", true},
      {"29.02.1700", false}, {"29.02.2300", false}, {"00.01.0001", false}, {"32.12.9999", false},
  };
  for (const auto& c : cases) {
    auto u = completeProfile();
    u.BirthDate.text = c.date;
    EXPECT_EQ(u.speakerValidationError(), c.ok ? "" : "Bitte hinterlegen Sie ein gültiges Geburtsdatum.") << c.date;
  }
}

}  // namespace
