import QtQuick
import QtQuick.Controls
import Sorvane

// Face of the capture button: the shutter's round look with the caption; disabled at 30 %.
AbstractButton {
    id: control

    required property CaptureButton captureButton

    implicitWidth: 96
    implicitHeight: 96
    text: captureButton.label
    enabled: captureButton.enabled
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    state: !enabled ? "disabled" : down ? "down" : hovered ? "over" : "up"
    opacity: state === "disabled" ? 0.3 : 1.0
    Accessible.role: Accessible.Button
    Accessible.name: captureButton.label
    onClicked: captureButton.click()

    background: Rectangle {
        radius: width / 2
        color: control.state === "down" ? "#33b5e5" : "#cc000000"
        border.color: control.state === "over" ? "#ffffff" : "#e6ffffff"
        border.width: 4

        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 18
            height: width
            radius: width / 2
            color: control.state === "down" ? "#1f8fb8" : control.state === "over" ? "#ffffff"
                                                                                     : "#f2f2f2"
        }
    }

    contentItem: Text {
        text: control.text
        opacity: control.state === "down" ? 0.5 : 1.0
        color: "#000000"
        font.pixelSize: 16
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        padding: 14
    }
}
