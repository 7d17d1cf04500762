#pragma once
// Message dialogs on a window. None blocks: the answer arrives in a callback. Each dialog is
// found by its objectName, shows its text as plain text, has German buttons and deletes itself
// when closed. Buttons: "OK" ("okButton" unless named otherwise), "Ja" ("yesButton"),
// "Nein" ("noButton").
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace screens {

// "OK" only; onClose runs however the dialog was closed.
QMessageBox* InformationDialog(QWidget* parent, const QString& title, const QString& text,
                               const QString& objectName, std::function<void()> onClose = {},
                               const QString& okButtonName = QStringLiteral("okButton"));

// The same with the critical icon, for failures.
QMessageBox* ErrorDialog(QWidget* parent, const QString& title, const QString& text, const QString& objectName,
                         std::function<void()> onClose = {},
                         const QString& okButtonName = QStringLiteral("okButton"));

// "Nein" and "Ja"; onAnswer(true) only for "Ja" (Escape and closing answer no). Return answers
// "Ja": for offers, whose "Ja" loses nothing.
QMessageBox* ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                           const QString& objectName, std::function<void(bool)> onAnswer);
// The same for a question whose "Ja" discards or removes something: Return answers "Nein" too,
// so a key pressed on the way cannot lose the user's data.
QMessageBox* ConfirmDiscardDialog(QWidget* parent, const QString& title, const QString& text,
                                  const QString& objectName, std::function<void(bool)> onAnswer);

// Gives the keyboard focus back to the widget that has it now once the dialog closes (the
// dialogs made here do this already).
void handFocusBack(QDialog* dialog);

// For dialogs with buttons of their own: a box with icon, title, plain text and objectName
// that deletes itself when closed; no buttons yet and not shown (open() shows it without blocking).
QMessageBox* newMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                           const QString& objectName);

}  // namespace screens
