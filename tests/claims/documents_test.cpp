// Every claim kind's documents from hostile texts: long, emoji, quotes, markup characters and
// line breaks give a PDF that reads back, an XRechnung that passes the official rules and an ODT
// that LibreOffice opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "claim_test_helpers.h"
#include "claims/coaching.h"
#include "claims/save.h"
#include "claims/speaker.h"
#include "claims/translator.h"
#include "core/clock.h"
#include "support/pdf_tools.h"
#include "support/testutil.h"
#include "support/xrechnung_check.h"

namespace claims {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using claimstest::Claimant;

// A claim kind: its description made from one odd text put into every free text field. Fields
// that travel in the QR code get it cut to qr (a QR code holds about 2 KB; longer is refused
// clearly, see below), the others get it whole.
struct Kind {
  const char* name;
  std::function<ClaimDocument(const std::string& text, const std::string& qr)> document;
};

const Kind kKinds[] = {
    {"speaker",
     [](const std::string& text, const std::string& qr) {
       SpeakerAccounting c{Claimant(), {}, {}};
       c.Event.Name = qr;
       c.Event.Number = "ABC12";
       c.Event.Place = text;
       c.Event.Remarks = text;
       c.Event.Date = DateFromText("05.03.2026");
       c.Event.Fee = Euro(150);
       c.Event.DistanceWithCar = Kilometres(120);
       c.Event.DistanceManual = true;
       c.Event.PublicTransit = Euro(12.5);
       c.Event.OtherExpenses = Euro(8);
       return c.SaveDocument();
     }},
    {"coaching",
     [](const std::string& text, const std::string& qr) {
       CoachingAccounting c{Claimant(), {}};
       c.Service.InvoiceNumber = qr;
       c.Service.Number = qr;
       c.Service.Type = "Coaching";
       c.Service.Setting = qr;
       c.Service.Client = qr;
       c.Service.Date = DateFromText("05.03.2026");
       c.Service.SchoolName = qr;
       c.Service.SchoolZip = "50667";
       c.Service.SchoolCity = qr;
       c.Service.Duration = Minutes(95);
       c.Service.DistanceWithCar = Kilometres(120);
       c.Service.DistanceManual = true;
       c.Service.PublicTransit = Euro(12.5);
       c.Service.Remarks = text;
       return c.SaveDocument();
     }},
    {"interpreter",
     [](const std::string& text, const std::string& qr) {
       TranslatorAccounting c{Claimant(), {}};
       c.Service.InvoiceNumber = qr;
       c.Service.Date = DateFromText("05.03.2026");
       c.Service.SchoolName = qr;
       c.Service.SchoolZip = "50667";
       c.Service.SchoolCity = qr;
       c.Service.Duration = Minutes(95);
       c.Service.TransitDuration = Minutes(50);
       c.Service.DistanceWithCar = Kilometres(120);
       c.Service.DistanceManual = true;
       c.Service.TravelMode = "car";
       c.Service.Remarks = text;
       c.Service.ConfirmationLetterPath = "/tmp/" + text;
       return c.SaveDocument();
     }},
};

struct Text {
  const char* name;
  std::string text;
};
const Text kTexts[] = {
    {"plain", "Fortbildung Mathematik"},
    {"long", std::string(10000, 'x')},
    {"markup", "Tom & Jerry <b>\"Zitat\"</b> 'a' {x} #1#"},
    {"emoji", "Schule 🏫 und Kaffee ☕"},
    {"lines", "erste Zeile\nzweite Zeile\r\ndritte"},
};

TEST(ClaimDocuments, OddTextsGiveValidDocuments) {
  core::PinnedClock pin(testsupport::SampleNow());
  fs::path dir = testutil::TempDir("claim-documents");
  std::vector<std::string> xmls;
  std::vector<fs::path> odts;
  for (const Kind& kind : kKinds) {
    for (const Text& t : kTexts) {
      std::string stem = std::string(kind.name) + "-" + t.name;
      const std::string qr = t.text.substr(0, 60);
      ClaimDocument doc = kind.document(t.text, qr);
      auto pdfFiles = WriteDocuments(doc, (dir / (stem + ".pdf")).string(), true);
      ASSERT_TRUE(pdfFiles) << stem << ": " << pdfFiles.error().message();
      auto odtFiles = WriteDocuments(kind.document(t.text, qr), (dir / (stem + ".odt")).string(), false);
      ASSERT_TRUE(odtFiles) << stem << ": " << odtFiles.error().message();

      std::string text = pdftest::PDFText((*pdfFiles)[0]);
      EXPECT_NE(text.find("Summe"), std::string::npos) << stem;
      // Long remarks push the QR code onto a later page, at the same place.
      EXPECT_FALSE(pdftest::DecodeQR((*pdfFiles)[0], pdftest::PDFPages((*pdfFiles)[0]), true).empty()) << stem;
      xmls.push_back((*pdfFiles)[1]);
      odts.push_back((*odtFiles)[0]);
      if (std::string(t.name) == "markup") {
        testutil::KeepOutput("claims/" + std::string(kind.name), (*pdfFiles)[0]);
        testutil::KeepOutput("claims/" + std::string(kind.name), (*odtFiles)[0]);
      }
    }
  }
  // The schema, the official rules and LibreOffice each read all files in one run.
  EXPECT_EQ(testutil::ValidateUBLInvoices({xmls.begin(), xmls.end()}), "");
  testsupport::ExpectXRechnungRules(xmls);
  if (testutil::SofficeAvailable()) {
    auto texts = testutil::SofficeTexts(odts, dir);
    ASSERT_TRUE(texts) << texts.error();
    for (std::size_t i = 0; i < odts.size(); ++i)
      EXPECT_NE((*texts)[i].find("Summe"), std::string::npos) << odts[i];
  }
  fs::remove_all(dir);
}

TEST(ClaimDocuments, ANameTooLongForTheQRCodeIsRefusedClearly) {
  SpeakerAccounting c{Claimant(), {}, {}};
  c.Event.Name = std::string(10000, 'x');
  c.Event.Number = "ABC12";
  c.Event.Place = "Köln";
  fs::path dir = testutil::TempDir("claim-qr");
  auto files = WriteDocuments(c.SaveDocument(), (dir / "a.pdf").string(), true);
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().message().rfind("QR-Code konnte nicht erzeugt werden.\n", 0), 0u) << files.error().message();
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// A speaker claim whose QR text is bytes long: the event name fills it up (past 600 bytes the
// items are left out, so every further character of the name adds one byte).
SpeakerAccounting ClaimWithQRText(std::size_t bytes) {
  SpeakerAccounting c{Claimant(), {}, {}};
  c.Event.Number = "ABC12";
  c.Event.Place = "Köln";
  c.Event.Date = DateFromText("05.03.2026");
  c.Event.Fee = Euro(150);
  c.Event.DistanceWithCar = Kilometres(120);
  const std::string start = "Fortbildung „Grüße“ für Lehrkräfte – ";
  c.Event.Name = start + std::string(1000, 'x');
  const std::size_t now = c.QRCodeText()->size();
  if (bytes < now - 1000 + 1) ADD_FAILURE() << bytes << " bytes: too short for a name past the items";
  std::string name = start;
  while (name.size() < start.size() + 1000 + bytes - now) name += " Digitale Medien im Unterricht";
  c.Event.Name = name.substr(0, start.size() + 1000 + bytes - now);
  return c;
}

// The longest QR text the program accepts fills a code of version 40 at level M (2331 bytes of
// 8-bit data). Printed at 300 dpi it still reads back, from the PDF and from the ODT as
// LibreOffice lays it out; one byte more is refused before anything is written.
TEST(ClaimDocuments, TheLongestQRTextScansWhenPrinted) {
  core::PinnedClock pin(testsupport::SampleNow());
  constexpr std::size_t kLongest = 2331;
  fs::path dir = testutil::TempDir("claim-longest-qr");
  SpeakerAccounting c = ClaimWithQRText(kLongest);
  const std::string qr = *c.QRCodeText();
  ASSERT_EQ(qr.size(), kLongest);
  ASSERT_EQ(qr.find("\"li\""), std::string::npos);

  auto pdfFiles = WriteDocuments(c.SaveDocument(), (dir / "longest.pdf").string(), true);
  ASSERT_TRUE(pdfFiles) << pdfFiles.error().message();
  testutil::KeepOutput("claims/longest-qr", (*pdfFiles)[0]);
  const fs::path pdf = (*pdfFiles)[0];
  EXPECT_EQ(pdftest::DecodeQR(pdf, pdftest::PDFPages(pdf), true, 300), qr);

  auto odtFiles = WriteDocuments(c.SaveDocument(), (dir / "longest.odt").string(), false);
  ASSERT_TRUE(odtFiles) << odtFiles.error().message();
  if (testutil::SofficeAvailable()) {
    auto converted = testutil::SofficeConvert({(*odtFiles)[0]}, dir, "pdf");
    ASSERT_TRUE(converted) << converted.error();
    testutil::KeepOutput("claims/longest-qr", (*converted)[0], "longest-odt.pdf");
    EXPECT_EQ(pdftest::DecodeQR((*converted)[0], 1, false, 300), qr);
  }

  SpeakerAccounting tooLong = ClaimWithQRText(kLongest + 1);
  ASSERT_EQ(tooLong.QRCodeText()->size(), kLongest + 1);
  auto refused = WriteDocuments(tooLong.SaveDocument(), (dir / "too-long.pdf").string(), true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "QR-Code konnte nicht erzeugt werden.\ntext too long for a QR code");
  EXPECT_FALSE(fs::exists(dir / "too-long.pdf"));
  fs::remove_all(dir);
}

TEST(ClaimDocuments, StepErrorsNameTheStep) {
  SpeakerAccounting c{Claimant(), {}, {}};
  c.Event.Name = "Fortbildung";
  c.Event.Place = "Köln";
  c.Event.Date = DateFromText("05.03.2026");
  c.Event.Fee = Euro(150);
  fs::path dir = testutil::TempDir("claim-steps");
  struct Case {
    std::string path;
    bool pdf;
    std::string number;
    std::string start;
  } cases[] = {
      {(dir / "fehlt/a.pdf").string(), true, "ABC1", "PDF konnte nicht gespeichert werden.\n"},
      {(dir / "ohne.pdf").string(), true, "", "XRechnung konnte nicht erzeugt werden.\n"},
      {(dir / "fehlt/a.odt").string(), false, "ABC1", "Die Kostenzusammenstellung konnte nicht gespeichert werden.\n"},
  };
  for (const auto& k : cases) {
    c.Event.Number = k.number;
    auto files = WriteDocuments(c.SaveDocument(), k.path, k.pdf);
    ASSERT_FALSE(files) << k.path;
    EXPECT_EQ(files.error().message().rfind(k.start, 0), 0u) << files.error().message();
  }
  EXPECT_TRUE(fs::exists(dir / "ohne.pdf")) << "the PDF written before the failing step stays";
  EXPECT_FALSE(fs::exists(dir / "ohne.xml"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace claims
