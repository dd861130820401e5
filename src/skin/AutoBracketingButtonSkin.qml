import QtQuick
import Sorvane

// The bracketing shutter, following its state alone: a disc while stopped
// ("AUTO_BRACKETING_STOPPED"), the stop mark while a series runs ("AUTO_BRACKETING_STARTED").
StartStopShutter {
    required property AutoBracketingButton shootButton
    started: shootButton.autoBracketingState === "AUTO_BRACKETING_STARTED"
    enabled: shootButton.enabled
    busy: shootButton.busy
    Accessible.description: shootButton.busyText
    Accessible.name: shootButton.accessibleName
    onClicked: shootButton.click()
}
