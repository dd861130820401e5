import QtQuick
import QtQuick.Templates as T
import Sorvane

// The picture just taken: a thumbnail in a slot of its own (in portrait last in the
// shutter row, in landscape in the corner under the shutter column), and the full-screen
// view it opens, over everything but the alert.
Item {
    id: screen

    required property PostviewView view
    // Whether the thumbnail may show now (a mode screen over the live view).
    property bool thumbnailAllowed: true
    readonly property bool portrait: width < height
    property bool expanded: false

    T.Button {
        id: thumbnail
        objectName: "postviewThumbnail"
        x: screen.portrait ? screen.width - Theme.space8 - width
                           : screen.width - Theme.space16 - Theme.shutter / 2 - width / 2
        y: screen.portrait ? screen.height - Theme.space16 - Theme.shutter / 2 - height / 2
                           : screen.height - Theme.space8 - height
        implicitWidth: Theme.thumbnail
        implicitHeight: Theme.thumbnail
        visible: screen.view.thumbnailShown && screen.thumbnailAllowed && !screen.view.fullScreen
        focusPolicy: Qt.NoFocus
        Accessible.name: screen.view.thumbnailLabel
        // A white border with a dark casing, so it shows on any scene.
        background: Rectangle {
            color: Theme.casing
            radius: Theme.radiusPlate
            Rectangle {
                anchors.fill: parent
                anchors.margins: Theme.strokeEdge
                color: Theme.bg
                border.color: Theme.text
                border.width: Theme.strokeOutline
                radius: Theme.radiusPlate

                PostviewPicture {
                    anchors.fill: parent
                    anchors.margins: Theme.strokeOutline
                    image: screen.view.image
                }
            }
        }
        onClicked: screen.view.openFullScreen()
    }

    Rectangle {
        id: fullScreen
        objectName: "postviewFullScreen"
        anchors.fill: parent
        color: Theme.bg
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

        PanelButton {
            id: saveButton
            objectName: "postviewSaveButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.space24
            text: screen.view.saved ? screen.view.savedLabel : screen.view.saveLabel
            enabled: !screen.view.saved
            primary: !screen.view.saved
            onClicked: screen.view.save()
        }
    }
}
