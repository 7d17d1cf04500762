/*
 * Tests the preferences module: splitting the reverse-domain application identifier, writing a
 * profile under fixed keys, reading it back, trimming, values the store's file format treats
 * specially, clearing and missing keys. Each test owns a TempStore; store.reopen() opens the same
 * storage again as a raw settings object, either to see what was really written or, passed to
 * SetPreferencesStore, so that the next read goes through a freshly opened store. Validation
 * fields are expected neither written nor read.
 */
#include "screens/user/preferences.h"

#include <gtest/gtest.h>

#include "support/shell_gui.h"

namespace {

using shelltest::TempStore;

TEST(AppIdentity, SplitsTheReverseDomainIdentifier) {
  // The identifier's last part is the application and the rest the organisation; the domain is
  // that rest reversed, so "example.orbek" becomes "orbek.example".
  auto id = screens::appIdentity("example.orbek.abrechnungen");
  EXPECT_EQ(id.organisation, "example.orbek");
  EXPECT_EQ(id.domain, "orbek.example");
  EXPECT_EQ(id.application, "abrechnungen");
}

TEST(Preferences, RoundTripOfEveryKeyInOrder) {
  TempStore store;
  core::UserData u = shelltest::completeProfile();
  u.UseCustomAccountHolder = true;
  u.AccountHolder = "Hans Halter";
  u.VAT = true;
  screens::setUserPreferences(u);

  // Reads the storage directly to check the exact keys and values, not only a round trip through
  // the module.
  auto raw = store.reopen();
  EXPECT_EQ(raw->value("firstName").toString(), "Erika");
  EXPECT_EQ(raw->value("lastName").toString(), "Musterfrau");
  // The IBAN is stored in grouped form, trailing blank included.
  EXPECT_EQ(raw->value("iban").toString(), "DE89 3704 0044 0532 0130 00 ");
  EXPECT_TRUE(raw->value("useCustomAccountHolder").toBool());
  EXPECT_EQ(raw->value("accountHolder").toString(), "Hans Halter");
  EXPECT_EQ(raw->value("taxNumber").toString(), "12/345/67890");
  EXPECT_TRUE(raw->value("taxVAT").toBool());
  EXPECT_EQ(raw->value("birthDate").toString(), "01.02.1980");
  EXPECT_EQ(raw->value("homeAddress").toString(), "Lindenweg 5");
  EXPECT_EQ(raw->value("homeCity").toString(), "Beispielstadt");
  EXPECT_EQ(raw->value("homeZip").toString(), "54321");
  EXPECT_EQ(raw->value("emailAddress").toString(), "erika.musterfrau@beispiel.example");
  EXPECT_EQ(raw->value("schoolName").toString(), "Beispielschule");
  EXPECT_EQ(raw->value("schoolCity").toString(), "Musterstadt");
  EXPECT_EQ(raw->value("schoolZip").toString(), "12345");
  // The validation secret is not among the written keys, and it comes back empty on reading.
  EXPECT_FALSE(raw->contains("validationSecret"));

  core::UserData back = screens::GetUserPreferences();
  EXPECT_EQ(back.FirstName, u.FirstName);
  EXPECT_EQ(back.IBAN.text, "DE89 3704 0044 0532 0130 00 ");
  EXPECT_TRUE(back.UseCustomAccountHolder);
  EXPECT_EQ(back.AccountHolder, "Hans Halter");
  EXPECT_TRUE(back.VAT);
  EXPECT_EQ(back.SchoolZip, "12345");
  EXPECT_TRUE(back.ValidationSecret.empty());
  EXPECT_TRUE(back.ValidationEMail.empty());
  // A complete profile with a custom account holder and VAT plus tax number reads back valid;
  // validate() gives an empty optional for the grouped IBAN.
  EXPECT_EQ(back.validationError(), "");
  EXPECT_FALSE(back.IBAN.validate().has_value());
}

TEST(Preferences, TrimsTextsButKeepsTheGroupedIBAN) {
  TempStore store;
  core::UserData u;
  // Tabs and line breaks are trimmed like blanks, and a value of blanks only becomes "".
  u.FirstName = "  Erika \t";
  u.LastName = "\nMusterfrau ";
  // Irregular spacing is removed and the IBAN is regrouped into blocks of four before storing.
  u.IBAN.text = " DE8937 0400440 5320 13000";
  u.EMail.text = " erika@beispiel.example";
  u.HomeCity = "  ";
  screens::setUserPreferences(u);

  auto raw = store.reopen();
  EXPECT_EQ(raw->value("firstName").toString(), "Erika");
  EXPECT_EQ(raw->value("emailAddress").toString(), "erika@beispiel.example");
  EXPECT_EQ(raw->value("homeCity").toString(), "");
  // 22 characters in six groups, each followed by a blank.
  EXPECT_EQ(raw->value("iban").toString(), "DE89 3704 0044 0532 0130 00 ");

  // Blanks someone else wrote around values are dropped on the way in as well.
  raw->setValue("homeZip", "  54321 ");
  // Writes the raw change out to storage before the module reads.
  raw->sync();
  core::UserData back = screens::GetUserPreferences();
  EXPECT_EQ(back.FirstName, "Erika");
  EXPECT_EQ(back.LastName, "Musterfrau");
  EXPECT_EQ(back.IBAN.text, "DE89 3704 0044 0532 0130 00 ");
  EXPECT_EQ(back.HomeZip, "54321");
}

TEST(Preferences, UnusualTextsSurviveUnchanged) {
  const std::string samples[] = {
      "O'Neil \"Zitat\" & <Tag>", "Jürgen Größe-Weiß", "Emoji \xF0\x9F\x98\x80 Text", "Zeile eins\nZeile zwei",
      std::string(10000, 'x'), "a=b; [Gruppe]/Schlüssel\\x",
      // Forms the store's file format gives a meaning of its own.
      "@Invalid()", "@Variant(\\0\\0\\0\\x7f)", "Eins, Zwei", "#Kommentar", "Zeile\r\nZwei\tTab", "true",
  };
  // Each sample gets its own store and is read through a reopened one, so it must survive being
  // written out and parsed again.
  for (const auto& text : samples) {
    TempStore store;
    core::UserData u;
    u.FirstName = text;
    u.HomeAddress = text;
    screens::setUserPreferences(u);
    screens::SetPreferencesStore(store.reopen());
    core::UserData back = screens::GetUserPreferences();
    EXPECT_EQ(back.FirstName, text);
    EXPECT_EQ(back.HomeAddress, text);
  }
}

// Validation values are planted directly in storage to check that clearing covers keys the module
// never writes.
TEST(Preferences, ClearingEmptiesButKeepsEveryKey) {
  TempStore store;
  core::UserData u = shelltest::completeProfile();
  u.VAT = true;
  u.UseCustomAccountHolder = true;
  u.AccountHolder = "Hans Halter";
  screens::setUserPreferences(u);
  {
    auto raw = store.reopen();
    raw->setValue("validationSecret", "geheim");
    raw->setValue("validationEMail", "x@y.example");
  }
  // A fresh store, so the module sees the planted validation keys.
  screens::SetPreferencesStore(store.reopen());

  screens::ClearUserPreferences();

  auto raw = store.reopen();
  // Every key in kPreferenceKeys must stay present after clearing: the two flags as false, all
  // others as "".
  for (std::string_view k : screens::kPreferenceKeys) {
    QString key = QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size()));
    SCOPED_TRACE(k);
    EXPECT_TRUE(raw->contains(key));
    if (k == "useCustomAccountHolder" || k == "taxVAT") {
      EXPECT_FALSE(raw->value(key).toBool());
    } else {
      EXPECT_EQ(raw->value(key).toString(), "");
    }
  }
  core::UserData back = screens::GetUserPreferences();
  // A cleared profile fails validation and allows no claim.
  EXPECT_NE(back.validationError(), "");
  EXPECT_FALSE(back.anyAccountingAvailable());
}

// Only the first name is stored; every other field must read as empty text or false.
TEST(Preferences, MissingKeysReadAsEmptyOrNo) {
  TempStore store;
  {
    auto raw = store.reopen();
    raw->setValue("firstName", "Erika");
  }
  screens::SetPreferencesStore(store.reopen());
  core::UserData back = screens::GetUserPreferences();
  EXPECT_EQ(back.FirstName, "Erika");
  EXPECT_EQ(back.LastName, "");
  EXPECT_EQ(back.IBAN.text, "");
  EXPECT_FALSE(back.VAT);
  EXPECT_FALSE(back.UseCustomAccountHolder);
}

}  // namespace
