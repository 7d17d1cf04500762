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
#include "odt/record.h"
#include "odt/template.h"
#include "pdf/documents.h"
#include "pdf/pdf_samples.h"

namespace {

constexpr double kBudgetPdfXmlQrMs = 20;
constexpr double kBudgetOdtMs = 30;

// Payload records of the kinds the invoice fixtures do not hold, filled alike.
template <class T>
T payloadRecord(const std::string& number, const std::string& sum, const std::string& item,
                const std::string& items) {
  T r;
  r.Name = "Ayla Öztürk";
  r.SellerName = r.Name;
  r.IBAN = "DE89370400440532013000";
  r.Number = number;
  r.Sum = sum;
  if constexpr (requires { r.VatLiable; }) r.VatLiable = false;
  r.Street = "Am Markt 3";
  r.Postcode = "54321";
  r.City = "Beispielstadt";
  r.Endpoint = "ayla@beispiel.example";
  r.TaxID = "21/815/08150";
  r.InvoiceNumber = number;
  r.ItemName = item;
  r.Items = items;
  r.ManualKm = true;
  return r;
}

core::UserData sampleUser() {
  core::UserData u;
  u.FirstName = "Erika";
  u.LastName = "Mustermann";
  u.BirthDate.text = "01.02.1975";
  u.IBAN.text = "DE89370400440532013000";
  u.TaxNumber = "12/345/67890";
  u.VAT = true;
  u.HomeAddress = "Hauptstraße 5";
  u.HomeCity = "Musterstadt";
  u.HomeZip = "12345";
  u.EMail.text = "erika@example.org";
  u.SchoolName = "Goethe-Gymnasium";
  u.SchoolCity = "Beispielort";
  u.SchoolZip = "54321";
  return u;
}

core::Numeric euro(double v) { return core::Numeric{v, 2, "€"}; }

odt::Record attachment(const std::string& d) {
  odt::Record r;
  r.Set("Description", d);
  return r;
}

odt::Record speakerOdt() {
  odt::Record r;
  odt::SetUser(r, sampleUser());
  r.Set("Event.Number", "MAT-2026-017");
  r.Set("Event.Contact", "Frau Beispiel");
  r.Set("Event.Name", "Fortbildung Mathematik");
  r.Set("Event.DateFormat", "05.03.2026");
  r.Set("Event.Fee", euro(250));
  r.Set("KmMarker", "*");
  r.Set("Route", "Musterstadt – Beispielort");
  r.Set("Event.DistanceWithCar", core::Numeric{84, 0, "km"});
  r.Set("KmRateLabel", "0,20");
  r.Set("Event.TravelRefund", euro(16.8));
  r.Set("Event.PublicTransit", euro(0));
  r.Set("Event.OtherExpenses", euro(12.5));
  r.Set("Sum", euro(279.3));
  r.Set("VATPercent", 19);
  r.Set("VAT", euro(53.07));
  r.Set("Total", euro(332.37));
  r.Set("ManualKm", true);
  r.Set("Attachments", std::vector<odt::Record>{attachment("Bahnfahrkarte"), attachment("Parkquittung")});
  r.Set("RemarksLines", std::vector<std::string>{"Anreise am Vortag.", "Rückfahrt mit dem Zug."});
  return r;
}

odt::Record translatorOdt() {
  odt::Record r;
  auto user = sampleUser();
  user.VAT = false;
  odt::SetUser(r, user);
  r.Set("HonorarContact.Name", "Daniel Dolmetsch");
  r.Set("Service.InvoiceNumber", "RE-2026-04");
  r.Set("Service.SchoolName", "Goethe-Gymnasium Beispielort");
  r.Set("Service.DateFormat", "12.02.2026");
  r.Set("Service.BilledServiceDuration", core::Numeric{1.5, 2, "Std."});
  r.Set("ServiceRateLabel", "50,-");
  r.Set("Service.ServiceFee", euro(75));
  r.Set("Service.BilledTransitDuration", core::Numeric{1.5, 2, "Std."});
  r.Set("TravelRateLabel", "25,-");
  r.Set("Service.TravelFee", euro(37.5));
  r.Set("TravelCostTitle", "Fahrtkosten PKW");
  r.Set("TravelCostDetail", "96 km je 0,20 €/km");
  r.Set("Service.TravelCostAmount", euro(19.2));
  r.Set("Sum", euro(131.7));
  r.Set("VATPercent", 19);
  r.Set("VAT", euro(0));
  r.Set("Total", euro(131.7));
  r.Set("ManualKm", false);
  r.Set("RemarksLines", std::vector<std::string>{});
  return r;
}

odt::Record coachingOdt() {
  odt::Record r;
  odt::SetUser(r, sampleUser());
  r.Set("HonorarContact.Name", "Clara Coach");
  r.Set("Service.InvoiceNumber", "C-77");
  r.Set("Service.Number", "CO-2026-0042");
  r.Set("Service.SchoolName", "Realschule am Park");
  r.Set("Service.DateFormat", "20.01.2026");
  r.Set("Service.QuarterlyDuration", core::Numeric{2.25, 2, "Std."});
  r.Set("ServiceRateLabel", "60,-");
  r.Set("Service.ServiceFee", euro(135));
  r.Set("KmMarker", "");
  r.Set("Route", "Musterstadt – Parkstadt");
  r.Set("Service.DistanceWithCar", core::Numeric{40, 0, "km"});
  r.Set("KmRateLabel", "0,20");
  r.Set("Service.TravelRefund", euro(8));
  r.Set("Sum", euro(143));
  r.Set("VATPercent", 19);
  r.Set("VAT", euro(27.17));
  r.Set("Total", euro(170.17));
  r.Set("ManualKm", false);
  r.Set("RemarksLines", std::vector<std::string>{"Zwei Sitzungen an einem Tag."});
  return r;
}

odt::Record furtherTrainingOdt() {
  odt::Record r;
  odt::SetUser(r, sampleUser());
  r.Set("Event.Number", "24-117");
  r.Set("Event.Contact", "Abrechnungsstelle");
  r.Set("Event.Name", "Digitale Medien im Unterricht");
  auto ride = [](const std::string& label, std::vector<std::string> details, double sum) {
    odt::Record x;
    x.Set("Label", label);
    x.Set("DetailLines", std::move(details));
    x.Set("Sum", euro(sum));
    return x;
  };
  r.Set("Rides", std::vector<odt::Record>{
                     ride("Fahrt 1 am 10.02.2026", {"PKW: 120 km × 0,20 € (max. 130,00 €) = 24,00 €", "Verpflegung: 14,00 €"}, 38),
                     ride("Fahrt 2 am 11.02.2026", {"Öffentliche Verkehrsmittel: 18,40 €"}, 18.4),
                 });
  r.Set("Sum", euro(56.4));
  r.Set("SumCarTravel", euro(24));
  r.Set("SumPublicTransit", euro(18.4));
  r.Set("SumFood", euro(14));
  r.Set("ManualKm", true);
  r.Set("KmRateLabel", "0,20");
  r.Set("Attachments", std::vector<odt::Record>{attachment("Fahrkarte Fahrt 2")});
  r.Set("RemarksLines", std::vector<std::string>{});
  return r;
}

// What one run of a kind needs; every step returns false on failure.
struct Steps {
  std::function<bool(std::string&)> qrText;
  std::function<bool(const std::string&)> pdf;  // gets the QR image
  std::function<bool()> xml;
  odt::Record odtRecord;
  const char* templateName;
};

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
  s.pdf = [data, render](const std::string& png) { return render(png, data).has_value(); };
  s.xml = [payload] {
    auto json = invoice::PayloadFullJSON(payload);
    return json && invoice::XMLFromJSON(*json).has_value();
  };
  s.odtRecord = std::move(odtRecord);
  s.templateName = templateName;
  return s;
}

bool buildOdt(const odt::Record& record, const std::string& name, const std::string& png) {
  auto t = odt::NewTemplate();
  bool ok = !t.ParseFS(config::BuiltinFS(), "templates/" + name + "-vorlage.xml") &&
            !t.OpenFS(config::BuiltinFS(), "templates/" + name + "-vorlage.odt");
  ok = ok && t.Execute(record, {png}).has_value();
  return !t.Close() && ok;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

enum Step { kQRText, kQRPNG, kPDF, kXML, kODT, kStepCount };
const char* kStepNames[kStepCount] = {"QR text", "QR PNG", "PDF", "XML", "ODT"};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;

  struct Kind {
    const char* name;
    Steps steps;
  };
  std::vector<Kind> kinds = {
      {"speaker", makeSteps(invoice_test::speakerRecord(), pdftest::SpeakerSample(), &pdf::RenderSpeakerPDF,
                            speakerOdt(), "honorar")},
      {"interpreter",
       makeSteps(payloadRecord<invoice::TranslatorQRCode>("2026-007", "116,05 €", "Dolmetschen",
                                                          "ho:96.25,rz:15.00,fk:4.80:24"),
                 pdftest::TranslatorSample(), &pdf::RenderTranslatorPDF, translatorOdt(), "dolmetscher")},
      {"coaching",
       [] {
         auto p = payloadRecord<invoice::CoachingQRCode>("C-14", "234,19 €", "Coaching", "ho:180.00,fk:16.80:84");
         p.VatLiable = true;
         p.PaymentReference = "CO-2026-0042";
         return makeSteps(p, pdftest::CoachingSample(), &pdf::RenderCoachingPDF, coachingOdt(), "coaching");
       }()},
      {"further training",
       makeSteps(payloadRecord<invoice::FurtherTrainingQRCode>("WB-2026-031", "63,20 €", "Fortbildung",
                                                               "fk:24.00:120,fk:25.20:126,vp:14.00"),
                 pdftest::FurtherTrainingSample(), &pdf::RenderFurtherTrainingPDF, furtherTrainingOdt(),
                 "rka-wb")},
  };

  bool withinBudget = true;
  std::printf("document building per claim kind, median of %d runs after one warm-up\n", runs);
  for (auto& kind : kinds) {
    std::vector<double> times[kStepCount];
    std::vector<double> group;  // QR text + QR PNG + PDF + XML of the same run
    for (int i = 0; i <= runs; ++i) {
      double t[kStepCount] = {};
      std::string text;
      auto start = Clock::now();
      bool ok = kind.steps.qrText(text);
      t[kQRText] = msSince(start);

      start = Clock::now();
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

      if (!ok) {
        std::fprintf(stderr, "%s: a document could not be built\n", kind.name);
        return 2;
      }
      if (i == 0) continue;  // warm-up
      for (int s = 0; s < kStepCount; ++s) times[s].push_back(t[s]);
      group.push_back(t[kQRText] + t[kQRPNG] + t[kPDF] + t[kXML]);
    }

    std::printf("\n%s\n", kind.name);
    for (int s = 0; s < kStepCount; ++s) std::printf("  %-16s %8.3f ms\n", kStepNames[s], median(times[s]));
    double g = median(group), o = median(times[kODT]);
    bool gOk = g <= kBudgetPdfXmlQrMs, oOk = o <= kBudgetOdtMs;
    std::printf("  %-16s %8.3f ms  budget %.0f ms  %s\n", "PDF + XML + QR", g, kBudgetPdfXmlQrMs,
                gOk ? "ok" : "EXCEEDED");
    std::printf("  %-16s %8.3f ms  budget %.0f ms  %s\n", "ODT", o, kBudgetOdtMs, oOk ? "ok" : "EXCEEDED");
    withinBudget = withinBudget && gOk && oOk;
  }
  return withinBudget ? 0 : 1;
}
