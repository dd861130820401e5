import QtQuick
import Sorvane

// The motion detector's start/stop shutter.
StartStopShutter {
    required property MotionDetectorShootButton shootButton
    started: shootButton.motionDetectorState === "STARTED"
    enabled: shootButton.enabled
    Accessible.name: shootButton.label
    onClicked: shootButton.click()
}
