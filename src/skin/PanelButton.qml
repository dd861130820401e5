import QtQuick
import QtQuick.Templates as T
import Sorvane

// A button on a panel, an alert or a screen of its own: 48 high, at least 96 wide. The
// one primary button of a panel is filled with the accent; the others have a light edge.
T.Button {
    id: control

    property bool primary: false

    implicitWidth: Math.max(Theme.panelButtonWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Theme.button
    leftPadding: Theme.space16
    rightPadding: Theme.space16
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    font.pixelSize: Theme.status
    font.bold: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: Theme.radiusButton
        opacity: control.enabled ? 1.0 : Theme.opacityDisabled
        color: control.down ? Theme.accentPressed : control.primary ? Theme.accent : "transparent"
        border.color: control.primary ? "transparent" : Theme.buttonEdge
        border.width: control.primary ? 0 : Theme.strokeEdge

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hover
            visible: control.hovered && !control.down
        }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.primary || control.down ? Theme.textOnAccent : Theme.text
        opacity: control.enabled ? 1.0 : Theme.opacityDisabled
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
