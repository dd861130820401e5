import QtQuick
import QtQuick.Templates as T
import Sorvane

// The alert overlay: covers the whole view and takes every tap while shown.
Item {
    id: overlay

    required property Alert alert

    visible: alert.visible

    Rectangle {
        anchors.fill: parent
        color: Theme.alertScrim
    }
    MouseArea {
        anchors.fill: parent
    }

    // The message has a plate of its own: the dimmed picture behind it can be bright.
    Rectangle {
        anchors.centerIn: messageColumn
        width: messageColumn.width + 2 * Theme.space24
        height: messageColumn.height + 2 * Theme.space24
        radius: Theme.radiusPanel
        color: Theme.raised
        border.color: Theme.alertEdge
        border.width: Theme.strokeEdge
    }

    Column {
        id: messageColumn
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, Theme.alertMaxWidth) - 2 * Theme.space24
        spacing: Theme.space16

        Text {
            id: messageLabel
            width: parent.width
            text: Messages.wrapped(overlay.alert.message)
            color: Theme.text
            font.pixelSize: Theme.body
            lineHeightMode: Text.FixedHeight
            lineHeight: Theme.lineHeightFor(font.pixelSize)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.AlertMessage
            Accessible.name: overlay.alert.message
        }
        PanelButton {
            id: closeButton
            objectName: "alertCloseButton"
            primary: true
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.alert.showCloseButton
            text: overlay.alert.closeButtonLabel
            onClicked: overlay.alert.hide()
        }
    }
}
