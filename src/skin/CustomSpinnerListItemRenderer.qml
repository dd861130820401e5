import QtQuick
import Sorvane

// A row of the spinning lists (interval time, threshold digits): 48 high, `list` type;
// the current row in `figure` type on the band that TumblerBand draws behind it.
Item {
    id: row
    property string text
    property bool current: false
    implicitWidth: caption.implicitWidth + Theme.space24
    implicitHeight: Theme.row
    Text {
        id: caption
        anchors.centerIn: parent
        text: row.text
        color: Theme.text
        font.pixelSize: row.current ? Theme.figure : Theme.list
        font.bold: row.current
    }
}
