import QtQuick
import QtQuick.Templates as T

// Face of the grid button: a plate with a grid sign of four lines, lit while the grid
// is shown (the button's `checked`).
Item {
    id: skin

    required property T.AbstractButton control

    implicitWidth: 64
    implicitHeight: 64
    opacity: control.enabled ? 1.0 : 0.3

    component Line: Rectangle { color: skin.control.checked ? "#33b5e5" : "#ccffffff" }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: skin.control.down ? "#8033b5e5" : "#b3000000"
        border.color: skin.control.checked ? "#33b5e5" : "#80ffffff"
        border.width: skin.control.checked ? 3 : 1
    }

    Item {
        anchors.centerIn: parent
        width: parent.width * 0.5
        height: parent.height * 0.5

        Line { x: parent.width / 3 - 1; width: 2; height: parent.height }
        Line { x: parent.width * 2 / 3 - 1; width: 2; height: parent.height }
        Line { y: parent.height / 3 - 1; height: 2; width: parent.width }
        Line { y: parent.height * 2 / 3 - 1; height: 2; width: parent.width }
    }
}
