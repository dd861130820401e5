import QtQuick
import QtQuick.Templates as T
import Sorvane

// The picture just taken: a thumbnail where no control, list or toast comes at any
// size (in portrait right of the rotate button, in landscape under the grid button in
// the left column), and the full-screen view it opens, over everything but the alert.
Item {
    id: screen

    required property PostviewView view
    // Whether the thumbnail may show now (a mode screen over the live view).
    property bool thumbnailAllowed: true
    readonly property bool portrait: width < height

    T.Button {
        id: thumbnail
        objectName: "postviewThumbnail"
        x: screen.portrait ? 4 + 64 + 4 : 4
        y: screen.portrait ? 4 : 4 + 64 + 4 + 64 + 8
        // The width of the button column, so that it stays inside it in landscape.
        implicitWidth: 64
        implicitHeight: 48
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
