import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sorvane

// A status text over the picture (exposure mode, EV=, ISO=, a mode's values), verbatim,
// on a plate of one fixed height. Given its widest value in `widest`, its width stays
// steady while the value changes; a camera text wider than the room gives way at the end.
Label {
    id: label

    // Drawn big (`figure`) while it is the value a series brackets.
    property real labelScale: 1
    property string widest: ""
    property real maximumWidth: Infinity

    color: Theme.text
    font.pixelSize: labelScale > 1 ? Theme.figure : Theme.status
    font.bold: true
    leftPadding: Theme.space8
    rightPadding: Theme.space8
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignRight
    elide: Text.ElideRight
    // Measured as the label lays its text out (a font metric's advance can fall a fraction
    // short of that, and the text then lost its last glyph).
    readonly property real plateWidth: Math.min(maximumWidth,
                                                Math.ceil(Math.max(implicitWidth - leftPadding - rightPadding,
                                                                   widestShown.implicitWidth))
                                                + leftPadding + rightPadding)
    width: plateWidth
    height: Theme.plateHeight(font.pixelSize)
    Layout.preferredWidth: plateWidth
    Layout.preferredHeight: height
    background: Plate {}
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text { id: widestShown; visible: false; font: label.font; text: label.widest }
}
