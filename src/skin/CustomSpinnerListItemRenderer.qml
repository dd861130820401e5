import QtQuick

// A row of the spinning lists (interval time, motion threshold digits): solid 0x111111.
Rectangle {
    id: row

    property string text
    property bool current: false

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: 44
    color: "#111111"

    Text {
        id: caption
        anchors.centerIn: parent
        text: row.text
        color: row.current ? "#33b5e5" : "#ffffff"
        font.pixelSize: 20
    }
}
