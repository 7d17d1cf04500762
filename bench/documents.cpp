// Time to build the documents of one claim from a filled record, per claim kind: QR text,
// QR image, PDF, e-invoice XML and the ODT package. Median of repeated runs after one warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "config/embedded.h"
#include "invoice/einvoice.h"
#include "invoice/fixtures.h"
#include "invoice/payload.h"
#include "invoice/qrcode.h"
#include "odt/odt_records.h"
#include "odt/record.h"
#include "odt/template.h"
#include "pdf/documents.h"
#include "pdf/pdf_samples.h"

namespace {

// The budget covers QR text, QR image, PDF and XML together and is checked against the median of
// their per-run sum; the ODT package has its own budget below.
constexpr double kBudgetPdfXmlQrMs = 20;
constexpr double kBudgetOdtMs = 30;

// Payload records of the kinds the invoice fixtures do not hold, filled alike.
template <class T>
T payloadRecord(const std::string& number, const std::string& sum, const std::string& item,
                const std::string& items) {
  // T is default-built and then filled field by field, so every payload type passed here must have
  // each of these members, with VatLiable the one exception.
  T r;
  r.Name = "Ayla Öztürk";
  r.SellerName = r.Name;
  r.IBAN = "DE89370400440532013000";
  r.Number = number;
  r.Sum = sum;
  // Only payload types that declare VatLiable get it set; for the others the requires expression
  // drops the assignment at compile time, so one template serves both.
  if constexpr (requires { r.VatLiable; }) r.VatLiable = false;
  r.Street = "Am Markt 3";
  r.Postcode = "54321";
  r.City = "Beispielstadt";
  r.Endpoint = "ayla@beispiel.example";
  r.TaxID = "21/815/08150";
  // The invoice number repeats the record number, so one argument fills both.
  r.InvoiceNumber = number;
  r.ItemName = item;
  r.Items = items;
  r.ManualKm = true;
  return r;
}

// What one run of a kind needs; every step returns false on failure.
struct Steps {
  // Fills the string with the QR payload text, from which main makes the PNG that both the PDF and
  // the ODT steps receive.
  std::function<bool(std::string&)> qrText;
  std::function<bool(const std::string&)> pdf;  // gets the QR image
  std::function<bool()> xml;
  // odtRecord and templateName are not run from here; main hands them to buildOdt, where the name
  // picks "templates/<name>-vorlage.xml" and the matching ".odt".
  odt::Record odtRecord;
  const char* templateName;
};

// payload and data are captured by value in the lambdas, so each Steps owns its copies and main
// can pass temporaries such as invoice_test::speakerRecord().
template <class Payload, class PdfData>
Steps makeSteps(Payload payload, PdfData data,
                core::Result<std::string> (*render)(std::string_view, PdfData), odt::Record odtRecord,
                const char* templateName) {
  Steps s;
  s.qrText = [payload](std::string& out) {
    auto text = invoice::PayloadQRText(payload);
    if (!text) return false;
    out = std::move(*text);
    return true;
  };
  // Only success counts; the rendered PDF bytes are dropped.
  s.pdf = [data, render](const std::string& png) { return render(png, data).has_value(); };
  s.xml = [payload] {
    auto json = invoice::PayloadFullJSON(payload);
    // The JSON build is part of the timed XML step; a missing JSON or a failed conversion both
    // give false.
    return json && invoice::XMLFromJSON(*json).has_value();
  };
  s.odtRecord = std::move(odtRecord);
  s.templateName = templateName;
  return s;
}

bool buildOdt(const odt::Record& record, const std::string& name, const std::string& png) {
  auto t = odt::NewTemplate();
  // ParseFS and OpenFS count as succeeded when they return a false value, and && keeps OpenFS from
  // running after a failed parse.
  bool ok = !t.ParseFS(config::BuiltinFS(), "templates/" + name + "-vorlage.xml") &&
            !t.OpenFS(config::BuiltinFS(), "templates/" + name + "-vorlage.odt");
  // The QR image goes in as a one-element list; Execute runs only when both template files opened.
  ok = ok && t.Execute(record, {png}).has_value();
  // Close is evaluated first, so it runs even after a failed step, and a failing Close also makes
  // the result false.
  return !t.Close() && ok;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// For an even count this takes the upper middle value: four runs sorted 1, 2, 3, 9 give index 2,
// that is 3; an empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// kStepCount closes the enum so it sizes the per-step arrays and bounds the loops; kStepNames must
// keep the enum's order.
enum Step { kQRText, kQRPNG, kPDF, kXML, kODT, kStepCount };
const char* kStepNames[kStepCount] = {"QR text", "QR PNG", "PDF", "XML", "ODT"};

}  // namespace

int main(int argc, char** argv) {
  // A given count is raised to at least 3, so "1" or a non-number (atoi gives 0) both become 3.
  int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;

  struct Kind {
    const char* name;
    Steps steps;
  };
  // Each kind pairs one QR payload with a PDF sample, its renderer, an ODT record and a template
  // name.
  std::vector<Kind> kinds = {
      {"speaker", makeSteps(invoice_test::speakerRecord(), pdftest::SpeakerSample(), &pdf::RenderSpeakerPDF,
                            odttest::SpeakerRecord(), "honorar")},
      {"interpreter",
       makeSteps(payloadRecord<invoice::TranslatorQRCode>("2026-007", "116,05 €", "Dolmetschen",
                                                          "ho:96.25,rz:15.00,fk:4.80:24"),
                 pdftest::TranslatorSample(), &pdf::RenderTranslatorPDF, odttest::TranslatorRecord(), "dolmetscher")},
      {"coaching",
       [] {
         // Built in an immediately called lambda so the fields payloadRecord leaves unset or false
         // can be changed before makeSteps copies the payload.
         auto p = payloadRecord<invoice::CoachingQRCode>("C-14", "234,19 €", "Coaching", "ho:180.00,fk:16.80:84");
         p.VatLiable = true;
         p.PaymentReference = "CO-2026-0042";
         return makeSteps(p, pdftest::CoachingSample(), &pdf::RenderCoachingPDF, odttest::CoachingRecord(), "coaching");
       }()},
      {"further training",
       makeSteps(payloadRecord<invoice::FurtherTrainingQRCode>("WB-2026-031", "63,20 €", "Fortbildung",
                                                               "fk:24.00:120,fk:25.20:126,vp:14.00"),
                 pdftest::FurtherTrainingSample(), &pdf::RenderFurtherTrainingPDF, odttest::FurtherTrainingRecord(),
                 "rka-wb")},
  };

  bool withinBudget = true;
  std::printf("document building per claim kind, median of %d runs after one warm-up\n", runs);
  for (auto& kind : kinds) {
    std::vector<double> times[kStepCount];
    std::vector<double> group;  // QR text + QR PNG + PDF + XML of the same run
    // Pass 0 is the warm-up, so runs + 1 passes are made and runs values are kept per step.
    for (int i = 0; i <= runs; ++i) {
      double t[kStepCount] = {};
      std::string text;
      auto start = Clock::now();
      bool ok = kind.steps.qrText(text);
      t[kQRText] = msSince(start);

      start = Clock::now();
      // After a failed QR text png stays an empty Result; ok is then false, so the short-circuits
      // below never read *png.
      auto png = ok ? invoice::QRCodePNG(text) : core::Result<std::string>();
      ok = ok && png.has_value();
      t[kQRPNG] = msSince(start);

      start = Clock::now();
      ok = ok && kind.steps.pdf(*png);
      t[kPDF] = msSince(start);

      start = Clock::now();
      ok = ok && kind.steps.xml();
      t[kXML] = msSince(start);

      start = Clock::now();
      ok = ok && buildOdt(kind.steps.odtRecord, kind.steps.templateName, *png);
      t[kODT] = msSince(start);

      // A failure in any step ends the whole benchmark with code 2, so later kinds are not
      // measured.
      if (!ok) {
        std::fprintf(stderr, "%s: a document could not be built\n", kind.name);
        return 2;
      }
      if (i == 0) continue;  // warm-up
      for (int s = 0; s < kStepCount; ++s) times[s].push_back(t[s]);
      // The group median is taken over per-run sums, which need not equal the sum of the per-step
      // medians.
      group.push_back(t[kQRText] + t[kQRPNG] + t[kPDF] + t[kXML]);
    }

    std::printf("\n%s\n", kind.name);
    for (int s = 0; s < kStepCount; ++s) std::printf("  %-16s %8.3f ms\n", kStepNames[s], median(times[s]));
    double g = median(group), o = median(times[kODT]);
    bool gOk = g <= kBudgetPdfXmlQrMs, oOk = o <= kBudgetOdtMs;
    std::printf("  %-16s %8.3f ms  budget %.0f ms  %s\n", "PDF + XML + QR", g, kBudgetPdfXmlQrMs,
                gOk ? "ok" : "EXCEEDED");
    std::printf("  %-16s %8.3f ms  budget %.0f ms  %s\n", "ODT", o, kBudgetOdtMs, oOk ? "ok" : "EXCEEDED");
    // A kind over budget only sets the exit code to 1; the remaining kinds are still measured and
    // printed.
    withinBudget = withinBudget && gOk && oOk;
  }
  return withinBudget ? 0 : 1;
}
