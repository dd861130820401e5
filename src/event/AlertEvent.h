#pragma once

// Asks the root view to show its alert overlay. Travels up as a signal
// alertRequested(const QString &message, bool showCloseButton = true) of the part that
// raises it; each owner forwards it until the root view shows it.
struct AlertEvent
{
    static constexpr const char *SHOW = "SHOW";
};
