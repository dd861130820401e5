import QtQuick
import QtQuick.Templates as T
import Sorvane

// The connection screen: what is going on, and the button that fits it.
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
        color: "#ffffff"
        font.pixelSize: 18
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        leftPadding: 12
        rightPadding: 12
    }

    component ScreenButton: T.Button {
        id: button
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: Math.max(160, implicitBackgroundWidth)
        implicitHeight: 52
        focusPolicy: Qt.NoFocus
        font.pixelSize: 18
        background: DefaultButtonSkin { control: button; cornerRadius: 4 }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 16

        Message {
            visible: screen.view.connectingShown
            message: screen.view.connectingLabel
        }
        Item {
            width: parent.width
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
            height: 24
        }
        ScreenButton {
            visible: screen.view.connectingShown
            text: screen.view.cancelButtonLabel
            Accessible.name: text
            onClicked: screen.view.cancelConnect()
        }
        ScreenButton {
            visible: screen.view.connectButtonShown
            text: screen.view.connectButtonLabel
            Accessible.name: text
            onClicked: screen.view.startConnect()
        }
    }
}
