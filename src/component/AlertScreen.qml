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
        color: "#cc000000"
    }
    MouseArea {
        anchors.fill: parent
    }

    // The message has a plate of its own: the dimmed picture behind it can be bright.
    Rectangle {
        anchors.centerIn: messageColumn
        width: messageColumn.width + 32
        height: messageColumn.height + 32
        radius: 12
        color: "#f2222222"
        border.color: "#33b5e5"
        border.width: 1
    }

    Column {
        id: messageColumn
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.8, 480)
        spacing: 16

        Text {
            id: messageLabel
            width: parent.width
            text: Messages.wrapped(overlay.alert.message)
            color: "#ffffff"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.AlertMessage
            Accessible.name: overlay.alert.message
        }
        T.Button {
            id: closeButton
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.alert.showCloseButton
            text: overlay.alert.closeButtonLabel
            implicitWidth: Math.max(120, implicitBackgroundWidth)
            implicitHeight: 48
            font.pixelSize: 16
            Accessible.name: text
            background: DefaultButtonSkin { control: closeButton }
            onClicked: overlay.alert.hide()
        }
    }
}
