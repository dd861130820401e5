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

    // The root view's rotate button, in this screen's coordinates: the name keeps clear of it.
    property rect rotateButtonRect: Qt.rect(0, 0, 0, 0)
    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: modeLabel.y + modeLabel.height

    ModeLabel {
        id: modeLabel
        readonly property bool meetsRotate: screen.rotateButtonRect.width > 0
                && screen.width - Theme.space8 - width < screen.rotateButtonRect.x + screen.rotateButtonRect.width + Theme.space8
        y: meetsRotate ? screen.rotateButtonRect.y + screen.rotateButtonRect.height + Theme.space8 : Theme.space8
        anchors.right: parent.right
        anchors.rightMargin: Theme.space8
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Always the landscape column: the mode turns the screen on its side.
    ShootGroup {
        portrait: false
        topClearance: modeLabel.y + modeLabel.height + Theme.space8

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        CaptureButtonSkin { captureButton: screen.mode.captureButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }
}
