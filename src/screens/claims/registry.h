#pragma once
// Hooks the claim forms into the main screen's four buttons.
namespace screens {
void registerClaimScreens();
}
