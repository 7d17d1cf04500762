#pragma once
// The profile form: enter, check and store the personal data every claim copies.
#include <QMainWindow>
#include <QWidget>

#include "addons/school_entry.h"
#include "core/userdata.h"
#include "screens/widgets/observable.h"

namespace screens {

// One observable value per editable profile field.
struct userDataBinding {
  BoundText FirstName;
  BoundText LastName;
  BoundText IBAN;
  BoundBool UseCustomAccountHolder;
  BoundText AccountHolder;
  BoundText TaxNumber;
  BoundBool VAT;
  BoundText BirthDate;
  BoundText HomeAddress;
  BoundText HomeCity;
  BoundText HomeZip;
  BoundText EMail;
  BoundText SchoolName;
  BoundText SchoolCity;
  BoundText SchoolZip;

  // A new profile from the current values: texts trimmed, blanks removed from the IBAN, the
  // account holder dropped unless it is in use.
  core::UserData data() const;
};

// The values for a profile; the IBAN goes in grouped by four.
userDataBinding binding(const core::UserData& user);

// The row of the "Damit möglich" box: a tick and the claim type, or a cross with the reason.
QWidget* availabilityRow(const std::string& name, const std::string& reason, const std::string& shortText);

// The school search behind the school field; empty means the school database. Tests hand in
// their own.
void SetUserFormSchoolSearch(addons::SchoolSearch search);

// The form's top widget for the profile.
QWidget* form(const core::UserData& user, QMainWindow* window);
// Makes the form the window's whole content.
void showUserFormScreen(QMainWindow* window, core::UserData user);

}  // namespace screens
