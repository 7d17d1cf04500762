/*
 * Builds self-deleting message boxes with fixed German buttons and delivers the result through a
 * callback connected to finished. makeBox sets the shared properties, the two dialog functions add
 * their buttons and callback, and present opens the box, postponing it while the parent is still
 * hidden.
 */
#include "screens/user/dialogs.h"

#include <QPushButton>
#include <QTimer>

namespace screens {

namespace {

QMessageBox* makeBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     const QString& objectName) {
  auto* box = new QMessageBox(parent);
  box->setObjectName(objectName);
  // Deleted by Qt after it closes, so callers must not keep the returned pointer past closing.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(icon);
  box->setWindowTitle(title);
  box->setText(text);
  // Plain text, so angle brackets or ampersands in user-supplied text are shown as they are.
  box->setTextFormat(Qt::PlainText);
  return box;
}

// A dialog asked for before its window is on screen (the first-start offer) waits until the
// event loop runs, so it opens over the window instead of behind it.
void present(QMessageBox* box, QWidget* parent) {
  if (parent && !parent->isVisible()) {
    // The box is the timer's context, so a box deleted before the event loop runs is never opened.
    QTimer::singleShot(0, box, [box] { box->open(); });
  } else {
    box->open();
  }
}

}  // namespace

QMessageBox* InformationDialog(QWidget* parent, const QString& title, const QString& text,
                               const QString& objectName, std::function<void()> onClose) {
  QMessageBox* box = makeBox(parent, QMessageBox::Information, title, text, objectName);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  ok->setObjectName(QStringLiteral("okButton"));
  box->setDefaultButton(ok);
  // Escape also counts as OK, so onClose runs however the box is closed.
  box->setEscapeButton(ok);
  QObject::connect(box, &QMessageBox::finished, box, [onClose = std::move(onClose)](int) {
    if (onClose) onClose();
  });
  present(box, parent);
  return box;
}

QMessageBox* ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                           const QString& objectName, std::function<void(bool)> onAnswer) {
  QMessageBox* box = makeBox(parent, QMessageBox::Question, title, text, objectName);
  QPushButton* no = box->addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("noButton"));
  QPushButton* yes = box->addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("yesButton"));
  box->setDefaultButton(yes);
  box->setEscapeButton(no);
  QObject::connect(box, &QMessageBox::finished, box, [box, yes, onAnswer = std::move(onAnswer)](int) {
    // Only a click on Ja gives true; Escape, Nein or closing the window give false.
    bool answer = box->clickedButton() == yes;
    if (onAnswer) onAnswer(answer);
  });
  present(box, parent);
  return box;
}

}  // namespace screens

