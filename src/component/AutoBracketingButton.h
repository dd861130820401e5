/*
 * Gives a two-state start/stop button a state name for QML, worked out from the inherited state at
 * each read, so there is no second copy to keep in step.
 */
#pragma once
#include "StartStopButton.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The bracketing mode's shutter, its state named "AUTO_BRACKETING_STOPPED" or
// "AUTO_BRACKETING_STARTED"; disabled until the mode is entered.
class AutoBracketingButton : public StartStopButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
    Q_PROPERTY(
        QString autoBracketingState READ autoBracketingState NOTIFY autoBracketingStateChanged)
    Q_PROPERTY(QString accessibleName READ label NOTIFY autoBracketingStateChanged)
public:
    static constexpr const char *AUTO_BRACKETING_STOPPED = "AUTO_BRACKETING_STOPPED";
    static constexpr const char *AUTO_BRACKETING_STARTED = "AUTO_BRACKETING_STARTED";

    explicit AutoBracketingButton(QObject *parent = nullptr);

    QString autoBracketingState() const
    {
        return stateName(AUTO_BRACKETING_STOPPED, AUTO_BRACKETING_STARTED);
    }
    // Compares the text, not the pointer; a name other than AUTO_BRACKETING_STARTED, even an
    // unknown one, sets the button to stopped.
    void setAutoBracketingState(const char *state);
    QString accessibleName() const { return label(); }

Q_SIGNALS:
    void autoBracketingStateChanged();
};
