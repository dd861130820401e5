import QtQuick
import QtQuick.Templates as T

// The default button face: a rounded plate tinted by the chrome colour with the
// caption on it. Pressed, the caption fades to 0.3; disabled, the whole face does.
Item {
    id: skin

    required property T.AbstractButton control
    property real cornerRadius: 2
    property color chromeColor: "#404040"

    implicitWidth: Math.max(21, caption.implicitWidth + 24)
    implicitHeight: Math.max(21, caption.implicitHeight + 16)
    opacity: control.enabled ? 1.0 : 0.3

    Rectangle {
        anchors.fill: parent
        radius: skin.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(skin.chromeColor, 1.25) }
            GradientStop { position: 1; color: skin.chromeColor }
        }
        border.color: Qt.lighter(skin.chromeColor, 1.8)
        border.width: 1
    }

    Text {
        id: caption
        anchors.fill: parent
        text: skin.control.text
        font: skin.control.font
        color: "#ffffff"
        opacity: skin.control.down ? 0.3 : 1.0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
