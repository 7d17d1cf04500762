/*
 * Builds message dialogs that never block. newMessageBox sets up a plain-text box that deletes
 * itself on close, gives focus back afterwards and is widened by a spacer. okDialog and
 * confirmDialog add the buttons, wire finished to the caller's callback and open the box through
 * openMessageBox, which waits for the event loop while the parent is hidden. The public functions
 * differ only in the icon or the default button they pass on.
 */
#include "screens/widgets/dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

namespace screens {

namespace {

// Width of the spacer row below the text, which keeps the box at least this wide across all its
// columns.
constexpr int kMinTextWidth = 280;  // icon and text together

// A dialog asked for before its window is on screen (the first-start offer) waits until the
// event loop runs, so it opens over the window instead of behind it.
void openMessageBox(QMessageBox* box) {
  // The box is the timer's context, so if the box is deleted before the event loop runs, the
  // delayed open is dropped.
  QWidget* parent = box->parentWidget();
  if (parent && !parent->isVisible()) {
    QTimer::singleShot(0, box, [box] { box->open(); });
  } else {
    box->open();
  }
}

// OK is both the default and the escape button, so Return, Escape and clicking all close the box
// the same way; finished fires for every close, and onClose runs only if one was given.
QMessageBox* okDialog(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                      const QString& objectName, std::function<void()> onClose, const QString& okButtonName) {
  QMessageBox* box = newMessageBox(parent, icon, title, text, objectName);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  ok->setObjectName(okButtonName);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  QObject::connect(box, &QMessageBox::finished, box, [onClose = std::move(onClose)](int) {
    if (onClose) onClose();
  });
  openMessageBox(box);
  return box;
}

}  // namespace

void handFocusBack(QDialog* dialog) {
  // A QPointer turns null if that widget is deleted while the dialog is open, which the check
  // after closing relies on.
  QPointer<QWidget> previous = QApplication::focusWidget();
  // Nothing to restore if no widget has focus or the focus is already inside the dialog.
  if (!previous || dialog->isAncestorOf(previous)) return;
  QObject::connect(dialog, &QDialog::finished, dialog, [previous](int) {
    if (!previous || !previous->isVisible()) return;
    // Unless a newer window has taken over meanwhile.
    QWidget* active = QApplication::activeWindow();
    // A different window that is visible and active keeps the focus.
    if (active && active != previous->window() && active->isVisible()) return;
    previous->activateWindow();
    previous->setFocus(Qt::OtherFocusReason);
  });
}

QMessageBox* newMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                           const QString& objectName) {
  auto* box = new QMessageBox(parent);
  box->setObjectName(objectName);
  // The box deletes itself once closed, so the pointer returned to callers is valid only until
  // then.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(icon);
  box->setWindowTitle(title);
  box->setText(text);
  box->setTextFormat(Qt::PlainText);
  handFocusBack(box);
  // Short texts would leave a box barely wider than its buttons. A spacer below the text, not
  // a minimum width on the label, which would clip a text a little wider than the minimum.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(kMinTextWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
  return box;
}

QMessageBox* InformationDialog(QWidget* parent, const QString& title, const QString& text,
                               const QString& objectName, std::function<void()> onClose,
                               const QString& okButtonName) {
  return okDialog(parent, QMessageBox::Information, title, text, objectName, std::move(onClose), okButtonName);
}

QMessageBox* ErrorDialog(QWidget* parent, const QString& title, const QString& text, const QString& objectName,
                         std::function<void()> onClose, const QString& okButtonName) {
  return okDialog(parent, QMessageBox::Critical, title, text, objectName, std::move(onClose), okButtonName);
}

namespace {

QMessageBox* confirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& objectName,
                           std::function<void(bool)> onAnswer, bool yesByDefault) {
  QMessageBox* box = newMessageBox(parent, QMessageBox::Question, title, text, objectName);
  QPushButton* no = box->addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("noButton"));
  QPushButton* yes = box->addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("yesButton"));
  // Only the default button differs between the public variants; Escape always means "Nein".
  box->setDefaultButton(yesByDefault ? yes : no);
  box->setEscapeButton(no);
  QObject::connect(box, &QMessageBox::finished, box, [box, yes, onAnswer = std::move(onAnswer)](int) {
    // Only a click on "Ja" gives true; Escape, "Nein" and closing the window all give false.
    bool answer = box->clickedButton() == yes;
    if (onAnswer) onAnswer(answer);
  });
  openMessageBox(box);
  return box;
}

}  // namespace

QMessageBox* ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                           const QString& objectName, std::function<void(bool)> onAnswer) {
  return confirmDialog(parent, title, text, objectName, std::move(onAnswer), true);
}

QMessageBox* ConfirmDiscardDialog(QWidget* parent, const QString& title, const QString& text,
                                  const QString& objectName, std::function<void(bool)> onAnswer) {
  return confirmDialog(parent, title, text, objectName, std::move(onAnswer), false);
}

}  // namespace screens
