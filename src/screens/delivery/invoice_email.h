#pragma once
// The e-mail offer after a claim's files were saved: composition in the default mail program on a
// background task, with the mailto fallback that shows the files for manual attaching.
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/userdata.h"
#include "mailer/mailer.h"

namespace screens {

// The last step of every save dialog: asks "E-Mail erstellen" ("emailOfferDialog"), composes on
// yes, and shows the main screen with the profile for either answer.
void finishWithEmailOffer(QMainWindow* window, const std::string& contactName, const std::string& subject,
                          const std::string& body, const core::UserData& user,
                          const std::vector<std::string>& attachments);

// Starts the composition task; a failure leads to invoiceEmailFallback on the UI thread.
void composeInvoiceEmail(QMainWindow* window, const std::string& contactName, const std::string& subject,
                         const std::string& body, const std::vector<std::string>& attachments);

// Opens the mailto link and shows the files in the file manager ("emailAttachInfoDialog"), or
// reports why the link could not be opened ("emailErrorDialog").
void invoiceEmailFallback(QWidget* window, const std::string& contactName, const std::string& subject,
                          const std::string& body, const std::vector<std::string>& attachments);

// Opens the mailto link for the contact with the system's handler.
core::Status openInvoiceEmail(const std::string& contactName, const std::string& subject, const std::string& body);

// What the e-mail step hands to the outside world; tests replace parts of it.
struct EmailPlatform {
  std::function<core::Status(const mailer::Message&)> compose;  // runs on a background task
  std::function<core::Status(const std::string&)> reveal;      // runs on a background task
  std::function<bool(const QUrl&)> openURL;                     // UI thread
  std::function<void(QMainWindow*, const core::UserData&)> showMainScreen;  // UI thread
};
EmailPlatform& emailPlatform();
// Puts the real mail bridge, QDesktopServices and the main screen back.
void resetEmailPlatform();

}  // namespace screens
