/*
 * Fills the shared claim-screen table with one opener per claim kind; each opener puts the user's
 * data into an otherwise empty claim and shows that claim's form in the given window.
 */
#include "screens/claims/registry.h"

#include "screens/claims/coaching_screen.h"
#include "screens/claims/further_training_screen.h"
#include "screens/claims/speaker_screen.h"
#include "screens/claims/translator_screen.h"
#include "screens/user/main_screen.h"

namespace screens {

// Must run before the main screen calls any entry; running it again only reassigns the same four
// entries.
void registerClaimScreens() {
  ClaimScreens& screens = claimScreens();
  screens.furtherTraining = [](QMainWindow* window, core::UserData user) {
    claims::FurtherTrainingAccounting claim;
    // Only User is filled; rides and every other field keep their defaults.
    claim.User = std::move(user);
    showFurtherTrainingScreen(window, std::move(claim));
  };
  screens.speaker = [](QMainWindow* window, core::UserData user) {
    showSpeakerScreen(window, claims::SpeakerAccounting{std::move(user), {}, {}});
  };
  screens.translator = [](QMainWindow* window, core::UserData user) {
    showTranslatorScreen(window, claims::TranslatorAccounting{std::move(user), {}});
  };
  screens.coaching = [](QMainWindow* window, core::UserData user) {
    showCoachingScreen(window, claims::CoachingAccounting{std::move(user), {}});
  };
}

}  // namespace screens
