import QtQuick
import QtQuick.Window
import Sorvane

// The indeterminate progress bar: a track and a block that travels over it.
Item {
    id: root

    required property UniversalProgressBar bar

    implicitHeight: Theme.sliderTrack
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
        radius: height / 2
        color: Theme.progressTrack
    }
    Rectangle {
        id: progressBlock
        width: root.bar.blockWidth
        height: root.bar.blockHeight
        radius: height / 2
        color: Theme.accent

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
