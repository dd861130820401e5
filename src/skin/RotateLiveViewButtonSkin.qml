import QtQuick
import Sorvane

// Face of the rotate button: a frame with a mark on each side; the mark of the current
// direction is lit. `direction` is one of the rotation names and is the skin state.
Item {
    id: skin
    property string direction: "ROTATION_NORMAL"
    property bool down: false
    implicitWidth: Theme.target
    implicitHeight: Theme.target
    opacity: enabled ? 1.0 : Theme.opacityDisabled
    state: direction
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusButton
        color: skin.down ? Theme.accent : Theme.plate
        border.color: Theme.plateEdge
        border.width: Theme.strokeEdge
        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 14
            radius: 2
            color: "transparent"
            border.color: Theme.text
            border.width: Theme.strokeOutline
        }
    }
    component Mark: Rectangle {
        color: Theme.text2
        radius: 1
    }
    // 24 px glyph box: the marks lie just outside the frame, one per side.
    Item {
        anchors.centerIn: parent
        width: Theme.glyph + 8
        height: Theme.glyph + 8
        Mark { id: markNormal; x: 10; y: 2; width: 12; height: 3 }
        Mark { id: markRight; x: parent.width - 5; y: 10; width: 3; height: 12 }
        Mark { id: markUpsideDown; x: 10; y: parent.height - 5; width: 12; height: 3 }
        Mark { id: markLeft; x: 2; y: 10; width: 3; height: 12 }
    }
    states: [
        State {
            name: "ROTATION_NORMAL"
            PropertyChanges { target: markNormal; color: Theme.accent }
        },
        State {
            name: "ROTATION_RIGHT"
            PropertyChanges { target: markRight; color: Theme.accent }
        },
        State {
            name: "ROTATION_UPSIDE_DOWN"
            PropertyChanges { target: markUpsideDown; color: Theme.accent }
        },
        State {
            name: "ROTATION_LEFT"
            PropertyChanges { target: markLeft; color: Theme.accent }
        }
    ]
}
