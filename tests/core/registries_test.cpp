/*
 * Tests the CSV reader and the global registries filled from configuration files. Each fixture
 * test starts from core::initRegistries(), which sets up the built-in state. The read functions
 * then take a config::MapFS holding files under config/ and change core::registries() in place.
 * The tests fix which file fills which table and that a failed read changes nothing. They also fix
 * that all three contact tables write into contactEmails, so the table read last decides a name's
 * address. The last test reads the files built into the program.
 */
#include <gtest/gtest.h>

#include "config/embedded.h"
#include "config/settings.h"
#include "core/registries.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// LF or CRLF ends a record, and the last one needs no line end. Blank lines are skipped, blanks
// around fields are kept and a doubled quote inside quotes is one quote. A CRLF inside quotes
// comes back as LF. An empty text yields zero records, not an error.
TEST(CSV, Reading) {
  const struct {
    const char* what;
    std::string text;
    Records want;
  } cases[] = {
      {"plain LF", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
      {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"blank lines skipped", "\n\na,b\n\r\n\nc,d\n\n", {{"a", "b"}, {"c", "d"}}},
      {"leading and trailing blanks kept", " a , b \n", {{" a ", " b "}}},
      {"empty fields", ",,\nx,,\n", {{"", "", ""}, {"x", "", ""}}},
      {"quoted with separator, quote and line break",
       "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\n",
       {{"a,b", "say \"hi\"", "two\nlines"}}},
      {"quoted empty", "\"\",x\n", {{"", "x"}}},
      {"umlauts", "Müller,Straße\n", {{"Müller", "Straße"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    auto got = core::ReadCSV(c.text);
    // gtest evaluates the streamed message only when the assertion fails, so error() is read only
    // when no value exists.
    ASSERT_TRUE(got.has_value()) << c.what << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.what;
  }
}

// A quote may open a field only at its first character and must be followed by a separator or a
// line end. Every record must have as many fields as the first one.
TEST(CSV, Errors) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"bare quote in unquoted field", "a,b\"c\n"},
      {"quote after leading blank", "a, \"b\"\n"},
      {"text after closing quote", "\"a\"b,c\n"},
      {"unterminated quote", "a,\"b\n"},
      {"more fields than the first record", "a,b\nc,d,e\n"},
      {"fewer fields than the first record", "a,b,c\nd,e\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(core::ReadCSV(c.text).has_value()) << c.what;
}

// reg is bound once to the shared object. initRegistries resets that object in place rather than
// replacing it, as the address check in InitialState confirms, so the reference stays valid.
class RegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override { core::initRegistries(); }
  core::Registries& reg = core::registries();
};

// After a reset there are exactly two built-in service contacts and no contacts or e-mail
// addresses from files.
TEST_F(RegistriesTest, InitialState) {
  EXPECT_TRUE(reg.kurvatoContacts.empty());
  EXPECT_TRUE(reg.contactEmails.empty());
  ASSERT_EQ(reg.serviceContacts.size(), 2u);
  EXPECT_EQ(reg.serviceContacts["coaching"].Name, config::kBuiltinCoachingContact.name);
  EXPECT_EQ(reg.serviceContacts["coaching"].Email, config::kBuiltinCoachingContact.email);
  EXPECT_EQ(reg.serviceContacts["dolmetscher"].Name, config::kBuiltinInterpreterContact.name);
  EXPECT_EQ(reg.foodExpensesLimitMessage, "Die Verpflegungskosten dürfen höchstens 14,00 € pro Tag betragen.");
  EXPECT_EQ(reg.travelModeLabels.at("car"), "Anreise mit eigenem PKW");
  EXPECT_EQ(reg.travelModeLabels.at("transit"), "Anreise mit öffentlichen Verkehrsmitteln");
  EXPECT_EQ(reg.travelModeLabels.at("bike"), "Anreise mit Fahrrad");
  EXPECT_EQ(core::travelModes, (std::vector<std::string>{"car", "transit", "bike"}));
  EXPECT_EQ(core::defaultContact().Email, config::kDefaultContact.email);
  EXPECT_EQ(&core::registries(), &reg);
}

// The openroutemap value, with quotes removed, becomes RoutingAPIKey. A readable file without the
// key, or an empty file, sets the key to empty and overwrites "before". Every error leaves
// "before" in place.
TEST_F(RegistriesTest, ConfigFile) {
  const struct {
    const char* what;
    std::optional<std::string> file;
    const char* wantError;  // nullptr = success
    const char* wantKey;
  } cases[] = {
      {"quoted key", "openroutemap: \"abc+/=\"\n", nullptr, "abc+/="},
      {"other keys ignored", "other: 1\nopenroutemap: k\n", nullptr, "k"},
      {"absent key", "other: 1\n", nullptr, ""},
      {"empty file", "", nullptr, ""},
      {"missing file", std::nullopt, "could not open file: ", ""},
      {"not YAML", "openroutemap: [unclosed\n", "could not parse file: ", ""},
      {"not a mapping", "- a\n- b\n", "could not parse file: ", ""},
      {"key not a text", "openroutemap:\n  a: b\n", "could not parse file: ", ""},
  };
  for (const auto& c : cases) {
    // The registries persist between loop passes, so each case starts again from the built-in
    // state.
    core::initRegistries();
    reg.RoutingAPIKey = "before";
    config::MapFS fs;
    if (c.file) fs.Put("config/config.yml", *c.file);
    auto err = core::readConfigFile(fs);
    if (c.wantError) {
      ASSERT_TRUE(err) << c.what;
      // rfind with position 0 is a prefix test: the message must begin with wantError.
      EXPECT_EQ(err->message().rfind(c.wantError, 0), 0u) << c.what << ": " << err->message();
      EXPECT_EQ(reg.RoutingAPIKey, "before") << c.what;
    } else {
      // The message is streamed only when err is set, which is exactly when this expectation
      // fails.
      EXPECT_FALSE(err) << c.what << ": " << err->message();
      EXPECT_EQ(reg.RoutingAPIKey, c.wantKey) << c.what;
    }
  }
}

// Columns are number, name, contact and e-mail. Name and contact keep their blanks, while the
// e-mail is trimmed. contactEmails is keyed by the trimmed, lower-cased contact name, and a row
// with an empty e-mail adds no entry.
TEST_F(RegistriesTest, CourseTable) {
  config::MapFS fs;
  fs.Put("config/wb.csv",
         "CHE,Chemie Sek I , Hanna Test ,  hanna@orbek-institut.example \r\n"
         "MAT0818,Mathematik GS (Nord),Jonas Test,\r\n");
  ASSERT_FALSE(core::readFurtherTrainingData(fs));
  ASSERT_EQ(reg.furtherTrainingCourses.size(), 2u);
  const auto& che = reg.furtherTrainingCourses[0];
  EXPECT_EQ(che.Number, "CHE");
  EXPECT_EQ(che.Name, "Chemie Sek I ");
  EXPECT_EQ(che.Contact, " Hanna Test ");
  EXPECT_EQ(che.Email, "hanna@orbek-institut.example");
  EXPECT_EQ(reg.furtherTrainingCourses[1].Email, "");
  EXPECT_EQ(reg.contactEmails, (std::map<std::string, std::string>{{"hanna test", "hanna@orbek-institut.example"}}));

  // Three columns: courses without e-mail.
  fs.Put("config/wb.csv", "TEC,Technik Sek I,Karl Test\n");
  // A second read replaces the list instead of adding to it.
  ASSERT_FALSE(core::readFurtherTrainingData(fs));
  ASSERT_EQ(reg.furtherTrainingCourses.size(), 1u);  // rebuilt from an empty list
  EXPECT_EQ(reg.furtherTrainingCourses[0].Email, "");
}

// Each case seeds one old course. The list still has exactly one entry after the error, which
// shows that a failed read leaves the table untouched.
TEST_F(RegistriesTest, CourseTableFailures) {
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::string want;
  } cases[] = {
      {"missing", std::nullopt, "could not open file: "},
      {"empty", "", "empty dataset"},
      {"blank lines only", "\r\n\r\n", "empty dataset"},
      {"two fields", "CHE,Chemie\r\nMAT,Mathe\r\n", "invalid dataset: expected at least 3 columns, got 2"},
      {"rows differ", "CHE,Chemie,A,a@x.example\r\nMAT,Mathe,B\r\n", "could not read file: "},
      {"bare quote", "CHE,Che\"mie,A\r\n", "could not read file: "},
  };
  for (const auto& c : cases) {
    core::initRegistries();
    reg.furtherTrainingCourses = {core::FurtherTraining{"old", "OLD", "", ""}};
    config::MapFS fs;
    if (c.file) fs.Put("config/wb.csv", *c.file);
    auto err = core::readFurtherTrainingData(fs);
    ASSERT_TRUE(err) << c.what;
    EXPECT_EQ(err->message().rfind(c.want, 0), 0u) << c.what << ": " << err->message();
    // A wanted text that ends in a blank is followed by further detail, so only the prefix is
    // compared; every other text must match in full.
    if (c.want.back() != ' ') { EXPECT_EQ(err->message(), c.want) << c.what; }
    EXPECT_EQ(reg.furtherTrainingCourses.size(), 1u) << c.what;
  }
}

// Codes are trimmed and upper-cased, including umlauts, and names are trimmed. Rows whose name is
// "?", whose code is empty or whose e-mail is empty are dropped, so 3 of the 7 rows remain. A
// later row for the same name replaces its address in contactEmails.
TEST_F(RegistriesTest, KurvatoContacts) {
  config::MapFS fs;
  fs.Put("config/kurvato.csv",
         " mat ,  Anna Test , anna@orbek-institut.example \n"
         "QSE,?,\n"
         "XYZ,?,frage@orbek-institut.example\n"
         "ABC,Ohne Mail,\n"
         ",Kein Code,kein@orbek-institut.example\n"
         "DEU,Anna Test,anna2@orbek-institut.example\n"
         "äöü,Umlaut,umlaut@orbek-institut.example\n");
  core::readKurvatoContacts(fs);
  ASSERT_EQ(reg.kurvatoContacts.size(), 3u);
  EXPECT_EQ(reg.kurvatoContacts["MAT"].Name, "Anna Test");
  EXPECT_EQ(reg.kurvatoContacts["MAT"].Email, "anna@orbek-institut.example");
  EXPECT_EQ(reg.kurvatoContacts["DEU"].Email, "anna2@orbek-institut.example");
  EXPECT_TRUE(reg.kurvatoContacts.contains("ÄÖÜ"));
  EXPECT_EQ(reg.contactEmails["anna test"], "anna2@orbek-institut.example");  // later row wins
  EXPECT_FALSE(reg.contactEmails.contains("?"));
  EXPECT_FALSE(reg.contactEmails.contains("ohne mail"));
}

// Both texts are unreadable: one through a short row, one through a bare quote. Neither a bad file
// nor a missing one changes any table.
TEST_F(RegistriesTest, UnreadableContactTablesChangeNothing) {
  for (const char* bad : {"MAT,Anna,anna@x.example\nDEU,Bert\n", "MAT,An\"na,anna@x.example\n"}) {
    core::initRegistries();
    config::MapFS fs;
    fs.Put("config/kurvato.csv", bad);
    fs.Put("config/kontakte.csv", bad);
    core::readKurvatoContacts(fs);
    core::readNamedContacts(fs);
    EXPECT_TRUE(reg.kurvatoContacts.empty()) << bad;
    EXPECT_TRUE(reg.contactEmails.empty()) << bad;
    EXPECT_EQ(reg.serviceContacts["coaching"].Name, config::kBuiltinCoachingContact.name) << bad;
  }
  config::MapFS none;
  core::readKurvatoContacts(none);
  core::readNamedContacts(none);
  EXPECT_EQ(reg.serviceContacts.size(), 2u);
}

// Types are trimmed and lower-cased, and new types are added. An empty name still replaces the
// built-in name, while a row with an empty e-mail leaves that type untouched. A row with an empty
// type is ignored.
TEST_F(RegistriesTest, ServiceContacts) {
  config::MapFS fs;
  fs.Put("config/kontakte.csv",
         " CoAcHiNg ,, neu@orbek-institut.example\n"
         "supervision,Sara Test,sara@orbek-institut.example\n"
         "dolmetscher,Ohne Mail,\n"
         ",Kein Typ,x@orbek-institut.example\n");
  core::readNamedContacts(fs);
  ASSERT_EQ(reg.serviceContacts.size(), 3u);
  EXPECT_EQ(reg.serviceContacts["coaching"].Name, "");
  EXPECT_EQ(reg.serviceContacts["coaching"].Email, "neu@orbek-institut.example");
  EXPECT_EQ(reg.serviceContacts["dolmetscher"].Name, config::kBuiltinInterpreterContact.name);
  EXPECT_EQ(reg.serviceContacts["supervision"].Email, "sara@orbek-institut.example");
  EXPECT_EQ(reg.contactEmails["sara test"], "sara@orbek-institut.example");
}

// The three tables write into the same contactEmails entry, so the order of the read calls decides
// it. "HANNA TEST" lower-cases to the same key.
TEST_F(RegistriesTest, LastTableWinsInDirectory) {
  config::MapFS fs;
  fs.Put("config/wb.csv", "CHE,Chemie,Hanna Test,hanna-wb@orbek-institut.example\r\n");
  fs.Put("config/kurvato.csv", "CHE,HANNA TEST,hanna-kurvato@orbek-institut.example\n");
  fs.Put("config/kontakte.csv", "coaching,Hanna Test,hanna-kontakte@orbek-institut.example\n");
  ASSERT_FALSE(core::readFurtherTrainingData(fs));
  EXPECT_EQ(reg.contactEmails["hanna test"], "hanna-wb@orbek-institut.example");
  core::readKurvatoContacts(fs);
  EXPECT_EQ(reg.contactEmails["hanna test"], "hanna-kurvato@orbek-institut.example");
  core::readNamedContacts(fs);
  EXPECT_EQ(reg.contactEmails["hanna test"], "hanna-kontakte@orbek-institut.example");
}

// Checks only the shape of the built-in data: a 120-character key from the base64 alphabet, the
// courses in file order, and contact addresses in the expected mail domain.
TEST_F(RegistriesTest, BuiltinFilesReadCleanly) {
  const auto& fs = config::BuiltinFS();
  ASSERT_FALSE(core::readConfigFile(fs));
  EXPECT_EQ(reg.RoutingAPIKey.size(), 120u);
  EXPECT_EQ(reg.RoutingAPIKey.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);

  ASSERT_FALSE(core::readFurtherTrainingData(fs));
  const std::vector<std::pair<std::string, std::string>> courses = {
      {"CHE", "Chemie Sek I "},
      {"MAT0818", "Mathematik GS (Nord)"},
      {"MAT0819", "Mathematik GS (Süd)"},
      {"MAT0671", "Mathematik Sek I"},
      {"INF0158", "Informatik Sek I"},
      {"INF0157", "Informatik Sek I+II"},
      {"DSP0376", "Darstellendes Spiel Sek I"},
      {"DSP0377", "Darstellendes Spiel Sek I+II"},
      {"ENG", "Englisch Sek I"},
      {"MUS0635", "Musik GS"},
      {"MUS0634", "Musik Sek I"},
      {"PHI0144", "Philosophie GS"},
      {"RKA", "Katholische Religion"},
      {"TEC", "Technik Sek I"},
      {"TEX", "Textillehre Sek I"},
      {"KUN0692", "Kunst GS + Sek I"},
  };
  ASSERT_EQ(reg.furtherTrainingCourses.size(), courses.size());
  for (std::size_t i = 0; i < courses.size(); ++i) {
    EXPECT_EQ(reg.furtherTrainingCourses[i].Number, courses[i].first);
    EXPECT_EQ(reg.furtherTrainingCourses[i].Name, courses[i].second);
    EXPECT_FALSE(reg.furtherTrainingCourses[i].Contact.empty());
    EXPECT_NE(reg.furtherTrainingCourses[i].Email.find("@orbek-institut.example"), std::string::npos);
  }

  core::readKurvatoContacts(fs);
  // Every one of the 60 contacts read has a three-letter code; the QSE row is not among them.
  EXPECT_EQ(reg.kurvatoContacts.size(), 60u);
  EXPECT_FALSE(reg.kurvatoContacts.contains("QSE"));
  for (const auto& [code, c] : reg.kurvatoContacts) {
    EXPECT_EQ(code.size(), 3u);
    EXPECT_NE(c.Email.find("@orbek-institut.example"), std::string::npos) << code;
  }

  core::readNamedContacts(fs);
  ASSERT_EQ(reg.serviceContacts.size(), 2u);
  EXPECT_FALSE(reg.serviceContacts["coaching"].Email.empty());
  EXPECT_FALSE(reg.serviceContacts["dolmetscher"].Email.empty());
}

}  // namespace
