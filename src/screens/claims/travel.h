#pragma once
// Travel pieces of the claim forms: the wand button, the automatic distance lookup with its
// progress dialog, and the travel choice with its two rows.
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "claims/common.h"
#include "core/error.h"
#include "routes/routes.h"
#include "screens/widgets/route_lookup.h"
#include "screens/widgets/observable.h"

namespace screens {

// The magic-wand button ("wandButton") with the themed 24 × 24 icon "autofill", and a text when given;
// without one it says "Entfernung automatisch ermitteln" in its tool tip.
QPushButton* wandButton(const std::string& text = {}, bool highImportance = false);
// Enables the wand while ready() holds, decided now and on every change of the watched texts.
void attachWandRule(QObject* owner, QPushButton* wand, const std::vector<BoundText>& watched,
                    std::function<bool()> ready);

// "Automatische Ermittlung fehlgeschlagen" with the text that asks for the kilometres by hand.
extern const char* const kLookupFailedText;
void lookupFailedDialog(QWidget* window, const std::string& text = kLookupFailedText);

// Kilometres of the round trip as the km field shows them: whole kilometres, half to even.
std::string roundTripKmText(const routes::Route& route);
// Travel minutes of the round trip as whole minutes (the interpreter bills the journey's time).
std::string roundTripMinutesText(const routes::Route& route);
// Writes the round trip into km and records it in the tracker.
void applyRoundTrip(const routes::Route& route, const BoundText& km, claims::kmAutofillTracker& tracker);

// The one-destination lookup of the fee claims: an empty destination shows "Route konnte nicht
// ermittelt werden."; a failure shows the failure dialog and leaves km as it was; success
// writes the round trip into km and records it in the tracker.
void lookupDistance(QWidget* window, const std::string& origin, const std::string& destination, BoundText km,
                    std::shared_ptr<claims::kmAutofillTracker> tracker);

// The travel radio "Keine" / "Eigener PKW" / "Öffentliche Verkehrsmittel" ("travelRadio", options
// "travel:<label>"). Set once from the texts (car when km above 0, else transit when the fare is
// above 0, else none); each choice shows its row, hides the other and writes 0 into the value
// of the hidden one; choosing the car with km 0 and autoLookupReady() starts autoLookup.
QWidget* travelRadio(BoundText km, BoundText transit, QWidget* carRow, QWidget* transitRow,
                     std::function<bool()> autoLookupReady, std::function<void()> autoLookup);

}  // namespace screens
