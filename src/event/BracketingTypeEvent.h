#pragma once

// A bracketing type was chosen in the bracketing-type button's list. Travels as the
// signal typeSelected(const BracketingType &) of the button; the bracketing screen stops
// it there. The two kinds a type can have are its constants as well.
struct BracketingTypeEvent
{
    static constexpr const char *TYPE_SELECTED = "TYPE_SELECTED";

    static constexpr const char *EXPOSURE_COMPENSATION = "EXPOSURE_COMPENSATION";
    static constexpr const char *ISO_SPEED_RATE = "ISO_SPEED_RATE";
};
