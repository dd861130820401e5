import QtQuick

// The label in which each mode screen shows its mode's name. Japanese glyphs reach
// below the line, so in Japanese it keeps a bottom margin as well.
Text {
    property bool japanese: Qt.locale().name.startsWith("ja")

    leftPadding: 2
    rightPadding: 2
    topPadding: 3
    bottomPadding: japanese ? 3 : 0
    color: "#ffffff"
    font.pixelSize: 16
    font.bold: true
    style: Text.Outline
    styleColor: "#99000000"
}
