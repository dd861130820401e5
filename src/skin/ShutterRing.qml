import QtQuick
import QtQuick.Shapes
import Sorvane

// The shutter's ring: white, or while the camera works a dim track with a turning
// quarter arc in the accent.
Item {
    id: ring

    property bool busy: false

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.plate
        border.color: ring.busy ? Theme.track : Theme.text
        border.width: Theme.strokeShutter
    }
    Shape {
        id: arc
        anchors.fill: parent
        visible: ring.busy
        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: Theme.strokeShutter
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: arc.width / 2
                centerY: arc.height / 2
                radiusX: arc.width / 2 - Theme.strokeShutter / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 90
            }
        }
        RotationAnimator on rotation {
            running: arc.visible
            from: 0
            to: 360
            duration: Theme.spin
            loops: Animation.Infinite
        }
    }
}
