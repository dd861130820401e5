import QtQuick
import QtQuick.Controls
import Sorvane

// Face of the bracketing shutter, following its state alone: a filled disc while
// stopped ("AUTO_BRACKETING_STOPPED"), a square stop mark instead while a series runs
// ("AUTO_BRACKETING_STARTED").
AbstractButton {
    id: control

    required property AutoBracketingButton shootButton

    implicitWidth: 96
    implicitHeight: 96
    enabled: shootButton.enabled
    focusPolicy: Qt.NoFocus
    state: shootButton.autoBracketingState
    opacity: enabled ? 1.0 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: shootButton.accessibleName
    onClicked: shootButton.click()

    states: [
        State { name: "AUTO_BRACKETING_STOPPED" },
        State {
            name: "AUTO_BRACKETING_STARTED"
            PropertyChanges { target: disc; visible: false }
            PropertyChanges { target: stopMark; visible: true }
        }
    ]

    background: Rectangle {
        radius: width / 2
        color: control.down ? "#33b5e5" : "#cc000000"
        border.color: "#e6ffffff"
        border.width: 4

        Rectangle {
            id: disc
            anchors.centerIn: parent
            width: parent.width - 18
            height: width
            radius: width / 2
            color: control.down ? "#1f8fb8" : "#e53935"
        }
        Rectangle {
            id: stopMark
            visible: false
            anchors.centerIn: parent
            width: parent.width * 0.36
            height: width
            radius: 4
            color: "#e53935"
        }
    }
}
