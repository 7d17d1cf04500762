// Claim forms: the summary recompute plus live check after one keystroke in a filled speaker
// form, and the save from the delivery choice to the files on disk (panel answered at once).
// Median of repeated runs; exits non-zero when a budget is exceeded. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_claims [runs]
#include <QLineEdit>
#include <QMainWindow>
#include <filesystem>

#include "claim_bench.h"
#include "claims/speaker.h"
#include "screens/claims/speaker_screen.h"
#include "screens/claims/translator_screen.h"
#include "screens/widgets/panels.h"

namespace {

namespace fs = std::filesystem;
using claimbench::MedianMs;
using claimbench::Report;

constexpr double kBudgetKeystrokeMs = 1;
constexpr double kBudgetPdfXmlMs = 25;
constexpr double kBudgetOdtMs = 15;

// The sample profile, liable to VAT, so the VAT rows are part of the work.
core::UserData claimant() {
  core::UserData u = testsupport::SampleProfile();
  u.VAT = true;
  return u;
}

claims::SpeakerAccounting filledClaim() {
  claims::SpeakerAccounting c{claimant(), {}, {}};
  c.Event.Name = "Fortbildung Mathematik";
  c.Event.Number = "MAT1234";
  c.Event.Date = claims::DateFromText("05.03.2026");
  c.Event.Place = "Köln";
  c.Event.Fee = claims::Euro(250);
  c.Event.DistanceWithCar = claims::Kilometres(120);
  c.Event.PublicTransit = claims::Euro(12.5);
  c.Event.OtherExpenses = claims::Euro(8);
  c.Event.Remarks = "Anreise am Vortag.";
  return c;
}

// An interpreter's claim with travel, so the form opens with its details shown.
claims::TranslatorAccounting filledTranslatorClaim(const std::string& letter) {
  claims::TranslatorAccounting c{claimant(), {}};
  c.Service.Date = claims::DateFromText("05.03.2026");
  c.Service.SchoolName = "Grundschule am Park";
  c.Service.SchoolZip = "53225";
  c.Service.SchoolCity = "Bonn";
  c.Service.Duration = claims::Minutes(90);
  c.Service.TransitDuration = claims::Minutes(43);
  c.Service.DistanceWithCar = claims::Kilometres(57);
  c.Service.TravelMode = "car";
  c.Service.Remarks = "Elterngespräch.";
  c.Service.ConfirmationLetterPath = letter;
  return c;
}

// The save dialog's work from the delivery choice to the files on disk: the description of the
// claim's copy, the panel (answered at once), QR code, documents and files. The e-mail offer that
// follows is not timed.
template <class Claim>
void saveToDisk(const Claim& claim, bool pdfAndXML) {
  claims::ClaimDocument doc = claim.SaveDocument();
  screens::PanelRequest request;
  request.title = doc.PanelTitle;
  request.proposedName = claims::DefaultFileName(doc.FileStem, pdfAndXML ? "pdf" : "odt");
  auto path = screens::askSavePanel(request);
  if (!path || !*path || !claims::WriteDocuments(doc, **path, pdfAndXML)) std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = claimbench::Runs(argc, argv);
  claimbench::App bench(argc, argv);
  QMainWindow& window = bench.window;
  screens::showSpeakerScreen(&window, filledClaim());
  QApplication::processEvents();
  auto* fee = window.findChild<QLineEdit*>("entry:Honorar");
  if (!fee) return 2;
  bool flip = false;
  double keystroke = MedianMs(runs, [&] {
    fee->setText((flip = !flip) ? "251" : "250");  // as one typed character would
  });

  fs::path dir = fs::temp_directory_path() / "orbek-bench-claims";
  fs::create_directories(dir);
  std::string target;
  screens::setSavePanel([&](const screens::PanelRequest&) -> screens::PanelResult {
    return std::optional<std::string>(target);
  });
  claims::SpeakerAccounting claim = filledClaim();
  target = (dir / "Kostenzusammenstellung.pdf").string();
  double pdf = MedianMs(runs, [&] { saveToDisk(claim, true); });
  target = (dir / "Kostenzusammenstellung.odt").string();
  double odt = MedianMs(runs, [&] { saveToDisk(claim, false); });

  std::string letter = (dir / "Bestätigung.pdf").string();
  claims::TranslatorAccounting interpreter = filledTranslatorClaim(letter);
  screens::showTranslatorScreen(&window, interpreter);
  QApplication::processEvents();
  auto* minutes = window.findChild<QLineEdit*>("duration");
  if (!minutes) return 2;
  double interpreterKeystroke = MedianMs(runs, [&] { minutes->setText((flip = !flip) ? "91" : "90"); });
  target = (dir / "Honorarabrechnung.pdf").string();
  double interpreterPdf = MedianMs(runs, [&] { saveToDisk(interpreter, true); });
  target = (dir / "Honorarabrechnung.odt").string();
  double interpreterOdt = MedianMs(runs, [&] { saveToDisk(interpreter, false); });
  fs::remove_all(dir);

  bool ok = Report("speaker: one keystroke (summary + live check)", keystroke, kBudgetKeystrokeMs);
  ok = Report("speaker: save PDF + XML", pdf, kBudgetPdfXmlMs) && ok;
  ok = Report("speaker: save ODT", odt, kBudgetOdtMs) && ok;
  ok = Report("interpreter: one keystroke (summary + live check)", interpreterKeystroke, kBudgetKeystrokeMs) && ok;
  ok = Report("interpreter: save PDF + XML", interpreterPdf, kBudgetPdfXmlMs) && ok;
  ok = Report("interpreter: save ODT", interpreterOdt, kBudgetOdtMs) && ok;
  return ok ? 0 : 1;
}
