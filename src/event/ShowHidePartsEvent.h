#pragma once

// Asks the root view to hide or show its mode selector, rotate and grid buttons.
// Travels up as a signal showHidePartsRequested(bool hide).
struct ShowHidePartsEvent
{
    static constexpr const char *SHOW_HIDE = "SHOW_HIDE";
};
