/*
 * Offers to e-mail a claim's saved files and carries out the choice. finishWithEmailOffer asks the
 * question, and on yes composeInvoiceEmail hands the message to the compose hook on a detached
 * thread. If that hook fails, invoiceEmailFallback runs on the UI thread: it opens a mailto link
 * through openInvoiceEmail, then reveals the attachment folders on another thread before a notice
 * explains the manual attaching. All outside effects go through the hooks of one shared
 * EmailPlatform, which tests may replace. Windows are carried across threads as QPointer so that a
 * window closed in the meantime reads as null.
 */
#include "screens/delivery/invoice_email.h"

#include <QDesktopServices>
#include <QPointer>
#include <thread>

#include "core/numeric.h"
#include "screens/delivery/invoice_texts.h"
#include "screens/user/main_screen.h"
#include "screens/widgets/dialogs.h"
#include "screens/widgets/uithread.h"
#include "screens/widgets/widgets.h"

namespace screens {
namespace {

// Binds each hook to the real implementation; resetEmailPlatform reuses this to undo test
// replacements.
EmailPlatform defaults() {
  return EmailPlatform{
      [](const mailer::Message& m) { return mailer::Compose(m); },
      [](const std::string& path) { return mailer::Reveal(path); },
      [](const QUrl& url) { return QDesktopServices::openUrl(url); },
      [](QMainWindow* window, const core::UserData& user) { ShowMainScreen(window, user); },
  };
}

}  // namespace

EmailPlatform& emailPlatform() {
  // Function-local static: built once on first use, then shared by every caller for the rest of
  // the program.
  static EmailPlatform platform = defaults();
  return platform;
}

// Replaces all four hooks at once; a hook already copied out, as in composeInvoiceEmail, keeps its
// old value.
void resetEmailPlatform() { emailPlatform() = defaults(); }

void finishWithEmailOffer(QMainWindow* window, const std::string& contactName, const std::string& subject,
                          const std::string& body, const core::UserData& user,
                          const std::vector<std::string>& attachments) {
  // Blank entries are dropped before the dialog, so neither the compose hook nor the fallback ever
  // gets an empty attachment path.
  std::vector<std::string> paths = nonEmptyPaths(attachments);
  QString text = QStringLiteral(
                     "Die Datei wurde gespeichert. Soll jetzt eine E-Mail an %1 erstellt werden?\n\nDie erzeugten "
                     "Dateien werden der E-Mail automatisch als Anhang beigefügt. Das Dokument muss nicht händisch "
                     "unterschrieben werden.")
                     .arg(qs(displayRecipient(contactName)));
  // The dialog may outlive the window; the guard turns null then, and the main screen is only
  // shown while it is still set.
  QPointer<QMainWindow> guard(window);
  ConfirmDialog(window, QStringLiteral("E-Mail erstellen"), text, QStringLiteral("emailOfferDialog"),
                [guard, contactName, subject, body, user, paths](bool yes) {
                  if (yes) composeInvoiceEmail(guard.data(), contactName, subject, body, paths);
                  // The claim ends here either way; the composition goes on in the background.
                  if (guard && emailPlatform().showMainScreen) emailPlatform().showMainScreen(guard.data(), user);
                });
}

void composeInvoiceEmail(QMainWindow* window, const std::string& contactName, const std::string& subject,
                         const std::string& body, const std::vector<std::string>& attachments) {
  mailer::Message message{resolveContactEmail(contactName), subject, body, attachments};
  // Copied so the thread keeps the hook that was current at its start, even if the platform is
  // reset meanwhile.
  auto compose = emailPlatform().compose;
  QPointer<QWidget> guard(window);
  std::thread([guard, compose, message, contactName, subject, body, attachments] {
    // A missing compose hook counts as a failure with kErrNoMailClient, so the fallback still
    // runs.
    core::Status err = compose ? compose(message) : core::Status(core::Error(mailer::kErrNoMailClient));
    // An empty Status means success, and no fallback is needed.
    if (!err) return;
    // The cause is not shown; the fallback offers the manual way.
    runOnUIThread([guard, contactName, subject, body, attachments] {
      invoiceEmailFallback(guard.data(), contactName, subject, body, attachments);
    });
  }).detach();
}

core::Status openInvoiceEmail(const std::string& contactName, const std::string& subject, const std::string& body) {
  // A blank contact name resolves to an empty address, giving a link such as "mailto:?subject=…",
  // where the user fills in the recipient.
  std::string url = invoiceMailtoURL(resolveContactEmail(contactName), subject, body);
  auto open = emailPlatform().openURL;
  // A missing hook is reported the same way as a handler refusing the link.
  if (!open || !open(QUrl(QString::fromStdString(url), QUrl::TolerantMode)))
    return core::Error("Für E-Mail-Links (mailto) ist kein Programm eingerichtet.");
  return std::nullopt;
}

void invoiceEmailFallback(QWidget* window, const std::string& contactName, const std::string& subject,
                          const std::string& body, const std::vector<std::string>& attachments) {
  // On failure nothing is revealed, and only the error dialog is shown.
  if (auto err = openInvoiceEmail(contactName, subject, body)) {
    InformationDialog(window, QStringLiteral("Fehler"),
                      QStringLiteral("Die E-Mail konnte nicht erstellt werden.\n%1").arg(qs(err->message())),
                      QStringLiteral("emailErrorDialog"));
    return;
  }
  // Revealing waits for the file manager's launcher, so it runs off the UI thread; the notice
  // follows once the folders were handed over. Reveal failures are ignored.
  auto reveal = emailPlatform().reveal;
  QPointer<QWidget> guard(window);
  // One path per folder, so that a PDF and an XML file in the same folder open the file manager
  // only once.
  std::vector<std::string> targets = revealTargets(attachments);
  std::thread([guard, reveal, targets] {
    for (const auto& path : targets)
      if (reveal) reveal(path);
    // Queued after every reveal call has returned, so the notice comes after the folders were
    // handed over.
    runOnUIThread([guard] {
      InformationDialog(guard.data(), QStringLiteral("Anhänge manuell hinzufügen"),
                        QStringLiteral("Die Anhänge konnten nicht automatisch hinzugefügt werden. Die gespeicherten "
                                       "Dateien werden im Dateimanager angezeigt – bitte ziehen Sie sie in die "
                                       "E-Mail (Drag & Drop)."),
                        QStringLiteral("emailAttachInfoDialog"));
    });
  }).detach();
}

}  // namespace screens
