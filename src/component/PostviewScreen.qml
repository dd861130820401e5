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
        // Held, it goes away until the next picture.
        onPressAndHold: screen.view.dismissThumbnail()
        Accessible.description: screen.view.dismissLabel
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
            onSwiped: (towardsOlder) => towardsOlder ? screen.view.showOlder() : screen.view.showNewer()
            onZoomRequested: (zoom) => screen.view.setZoom(zoom)
        }
        PinchHandler {
            target: null
            onActiveChanged: if (active) picture.pinchStarted()
            onScaleChanged: if (active) picture.pinchScaled(scale)
        }

        // The run's pictures, newest first: a swipe, the arrow keys and the buttons at the sides.
        focus: visible
        Keys.onLeftPressed: screen.view.showOlder()
        Keys.onRightPressed: screen.view.showNewer()
        Keys.onEscapePressed: screen.view.closeFullScreen()

        component Chevron: Canvas {
            property bool pointsLeft: true
            anchors.centerIn: parent
            width: Theme.glyph
            height: Theme.glyph
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = Theme.text
                ctx.lineWidth = Theme.strokeOutline
                ctx.beginPath()
                if (pointsLeft) { ctx.moveTo(15, 5); ctx.lineTo(8, 12); ctx.lineTo(15, 19) }
                else { ctx.moveTo(9, 5); ctx.lineTo(16, 12); ctx.lineTo(9, 19) }
                ctx.stroke()
            }
        }

        PlateButton {
            id: closeButton
            objectName: "postviewCloseButton"
            x: Theme.space8
            y: Theme.space8
            width: Theme.target
            text: ""
            Accessible.name: screen.view.closeLabel
            onClicked: screen.view.closeFullScreen()
            Repeater {
                model: [45, -45]
                Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: 20
                    height: Theme.strokeOutline
                    color: Theme.text
                    rotation: modelData
                }
            }
        }

        // The picture's name, its place in the run and the exposure it was taken with.
        Plate {
            id: infoPlate
            objectName: "postviewInfo"
            anchors.top: parent.top
            anchors.topMargin: Theme.space8
            anchors.left: closeButton.right
            anchors.leftMargin: Theme.space8
            anchors.right: parent.right
            anchors.rightMargin: Theme.space8
            height: infoColumn.implicitHeight + 2 * Theme.space8
            Accessible.role: Accessible.StaticText
            Accessible.name: screen.view.fileName + ", " + screen.view.runPositionLabel
                             + (screen.view.exposureFields.length > 0
                                ? ", " + screen.view.exposureFields.join(", ") : "")
            Column {
                id: infoColumn
                x: Theme.space12
                y: Theme.space8
                width: infoPlate.width - 2 * Theme.space12
                spacing: Theme.space4
                Item {
                    width: parent.width
                    height: nameText.implicitHeight
                    Text {
                        id: nameText
                        objectName: "postviewFileName"
                        anchors.left: parent.left
                        anchors.right: positionText.left
                        anchors.rightMargin: Theme.space12
                        text: screen.view.fileName
                        color: Theme.text
                        font.pixelSize: Theme.label
                        font.bold: true
                        elide: Text.ElideMiddle
                    }
                    Text {
                        id: positionText
                        objectName: "postviewRunPosition"
                        anchors.right: parent.right
                        text: screen.view.runPositionLabel
                        color: Theme.text2
                        font.pixelSize: Theme.label
                        font.bold: true
                    }
                }
                Text {
                    objectName: "postviewExposure"
                    width: parent.width
                    visible: text !== ""
                    text: screen.view.exposureFields.join("   ")
                    color: Theme.text2
                    font.pixelSize: Theme.caption
                    wrapMode: Text.Wrap
                }
            }
        }

        PlateButton {
            objectName: "postviewOlderButton"
            x: Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.target
            text: ""
            visible: screen.view.runIndex < screen.view.runCount - 1
            Accessible.name: screen.view.olderLabel
            onClicked: screen.view.showOlder()
            Chevron { pointsLeft: true }
        }
        PlateButton {
            objectName: "postviewNewerButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.target
            text: ""
            visible: screen.view.runIndex > 0
            Accessible.name: screen.view.newerLabel
            onClicked: screen.view.showNewer()
            Chevron { pointsLeft: false }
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
