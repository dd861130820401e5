import QtQuick
import Sorvane

// The live view capture mode over the live view: the mode's name at the upper right;
// zoom out, capture, zoom in in a row at the bottom in portrait, a column at the right
// edge in landscape, like the normal mode's shutter row.
Item {
    id: screen

    required property LiveViewCaptureMode mode

    readonly property bool portrait: mode.viewState === "portrait"
    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: modeLabel.y + modeLabel.height

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.topMargin: Theme.space8
        anchors.right: screen.portrait ? parent.right : captureGroup.left
        anchors.rightMargin: screen.portrait ? Theme.space8 : Theme.space12
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ShootGroup {
        id: captureGroup
        portrait: screen.portrait

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        CaptureButtonSkin { captureButton: screen.mode.captureButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }
}
