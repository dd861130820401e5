import QtQuick
import Sorvane

// The capture button: the photo shutter's face with its caption.
PhotoShutter {
    required property CaptureButton captureButton
    text: captureButton.label
    enabled: captureButton.enabled
    onClicked: captureButton.click()
}
