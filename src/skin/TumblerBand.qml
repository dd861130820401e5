import QtQuick
import Sorvane

// The band of a spinning list's current row: `raised`, between two accent lines. Put
// behind the list, filling it.
Item {
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: Theme.row
        color: Theme.raised
    }
    Rectangle {
        y: parent.height / 2 - Theme.row / 2
        width: parent.width
        height: Theme.strokeOutline
        color: Theme.accent
    }
    Rectangle {
        y: parent.height / 2 + Theme.row / 2 - height
        width: parent.width
        height: Theme.strokeOutline
        color: Theme.accent
    }
}
