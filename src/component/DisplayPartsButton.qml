import QtQuick
import QtQuick.Controls

// Shows or hides a mode's setting parts: an eye, struck through while they are hidden.
AbstractButton {
    id: button

    // Whether the parts are hidden now.
    property bool partsHidden: false

    implicitWidth: 56
    implicitHeight: 56
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1.0 : 0.3
    Accessible.role: Accessible.Button
    Accessible.name: text
    background: Rectangle {
        radius: 8
        color: button.down ? "#33b5e5" : "#cc000000"
        border.color: button.partsHidden ? "#33b5e5" : "#e6ffffff"
        border.width: 2
    }
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 32
            height: 18
            radius: 9
            color: "transparent"
            border.color: "#ffffff"
            border.width: 3
        }
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: "#ffffff"
        }
        Rectangle {
            anchors.centerIn: parent
            visible: button.partsHidden
            width: 40
            height: 4
            rotation: -35
            antialiasing: true
            color: "#33b5e5"
        }
    }
}
