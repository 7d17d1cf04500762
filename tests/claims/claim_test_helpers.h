#pragma once
// What the claim-record tests share: the claimant, the items text, cost rows compared row by row,
// and a record's checks run case by case.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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
