import QtQuick

// Face of the rotate button: a base with a mark on each side; the mark of the current
// direction is lit. `direction` is one of the rotation names and is the skin state.
Item {
    id: skin

    property string direction: "ROTATION_NORMAL"

    implicitWidth: 64
    implicitHeight: 64
    opacity: enabled ? 1.0 : 0.3
    state: direction

    Rectangle {
        id: base
        anchors.fill: parent
        radius: 10
        color: "#b3000000"
        border.color: "#80ffffff"
        border.width: 1

        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.42
            height: parent.height * 0.32
            radius: 3
            color: "transparent"
            border.color: "#ccffffff"
            border.width: 2
        }
    }

    component Mark: Rectangle {
        color: "#59ffffff"
        opacity: 1.0
        radius: 2
    }

    Mark { id: markNormal; x: parent.width * 0.3; y: 4; width: parent.width * 0.4; height: 6 }
    Mark { id: markRight; x: parent.width - 10; y: parent.height * 0.3; width: 6; height: parent.height * 0.4 }
    Mark { id: markUpsideDown; x: parent.width * 0.3; y: parent.height - 10; width: parent.width * 0.4; height: 6 }
    Mark { id: markLeft; x: 4; y: parent.height * 0.3; width: 6; height: parent.height * 0.4 }

    states: [
        State {
            name: "ROTATION_NORMAL"
            PropertyChanges { target: markNormal; color: "#33b5e5"; opacity: 0.9 }
        },
        State {
            name: "ROTATION_RIGHT"
            PropertyChanges { target: markRight; color: "#33b5e5"; opacity: 0.9 }
        },
        State {
            name: "ROTATION_UPSIDE_DOWN"
            PropertyChanges { target: markUpsideDown; color: "#33b5e5"; opacity: 0.9 }
        },
        State {
            name: "ROTATION_LEFT"
            PropertyChanges { target: markLeft; color: "#33b5e5"; opacity: 0.9 }
        }
    ]
}
