import QtQuick
import Sorvane

// Over the live view picture and under every control: a tap on the picture focuses the
// camera there, and the focus frame shows where and how it went. A tap on a control, or
// one that closes a pop-up, never gets here.
Item {
    id: layer

    required property TouchFocus touchFocus

    TapHandler {
        enabled: layer.touchFocus.offered
        onTapped: (eventPoint) => layer.touchFocus.tap(layer, eventPoint.position)
    }

    Item {
        id: frame
        objectName: "focusFrame"

        readonly property int frameState: layer.touchFocus.frameState
        readonly property color stroke: frameState === TouchFocus.Focused ? Theme.success
                                        : frameState === TouchFocus.Failed ? Theme.error
                                        : Theme.text

        width: layer.touchFocus.frameSize
        height: width
        x: layer.touchFocus.framePosition.x - width / 2
        y: layer.touchFocus.framePosition.y - height / 2
        opacity: frameState === TouchFocus.Hidden ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: frame.frameState === TouchFocus.Hidden
            NumberAnimation { duration: Theme.exit; easing.type: Easing.InCubic }
        }

        Accessible.role: Accessible.Indicator
        Accessible.name: layer.touchFocus.frameName
        Accessible.description: layer.touchFocus.stateText
        Accessible.onPressAction: {
            if (layer.touchFocus.cancellable)
                layer.touchFocus.tap(layer, layer.touchFocus.framePosition)
        }

        Connections {
            target: layer.touchFocus
            function onFrameChanged() {
                if (frame.frameState === TouchFocus.Focusing) {
                    blink.stop()
                    marks.opacity = 1
                    enter.restart()
                } else if (frame.frameState === TouchFocus.Failed) {
                    blink.restart()
                }
            }
        }

        NumberAnimation {
            id: enter
            target: marks
            property: "scale"
            from: 1.25
            to: 1
            duration: Theme.enter
            easing.type: Easing.OutCubic
        }
        SequentialAnimation {
            id: blink
            loops: 2
            NumberAnimation { target: marks; property: "opacity"; to: 0; duration: Theme.exit }
            NumberAnimation { target: marks; property: "opacity"; to: 1; duration: Theme.enter }
        }

        Item {
            id: marks
            anchors.fill: parent

            // The casing: a black copy one pixel wider at each side of the stroke.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -Theme.strokeEdge
                color: "transparent"
                border.width: Theme.strokeOutline + 2 * Theme.strokeEdge
                border.color: Theme.casing
                radius: Theme.radiusPlate
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: Theme.strokeOutline
                border.color: frame.stroke
                radius: Theme.radiusPlate
            }

            // Not by colour alone: a dot in the middle once in focus, a cross when not.
            Rectangle {
                anchors.centerIn: parent
                width: Theme.space8 + 2 * Theme.strokeEdge
                height: width
                radius: width / 2
                color: Theme.casing
                visible: frame.frameState === TouchFocus.Focused
                Rectangle {
                    anchors.centerIn: parent
                    width: Theme.space8
                    height: width
                    radius: width / 2
                    color: frame.stroke
                }
            }
            Repeater {
                model: frame.frameState === TouchFocus.Failed ? [45, -45] : []
                delegate: Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: Theme.strokeOutline + 2 * Theme.strokeEdge
                    height: Theme.space16 + 2 * Theme.strokeEdge
                    rotation: modelData
                    color: Theme.casing
                    Rectangle {
                        anchors.centerIn: parent
                        width: Theme.strokeOutline
                        height: Theme.space16
                        color: frame.stroke
                    }
                }
            }
        }
    }
}
