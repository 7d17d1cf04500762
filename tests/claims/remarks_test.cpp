// Remarks count as given only when something is left after trimming: the PDF of every claim kind
// then prints a "Bemerkung:" box exactly when the ODT and the e-mail show remarks.
#include <gtest/gtest.h>

#include <functional>

#include "claim_test_helpers.h"
#include "claims/coaching.h"
#include "claims/further_training.h"
#include "claims/speaker.h"
#include "claims/translator.h"

namespace claims {
namespace {

struct Kind {
  const char* name;
  // The PDF record's remarks and the template's remark lines of a claim with these remarks.
  std::function<std::pair<std::string, std::vector<std::string>>(const std::string&)> remarks;
};

template <class Claim>
std::pair<std::string, std::vector<std::string>> Printed(const Claim& c) {
  return {c.PDFData().Remarks, c.RemarksLines()};
}

const Kind kKinds[] = {
    {"speaker",
     [](const std::string& text) {
       SpeakerAccounting c{claimstest::Claimant(), {}, {}};
       c.Event.Remarks = text;
       return Printed(c);
     }},
    {"interpreter",
     [](const std::string& text) {
       TranslatorAccounting c{claimstest::Claimant(), {}};
       c.Service.Remarks = text;
       return Printed(c);
     }},
    {"coaching",
     [](const std::string& text) {
       CoachingAccounting c{claimstest::Claimant(), {}};
       c.Service.Remarks = text;
       return Printed(c);
     }},
    {"further training",
     [](const std::string& text) {
       FurtherTrainingAccounting c;
       c.User = claimstest::Claimant();
       c.Remarks = text;
       return Printed(c);
     }},
};

TEST(ClaimRemarks, BlankRemarksPrintNoBox) {
  const struct {
    std::string text, pdf;
    std::vector<std::string> lines;
  } cases[] = {
      {"  \n \n ", "", {}},
      {"\r\n\t", "", {}},
      {"", "", {}},
      {"\n  Zwei Tage.\n\nRückfahrt am Abend. \n", "Zwei Tage.\n\nRückfahrt am Abend.",
       {"Zwei Tage.", "", "Rückfahrt am Abend."}},
  };
  for (const Kind& k : kKinds) {
    for (const auto& c : cases) {
      auto [pdf, lines] = k.remarks(c.text);
      EXPECT_EQ(pdf, c.pdf) << k.name << ": " << c.text;
      EXPECT_EQ(lines, c.lines) << k.name << ": " << c.text;
    }
  }
}

}  // namespace
}  // namespace claims
