// Claim forms: the summary recompute plus live check after one keystroke in a filled speaker
// form, and the save from the delivery choice to the files on disk (panel answered at once).
// Median of repeated runs; exits non-zero when a budget is exceeded. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_claims [runs]
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "claims/speaker.h"
#include "core/clock.h"
#include "core/registries.h"
#include "screens/claims/speaker_screen.h"
#include "screens/claims/translator_screen.h"
#include "screens/delivery/invoice_email.h"
#include "screens/widgets/panels.h"
#include "screens/widgets/theme.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetKeystrokeMs = 1;
constexpr double kBudgetPdfXmlMs = 25;
constexpr double kBudgetOdtMs = 15;

double medianMs(int runs, const std::function<void()>& once, const std::function<void()>& after = {}) {
  std::vector<double> ms;
  once();  // warm-up
  if (after) after();
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    once();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (after) after();
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

core::UserData claimant() {
  core::UserData u;
  u.FirstName = "Ayla";
  u.LastName = "Öztürk";
  u.BirthDate.text = "01.02.1980";
  u.IBAN.text = "DE89370400440532013000";
  u.TaxNumber = "21/815/08150";
  u.VAT = true;
  u.HomeAddress = "Am Markt 3";
  u.HomeZip = "53111";
  u.HomeCity = "Bonn";
  u.EMail.text = "ayla@beispiel.example";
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

bool report(const char* what, double ms, double budget) {
  bool ok = ms <= budget;
  std::printf("%-44s %8.3f ms  (budget %.0f ms)%s\n", what, ms, budget, ok ? "" : "  EXCEEDED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  QApplication app(argc, argv);
  screens::applyTheme(app);
  core::initRegistries();
  core::PinnedClock pin(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12});
  screens::emailPlatform().showMainScreen = [](QMainWindow*, const core::UserData&) {};

  QMainWindow window;
  window.resize(512, 660);
  window.show();
  screens::showSpeakerScreen(&window, filledClaim());
  QApplication::processEvents();
  auto* fee = window.findChild<QLineEdit*>("entry:Honorar");
  if (!fee) return 2;
  bool flip = false;
  double keystroke = medianMs(runs, [&] {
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
  double pdf = medianMs(runs, [&] { saveToDisk(claim, true); });
  target = (dir / "Kostenzusammenstellung.odt").string();
  double odt = medianMs(runs, [&] { saveToDisk(claim, false); });

  std::string letter = (dir / "Bestätigung.pdf").string();
  claims::TranslatorAccounting interpreter = filledTranslatorClaim(letter);
  screens::showTranslatorScreen(&window, interpreter);
  QApplication::processEvents();
  auto* minutes = window.findChild<QLineEdit*>("duration");
  if (!minutes) return 2;
  double interpreterKeystroke = medianMs(runs, [&] { minutes->setText((flip = !flip) ? "91" : "90"); });
  target = (dir / "Honorarabrechnung.pdf").string();
  double interpreterPdf = medianMs(runs, [&] { saveToDisk(interpreter, true); });
  target = (dir / "Honorarabrechnung.odt").string();
  double interpreterOdt = medianMs(runs, [&] { saveToDisk(interpreter, false); });
  fs::remove_all(dir);

  bool ok = report("speaker: one keystroke (summary + live check)", keystroke, kBudgetKeystrokeMs);
  ok = report("speaker: save PDF + XML", pdf, kBudgetPdfXmlMs) && ok;
  ok = report("speaker: save ODT", odt, kBudgetOdtMs) && ok;
  ok = report("interpreter: one keystroke (summary + live check)", interpreterKeystroke, kBudgetKeystrokeMs) && ok;
  ok = report("interpreter: save PDF + XML", interpreterPdf, kBudgetPdfXmlMs) && ok;
  ok = report("interpreter: save ODT", interpreterOdt, kBudgetOdtMs) && ok;
  return ok ? 0 : 1;
}
