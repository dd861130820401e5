import QtQuick
import QtQuick.Controls
import Sorvane

Window {
    id: root

    required property QtObject device
    required property QtObject faults

    width: 360
    height: 640
    visible: true
    color: "black"
    title: "Live view"

    LiveView {
        id: liveView
        width: root.width
        height: root.height
        onLiveViewResponseStatusUpdate: function(status) {
            if (status === "OK")
                waiting.stopAnimation()
            else
                waiting.startAnimation()
        }
    }

    LiveViewWaitingAnimation { id: waiting }
    LiveViewWaitingAnimationScreen {
        anchors.centerIn: parent
        controller: waiting
    }

    RotateLiveViewButton { id: rotation }
    Button {
        x: 4
        y: 4
        width: 64
        height: 64
        background: RotateLiveViewButtonSkin { direction: rotation.currentRotationDirection }
        onClicked: {
            rotation.click()
            liveView.rotateClockWise()
        }
    }

    Flow {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        spacing: 4

        Button { text: "Grid"; onClicked: liveView.showOrHideGrid() }
        Button {
            property bool zoomed: false
            text: zoomed ? "Letterbox" : "Zoom"
            onClicked: {
                zoomed = !zoomed
                zoomed ? liveView.setLiveViewScaleModeToZoom() : liveView.setLiveViewScaleModeToLetterBox()
            }
        }
        Button { text: "Stall"; onClicked: root.faults.inject("stall") }
        Button { text: "Bad header"; onClicked: root.faults.inject("bad-header") }
        Button { text: "End"; onClicked: root.faults.inject("end") }
        Button { text: "Drop"; onClicked: root.faults.inject("drop") }
        Button { text: "Burst"; onClicked: root.faults.inject("burst") }
        Button { text: "Empty"; onClicked: root.faults.inject("empty") }
        Button { text: "Split"; onClicked: root.faults.inject("split") }
        Button { text: "Clear"; onClicked: root.faults.clear() }
    }

    Component.onCompleted: liveView.startLiveView(device)
}
