import QtQuick
import QtQuick.Controls

// The label in which each mode screen shows its mode's name, on a plate of its own so
// it reads over any picture. Japanese glyphs reach below the line, so in Japanese it
// keeps a bottom margin as well.
Label {
    property bool japanese: Qt.locale().name.startsWith("ja")

    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: japanese ? 5 : 4
    color: "#ffffff"
    font.pixelSize: 16
    font.bold: true
    background: Rectangle { color: "#d9000000"; radius: 4 }
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
