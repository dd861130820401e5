import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// The label in which each mode screen shows its mode's name, on a plate of its own so
// it reads over any picture; one plate height in both languages.
Label {
    leftPadding: Theme.space8
    rightPadding: Theme.space8
    topPadding: 0
    bottomPadding: 0
    height: Theme.plateBody
    Layout.preferredHeight: Theme.plateBody
    verticalAlignment: Text.AlignVCenter
    color: Theme.text
    font.pixelSize: Theme.status
    font.bold: true
    background: Plate {}
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
