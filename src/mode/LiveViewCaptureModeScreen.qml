import QtQuick
import Sorvane

// The live view capture mode over the live view: the mode's name at the upper right;
// zoom out, capture, zoom in in a row at the bottom in portrait, a column at the right
// edge in landscape, like the normal mode's shutter row.
Item {
    id: screen

    required property LiveViewCaptureMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    ModeLabel {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Grid {
        id: captureGroup
        columns: screen.portrait ? 3 : 1
        layoutDirection: screen.portrait ? Qt.RightToLeft : Qt.LeftToRight
        spacing: 20
        verticalItemAlignment: Grid.AlignVCenter
        horizontalItemAlignment: Grid.AlignHCenter
        x: screen.portrait ? (screen.width - width) / 2 : screen.width - width - 16
        y: screen.portrait ? screen.height - height - 16 : (screen.height - height) / 2

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        CaptureButtonSkin { captureButton: screen.mode.captureButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }
}
