import QtQuick
import QtQuick.Controls
import Sorvane

// Face of the motion detector's start/stop button: a circular shutter with a filled disc
// while stopped and a square in its place while started; 30 % opacity when disabled.
AbstractButton {
    id: control

    required property MotionDetectorShootButton shootButton

    readonly property bool started: shootButton.motionDetectorState === "STARTED"

    implicitWidth: 96
    implicitHeight: 96
    enabled: shootButton.enabled
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1.0 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: shootButton.label
    onClicked: shootButton.click()

    background: Rectangle {
        radius: width / 2
        color: control.down ? "#33b5e5" : "#cc000000"
        border.color: "#e6ffffff"
        border.width: 4

        Rectangle {
            anchors.centerIn: parent
            visible: !control.started
            width: parent.width - 22
            height: width
            radius: width / 2
            color: "#e53935"
        }
        Rectangle {
            anchors.centerIn: parent
            visible: control.started
            width: parent.width * 0.38
            height: width
            radius: 4
            color: "#e53935"
        }
    }
}
