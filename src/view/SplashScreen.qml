import QtQuick

// Shown while the application comes up; drawn, so it is sharp at every density.
Rectangle {
    id: splash

    property string title
    property color accent

    color: "#000000"
    visible: opacity > 0

    Column {
        anchors.centerIn: parent
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: "transparent"
            border.color: splash.accent
            border.width: 6

            Rectangle {
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: 14
                color: splash.accent
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.title
            color: "#ffffff"
            font.pixelSize: 18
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
