import QtQuick
import Sorvane

// The connection screen: the product's name, the camera found, what is going on, and the
// buttons that fit it, in one column no wider than the progress bar's.
Item {
    id: screen

    required property DeviceConnectView view

    onWidthChanged: view.resize(width, height)
    onHeightChanged: view.resize(width, height)
    Component.onCompleted: view.resize(width, height)

    component Message: Text {
        property string message
        text: Messages.wrapped(message)
        Accessible.role: Accessible.StaticText
        Accessible.name: message
        width: screen.view.messageWidth
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.text
        font.pixelSize: Theme.body
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.lineHeightFor(font.pixelSize)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        leftPadding: Theme.space12
        rightPadding: Theme.space12
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: Theme.space16

        Text {
            objectName: "productName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Qt.application.name
            color: Theme.text
            font.pixelSize: Theme.figure
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "cameraName"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 2 * Theme.space16)
            visible: text !== ""
            text: screen.view.cameraName
            color: Theme.accent
            font.pixelSize: Theme.status
            font.bold: true
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Message {
            visible: screen.view.connectingShown
            message: screen.view.connectingLabel
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 2 * Theme.space24, Theme.progressMaxWidth)
            height: bar.implicitHeight
            visible: screen.view.connectingShown

            UniversalProgressBarScreen {
                id: bar
                width: parent.width
                height: parent.height
                bar: screen.view.progressBar
            }
        }
        Message {
            visible: screen.view.notFoundShown
            message: screen.view.notFoundLabel
            font.bold: true
        }
        Message {
            visible: screen.view.connectButtonShown
            message: screen.view.connectWifiLabel
        }
        Item {
            width: 1
            height: Theme.space8
        }
        PanelButton {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.view.connectButtonShown
            primary: true
            text: screen.view.connectButtonLabel
            onClicked: screen.view.startConnect()
        }
        PanelButton {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.view.connectingShown
            text: screen.view.cancelButtonLabel
            onClicked: screen.view.cancelConnect()
        }
    }
}
