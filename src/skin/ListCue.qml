import QtQuick
import Sorvane

// The sign that a list holds more rows than it shows: a persistent accent bar at its
// trailing edge for where the view is, and a fade at each edge that has more behind it.
Item {
    id: cue

    property Flickable list: null
    readonly property bool more: list !== null && list.contentHeight > list.height + 1

    anchors.fill: list ? list : undefined
    visible: more

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: Theme.listFade
        visible: cue.more && !cue.list.atYBeginning
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.panel }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Theme.listFade
        visible: cue.more && !cue.list.atYEnd
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Theme.panel }
        }
    }
    Rectangle {
        objectName: "scrollCue"
        anchors.right: parent.right
        width: Theme.scrollBar
        radius: width / 2
        color: Theme.accent
        y: cue.more ? cue.list.visibleArea.yPosition * cue.height : 0
        height: cue.more ? Math.max(Theme.space12, cue.list.visibleArea.heightRatio * cue.height) : 0
    }
}
