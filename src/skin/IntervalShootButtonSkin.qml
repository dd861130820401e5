import QtQuick
import QtQuick.Controls
import Sorvane

// Face of a start/stop button: a round shutter with a filled disc while stopped and a
// square in its place while started; disabled, the whole control at 30 %.
AbstractButton {
    id: control

    required property IntervalShootButton shootButton

    readonly property bool started: shootButton.intervalState === "INTERVAL_STARTED"

    implicitWidth: 96
    implicitHeight: 96
    enabled: shootButton.enabled
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1.0 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: shootButton.label
    onClicked: shootButton.click()

    background: Rectangle {
        radius: width / 2
        color: control.down ? "#33b5e5" : "#cc000000"
        border.color: control.hovered ? "#ffffff" : "#e6ffffff"
        border.width: 4

        Rectangle {
            objectName: "disc"
            anchors.centerIn: parent
            visible: !control.started
            width: parent.width - 26
            height: width
            radius: width / 2
            color: control.down ? "#1f8fb8" : "#e53935"
        }
        Rectangle {
            objectName: "square"
            anchors.centerIn: parent
            visible: control.started
            width: parent.width * 0.36
            height: width
            radius: 4
            color: control.down ? "#1f8fb8" : "#e53935"
        }
    }
}
