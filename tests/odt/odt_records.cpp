/*
 * Builds one filled record for each of the four claim kinds by laying the sample user over an
 * empty odt::Record and then setting the keys each kind's template reads. Money is a two-decimal
 * Numeric with the euro sign as its unit. Sums, VAT and totals are preset numbers, not computed,
 * so the tests can expect exact printed strings. Lists such as attachments, rides and remark lines
 * are vectors of records or strings, which the templates iterate over.
 */
#include "odt_records.h"

#include "support/sample_profile.h"

namespace odttest {

// Starts from the shared sample profile and switches VAT on, so most records print the net, VAT
// and gross lines; TranslatorRecord turns it off again.
core::UserData SampleUser() {
  core::UserData u = testsupport::SampleProfile();
  u.VAT = true;
  return u;
}

namespace {
// A money value: the number, two decimals and the euro sign as unit. For example, Euro(16.8) is
// expected to print as "16,80 €".
core::Numeric Euro(double v) { return core::Numeric{v, 2, "€"}; }
// An attachment list entry, which holds only a Description key.
odt::Record Attachment(const std::string& d) {
  odt::Record r;
  r.Set("Description", d);
  return r;
}
}  // namespace

odt::Record SpeakerRecord() {
  odt::Record r;
  odt::SetUser(r, SampleUser());
  r.Set("Event.Number", "MAT-2026-017");
  r.Set("Event.Contact", "Frau Beispiel");
  r.Set("Event.Name", "Fortbildung Mathematik");
  r.Set("Event.DateFormat", "05.03.2026");
  r.Set("Event.Fee", Euro(250));
  r.Set("KmMarker", "*");
  r.Set("Route", "Musterstadt – Beispielort");
  r.Set("Event.DistanceWithCar", core::Numeric{84, 0, "km"});
  r.Set("KmRateLabel", "0,20");
  // The refund is 84 km × 0.20 = 16.8.
  r.Set("Event.TravelRefund", Euro(16.8));
  r.Set("Event.PublicTransit", Euro(0));
  r.Set("Event.OtherExpenses", Euro(12.5));
  // 250 + 16.8 + 0 + 12.5 = 279.3; 19% of that is 53.067 and the total is 332.367, which print
  // rounded as 53,07 € and 332,37 €.
  r.Set("Sum", Euro(279.3));
  r.Set("VATPercent", 19);
  r.Set("VAT", Euro(53.067));
  r.Set("Total", Euro(332.367));
  // ManualKm and a non-empty KmMarker go together: the condition tests drop both to remove the
  // footnote and the asterisk.
  r.Set("ManualKm", true);
  r.Set("Attachments", std::vector<odt::Record>{Attachment("Bahnfahrkarte"), Attachment("Parkquittung")});
  r.Set("RemarksLines", std::vector<std::string>{"Anreise am Vortag.", "Rückfahrt mit dem Zug."});
  return r;
}

odt::Record TranslatorRecord() {
  odt::Record r;
  auto user = SampleUser();
  // Without VAT, VAT is set to zero and Total equals Sum.
  user.VAT = false;
  odt::SetUser(r, user);
  r.Set("HonorarContact.Name", "Daniel Dolmetsch");
  r.Set("Service.InvoiceNumber", "RE-2026-04");
  r.Set("Service.SchoolName", "Goethe-Gymnasium Beispielort");
  r.Set("Service.DateFormat", "12.02.2026");
  r.Set("Service.BilledServiceDuration", core::Numeric{1.5, 2, "Std."});
  r.Set("ServiceRateLabel", "50,-");
  // Fees are duration × rate: 1.5 × 50 = 75 and 1.5 × 25 = 37.5. Travel is 96 km × 0.20 = 19.2, so
  // Sum is 75 + 37.5 + 19.2 = 131.7.
  r.Set("Service.ServiceFee", Euro(75));
  r.Set("Service.BilledTransitDuration", core::Numeric{1.5, 2, "Std."});
  r.Set("TravelRateLabel", "25,-");
  r.Set("Service.TravelFee", Euro(37.5));
  r.Set("TravelCostTitle", "Fahrtkosten PKW");
  r.Set("TravelCostDetail", "96 km je 0,20 €/km");
  r.Set("Service.TravelCostAmount", Euro(19.2));
  r.Set("Sum", Euro(131.7));
  r.Set("VATPercent", 19);
  r.Set("VAT", Euro(0));
  r.Set("Total", Euro(131.7));
  r.Set("ManualKm", false);
  // An empty list, so no remarks section is printed for this kind.
  r.Set("RemarksLines", std::vector<std::string>{});
  return r;
}

odt::Record CoachingRecord() {
  odt::Record r;
  odt::SetUser(r, SampleUser());
  r.Set("HonorarContact.Name", "Clara Coach");
  r.Set("Service.InvoiceNumber", "C-77");
  r.Set("Service.Number", "CO-2026-0042");
  r.Set("Service.SchoolName", "Realschule am Park");
  r.Set("Service.DateFormat", "20.01.2026");
  r.Set("Service.QuarterlyDuration", core::Numeric{2.25, 2, "Std."});
  r.Set("ServiceRateLabel", "60,-");
  // 2.25 h × 60 = 135 and travel 40 km × 0.20 = 8, giving Sum 143. 19% VAT is 27.17, so Total is
  // 170.17.
  r.Set("Service.ServiceFee", Euro(135));
  // An empty marker, so no asterisk stands before the travel line.
  r.Set("KmMarker", "");
  r.Set("Route", "Musterstadt – Parkstadt");
  r.Set("Service.DistanceWithCar", core::Numeric{40, 0, "km"});
  r.Set("KmRateLabel", "0,20");
  r.Set("Service.TravelRefund", Euro(8));
  r.Set("Sum", Euro(143));
  r.Set("VATPercent", 19);
  r.Set("VAT", Euro(27.17));
  r.Set("Total", Euro(170.17));
  r.Set("ManualKm", false);
  r.Set("RemarksLines", std::vector<std::string>{"Zwei Sitzungen an einem Tag."});
  return r;
}

odt::Record FurtherTrainingRecord() {
  odt::Record r;
  odt::SetUser(r, SampleUser());
  r.Set("Event.Number", "24-117");
  r.Set("Event.Contact", "Abrechnungsstelle");
  r.Set("Event.Name", "Digitale Medien im Unterricht");
  // Builds one ride with its label, detail lines and subtotal; the details are taken by value and
  // moved into the record.
  auto ride = [](const std::string& label, std::vector<std::string> details, double sum) {
    odt::Record ride;
    ride.Set("Label", label);
    ride.Set("DetailLines", std::move(details));
    ride.Set("Sum", Euro(sum));
    return ride;
  };
  r.Set("Rides", std::vector<odt::Record>{
                     ride("Fahrt 1 am 10.02.2026", {"PKW: 120 km × 0,20 € (max. 130,00 €) = 24,00 €", "Verpflegung: 14,00 €"}, 38),
                     ride("Fahrt 2 am 11.02.2026", {"Öffentliche Verkehrsmittel: 18,40 €"}, 18.4),
                 });
  // Sum is the two ride subtotals, 38 + 18.4 = 56.4. By kind this is car 24 + public transit 18.4
  // + food 14.
  r.Set("Sum", Euro(56.4));
  r.Set("SumCarTravel", Euro(24));
  r.Set("SumPublicTransit", Euro(18.4));
  r.Set("SumFood", Euro(14));
  r.Set("ManualKm", true);
  r.Set("KmRateLabel", "0,20");
  r.Set("Attachments", std::vector<odt::Record>{Attachment("Fahrkarte Fahrt 2")});
  r.Set("RemarksLines", std::vector<std::string>{});
  return r;
}

}  // namespace odttest
