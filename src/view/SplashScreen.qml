import QtQuick
import Sorvane

// Shown while the application comes up: the product's name over its version line;
// drawn, so it is sharp at every density.
Rectangle {
    id: splash

    // The window's title: the name and its version.
    property string title

    color: Theme.bg
    visible: opacity > 0

    Column {
        anchors.centerIn: parent
        spacing: Theme.space12

        // The aperture mark: a ring round a disc, in the accent.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: width / 2
            color: "transparent"
            border.color: Theme.accent
            border.width: 6

            Rectangle {
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: width / 2
                color: Theme.accent
            }
        }
        Text {
            objectName: "productName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Qt.application.name
            color: Theme.text
            font.pixelSize: Theme.figure
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.title
            color: Theme.text2
            font.pixelSize: Theme.body
        }
    }

    // Counted from the first frame on screen, not from creation: bringing up the
    // window can take longer than the splash would last.
    function shown() {
        if (!fade.running && opacity === 1)
            fade.start()
    }

    SequentialAnimation on opacity {
        id: fade
        running: false
        PauseAnimation { duration: 600 }
        NumberAnimation { to: 0; duration: 300 }
    }
}
