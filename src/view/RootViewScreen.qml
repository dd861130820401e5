import QtQuick
import QtQuick.Templates as T
import Sorvane

// The root view's look: the live view at the bottom, the state's mode screen over it,
// the root's own buttons over that, and the alert overlay on top of everything.
Item {
    id: root

    required property RootView rootView
    // The full-screen picture covers the controls; hidden, a screen reader skips them too.
    readonly property bool underPicture: rootView.postview.fullScreen || rootView.timeLapse.playerOpen
    readonly property bool portrait: width < height
    // The window's size class, from Main (its short side at 720 or more).
    property bool expanded: false
    // Where the showing mode's status zone ends (its labels, a series' status), so that
    // the banner comes beneath it.
    property real modeStatusBottom: 0
    // The showing mode has a message for the middle band that must not wait and that
    // needs the value strip's room.
    property bool modeMiddleBandMessage: false
    // Under the mode's status zone, the camera's own readout, when it shows.
    readonly property real statusZoneBottom: valueStrip.visible ? valueStrip.y + valueStrip.height
                                                                : modeStatusBottom
    readonly property real leftColumnBottom: Math.max(
            rotateButton.visible || gridButton.visible ? gridButton.y + gridButton.height : 0,
            exposureAids.item && exposureAids.visible ? exposureAids.item.switchBottom : 0)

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

            id: modeLoader
            visible: root.rootView.state === modeState && !root.underPicture
            Binding {
                target: root
                property: "modeStatusBottom"
                when: modeLoader.visible && modeLoader.item !== null
                value: modeLoader.item && modeLoader.item.statusBottom !== undefined
                       ? modeLoader.item.statusBottom : 0
                restoreMode: Binding.RestoreNone
            }
            Binding {
                target: root
                property: "modeMiddleBandMessage"
                when: modeLoader.visible && modeLoader.item !== null
                value: modeLoader.item && modeLoader.item.middleBandMessage === true
                restoreMode: Binding.RestoreNone
            }
            Component.onCompleted: setSource(screen, { mode: controller })
            // Sized only once loaded: a sized Loader sizes its item before the item has
            // its `mode`, and the screens forward their size to it.
            onLoaded: {
                item.width = Qt.binding(() => root.width)
                item.height = Qt.binding(() => root.height)
                if (item.timeLapse !== undefined)
                    item.timeLapse = root.rootView.timeLapse
                if (item.rotateButtonRect !== undefined)
                    item.rotateButtonRect = Qt.binding(() => rotateButton.visible
                            ? Qt.rect(rotateButton.x, rotateButton.y, rotateButton.width, rotateButton.height)
                            : Qt.rect(0, 0, 0, 0))
                // A screen with a prompt in the middle band keeps it under the banner.
                if (item.bannerBottom !== undefined)
                    item.bannerBottom = Qt.binding(() => silenceBanner.visible
                            ? (root.portrait ? Math.max(root.leftColumnBottom, root.modeStatusBottom)
                                             : root.modeStatusBottom)
                              + Theme.space8 + silenceBanner.height
                            : 0)
                if (item.middleBandTop !== undefined)
                    item.middleBandTop = Qt.binding(() => silenceBanner.visible
                                                    ? silenceBanner.y + silenceBanner.height
                                                    : valueStrip.visible ? valueStrip.y + valueStrip.height : 0)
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

    // The left column: rotate, then grid under it.
    T.Button {
        id: rotateButton
        x: root.rootView.rotateButtonPosition.x
        y: root.rootView.rotateButtonPosition.y
        implicitWidth: Theme.target
        implicitHeight: Theme.target
        visible: root.rootView.rotateLiveViewButton !== null && root.rootView.rotateButtonShown
                 && !root.underPicture
        focusPolicy: Qt.NoFocus
        Accessible.name: Messages.text("ACCESSIBLE_ROTATE_LIVE_VIEW")
        background: RotateLiveViewButtonSkin {
            down: rotateButton.down
            direction: root.rootView.rotateLiveViewButton
                       ? root.rootView.rotateLiveViewButton.currentRotationDirection
                       : "ROTATION_NORMAL"
        }
        onClicked: root.rootView.onRotateButtonClicked()
    }

    T.Button {
        id: gridButton
        x: root.rootView.rotateButtonPosition.x
        y: root.rootView.rotateButtonPosition.y + Theme.target + Theme.space8
        implicitWidth: Theme.target
        implicitHeight: Theme.target
        visible: root.rootView.gridButtonShown && !root.underPicture
        focusPolicy: Qt.NoFocus
        checked: root.rootView.liveView !== null && root.rootView.liveView.gridON
        Accessible.name: Messages.text("ACCESSIBLE_GRID")
        Accessible.checkable: true
        background: GridButtonSkin { control: gridButton }
        onClicked: root.rootView.onGridButtonClicked()
    }

    Loader {
        id: exposureAids
        anchors.fill: parent
        active: root.rootView.liveView !== null
        visible: root.rootView.liveViewShown && !root.underPicture
        sourceComponent: Component {
            ExposureAidsScreen {
                liveView: root.rootView.liveView
                controlShown: root.rootView.modeButtonShown
                columnSlot: Qt.point(gridButton.x, gridButton.y + Theme.target + Theme.space8)
            }
        }
    }

    // Portrait: first in the shutter row, level with the shutter. Landscape: at the foot
    // of the left column; in a large window beside the shutter column, where the thumb is.
    Loader {
        id: modeButton
        readonly property real shutterMiddle: root.height - Theme.space16 - Theme.shutter / 2
        x: root.portrait || !root.expanded ? Theme.space8
                                           : root.width - Theme.space16 - Theme.shutter - Theme.space12 - width
        y: root.portrait ? shutterMiddle - height / 2
                         : root.expanded ? (root.height - height) / 2 : root.height - Theme.space8 - height
        active: root.rootView.modeButton !== null
        visible: root.rootView.modeButtonShown && !root.underPicture
        sourceComponent: Component {
            ModeButtonScreen {
                button: root.rootView.modeButton
                currentMode: root.rootView.state
            }
        }
    }

    // The camera's readout: right-aligned in the status zone, under the mode's labels.
    ValueStripScreen {
        id: valueStrip
        readonly property real zoneRight: root.portrait ? root.width - Theme.space8
                                                        : root.width - Theme.space16 - Theme.shutter - Theme.space12
        values: root.rootView.valueStrip
        maxWidth: zoneRight - Theme.statusZoneLeft
        x: zoneRight - width
        y: root.modeStatusBottom + Theme.space8
        visible: root.rootView.valueStrip.shown && root.rootView.liveViewShown && !root.underPicture
                 && root.rootView.postview.showsThumbnailOver(root.rootView.state)
                 && !root.rootView.timeLapse.playerOpen
                 // A low window has no room for both under the status: the banner first;
                 // and a mode's message that would not fit under it.
                 && !(root.rootView.cameraNotAnswering && root.height < 480) && !root.modeMiddleBandMessage
    }

    // Under the toasts, so that Save can say how it went.
    PostviewScreen {
        anchors.fill: parent
        expanded: root.expanded
        view: root.rootView.postview
        thumbnailAllowed: root.rootView.liveViewShown && !root.rootView.cameraNotAnswering
                          && root.rootView.postview.showsThumbnailOver(root.rootView.state)
    }

    // Toasts sit in the middle band of the picture, clear of the buttons along the edges
    // (the left column, the shutter column at the right in landscape), and under the banner.
    Panel {
        id: toast
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(silenceBanner.visible ? silenceBanner.y + silenceBanner.height + Theme.space8
                                          : valueStrip.visible ? valueStrip.y + valueStrip.height + Theme.space8 : 0,
                    parent.height * 0.38 - height / 2)
        width: Math.min(toastText.implicitWidth + 2 * Theme.space16, parent.width - 96, Theme.toastMaxWidth)
        height: toastText.implicitHeight + 2 * 10
        radius: height / 2 > Theme.radiusPanel * 2 ? Theme.radiusPanel : height / 2
        visible: root.rootView.toast.visible
        Accessible.role: Accessible.StaticText
        Accessible.name: root.rootView.toast.text

        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toast.parent.width - 96 - 2 * Theme.space16,
                            Theme.toastMaxWidth - 2 * Theme.space16)
            text: Messages.wrapped(root.rootView.toast.text)
            color: Theme.text
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Where the lens is, wide (W) to tele (T), while it moves and a moment after.
    Plate {
        id: zoomBar
        objectName: "zoomPositionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: parent.height * 0.12
        width: 200
        height: Theme.plateList
        visible: root.rootView.zoomBarShown && root.rootView.zoomPosition >= 0
                 && !root.underPicture
        Accessible.role: Accessible.ProgressBar
        Accessible.name: Messages.text("ACCESSIBLE_ZOOM_POSITION")
        Accessible.description: root.rootView.zoomPosition + " %"

        component Mark: Text {
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.text
            font.pixelSize: Theme.label
            font.bold: true
        }
        Mark {
            id: wideMark
            anchors.left: parent.left
            anchors.leftMargin: Theme.space8
            text: "W"
        }
        Mark {
            id: teleMark
            anchors.right: parent.right
            anchors.rightMargin: Theme.space8
            text: "T"
        }
        Rectangle {
            id: track
            anchors.left: wideMark.right
            anchors.right: teleMark.left
            anchors.margins: Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            height: Theme.sliderTrack
            radius: height / 2
            color: Theme.track

            Rectangle {
                width: track.width * Math.max(0, root.rootView.zoomPosition) / 100
                height: parent.height
                radius: parent.radius
                color: Theme.accent
            }
        }
    }

    // Not blocking: the controls stay usable, and it goes once the camera answers again.
    // At the top of the middle band: under the left column and the mode's status zone.
    Panel {
        id: silenceBanner
        objectName: "cameraNotAnsweringBanner"
        // In landscape between the left column and the shutter column.
        readonly property real bandLeft: root.portrait ? Theme.space8 : Theme.statusZoneLeft
        readonly property real bandRight: root.portrait ? root.width - Theme.space8
                                                        : root.width - Theme.space16 - Theme.shutter - Theme.space12
        x: bandLeft + (bandRight - bandLeft - width) / 2
        y: (root.portrait ? Math.max(root.leftColumnBottom, root.statusZoneBottom) : root.statusZoneBottom)
           + Theme.space8
        width: Math.min(bandRight - bandLeft, Theme.bannerMaxWidth)
        height: Math.max(Theme.bannerMinHeight, bannerRow.implicitHeight + 2 * Theme.space8)
        visible: root.rootView.cameraNotAnswering && root.rootView.state !== "DEVICE_RECONNECT"
                 && !root.underPicture
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.rootView.cameraNotAnsweringLabel

        Rectangle {
            x: Theme.space4
            width: Theme.accentBar
            height: parent.height - 2 * Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: Theme.warning
        }
        Row {
            id: bannerRow
            anchors.verticalCenter: parent.verticalCenter
            x: Theme.space16
            width: parent.width - Theme.space16 - Theme.space8
            spacing: Theme.space8

            Text {
                width: parent.width - bannerButton.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: Messages.wrapped(root.rootView.cameraNotAnsweringLabel)
                color: Theme.text
                font.pixelSize: Theme.body
                lineHeightMode: Text.FixedHeight
                lineHeight: Theme.lineHeightFor(font.pixelSize)
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            PanelButton {
                id: bannerButton
                anchors.verticalCenter: parent.verticalCenter
                text: root.rootView.reconnectLabel
                onClicked: root.rootView.reconnectFromBanner()
            }
        }
    }

    TimeLapsePlayerScreen {
        anchors.fill: parent
        timeLapse: root.rootView.timeLapse
    }

    AlertScreen {
        anchors.fill: parent
        alert: root.rootView.alertGroup
    }
}
