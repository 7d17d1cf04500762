#pragma once
// Information and confirmation dialogs on a window. They do not block: the answer arrives in a
// callback, as with the other dialogs of the application. Each dialog is found by its objectName
// and deletes itself when closed. Buttons: "OK" ("okButton"), "Ja" ("yesButton"), "Nein" ("noButton").
#include <QMessageBox>
#include <QString>
#include <functional>

namespace screens {

QMessageBox* InformationDialog(QWidget* parent, const QString& title, const QString& text,
                               const QString& objectName, std::function<void()> onClose = {});

QMessageBox* ConfirmDialog(QWidget* parent, const QString& title, const QString& text,
                           const QString& objectName, std::function<void(bool)> onAnswer);

}  // namespace screens
