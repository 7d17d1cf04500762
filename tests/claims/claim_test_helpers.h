#pragma once
// What the claim-record tests share: the claimant, the items text, cost rows compared row by row,
// and a record's checks run case by case.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "claims/coaching.h"
#include "claims/further_training.h"
#include "core/userdata.h"
#include "invoice/payload.h"
#include "pdf/layout.h"
#include "support/sample_profile.h"

namespace claimstest {

// The sample profile, liable to VAT where asked.
inline core::UserData Claimant(bool vat = false) {
  core::UserData u = testsupport::SampleProfile();
  u.VAT = vat;
  return u;
}

// The same claimant at home in Bonn, so a route reads "Bonn - <place> - Bonn".
inline core::UserData ClaimantFromBonn(bool vat = false) {
  core::UserData u = Claimant(vat);
  u.HomeCity = "Bonn";
  return u;
}

// A coaching claim of the claimant from Bonn at a school in Köln.
inline claims::CoachingAccounting CoachingClaim(double minutes, double km = 0, double transit = 0, bool vat = false) {
  claims::CoachingAccounting c{ClaimantFromBonn(vat), {}};
  c.Service.Number = "A-17";
  c.Service.Type = "Supervision";
  c.Service.Setting = "Gruppensitzung";
  c.Service.Client = "Führungskraft";
  c.Service.Date = claims::DateFromText("05.03.2026");
  c.Service.SchoolName = "Gesamtschule Beuel";
  c.Service.SchoolZip = "53225";
  c.Service.SchoolCity = "Köln";
  c.Service.Duration = claims::Minutes(minutes);
  c.Service.DistanceWithCar = claims::Kilometres(km);
  c.Service.PublicTransit = claims::Euro(transit);
  return c;
}

// One ride from Bonn to the course's venue.
inline claims::FurtherTrainingRide Ride(double km, double transit = 0, double food = 0,
                                        const std::string& date = "05.03.2026") {
  claims::FurtherTrainingRide r;
  r.Date = claims::DateFromText(date);
  r.From = "Bonn";
  r.To = "Schulzentrum";
  r.DistanceWithCar = claims::Kilometres(km);
  r.PublicTransit = claims::Euro(transit);
  r.FoodExpenses = claims::Euro(food);
  return r;
}

// The sample claimant's claim of the course "Mathematik Sek I" with these rides.
inline claims::FurtherTrainingAccounting FurtherTrainingClaim(claims::FurtherTrainingRides rides) {
  claims::FurtherTrainingAccounting c;
  c.User = Claimant();
  c.Event = {"Mathematik Sek I", "MAT0671", "Lena Musterfeld", "lena.musterfeld@orbek-institut.example"};
  c.Rides = std::move(rides);
  return c;
}

// The claim's line items as the payload writes them ("ho:150.00,fk:24.00:120").
template <class Claim>
std::string Items(const Claim& c) {
  return invoice::toItemsString(c.Positions());
}

inline void ExpectRows(const std::vector<pdf::CostRow>& rows, const std::vector<pdf::CostRow>& want) {
  ASSERT_EQ(rows.size(), want.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Label, want[i].Label) << i;
    EXPECT_EQ(rows[i].Value, want[i].Value) << i;
    EXPECT_EQ(rows[i].Bold, want[i].Bold) << i;
  }
}

// One change to a valid record and the message its check gives then ("" = passes).
template <class Record>
struct CheckCase {
  std::string want;
  std::function<void(Record&)> change;
};

// Runs each case on its own copy of base. Where the record also answers valid(), that agrees.
template <class Record>
void ExpectChecks(const Record& base, const std::vector<CheckCase<Record>>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Record r = base;
    cases[i].change(r);
    EXPECT_EQ(r.validationError(), cases[i].want) << "case " << i;
    if constexpr (requires { r.valid(); }) {
      EXPECT_EQ(r.valid(), cases[i].want.empty()) << "case " << i;
    }
  }
}

}  // namespace claimstest
