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

    Column {
        anchors.centerIn: parent
        width: parent.width * 0.8
        spacing: 16

        Text {
            id: messageLabel
            width: parent.width
            text: overlay.alert.message
            color: "#ffffff"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        T.Button {
            id: closeButton
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.alert.showCloseButton
            text: overlay.alert.closeButtonLabel
            implicitWidth: Math.max(120, implicitBackgroundWidth)
            implicitHeight: 48
            font.pixelSize: 16
            background: DefaultButtonSkin { control: closeButton }
            onClicked: overlay.alert.hide()
        }
    }
}
