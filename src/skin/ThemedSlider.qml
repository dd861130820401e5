import QtQuick
import QtQuick.Templates as T
import Sorvane

// A slider: a 4 px track filled with the accent up to the handle, a white handle with a
// dark casing (larger while held) in a 48 px hit area, and a tick per step up to 20.
T.Slider {
    id: control

    implicitWidth: 200
    implicitHeight: Theme.target
    padding: Theme.target / 2 - Theme.sliderHandlePressed / 2
    leftPadding: Theme.target / 2
    rightPadding: Theme.target / 2
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Slider

    readonly property int steps: stepSize > 0 ? Math.round((to - from) / stepSize) : 0

    background: Item {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: Theme.target

        Repeater {
            model: control.steps > 0 && control.steps <= 20 ? control.steps + 1 : 0
            delegate: Rectangle {
                required property int index
                x: index * (parent.width / control.steps) - width / 2
                y: parent.height / 2 + Theme.space8
                width: Theme.strokeEdge * 2
                height: 6
                color: Theme.track
            }
        }
        Rectangle {
            y: parent.height / 2 - height / 2
            width: parent.width
            height: Theme.sliderTrack
            radius: height / 2
            color: Theme.track

            Rectangle {
                width: control.visualPosition * parent.width
                height: parent.height
                radius: parent.radius
                color: Theme.accent
            }
        }
    }
    handle: Item {
        x: control.leftPadding + control.visualPosition * control.availableWidth - width / 2
        y: control.topPadding + control.availableHeight / 2 - height / 2
        // The hit area; the disc inside it is what shows.
        width: Theme.target
        height: Theme.target

        Rectangle {
            anchors.centerIn: parent
            readonly property int size: control.pressed ? Theme.sliderHandlePressed : Theme.sliderHandle
            width: size + 2 * Theme.strokeOutline
            height: width
            radius: width / 2
            color: Theme.casing

            Rectangle {
                anchors.centerIn: parent
                width: parent.size
                height: width
                radius: width / 2
                color: Theme.text
            }
        }
    }
}
