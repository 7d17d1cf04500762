#pragma once
// The delivery dialog before saving a claim: PDF + XML e-invoice, or an editable ODT file.
#include <QMainWindow>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace screens {

// Shows "Rechnung erstellen" over the window. onChoice(true) for "PDF + XML erstellen",
// onChoice(false) for "ODT-Datei erstellen"; "Abbrechen" closes without calling back.
// Object names: dialog "deliveryDialog", cards "deliveryChoicePdf" / "deliveryChoiceOdt" (each with
// its button "deliveryChoiceButton"), "deliveryCancelButton".
QDialog* askDeliveryChoice(QWidget* window, std::function<void(bool)> onChoice);

// The dialog's content.
QWidget* deliveryDialogContent(std::function<void(bool)> onChoice, std::function<void()> hide);

// A text in the theme's foreground colour at the pixel size, bold when asked.
QWidget* prominentDeliveryText(const QString& text, bool bold, int pixelSize);

// Notice with the standard information icon and a word-wrapped text.
QWidget* deliveryInfoNotice(const QString& text);

// One choice card: title and description, and a "Auswählen" button with the theme's icon of
// that name on the right; the recommended card is highlighted and its button has high importance.
QWidget* deliveryChoice(const QString& title, const QString& description, const std::string& iconName,
                        bool recommended, std::function<void()> onTap);

}  // namespace screens
