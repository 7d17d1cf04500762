/*
 * Builds the travel-cost claim for further-training events from a list of rides. Each ride derives
 * its own car refund, capped per ride, and adds its transit and food costs. The accounting sums
 * those parts over all rides in cents and passes the totals to the e-invoice items, the QR
 * payload, the PDF data and the template record. SaveDocument works on a shared copy: its check
 * validates every ride, and its preparation gathers the receipts and numbers the rides, which
 * Label and PDFData then read.
 */
#include "claims/further_training.h"

#include <chrono>

#include "claims/speaker.h"  // AttachmentItems, AttachmentRecords
#include "core/clock.h"
#include "mailer/texts.h"

namespace claims {

// The route runs from the start to the destination only, with no return leg.
std::string FurtherTrainingRide::Route() const { return From + " - " + To; }

std::string FurtherTrainingRide::String() const { return DateFormat(Date); }

// The cap applies to each ride on its own: two rides of 700 km refund 130,00 € each.
core::Numeric FurtherTrainingRide::TravelRefund() const { return CarRefund(DistanceWithCar.Value); }

core::Numeric FurtherTrainingRide::Sum() const { return Plus({TravelRefund(), PublicTransit, FoodExpenses}); }

// Reads Number, which stays as it is until NumberRides runs, giving "1.  From - To, am
// DD.MM.YYYY".
std::string FurtherTrainingRide::Label() const { return Number + ".  " + Route() + ", am " + String(); }

std::string FurtherTrainingRide::carTravelLine() const {
  std::string line = kmMarker(DistanceManual) + DistanceWithCar.String() + " je " + KmRateLabel() + " €/km";
  // The uncapped product is compared with the cap so that the line shows which one applied: 100 km
  // ends in "= 20,00 €", while 700 km shows the capped 130,00 €.
  core::Numeric product = EuroTimes(DistanceWithCar.Value, kCarRate);
  if (product.Value > kCarRefundCap) return line + ", gedeckelt auf " + Euro(kCarRefundCap).String();
  return line + " = " + product.String();
}

std::vector<std::string> FurtherTrainingRide::DetailLines() const {
  std::vector<std::string> lines;
  // Only parts above 0 get a line, so a ride with food costs alone shows only the food line.
  if (DistanceWithCar.Value > 0) lines.push_back(carTravelLine());
  if (PublicTransit.Value > 0) lines.push_back("Öffentliche Verkehrsmittel " + PublicTransit.String());
  if (FoodExpenses.Value > 0) lines.push_back("Verpflegung " + FoodExpenses.String());
  return lines;
}

std::vector<Attachment> FurtherTrainingRide::Attachments() const {
  std::vector<Attachment> receipts;
  // Receipts are asked for transit and food only; the car kilometres need none.
  if (PublicTransit.Value > 0) receipts.push_back({"Nachweis über die Kosten des ÖPNV am " + String()});
  if (FoodExpenses.Value > 0) receipts.push_back({"Belege über die Verpflegungskosten am " + String()});
  return receipts;
}

namespace {
// In whole seconds, as the claim window compares: a date centuries away does not fit into the
// clock's nanoseconds.
bool inFuture(Date d) {
  using namespace std::chrono;
  return sys_seconds(d) > floor<seconds>(core::Now()) + hours(48);
}
}  // namespace

bool FurtherTrainingRide::late() const {
  // The window reports a date too far ahead first, so what remains of its verdict is "too old".
  return !inFuture(Date) && core::accountingDateRangeError(Date).has_value();
}

std::string FurtherTrainingRide::validationError() const {
  // The zero time point is the unset date and is caught before the date window is checked.
  if (IsZero(Date)) return "Bitte geben Sie ein gültiges Datum ein.";
  if (inFuture(Date)) return "Das Datum darf höchstens 48 Stunden in der Zukunft liegen.";
  if (late()) return "Fahrtkostenabrechnungen sind nur für Fahrten der letzten 6 Monate möglich.";
  if (To.empty()) return "Bitte geben Sie den Veranstaltungsort (Zielort) der Fahrt an.";
  if (From.empty())
    return "Der Startort konnte nicht aus den Benutzerdaten ermittelt werden. Bitte prüfen Sie Ihren "
           "Wohn-/Schulort.";
  // All three amounts are checked for sign before any limit, so a negative value never reaches the
  // limit messages.
  if (DistanceWithCar.Value < 0 || PublicTransit.Value < 0 || FoodExpenses.Value < 0)
    return "Entfernungen und Kosten dürfen nicht negativ sein.";
  // Food has its own limit, checked here, so limitError only sees the distance and the transit
  // cost.
  if (FoodExpenses.Value > kFoodExpensesLimit) return core::registries().foodExpensesLimitMessage;
  return limitError({{DistanceWithCar, "Die Fahrtstrecke darf"}, {PublicTransit, "Die ÖPNV-Kosten dürfen"}});
}

std::string FurtherTrainingAccounting::validationError() const {
  if (Rides.empty()) return "Bitte erfassen Sie mindestens einen Termin für die Fahrtkostenabrechnung.";
  for (std::size_t i = 0; i < Rides.size(); ++i) {
    std::string m = Rides[i].validationError();
    // Stops at the first failing ride and counts rides from one: the second ride's message reads
    // "Termin 2: …".
    if (!m.empty()) return core::Sprintf("Termin %d: %s", int(i + 1), m.c_str());
  }
  return {};
}

namespace {
template <class Part>
core::Numeric sumOver(const FurtherTrainingRides& rides, Part part) {
  // Starting from 0,00 € makes an empty ride list sum to zero in €, and each step adds in cents.
  core::Numeric total = Euro(0);
  for (const auto& r : rides) total = Plus(total, part(r));
  return total;
}
}  // namespace

core::Numeric FurtherTrainingAccounting::Sum() const {
  return sumOver(Rides, [](const FurtherTrainingRide& r) { return r.Sum(); });
}

core::Numeric FurtherTrainingAccounting::SumCarTravel() const {
  return sumOver(Rides, [](const FurtherTrainingRide& r) { return r.TravelRefund(); });
}

core::Numeric FurtherTrainingAccounting::SumPublicTransit() const {
  return sumOver(Rides, [](const FurtherTrainingRide& r) { return r.PublicTransit; });
}

core::Numeric FurtherTrainingAccounting::SumFood() const {
  return sumOver(Rides, [](const FurtherTrainingRide& r) { return r.FoodExpenses; });
}

std::vector<std::string> FurtherTrainingAccounting::RemarksLines() const { return core::remarkLines(Remarks); }

bool FurtherTrainingAccounting::ManualKm() const {
  for (const auto& r : Rides)
    if (r.DistanceManual && r.DistanceWithCar.Value > 0) return true;
  return false;
}

std::vector<invoice::LineItem> FurtherTrainingAccounting::Positions() const {
  double km = 0;
  // The kilometres are the plain sum over all rides, while the fk amount is the sum of the
  // per-ride capped refunds, so a capped ride leaves that amount below km × rate.
  for (const auto& r : Rides) km += r.DistanceWithCar.Value;
  std::vector<invoice::LineItem> items;
  // Parts at 0,00 € are left out of the items.
  auto add = [&](const char* code, double amount, double kilometres = 0, bool manual = false) {
    if (amount > 0) items.push_back({code, amount, kilometres, manual});
  };
  add("fk", SumCarTravel().Value, km, ManualKm());
  add("oe", SumPublicTransit().Value);
  add("vp", SumFood().Value);
  return items;
}

std::string FurtherTrainingAccounting::getTaxID() const {
  // Only an empty tax number falls back to invoice::kFallbackTaxID; one made of blanks is passed
  // on as it is.
  return User.TaxNumber.empty() ? std::string(invoice::kFallbackTaxID) : User.TaxNumber;
}

invoice::FurtherTrainingQRCode FurtherTrainingAccounting::Payload() const {
  invoice::FurtherTrainingQRCode r;
  invoice::fillPayloadSeller(r, User);
  // The event number serves as both the payload number and the invoice number.
  r.Number = Event.Number;
  r.Sum = Sum().String();
  r.TaxID = getTaxID();
  r.InvoiceNumber = Event.Number;
  r.ItemName = "Honorar für Veranstaltung " + Event.Number;
  r.Items = invoice::toItemsString(Positions());
  r.ManualKm = ManualKm();
  return r;
}

core::Result<std::string> FurtherTrainingAccounting::QRCodeText() const { return invoice::PayloadQRText(Payload()); }

core::Result<std::string> FurtherTrainingAccounting::fullJSON() const { return invoice::PayloadFullJSON(Payload()); }

void FurtherTrainingAccounting::CreateAttachments() {
  // The list is cleared first, so running this again does not list any receipt twice.
  Attachments.clear();
  for (const auto& r : Rides) {
    auto receipts = r.Attachments();
    Attachments.insert(Attachments.end(), receipts.begin(), receipts.end());
  }
}

void FurtherTrainingAccounting::NumberRides() {
  // Numbers follow the list order from 1 and overwrite any earlier numbers, so they stay in
  // sequence after rides were added or removed.
  for (std::size_t i = 0; i < Rides.size(); ++i) Rides[i].Number = std::to_string(i + 1);
}

pdf::FurtherTrainingPDFData FurtherTrainingAccounting::PDFData() const {
  pdf::FurtherTrainingPDFData d;
  d.EventName = Event.Name;
  d.EventNumber = Event.Number;
  d.Contact = Event.Contact;
  d.Name = User.AccountHolderName();
  d.Address = User.FullAddress();
  d.IBAN = User.IBAN.String();
  d.School = User.FullSchool();
  d.DateAndPlace = User.DateAndPlace();
  // Each ride contributes its label, detail lines and ride total; the labels show the numbers
  // NumberRides gave.
  for (const auto& r : Rides) d.Rides.push_back({r.Label(), r.DetailLines(), r.Sum().String()});
  d.Sum = Sum().String();
  // The three part sums are printed also at 0,00 €.
  d.SumCarTravel = SumCarTravel().String();
  d.SumPublicTransit = SumPublicTransit().String();
  d.SumFood = SumFood().String();
  d.ManualKm = ManualKm();
  d.Attachments = AttachmentItems(Attachments);
  d.Remarks = core::TrimSpace(Remarks);  // blank remarks print no box
  return d;
}

odt::Record TemplateRecord(const FurtherTrainingAccounting& c) {
  // Built from the user fields alone, with one sub-record per ride under "Rides".
  odt::Record r;
  odt::SetUser(r, c.User);
  r.Set("Event.Name", c.Event.Name);
  r.Set("Event.Number", c.Event.Number);
  r.Set("Event.Contact", c.Event.Contact);
  r.Set("Event.Email", c.Event.Email);
  r.Set("Event.String", c.Event.String());
  std::vector<odt::Record> rides;
  for (const auto& ride : c.Rides) {
    odt::Record x;
    x.Set("Number", ride.Number);
    x.Set("String", ride.String());
    x.Set("From", ride.From);
    x.Set("To", ride.To);
    x.Set("Route", ride.Route());
    x.Set("Label", ride.Label());
    x.Set("DistanceWithCar", ride.DistanceWithCar);
    x.Set("DistanceManual", ride.DistanceManual);
    x.Set("PublicTransit", ride.PublicTransit);
    x.Set("FoodExpenses", ride.FoodExpenses);
    x.Set("carTravelLine", ride.carTravelLine());
    x.Set("DetailLines", ride.DetailLines());
    x.Set("Sum", ride.Sum());
    rides.push_back(std::move(x));
  }
  r.Set("Rides", std::move(rides));
  r.Set("Sum", c.Sum());
  r.Set("SumCarTravel", c.SumCarTravel());
  r.Set("SumPublicTransit", c.SumPublicTransit());
  r.Set("SumFood", c.SumFood());
  r.Set("KmRateLabel", c.KmRateLabel());
  r.Set("ManualKm", c.ManualKm());
  r.Set("Attachments", AttachmentRecords(c.Attachments));
  r.Set("Remarks", c.Remarks);
  r.Set("RemarksLines", c.RemarksLines());
  return r;
}

ClaimDocument FurtherTrainingAccounting::SaveDocument() const {
  // One shared copy serves the documents, the check and the preparation, so the numbers and
  // receipts that Prepare writes land in the copy the documents are described from, not in this
  // object.
  auto copy = SharedCopy(*this);
  ClaimDocument d = DescribeDocuments(copy, &pdf::RenderFurtherTrainingPDF);
  d.PanelTitle = "Fahrtkostenabrechnung speichern";
  d.FileStem = "Fahrtkostenabrechnung";
  d.TemplateKind = "rka-wb";
  d.DocumentName = "Fahrkostenabrechnung";
  d.CheckHeading = "Ungültiger Eintrag ins Fahrtenbuch.";
  // The check reports the accounting's first message: an empty ride list or the first failing
  // ride.
  d.Check = [copy] { return copy->validationError(); };
  d.Prepare = [copy] {
    copy->CreateAttachments();
    copy->NumberRides();
  };
  // The mail goes to the event contact, with a reference built from the event number and name.
  SetMail(d, Event.Contact, "Fahrtkostenabrechnung", mailer::eventReference(Event.Number, Event.Name),
          User.FirstName + " " + User.LastName, Remarks);
  return d;
}

}  // namespace claims
