import QtQuick
import QtQuick.Templates as T
import Sorvane

// A row of a list (a picker's, the modes'): 48 high, `list` type, raised while pressed.
// A `marked` row (the mode showing) has an accent bar at its leading edge, a bold caption
// and an accent check: a mark, not a selection.
T.ItemDelegate {
    id: row

    property bool marked: false

    implicitHeight: Theme.row
    leftPadding: Theme.space16
    rightPadding: Theme.space16 + (marked ? Theme.glyph : 0)
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.NoFocus
    font.pixelSize: Theme.list
    font.bold: marked
    Accessible.role: Accessible.ListItem
    Accessible.name: text

    background: Rectangle {
        color: row.down ? Theme.raised : "transparent"
        radius: Theme.radiusButton

        Rectangle {
            visible: row.marked
            width: Theme.accentBar
            height: parent.height - Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: Theme.accent
        }
        // The check: two strokes.
        Item {
            visible: row.marked
            width: Theme.glyph
            height: Theme.glyph
            anchors.right: parent.right
            anchors.rightMargin: Theme.space12
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                x: 3; y: 12; width: 8; height: Theme.strokeOutline + 1
                rotation: 45; transformOrigin: Item.Left; antialiasing: true
                color: Theme.accent
            }
            Rectangle {
                x: 8; y: 18; width: 14; height: Theme.strokeOutline + 1
                rotation: -55; transformOrigin: Item.Left; antialiasing: true
                color: Theme.accent
            }
        }
    }
    contentItem: Text {
        text: row.text
        font: row.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
