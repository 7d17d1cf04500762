/*
 * Tests the ODT template filler end to end. Fill takes the built-in templates through ParseFS,
 * OpenFS, Execute and Close, and the results are checked as zip bytes (entry order, compression,
 * header fields, unchanged parts, QR picture), as well-formed XML and as paragraph text in the
 * expected order. Small template pairs in a MapFS pin down the package rules, the error message of
 * each step, the temporary folder's lifetime and XML minification. Further cases cover Record's
 * derived keys and, when soffice is installed, a PDF conversion of every kind.
 */
#include "odt/template.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>

#include "config/embedded.h"
#include "config/settings.h"
#include "odt_support.h"
#include "support/qr_png.h"
#include "support/testutil.h"

namespace fs = std::filesystem;
using odttest::Entry;
using odttest::Find;
using odttest::ParagraphText;
using odttest::ReadZip;

// A claim record that presents itself to the filler.
namespace claimsample {
struct Claim {
  std::string Name;
};
// Maps the claim's one field to the Name key printed by the small test template. The Package test
// expects "Bea & Co" to come out as "Bea &amp; Co".
odt::Record TemplateRecord(const Claim& c) {
  odt::Record r;
  r.Set("Name", c.Name);
  return r;
}
}  // namespace claimsample

namespace {

// The ODF text media type. The test expects these exact bytes right after the name in the first
// local header; sizeof counts the closing NUL, hence the - 1 where it is compared.
const char kMediaType[] = "application/vnd.oasis.opendocument.text";

// Texts that must appear in the document in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  // Each part is searched from the end of the previous match, so the parts must appear in order
  // without overlapping. The first missing part stops the check and reports the offset it searched
  // from.
  std::size_t pos = 0;
  for (const auto& part : parts) {
    auto found = text.find(part, pos);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << pos << ": \"" << part << "\"\nin:\n" << text;
    pos = found + part.size();
  }
}

std::string ContentOf(const std::string& package) {
  auto entries = ReadZip(package);
  const Entry* content = Find(entries, "content.xml");
  // An unreadable package or one without content.xml gives an empty string, which later checks
  // then fail on.
  return content ? content->data : std::string();
}

// Keeps the temporary folder's path so a test can check, after Close, that the folder is gone.
struct Filled {
  std::string package;
  fs::path tempDir;
};

// The save dialog's sequence over the built-in templates.
Filled Fill(const std::string& kind, odt::Record record, const std::vector<std::string>& images) {
  // Each step's failure is only recorded with EXPECT and the sequence goes on, so Close still runs
  // after a failed Execute; the package is then empty.
  auto t = odt::NewTemplate();
  auto err = t.ParseFS(config::BuiltinFS(), "templates/" + kind + "-vorlage.xml");
  EXPECT_FALSE(err) << err->message();
  err = t.OpenFS(config::BuiltinFS(), "templates/" + kind + "-vorlage.odt");
  EXPECT_FALSE(err) << err->message();
  auto bytes = t.Execute(std::move(record), images);
  EXPECT_TRUE(bytes) << bytes.error().message();
  // TempDir is read before Close, because Close removes the folder.
  Filled out{bytes ? *bytes : std::string(), t.TempDir()};
  err = t.Close();
  EXPECT_FALSE(err) << err->message();
  return out;
}

struct KindCase {
  std::string kind;
  // A function, not a record, so each test run builds a fresh record.
  odt::Record (*record)();
  std::vector<std::string> inOrder;
};

class FilledTemplate : public ::testing::TestWithParam<KindCase> {};

// Checks one filled kind at three levels: the raw bytes of the first zip header, the entry list
// against the template's, and the content's markup and paragraph text.
TEST_P(FilledTemplate, IsAValidPackageWithTheQRCodeAndAllTexts) {
  const auto& c = GetParam();
  const std::string qr = testutil::QRPNG("#[\"t\":\"" + c.kind + "\"]#");
  ASSERT_FALSE(qr.empty());
  Filled filled = Fill(c.kind, c.record(), {qr});
  ASSERT_FALSE(filled.package.empty());
  testutil::SaveOutput("odt", c.kind + ".odt", filled.package);

  // The package order ODF readers rely on: "mimetype" first, stored, without extra field.
  const std::string& pkg = filled.package;
  // The 30-byte fixed local header, the 8-byte name and the media type must all be present before
  // fixed offsets are read.
  ASSERT_GT(pkg.size(), 30u + 8u + sizeof kMediaType);
  EXPECT_EQ(pkg.substr(0, 4), std::string("PK\x03\x04", 4));
  // In the first local header, offset 8 holds the compression method (0 means stored) and offset
  // 28 holds the extra-field length.
  EXPECT_EQ(pkg[8] | (pkg[9] << 8), 0) << "mimetype must be stored";
  EXPECT_EQ(pkg[28] | (pkg[29] << 8), 0) << "no extra field";
  // New headers carry no time stamp: the zip format's earliest date, 1 January 1980, 00:00.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(pkg[at]) | static_cast<unsigned char>(pkg[at + 1]) << 8; };
  EXPECT_EQ(u16(10), 0);
  // Offset 10 is the DOS time, where 0 means 00:00:00. Offset 12 is the DOS date: years since 1980
  // in the top bits (here 0), month at bit 5 and day in the low bits, so 1 January is (1 << 5) | 1
  // = 33.
  EXPECT_EQ(u16(12), (1 << 5) | 1);
  // The name starts at 30 because the fixed header is 30 bytes and there is no extra field; the
  // media type follows the 8-byte name at 38.
  EXPECT_EQ(pkg.substr(30, 8), "mimetype");
  EXPECT_EQ(pkg.substr(38, sizeof kMediaType - 1), kMediaType);

  auto entries = ReadZip(pkg);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "mimetype");
  EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
  // content.xml must come second, right after mimetype, and must be deflated.
  EXPECT_EQ(entries[1].name, "content.xml");
  EXPECT_EQ(entries[1].method, ZIP_CM_DEFLATE);

  // The template's other parts come along unchanged; the picture is the QR code.
  auto templ = ReadZip(std::string(*config::BuiltinFS().Read("templates/" + c.kind + "-vorlage.odt")));
  for (const auto& e : templ) {
    const Entry* got = Find(entries, e.name);
    ASSERT_NE(got, nullptr) << e.name;
    if (e.name == "content.xml") continue;
    if (e.name.rfind("Pictures/", 0) == 0) EXPECT_EQ(got->data, qr);
    else EXPECT_EQ(got->data, e.data) << e.name;
  }
  // Equal counts, together with every template name being found, mean that no entry was added.
  EXPECT_EQ(entries.size(), templ.size());
  const Entry* manifest = Find(entries, "META-INF/manifest.xml");
  ASSERT_NE(manifest, nullptr);
  EXPECT_NE(manifest->data.find("manifest:full-path=\"content.xml\""), std::string::npos);
  EXPECT_NE(manifest->data.find("manifest:full-path=\"Pictures/qr-code.png\""), std::string::npos);

  const std::string content = Find(entries, "content.xml")->data;
  EXPECT_EQ(odttest::XMLLint(content), "");
  // A leftover "{{" would be a mustache tag the filler did not render.
  EXPECT_EQ(content.find("{{"), std::string::npos) << "placeholder left over";
  // The QR frame keeps its size and points at the picture file that the manifest lists.
  EXPECT_NE(content.find("svg:width=\"3.72cm\" svg:height=\"3.72cm\""), std::string::npos);
  EXPECT_NE(content.find("xlink:href=\"Pictures/qr-code.png\""), std::string::npos);
  const std::string text = ParagraphText(content);
  testutil::SaveOutput("odt", c.kind + ".txt", text);
  ExpectInOrder(text, c.inOrder);

  // The temporary folder went with Close.
  EXPECT_FALSE(fs::exists(filled.tempDir));
}

// Computed once from the sample profile, so the expected text follows whatever that profile gives.
const std::string kDate = odttest::SampleUser().DateAndPlace();

// Each case lists texts in the order they must appear. Amounts are the record's numbers printed
// with a decimal comma and two places, so 53.067 becomes 53,07 €.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, FilledTemplate,
    ::testing::Values(
        KindCase{"honorar",
                 odttest::SpeakerRecord,
                 {"Kostenzusammenstellung", "für Referentinnen oder Referenten im Auftrag des ORBEK", "MAT-2026-017",
                  "Orbek-Institut für Schulqualität und Lehrkräftebildung Musterallee 12 12345 Musterstadt",
                  "z. H. Frau Beispiel", "Referent/Referentin", "Erika Musterfrau", "Wohnort:",
                  "Lindenweg 5, 54321 Beispielstadt", "Kontoverbindung:", "DE89 3704 0044 0532 0130 00",
                  "Steuer-ID:", "12/345/67890", "Geburtsdatum:", "01.02.1980",
                  "Fortbildung Mathematik, am 05.03.2026", "Honorar", "250,00 €",
                  "*Fahrtkosten Musterstadt – Beispielort", "84 km je 0,20 €/km", "16,80 €",
                  "Öffentliche Verkehrsmittel", "0,00 €", "Sonstige Auslagen", "12,50 €", "Summe (netto):",
                  "279,30 €", "zzgl. 19% MwSt.", "53,07 €", "Summe (brutto):", "332,37 €",
                  "* Kilometerangabe manuell erfasst", "Der Rechnungsbetrag ist sofort fällig.",
                  "Bitte legen Sie der Abrechnung folgende Originalbelege bei:", "Bahnfahrkarte", "Parkquittung",
                  "Ich versichere pflichtgemäß die Richtigkeit aller Angaben.", "Bemerkung:", "Anreise am Vortag.",
                  "Rückfahrt mit dem Zug.", kDate, "Erika Musterfrau",
                  "Diese Rechnung ist auch ohne Unterschrift gültig."}},
        KindCase{"dolmetscher",
                 odttest::TranslatorRecord,
                 {"Honorarkostenabrechnung", "für den Einsatz als Dolmetscher", "Musterallee 12",
                  "z. H. Daniel Dolmetsch", "Dolmetscher/Dolmetscherin", "Erika Musterfrau", "Wohnort:",
                  "Kontoverbindung:", "Steuer-Nummer:", "12/345/67890", "Rechnungsnummer:", "RE-2026-04",
                  "Goethe-Gymnasium Beispielort, am 12.02.2026", "Honorar", "1,50 Std. je 50,- €", "75,00 €",
                  "Anfahrt", "1,50 Std. je 25,- €", "37,50 €", "Fahrtkosten PKW", "96 km je 0,20 €/km", "19,20 €",
                  "Summe:", "131,70 €", "Das Bestätigungsschreiben der Schule liegt bei.",
                  "Der Rechnungsbetrag ist sofort fällig.", kDate, "Erika Musterfrau",
                  "Diese Rechnung ist auch ohne Unterschrift gültig."}},
        KindCase{"coaching",
                 odttest::CoachingRecord,
                 {"Honorarkostenabrechnung", "Coaching/Mediation/Supervision", "z. H. Clara Coach",
                  "Auftragnehmer/Auftragnehmerin", "Erika Musterfrau", "Steuer-Nummer:", "Rechnungsnummer:", "C-77",
                  "Verwendungszweck:", "CO-2026-0042", "Realschule am Park, am 20.01.2026", "Honorar",
                  "2,25 Std. je 60,- €", "135,00 €", "Fahrtkosten Musterstadt – Parkstadt", "40 km je 0,20 €/km",
                  "8,00 €", "Summe (netto):", "143,00 €", "zzgl. 19% MwSt.", "27,17 €", "Summe (brutto):",
                  "170,17 €", "Der Rechnungsbetrag ist sofort fällig.", "Bemerkung:",
                  "Zwei Sitzungen an einem Tag.", kDate,
                  "Diese Rechnung ist auch ohne Unterschrift gültig."}},
        KindCase{"rka-wb",
                 odttest::FurtherTrainingRecord,
                 {"Fahrtkosten-Zusammenstellung", "im Rahmen der Lehrkräfteweiterbildung des ORBEK", "WB 24-117",
                  "z. H. Abrechnungsstelle", "Veranstaltung:", "Digitale Medien im Unterricht",
                  "Teilnehmer/Teilnehmerin:", "Erika Musterfrau", "Kontoverbindung:", "Dienstort:",
                  "Beispielschule, 12345 Musterstadt", "Wohnort:", "Lindenweg 5, 54321 Beispielstadt",
                  "Fahrt 1 am 10.02.2026", "PKW: 120 km × 0,20 € (max. 130,00 €) = 24,00 €", "Verpflegung: 14,00 €",
                  "38,00 €", "Fahrt 2 am 11.02.2026", "Öffentliche Verkehrsmittel: 18,40 €", "18,40 €",
                  "Zu erstattender Betrag:", "56,40 €", "davon Fahrtkosten PKW:", "24,00 €",
                  "davon Öffentl. Verkehrsmittel:", "18,40 €", "davon Verpflegung:", "14,00 €",
                  "* Kilometerangabe manuell erfasst",
                  "Fahrkosten werden nach den zurzeit gültigen Bestimmungen mit 0,20 € pro km erstattet. Für die "
                  "Abrechnung besteht eine Ausschlussfrist von 6 Monaten.",
                  "Bitte legen Sie der Abrechnung folgende Originalbelege bei:", "Fahrkarte Fahrt 2",
                  "Der Rechnungsbetrag ist sofort fällig.", "Ich versichere pflichtgemäß die Richtigkeit aller Angaben.",
                  kDate, "Erika Musterfrau", "Diese Rechnung ist auch ohne Unterschrift gültig."}}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      // Parameter names may hold only letters, digits and underscores, so "rka-wb" becomes
      // "rka_wb".
      std::string n = info.param.kind;
      for (auto& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

// The address printed beside the QR code is the institute's address setting.
TEST(Templates, PrintTheInstituteAddressSetting) {
  // Newlines become blanks, matching how ParagraphText turns text:line-break into a blank, so the
  // address must stand in one paragraph.
  std::string address(config::kInstituteAddress);
  std::string expected;
  for (char ch : address) expected += ch == '\n' ? ' ' : ch;
  for (const char* kind : {"honorar", "dolmetscher", "coaching", "rka-wb"}) {
    auto xml = config::BuiltinFS().Read(std::string("templates/") + kind + "-vorlage.xml");
    ASSERT_TRUE(xml) << kind;
    // The content template itself, before any filling, must already be well-formed and contain the
    // address.
    EXPECT_EQ(odttest::XMLLint(std::string(*xml)), "") << kind;
    EXPECT_NE(ParagraphText(std::string(*xml)).find(expected), std::string::npos) << kind;
    // Exactly one picture, for the QR code.
    auto entries = ReadZip(std::string(*config::BuiltinFS().Read(std::string("templates/") + kind + "-vorlage.odt")));
    int pictures = 0;
    // rfind with position 0 is a prefix test on the entry name.
    for (const auto& e : entries) pictures += e.name.rfind("Pictures/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(pictures, 1) << kind;
  }
}

// A value with markup characters, control bytes or broken UTF-8 never breaks the document.
TEST(Escaping, ValuesShowAsTyped) {
  // The expected printed name: the first name with markup characters, a blank, then the last name.
  const std::string nasty = "Max <&>\"' Muster";
  auto user = odttest::SampleUser();
  user.FirstName = "Max <&>\"'";
  user.LastName = "Muster";
  auto record = odttest::SpeakerRecord();
  odt::SetUser(record, user);
  // This looks like a closing and an opening paragraph tag plus a placeholder. It must print
  // literally, followed by the template's ", am", showing that it was escaped and not rendered a
  // second time.
  record.Set("Event.Name", "Kurs </text:p><text:p>{{Sum}}");
  // A BEL control byte and a broken UTF-8 lead byte. The expectation below shows the control byte
  // dropped and the broken byte replaced by the UTF-8 replacement character, with the "(" kept.
  record.Set("RemarksLines", std::vector<std::string>{"A & B < C", "bell\x07 and broken \xC3( byte"});
  Filled filled = Fill("honorar", std::move(record), {testutil::QRPNG("x")});
  testutil::SaveOutput("odt", "honorar-escaped.odt", filled.package);
  const std::string content = ContentOf(filled.package);
  // However hostile the values are, the content must stay well-formed XML.
  ASSERT_EQ(odttest::XMLLint(content), "");
  const std::string text = ParagraphText(content);
  EXPECT_NE(text.find(nasty), std::string::npos) << text;
  EXPECT_NE(text.find("Kurs </text:p><text:p>{{Sum}}, am"), std::string::npos) << text;
  EXPECT_NE(text.find("A & B < C"), std::string::npos);
  EXPECT_NE(text.find("bell and broken \xEF\xBF\xBD( byte"), std::string::npos);
}

// The parts that print only under a condition.
struct ConditionCase {
  const char* name;
  std::string kind;
  odt::Record (*base)();
  // Changes the base record before filling; present and absent are substrings of the paragraph
  // text.
  void (*change)(odt::Record&);
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, PrintOnlyWhenTheyShould) {
  const auto& c = GetParam();
  odt::Record r = c.base();
  c.change(r);
  Filled filled = Fill(c.kind, std::move(r), {testutil::QRPNG("x")});
  const std::string content = ContentOf(filled.package);
  ASSERT_EQ(odttest::XMLLint(content), "");
  const std::string text = ParagraphText(content);
  for (const auto& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  // An absent entry must not occur anywhere in the text, so an absent "*" forbids every asterisk.
  for (const auto& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
}

// Without a contact, the speaker address ends its line with no "z. H.". Setting User.VAT to false
// after SetUser swaps the net, VAT and gross lines for a plain "Summe:". The rka-wb template
// prints "z. H. " even with an empty contact. An empty invoice number leaves an empty line between
// its label and the next one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conditions,
    ::testing::Values(
        ConditionCase{"SpeakerWithoutContact", "honorar", odttest::SpeakerRecord,
                      [](odt::Record& r) { r.Set("Event.Contact", ""); }, {"12345 Musterstadt\n"}, {"z. H."}},
        ConditionCase{"SpeakerWithoutVAT", "honorar", odttest::SpeakerRecord,
                      [](odt::Record& r) { r.Set("User.VAT", false); }, {"Summe:"},
                      {"(netto)", "MwSt.", "Summe (brutto):"}},
        ConditionCase{"SpeakerWithoutAttachmentsRemarksManualKm", "honorar", odttest::SpeakerRecord,
                      [](odt::Record& r) {
                        // All four are switched off together: no attachments, remarks, footnote or
                        // asterisk may appear, while the travel line and the due-date sentence
                        // still print.
                        r.Set("Attachments", std::vector<odt::Record>{});
                        r.Set("RemarksLines", std::vector<std::string>{});
                        r.Set("ManualKm", false);
                        r.Set("KmMarker", "");
                      },
                      {"Fahrtkosten Musterstadt", "Der Rechnungsbetrag ist sofort fällig."},
                      {"Originalbelege", "Bemerkung:", "manuell", "*"}},
        ConditionCase{"FurtherTrainingAlwaysHasContactLine", "rka-wb", odttest::FurtherTrainingRecord,
                      [](odt::Record& r) { r.Set("Event.Contact", ""); }, {"z. H. \n"}, {}},
        ConditionCase{"CoachingWithoutInvoiceNumber", "coaching", odttest::CoachingRecord,
                      [](odt::Record& r) { r.Set("Service.InvoiceNumber", ""); },
                      {"Rechnungsnummer:\n\nVerwendungszweck:"}, {"C-77"}},
        ConditionCase{"CoachingWithoutTravelRefund", "coaching", odttest::CoachingRecord,
                      [](odt::Record& r) { r.Set("Service.TravelRefund", core::Numeric{0, 2, "€"}); }, {"Honorar"},
                      {"Fahrtkosten"}},
        ConditionCase{"CoachingWithPublicTransitOnly", "coaching", odttest::CoachingRecord,
                      [](odt::Record& r) {
                        // No car distance but a positive refund: the travel block still prints
                        // with 0 km, while the case above shows a zero refund removing it.
                        r.Set("Service.DistanceWithCar", core::Numeric{0, 0, "km"});
                        r.Set("Service.TravelRefund", core::Numeric{12.4, 2, "€"});
                      },
                      {"Fahrtkosten Musterstadt – Parkstadt\n0 km je 0,20 €/km\n12,40 €"}, {}},
        ConditionCase{"TranslatorWithRemarksAndManualKm", "dolmetscher", odttest::TranslatorRecord,
                      [](odt::Record& r) {
                        // The translator template prints the footnote and the remarks, but the
                        // absent list shows it has no attachments or assurance section.
                        r.Set("ManualKm", true);
                        r.Set("RemarksLines", std::vector<std::string>{"Eins", "Zwei"});
                      },
                      {"* Kilometerangabe manuell erfasst", "Bemerkung:\nEins\nZwei\n"},
                      {"Originalbelege", "Ich versichere"}}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// A small template pair for the package rules.
config::MapFS SmallFS(std::vector<Entry> odtEntries, const std::string& content) {
  config::MapFS fs;
  fs.Put("templates/t.xml", content);
  fs.Put("templates/t.odt", odttest::WriteZip(odtEntries));
  return fs;
}

// An indented document. The expected outputs show it rendered and minified to one line, with the
// XML declaration kept.
const std::string kSmallContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n  <p>{{Name}}</p>\n</doc>\n";

// Returns the first failing step's error, but Execute's result only after Close succeeds, so a
// Close error wins over it.
core::Result<std::string> RunSmall(const config::MapFS& fs, const std::vector<std::string>& images) {
  auto t = odt::NewTemplate();
  if (auto e = t.ParseFS(fs, "templates/t.xml")) return core::Fail(*e);
  if (auto e = t.OpenFS(fs, "templates/t.odt")) return core::Fail(*e);
  odt::Record r;
  r.Set("Name", "Anna");
  auto out = t.Execute(std::move(r), images);
  if (auto e = t.Close()) return core::Fail(*e);
  return out;
}

TEST(Package, TakesAnyRecordThatPresentsItself) {
  // The template's own content.xml (<old/>) is discarded; the output holds the rendered, minified
  // content template.
  auto fs = SmallFS({{"mimetype", 0, kMediaType}, {"content.xml", 0, "<old/>"}}, kSmallContent);
  auto t = odt::NewTemplate();
  ASSERT_FALSE(t.ParseFS(fs, "templates/t.xml"));
  ASSERT_FALSE(t.OpenFS(fs, "templates/t.odt"));
  // Execute takes the Claim itself, not a Record.
  auto out = t.Execute(claimsample::Claim{"Bea & Co"}, {});
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(ContentOf(*out), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc><p>Bea &amp; Co</p></doc>");
  EXPECT_FALSE(t.Close());
}

TEST(Package, WithoutPictureGetsNoImage) {
  auto fs = SmallFS({{"mimetype", 0, kMediaType}, {"content.xml", 0, "<old/>"}, {"styles.xml", 0, "<s/>"}},
                    kSmallContent);
  // The template has no Pictures/ entries, so the supplied image is dropped and the output keeps
  // exactly the three original entries.
  auto out = RunSmall(fs, {"PNGDATA"});
  ASSERT_TRUE(out) << out.error().message();
  auto entries = ReadZip(*out);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "mimetype");
  EXPECT_EQ(entries[1].name, "content.xml");
  EXPECT_EQ(entries[1].data, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc><p>Anna</p></doc>");
  EXPECT_EQ(entries[2].name, "styles.xml");
}

TEST(Package, ImagesReplacePicturesInOrderAndLeftoversAreIgnored) {
  // content.xml sits between the pictures and there are two folder entries. The output moves
  // content.xml to second place, keeps the other entries in their order, and fills the picture
  // files in order; the Pictures/ folder entry takes no image.
  std::vector<Entry> odt = {{"mimetype", 0, kMediaType},
                            {"Pictures/", 0, ""},
                            {"Pictures/a.png", 0, "old-a"},
                            {"content.xml", 0, "<old/>"},
                            {"Pictures/b.png", 0, "old-b"},
                            {"Configurations2/", 0, ""}};
  auto fs = SmallFS(odt, kSmallContent);
  // More images than pictures: the extra one is ignored.
  auto out = RunSmall(fs, {"new-1", "new-2", "new-3"});
  ASSERT_TRUE(out) << out.error().message();
  auto entries = ReadZip(*out);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "content.xml", "Pictures/", "Pictures/a.png",
                                             "Pictures/b.png", "Configurations2/"}));
  // Images go to picture files by position: a.png gets the first and b.png the second.
  EXPECT_EQ(Find(entries, "Pictures/a.png")->data, "new-1");
  EXPECT_EQ(Find(entries, "Pictures/b.png")->data, "new-2");
  // Fewer images than pictures: the rest keep their bytes.
  out = RunSmall(fs, {"new-1"});
  ASSERT_TRUE(out);
  entries = ReadZip(*out);
  EXPECT_EQ(Find(entries, "Pictures/a.png")->data, "new-1");
  EXPECT_EQ(Find(entries, "Pictures/b.png")->data, "old-b");
}

struct ErrorCase {
  const char* name;
  std::function<std::string()> run;  // the error text, empty when none
  // Only the start of the message is compared; the text after the prefix is not checked.
  std::string expectedPrefix;
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, NameTheStep) {
  const auto& c = GetParam();
  std::string got = c.run();
  // substr stops at the message's end, so an empty message fails against any non-empty prefix.
  EXPECT_EQ(got.substr(0, c.expectedPrefix.size()), c.expectedPrefix) << got;
}

// A Status holding an error is truthy; no error gives an empty string.
std::string ErrorOf(const core::Status& s) { return s ? s->message() : std::string(); }

const config::MapFS& GoodFS() {
  // Built once on first use and shared by the cases that need a working template pair.
  static const config::MapFS fs = SmallFS({{"mimetype", 0, kMediaType}, {"content.xml", 0, "<old/>"}}, kSmallContent);
  return fs;
}

// Each case makes one step fail. The prefixes show errors nested as "step: cause", for example
// Execute without OpenFS giving the two-level "failed to insert content…" message.
INSTANTIATE_TEST_SUITE_P(
    Cases, Errors,
    ::testing::Values(
        ErrorCase{"ExecuteBeforeParse",
                  [] {
                    auto t = odt::NewTemplate();
                    auto out = t.Execute(odt::Record{}, {});
                    return out ? std::string() : out.error().message();
                  },
                  "template not parsed"},
        ErrorCase{"MissingContentTemplate",
                  [] { return ErrorOf(odt::NewTemplate().ParseFS(config::BuiltinFS(), "templates/gibt-es-nicht.xml")); },
                  "failed to parse embedded template: "},
        ErrorCase{"BrokenContentTemplate",
                  [] {
                    config::MapFS fs;
                    // An opened section with no closing tag makes ParseFS fail.
                    fs.Put("templates/t.xml", "<a>{{#Open}}</a>");
                    return ErrorOf(odt::NewTemplate().ParseFS(fs, "templates/t.xml"));
                  },
                  "failed to parse embedded template: "},
        ErrorCase{"MissingTemplateDocument",
                  [] { return ErrorOf(odt::NewTemplate().OpenFS(config::BuiltinFS(), "templates/gibt-es-nicht.odt")); },
                  "failed to open embedded odt file: "},
        ErrorCase{"ExecuteWithoutOpen",
                  [] {
                    auto t = odt::NewTemplate();
                    // Parsing succeeds but OpenFS is skipped, so Execute has no template document
                    // to read.
                    t.ParseFS(GoodFS(), "templates/t.xml");
                    auto out = t.Execute(odt::Record{}, {});
                    t.Close();
                    return out ? std::string() : out.error().message();
                  },
                  "failed to insert content into odt file: failed to open odt file for reading: "},
        ErrorCase{"TemplateDocumentIsNoZip",
                  [] {
                    config::MapFS fs;
                    fs.Put("templates/t.xml", kSmallContent);
                    // The results of ParseFS and OpenFS are ignored; the expected message shows
                    // the failure surfacing in Execute, when the bytes are read as a zip.
                    fs.Put("templates/t.odt", "not a zip archive");
                    auto t = odt::NewTemplate();
                    t.ParseFS(fs, "templates/t.xml");
                    t.OpenFS(fs, "templates/t.odt");
                    auto out = t.Execute(odt::Record{}, {});
                    t.Close();
                    return out ? std::string() : out.error().message();
                  },
                  "failed to insert content into odt file: failed to open odt file for reading: "},
        ErrorCase{"UnusableTemporaryArea",
                  [] {
                    // Points TMPDIR at a missing folder so that OpenFS cannot write its temporary
                    // copy. The old value, or its absence, is restored before returning, so later
                    // tests see the original environment.
                    std::string old = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
                    setenv("TMPDIR", "/nonexistent/orbek-odt-test", 1);
                    auto err = odt::NewTemplate().OpenFS(GoodFS(), "templates/t.odt");
                    if (old.empty()) unsetenv("TMPDIR");
                    else setenv("TMPDIR", old.c_str(), 1);
                    return ErrorOf(err);
                  },
                  "failed to write temporary odt file: "}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(TemporaryFiles, LiveInAPrivateFolderAndGoWithClose) {
  // Counts the working directory's entries, to check at the end that nothing was left there.
  const auto cwdBefore = std::distance(fs::directory_iterator(fs::current_path()), fs::directory_iterator{});
  auto t = odt::NewTemplate();
  ASSERT_FALSE(t.ParseFS(config::BuiltinFS(), "templates/honorar-vorlage.xml"));
  ASSERT_FALSE(t.OpenFS(config::BuiltinFS(), "templates/honorar-vorlage.odt"));
  const fs::path dir = t.TempDir();
  ASSERT_TRUE(fs::is_directory(dir));
  // The folder is owner-only: full access for the owner, none for group or others.
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  // After OpenFS only the copied template document is tracked; Execute adds content.xml.
  EXPECT_EQ(t.TempFiles(), std::vector<std::string>{(dir / "honorar-vorlage.odt").string()});

  // Two runs on one template: each rewrites content.xml, Close still succeeds.
  ASSERT_TRUE(t.Execute(odttest::SpeakerRecord(), {testutil::QRPNG("a")}));
  auto second = t.Execute(odttest::SpeakerRecord(), {testutil::QRPNG("b")});
  ASSERT_TRUE(second);
  // A second Execute does not list content.xml twice.
  EXPECT_EQ(t.TempFiles(), (std::vector<std::string>{(dir / "honorar-vorlage.odt").string(), (dir / "content.xml").string()}));
  EXPECT_TRUE(fs::exists(dir / "content.xml"));

  // Two templates never share a folder.
  auto other = odt::NewTemplate();
  ASSERT_FALSE(other.OpenFS(config::BuiltinFS(), "templates/rka-wb-vorlage.odt"));
  EXPECT_NE(other.TempDir(), dir);
  EXPECT_FALSE(other.Close());

  EXPECT_FALSE(t.Close());
  EXPECT_FALSE(fs::exists(dir));
  // A second Close returns no error.
  EXPECT_FALSE(t.Close()) << "closing twice is harmless";
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::current_path()), fs::directory_iterator{}), cwdBefore);
}

TEST(TemporaryFiles, CloseStopsAtTheFirstFailure) {
  auto t = odt::NewTemplate();
  ASSERT_FALSE(t.ParseFS(config::BuiltinFS(), "templates/coaching-vorlage.xml"));
  ASSERT_FALSE(t.OpenFS(config::BuiltinFS(), "templates/coaching-vorlage.odt"));
  // After Execute two files are tracked, the template copy first and content.xml second.
  ASSERT_TRUE(t.Execute(odttest::CoachingRecord(), {}));
  const fs::path dir = t.TempDir();
  fs::remove(dir / "coaching-vorlage.odt");
  // The first tracked file is already gone, so Close fails on it. The later content.xml stays, and
  // the test removes the folder itself.
  auto err = t.Close();
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message().rfind("failed to remove temporary file: ", 0), 0u) << err->message();
  EXPECT_TRUE(fs::exists(dir / "content.xml")) << "later files stay";
  fs::remove_all(dir);
}

TEST(TemporaryFiles, AFailedSaveThatNeverClosesLeavesNothingBehind) {
  fs::path dir;
  {
    auto t = odt::NewTemplate();
    ASSERT_FALSE(t.ParseFS(config::BuiltinFS(), "templates/honorar-vorlage.xml"));
    ASSERT_FALSE(t.OpenFS(config::BuiltinFS(), "templates/honorar-vorlage.odt"));
    ASSERT_TRUE(t.Execute(odttest::SpeakerRecord(), {}));
    dir = t.TempDir();
    // The folder still exists right after the move and is gone once both objects leave scope,
    // without any Close call.
    auto moved = std::move(t);  // the folder follows the template it moved to
    EXPECT_TRUE(fs::exists(dir));
  }
  EXPECT_FALSE(fs::exists(dir));
}

TEST(Minify, DropsIndentationAndCommentsKeepsText) {
  const std::string in =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <!-- note -->\n  <p><s>x</s> <s>y</s></p>\n"
      "  <p>a &amp; b &lt; c</p>\n</a>\n";
  // The indentation after newlines and the comment go away, while the single blank between the two
  // s elements stays and the entities remain escaped.
  EXPECT_EQ(odt::minifyXML(in),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><p><s>x</s> <s>y</s></p><p>a &amp; b &lt; c</p></a>");
}

TEST(Minify, FailureKeepsTheTextAndPrintsOneLine) {
  const std::string broken = "<a>\n  <b>\n</a>\n";
  ::testing::internal::CaptureStdout();
  // An unclosed <b> makes minifyXML return its input unchanged and print exactly one line.
  std::string out = odt::minifyXML(broken);
  std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, broken);
  ASSERT_FALSE(printed.empty());
  // The first newline being the last character means exactly one newline, which ends the output.
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;

  // The package is still built, with the unminified content.
  auto fs = SmallFS({{"mimetype", 0, kMediaType}, {"content.xml", 0, "<old/>"}}, "<doc>\n  <p>{{Name}}</p>\n");
  ::testing::internal::CaptureStdout();
  // The content template lacks </doc> yet still renders; the package holds the unminified
  // rendering, and minification prints its one line.
  auto pkg = RunSmall(fs, {});
  printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(pkg) << pkg.error().message();
  EXPECT_EQ(ContentOf(*pkg), "<doc>\n  <p>Anna</p>\n");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

TEST(Record, NamesAndDerivedAnswers) {
  // Checks the derived keys. An empty string is a false section. <Key>AboveZero is true only above
  // zero (0 no, 0.01 yes). Has<Key> is true only for a non-empty list. A Numeric prints with a
  // decimal comma and its unit, so 0 with two decimals and € gives "0,00 €".
  odt::Record r;
  r.Set("Event.Contact", "");
  r.Set("Event.Fee", core::Numeric{0, 2, "€"});
  r.Set("Refund", core::Numeric{0.01, 2, "€"});
  r.Set("Items", std::vector<std::string>{"a", "b"});
  r.Set("Empty", std::vector<odt::Record>{});
  r.Set("Count", 3);
  kainjow::mustache::mustache m(
      "[{{Event.Contact}}|{{#Event.Contact}}c{{/Event.Contact}}{{^Event.Contact}}none{{/Event.Contact}}]"
      "[{{Event.Fee}}|{{#Event.FeeAboveZero}}pos{{/Event.FeeAboveZero}}|{{#RefundAboveZero}}pos{{/RefundAboveZero}}]"
      "[{{#HasItems}}{{#Items}}{{.}};{{/Items}}{{/HasItems}}|{{^HasEmpty}}empty{{/HasEmpty}}|{{Count}}]");
  ASSERT_TRUE(m.is_valid()) << m.error_message();
  EXPECT_EQ(m.render(r.ToData()), "[|none][0,00 €||pos][a;b;|empty|3]");
}

// LibreOffice opens each kind and converts it to a PDF holding its texts.
TEST(LibreOffice, ConvertsEachKind) {
  // Skips rather than fails when soffice is not on the PATH.
  if (testutil::RunCommand("command -v soffice >/dev/null").exitCode != 0)
    GTEST_SKIP() << "LibreOffice not installed (soffice from libreoffice-writer-nogui; scripts/test.sh installs it)";
  auto dir = testutil::TempDir("odt-lo");
  struct K {
    std::string kind;
    odt::Record (*record)();
    std::string text;
  };
  const K kinds[] = {K{"honorar", odttest::SpeakerRecord, "Kostenzusammenstellung"},
                     K{"dolmetscher", odttest::TranslatorRecord, "Honorarkostenabrechnung"},
                     K{"coaching", odttest::CoachingRecord, "Verwendungszweck"},
                     K{"rka-wb", odttest::FurtherTrainingRecord, "Fahrtkosten-Zusammenstellung"}};
  std::string files;
  for (const K& k : kinds) {
    Filled filled = Fill(k.kind, k.record(), {testutil::QRPNG(k.kind)});
    testutil::WriteFile(dir / (k.kind + ".odt"), filled.package);
    files += " '" + (dir / (k.kind + ".odt")).string() + "'";
  }
  // One start of LibreOffice for all four.
  auto conv = testutil::RunCommand(testutil::SofficeCommand(dir) + " --convert-to pdf --outdir '" + dir.string() +
                                   "'" + files);
  ASSERT_EQ(conv.exitCode, 0) << conv.output;
  for (const K& k : kinds) {
    auto pdf = dir / (k.kind + ".pdf");
    ASSERT_TRUE(fs::exists(pdf)) << k.kind << ": " << conv.output;
    auto text = testutil::RunCommand("pdftotext '" + pdf.string() + "' -");
    EXPECT_NE(text.output.find(k.text), std::string::npos) << text.output;
    testutil::SaveOutput("odt", k.kind + ".pdf", testutil::ReadFile(pdf));
  }
  fs::remove_all(dir);
}

}  // namespace
