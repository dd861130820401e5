import QtQuick
import Sorvane

// Face of a zoom button: "+" zooms in, "−" zooms out. Forwards press, release and the
// finger sliding off the button; a cancelled press counts as leaving.
Item {
    id: control
    required property ZoomButton zoomButton
    // 48 where the window's short side is under 360, 56 elsewhere.
    property bool small: false
    implicitWidth: small ? Theme.zoomSmall : Theme.zoom
    implicitHeight: implicitWidth
    opacity: enabled ? 1.0 : Theme.opacityDisabled
    Accessible.role: Accessible.Button
    Accessible.name: Messages.text(zoomButton.zoomDirectionIsIn ? "ACCESSIBLE_ZOOM_IN"
                                                                : "ACCESSIBLE_ZOOM_OUT")
    // One zoom step for a screen reader's press.
    Accessible.onPressAction: {
        zoomButton.pointerDown()
        zoomButton.pointerUp()
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed && area.containsMouse ? Theme.accent : Theme.plate
        border.color: Theme.text
        border.width: Theme.strokeOutline
    }
    // The sign drawn, so that plus and minus have one weight and one centre.
    Rectangle {
        anchors.centerIn: parent
        width: Theme.glyph
        height: Theme.strokeRing
        radius: 1
        color: Theme.text
    }
    Rectangle {
        anchors.centerIn: parent
        visible: control.zoomButton.zoomDirectionIsIn
        width: Theme.strokeRing
        height: Theme.glyph
        radius: 1
        color: Theme.text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: control.zoomButton.pointerDown()
        onReleased: control.zoomButton.pointerUp()
        onCanceled: control.zoomButton.pointerLeave()
        onContainsMouseChanged: {
            if (pressed && !containsMouse)
                control.zoomButton.pointerLeave()
        }
    }
}
