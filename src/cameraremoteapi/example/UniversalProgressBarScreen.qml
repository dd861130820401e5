import QtQuick
import QtQuick.Window
import Sorvane

// The indeterminate progress bar: a track and a block that travels over it.
Item {
    id: root

    required property UniversalProgressBar bar

    implicitHeight: 6
    visible: bar.visible

    function resizeBar() { bar.resize(width, height, Window.width, Window.height) }
    onWidthChanged: resizeBar()
    onHeightChanged: resizeBar()
    Window.onWidthChanged: resizeBar()
    Window.onHeightChanged: resizeBar()
    Component.onCompleted: resizeBar()

    Rectangle {
        id: track
        anchors.fill: parent
        color: "#333333"
    }
    Rectangle {
        id: progressBlock
        width: root.bar.blockWidth
        height: root.bar.blockHeight
        color: "#33b5e5"

        NumberAnimation on x {
            id: animation
            from: root.bar.motionFrom
            to: root.bar.motionTo
            duration: root.bar.duration
            running: root.bar.playing
            loops: Animation.Infinite
            easing.type: Easing.InOutQuad
        }
    }
}
