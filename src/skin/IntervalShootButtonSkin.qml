import QtQuick
import Sorvane

// The interval series' start/stop shutter.
StartStopShutter {
    required property IntervalShootButton shootButton
    started: shootButton.intervalState === "INTERVAL_STARTED"
    enabled: shootButton.enabled
    busy: shootButton.busy
    Accessible.description: shootButton.busyText
    Accessible.name: shootButton.label
    onClicked: shootButton.click()
}
