import QtQuick
import QtQuick.Templates as T
import Sorvane

// The face of every start/stop shutter (interval, motion detector, bracketing): an 80 px
// ring around a `record` disc while stopped; while a series runs, a square stop mark on
// the plate and the ring pulsing. Busy (a picture of the series on its way), the ring turns
// instead of pulsing, as the photo shutter's does. Disabled, ring and disc fade and the
// plate stays.
T.AbstractButton {
    id: control

    property bool started: false
    property bool busy: false

    implicitWidth: Theme.shutter
    implicitHeight: Theme.shutter
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button

    background: Item {
        ShutterRing {
            id: ring
            anchors.fill: parent
            busy: control.busy
            opacity: control.enabled ? 1.0 : Theme.opacityDisabled
            SequentialAnimation on opacity {
                running: control.started && control.enabled && !control.busy
                loops: Animation.Infinite
                alwaysRunToEnd: true
                NumberAnimation { from: 1; to: 0.4; duration: Theme.pulse / 2; easing.type: Easing.InOutSine }
                NumberAnimation { from: 0.4; to: 1; duration: Theme.pulse / 2; easing.type: Easing.InOutSine }
            }
        }
        Rectangle {
            objectName: "disc"
            anchors.centerIn: parent
            visible: !control.started
            width: control.down ? Theme.shutterDiscPressed : Theme.shutterDiscSize
            height: width
            radius: width / 2
            color: control.down ? Theme.accentPressed : Theme.record
            opacity: control.enabled ? 1.0 : Theme.opacityDisabled
        }
        Rectangle {
            objectName: "square"
            anchors.centerIn: parent
            visible: control.started
            width: Theme.recordSquare
            height: width
            radius: Theme.radiusPlate
            color: control.down ? Theme.accentPressed : Theme.record
            opacity: control.enabled ? 1.0 : Theme.opacityDisabled
        }
    }
}
