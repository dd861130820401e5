import QtQuick
import QtQuick.Templates as T
import Sorvane

// The photo shutter's face: an 80 px ring on a plate around a light disc with the
// caption; the disc shrinks while pressed. Busy, the ring turns and taps are ignored;
// disabled, ring and disc fade and the plate stays.
T.AbstractButton {
    id: control

    property bool busy: false

    implicitWidth: Theme.shutter
    implicitHeight: Theme.shutter
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    function flash() { flashAnimation.restart() }

    background: Item {
        ShutterRing {
            anchors.fill: parent
            busy: control.busy
            opacity: control.enabled || control.busy ? 1.0 : Theme.opacityDisabled
        }
        Rectangle {
            id: disc
            anchors.centerIn: parent
            width: control.down ? Theme.shutterDiscPressed : Theme.shutterDiscSize
            height: width
            radius: width / 2
            color: control.down ? Theme.accent : Theme.shutterDisc
            opacity: control.enabled && !control.busy ? 1.0 : Theme.opacityDisabled
            Behavior on width { NumberAnimation { duration: Theme.press; easing.type: Easing.OutQuad } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.text
            opacity: 0
            NumberAnimation on opacity {
                id: flashAnimation
                running: false
                from: 0.9
                to: 0
                duration: Theme.flash
            }
        }
    }
    contentItem: Text {
        text: control.text
        color: control.busy ? Theme.text : Theme.textOnAccent
        opacity: control.enabled || control.busy ? 1.0 : Theme.opacityDisabled
        font.pixelSize: Theme.label
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.caption
        padding: (Theme.shutter - Theme.shutterDiscSize) / 2 + Theme.space4
    }
}
