import QtQuick
import QtQuick.Templates as T
import Sorvane

// The root view's look: the live view at the bottom, the state's mode screen over it,
// the root's own buttons over that, and the alert overlay on top of everything.
Item {
    id: root

    required property RootView rootView
    // The full-screen picture covers the controls; hidden, a screen reader skips them too.
    readonly property bool underPicture: rootView.postview.fullScreen

    onWidthChanged: rootView.resize(width, height)
    onHeightChanged: rootView.resize(width, height)
    Component.onCompleted: rootView.resize(width, height)

    Item {
        id: liveViewLayer
        anchors.fill: parent
        visible: root.rootView.liveViewShown

        // Over the picture, beside the capture group: never part of a saved picture.
        FocusFrameScreen {
            anchors.fill: parent
            z: 1
            touchFocus: root.rootView.touchFocus
        }
    }
    Binding {
        target: root.rootView.liveViewCaptureGroup
        when: root.rootView.liveViewCaptureGroup !== null
        property: "parent"
        value: liveViewLayer
    }
    Binding {
        target: root.rootView.cameraSpriteForWLiveViewCapture
        when: root.rootView.cameraSpriteForWLiveViewCapture !== null
        property: "visible"
        value: root.rootView.cameraSpriteShown
    }

    Loader {
        anchors.centerIn: parent
        active: root.rootView.liveViewWaitingAnimation !== null
        visible: root.rootView.liveViewShown
        sourceComponent: Component {
            LiveViewWaitingAnimationScreen { controller: root.rootView.liveViewWaitingAnimation }
        }
    }

    Repeater {
        model: root.rootView.modeScreens
        delegate: Loader {
            required property string modeState
            required property QtObject controller
            required property url screen

            visible: root.rootView.state === modeState && !root.underPicture
            Component.onCompleted: setSource(screen, { mode: controller })
            // Sized only once loaded: a sized Loader sizes its item before the item has
            // its `mode`, and the screens forward their size to it.
            onLoaded: {
                item.width = Qt.binding(() => root.width)
                item.height = Qt.binding(() => root.height)
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.rootView.deviceConnectView !== null
        visible: root.rootView.state === "DEVICE_RECONNECT"
        sourceComponent: Component {
            DeviceConnectViewScreen { view: root.rootView.deviceConnectView }
        }
    }

    T.Button {
        id: rotateButton
        x: root.rootView.rotateButtonPosition.x
        y: root.rootView.rotateButtonPosition.y
        implicitWidth: 64
        implicitHeight: 64
        visible: root.rootView.rotateLiveViewButton !== null && root.rootView.rotateButtonShown
                 && !root.underPicture
        focusPolicy: Qt.NoFocus
        Accessible.name: Messages.text("ACCESSIBLE_ROTATE_LIVE_VIEW")
        background: RotateLiveViewButtonSkin {
            direction: root.rootView.rotateLiveViewButton
                       ? root.rootView.rotateLiveViewButton.currentRotationDirection
                       : "ROTATION_NORMAL"
        }
        onClicked: root.rootView.onRotateButtonClicked()
    }

    T.Button {
        id: gridButton
        x: 4
        y: 4 + 64 + 4
        implicitWidth: 64
        implicitHeight: 64
        visible: root.rootView.gridButtonShown && !root.underPicture
        focusPolicy: Qt.NoFocus
        checked: root.rootView.liveView !== null && root.rootView.liveView.gridON
        Accessible.name: Messages.text("ACCESSIBLE_GRID")
        Accessible.checkable: true
        background: GridButtonSkin { control: gridButton }
        onClicked: root.rootView.onGridButtonClicked()
    }

    // Bottom left, level with the shutter row of the mode screens.
    Loader {
        x: 4
        y: root.height - height - 32
        active: root.rootView.modeButton !== null
        visible: root.rootView.modeButtonShown && !root.underPicture
        sourceComponent: Component {
            ModeButtonScreen { button: root.rootView.modeButton }
        }
    }

    // Under the toasts, so that Save can say how it went.
    PostviewScreen {
        anchors.fill: parent
        view: root.rootView.postview
        thumbnailAllowed: root.rootView.liveViewShown && !root.rootView.cameraNotAnswering
                          && root.rootView.postview.showsThumbnailOver(root.rootView.state)
    }

    // Toasts sit in the middle band of the picture, clear of the buttons along the edges
    // (rotate and grid at the left, the shutter column at the right in landscape).
    Rectangle {
        id: toast
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -parent.height * 0.12
        width: Math.min(toastText.implicitWidth + 32, parent.width - 160)
        height: toastText.implicitHeight + 20
        radius: Math.min(height / 2, 24)
        color: "#e6333333"
        visible: root.rootView.toast.visible
        Accessible.role: Accessible.StaticText
        Accessible.name: root.rootView.toast.text

        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toast.parent.width - 192)
            text: Messages.wrapped(root.rootView.toast.text)
            color: "#ffffff"
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Where the lens is, wide (W) to tele (T), while it moves and a moment after.
    Rectangle {
        id: zoomBar
        objectName: "zoomPositionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: parent.height * 0.12
        width: 200
        height: 32
        radius: 8
        color: "#cc000000"
        visible: root.rootView.zoomBarShown && root.rootView.zoomPosition >= 0
                 && !root.underPicture
        Accessible.role: Accessible.ProgressBar
        Accessible.name: Messages.text("ACCESSIBLE_ZOOM_POSITION")
        Accessible.description: root.rootView.zoomPosition + " %"

        Text {
            id: wideMark
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "W"
            color: "#ffffff"
            font.pixelSize: 14
            font.bold: true
        }
        Text {
            id: teleMark
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "T"
            color: "#ffffff"
            font.pixelSize: 14
            font.bold: true
        }
        Rectangle {
            id: track
            anchors.left: wideMark.right
            anchors.right: teleMark.left
            anchors.margins: 8
            anchors.verticalCenter: parent.verticalCenter
            height: 6
            radius: 3
            color: "#66ffffff"

            Rectangle {
                width: track.width * Math.max(0, root.rootView.zoomPosition) / 100
                height: parent.height
                radius: 3
                color: "#33b5e5"
            }
        }
    }

    // Not blocking: the controls stay usable, and it goes once the camera answers again.
    Rectangle {
        id: silenceBanner
        objectName: "cameraNotAnsweringBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4 + 64 + 4 + 64 + 8
        width: Math.min(parent.width - 16, 440)
        height: bannerRow.implicitHeight + 16
        radius: 10
        color: "#f2402020"
        border.color: "#ff8a65"
        border.width: 2
        visible: root.rootView.cameraNotAnswering && root.rootView.state !== "DEVICE_RECONNECT"
                 && !root.underPicture
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.rootView.cameraNotAnsweringLabel

        Row {
            id: bannerRow
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 8

            Text {
                width: parent.width - bannerButton.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: Messages.wrapped(root.rootView.cameraNotAnsweringLabel)
                color: "#ffffff"
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            T.Button {
                id: bannerButton
                anchors.verticalCenter: parent.verticalCenter
                text: root.rootView.reconnectLabel
                implicitWidth: Math.max(96, implicitBackgroundWidth)
                implicitHeight: 48
                focusPolicy: Qt.NoFocus
                font.pixelSize: 16
                font.bold: true
                Accessible.name: text
                background: DefaultButtonSkin { control: bannerButton; cornerRadius: 6; chromeColor: "#cc1a4a5c" }
                onClicked: root.rootView.reconnectFromBanner()
            }
        }
    }

    AlertScreen {
        anchors.fill: parent
        alert: root.rootView.alertGroup
    }
}
