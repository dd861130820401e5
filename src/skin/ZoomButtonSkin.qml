import QtQuick
import Sorvane

// Face of a zoom button: "+" zooms in, "−" zooms out. Forwards press, release and the
// finger sliding off the button; a cancelled press counts as leaving.
Item {
    id: control

    required property ZoomButton zoomButton

    implicitWidth: 64
    implicitHeight: 64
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
        color: area.pressed && area.containsMouse ? "#33b5e5" : "#cc000000"
        border.color: "#e6ffffff"
        border.width: 3
    }

    Text {
        anchors.centerIn: parent
        text: control.zoomButton.zoomDirectionIsIn ? "+" : "\u2212"
        color: "#ffffff"
        font.pixelSize: 40
        font.bold: true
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
