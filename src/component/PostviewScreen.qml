import QtQuick
import QtQuick.Templates as T
import Sorvane

// The picture just taken: a thumbnail in the free band at the left, below the rotate
// and grid buttons (clear of the toast, the pickers and the mode button at every
// size), and the full-screen view it opens, over everything but the alert.
Item {
    id: screen

    required property PostviewView view
    // Whether the thumbnail may show now (a mode screen over the live view).
    property bool thumbnailAllowed: true

    T.Button {
        id: thumbnail
        objectName: "postviewThumbnail"
        x: 4
        y: 4 + 64 + 4 + 64 + 8
        implicitWidth: 72
        implicitHeight: 54
        visible: screen.view.thumbnailShown && screen.thumbnailAllowed && !screen.view.fullScreen
        focusPolicy: Qt.NoFocus
        Accessible.name: screen.view.thumbnailLabel
        background: Rectangle {
            color: "#000000"
            border.color: "#ffffff"
            border.width: 2
            radius: 4

            PostviewPicture {
                anchors.fill: parent
                anchors.margins: 2
                image: screen.view.image
            }
        }
        onClicked: screen.view.openFullScreen()
    }

    Rectangle {
        id: fullScreen
        objectName: "postviewFullScreen"
        anchors.fill: parent
        color: "#000000"
        visible: screen.view.fullScreen

        PostviewPicture {
            id: picture
            anchors.fill: parent
            image: screen.view.image
            zoom: screen.view.zoom
            interactive: screen.view.fullScreen
            Accessible.role: Accessible.Graphic
            Accessible.name: screen.view.fullScreenLabel
            Accessible.onPressAction: screen.view.closeFullScreen()
            onTapped: screen.view.closeFullScreen()
            onZoomRequested: (zoom) => screen.view.setZoom(zoom)
        }
        PinchHandler {
            target: null
            onActiveChanged: if (active) picture.pinchStarted()
            onScaleChanged: if (active) picture.pinchScaled(scale)
        }

        T.Button {
            id: saveButton
            objectName: "postviewSaveButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            text: screen.view.saved ? screen.view.savedLabel : screen.view.saveLabel
            enabled: !screen.view.saved
            implicitWidth: Math.max(120, implicitBackgroundWidth)
            implicitHeight: 48
            focusPolicy: Qt.NoFocus
            font.pixelSize: 18
            font.bold: true
            Accessible.name: text
            background: DefaultButtonSkin { control: saveButton; cornerRadius: 6; chromeColor: "#cc1a4a5c" }
            onClicked: screen.view.save()
        }
    }
}
