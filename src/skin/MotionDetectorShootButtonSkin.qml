import QtQuick
import Sorvane

// The motion detector's start/stop shutter.
StartStopShutter {
    required property MotionDetectorShootButton shootButton
    started: shootButton.motionDetectorState === "STARTED"
    enabled: shootButton.enabled
    busy: shootButton.busy
    Accessible.description: shootButton.busyText
    Accessible.name: shootButton.label
    onClicked: shootButton.click()
}
