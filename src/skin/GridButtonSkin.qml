import QtQuick
import QtQuick.Templates as T
import Sorvane

// Face of the grid button: a plate with a grid sign of four lines; while the grid is
// shown (the button's `checked`) an accent outline and an accent sign.
Item {
    id: skin
    required property T.AbstractButton control
    implicitWidth: Theme.target
    implicitHeight: Theme.target
    opacity: control.enabled ? 1.0 : Theme.opacityDisabled
    component Line: Rectangle { color: skin.control.checked ? Theme.accent : Theme.text }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusButton
        color: skin.control.down ? Theme.accent : Theme.plate
        border.color: skin.control.checked ? Theme.accent : Theme.plateEdge
        border.width: skin.control.checked ? Theme.strokeOutline : Theme.strokeEdge
    }
    Item {
        anchors.centerIn: parent
        width: Theme.glyph
        height: Theme.glyph
        Line { x: 7; width: Theme.strokeOutline; height: parent.height }
        Line { x: 15; width: Theme.strokeOutline; height: parent.height }
        Line { y: 7; height: Theme.strokeOutline; width: parent.width }
        Line { y: 15; height: Theme.strokeOutline; width: parent.width }
    }
}
