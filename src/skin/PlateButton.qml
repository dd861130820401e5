import QtQuick
import QtQuick.Templates as T
import Sorvane

// A button over the picture (pickers, Mode, a mode's own buttons, the icon buttons): a
// plate 48 high, accent fill while pressed, an accent outline while checked or `open`.
// A text toggle adds an accent dot; an icon button gives its glyph as `contentItem`.
T.Button {
    id: control

    // Its list or panel is open.
    property bool open: false
    readonly property bool lit: checked || open
    // A text button that toggles shows its state by a dot as well as by colour.
    property bool dotWhenLit: false

    implicitWidth: Math.max(Theme.target, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Theme.button
    leftPadding: Theme.space12 + (dotWhenLit ? Theme.space12 : 0)
    rightPadding: Theme.space12
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    font.pixelSize: Theme.label
    font.bold: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: Theme.radiusButton
        color: control.down ? Theme.accent : Theme.plate
        border.color: control.lit ? Theme.accent : Theme.plateEdge
        border.width: control.lit ? Theme.strokeOutline : Theme.strokeEdge

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hover
            visible: control.hovered && !control.down
        }
        Rectangle {
            visible: control.dotWhenLit && control.lit
            x: Theme.space12
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.space8
            height: width
            radius: width / 2
            color: control.down ? Theme.textOnAccent : Theme.accent
        }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.down ? Theme.textOnAccent : Theme.text
        opacity: control.enabled ? 1.0 : Theme.opacityDisabled
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.caption
    }
}
