#pragma once
// The home of the main window: the profile card and the four claim types, each open only when
// the profile holds what it needs.
#include <QMainWindow>
#include <QWidget>
#include <functional>

#include "core/userdata.h"

namespace screens {

// Opens a claim form on the window; the form builds its fresh claim record around the profile copy.
using ClaimScreen = std::function<void(QMainWindow* window, core::UserData user)>;
struct ClaimScreens {
  ClaimScreen furtherTraining;
  ClaimScreen speaker;
  ClaimScreen translator;
  ClaimScreen coaching;
};
// The claim forms register here; an empty entry makes its button do nothing.
ClaimScreens& claimScreens();

// Builds the main screen for the profile and makes it the window's whole content.
void ShowMainScreen(QMainWindow* window, core::UserData user);
// The profile card with the button that opens the profile form.
QWidget* card(core::UserData user, QMainWindow* window);
// At start-up: proposes the profile form when the profile opens no claim type.
void OfferUserDataEntry(QMainWindow* window, core::UserData user);

}  // namespace screens
