import QtQuick
import Sorvane

// Shows or hides a mode's setting parts: an eye, struck through while they are hidden.
PlateButton {
    id: button

    // Whether the parts are hidden now.
    property bool partsHidden: false

    implicitWidth: Theme.target
    checked: partsHidden
    leftPadding: 0
    rightPadding: 0
    contentItem: Item {
        implicitWidth: Theme.glyph
        implicitHeight: Theme.glyph
        opacity: button.enabled ? 1.0 : Theme.opacityDisabled
        Rectangle {
            anchors.centerIn: parent
            width: Theme.glyph
            height: 14
            radius: height / 2
            color: "transparent"
            border.color: button.partsHidden ? Theme.accent : Theme.text
            border.width: Theme.strokeOutline
        }
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: width / 2
            color: button.partsHidden ? Theme.accent : Theme.text
        }
        Rectangle {
            anchors.centerIn: parent
            visible: button.partsHidden
            width: 30
            height: Theme.strokeRing
            rotation: -35
            antialiasing: true
            color: Theme.accent
        }
    }
}
