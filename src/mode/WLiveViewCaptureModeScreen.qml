import QtQuick
import Sorvane

// The side-by-side capture mode, landscape only: the phone camera's half on the left and
// the live view's on the right are the root view's; over the live view half sit the
// mode's name at the upper right and zoom in, capture, zoom out in a column at the
// right edge, clear of the status bar strip at the bottom.
Item {
    id: screen

    required property WLiveViewCaptureMode mode

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Always the landscape column: the mode turns the screen on its side.
    ShootGroup {
        portrait: false
        topClearance: modeLabel.y + modeLabel.height + 8

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        CaptureButtonSkin { captureButton: screen.mode.captureButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }
}
