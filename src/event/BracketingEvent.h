#pragma once

// A bracketing series has stopped, for whatever reason (run to its end, stopped by the
// user or by a failure). Travels as the signal bracketingStopped() of the EV or ISO
// picker that ran it.
struct BracketingEvent
{
    static constexpr const char *BRACKETING_STOPPED = "BRACKETING_STOPPED";
};
