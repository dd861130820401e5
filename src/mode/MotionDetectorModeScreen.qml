import QtQuick
import QtQuick.Controls
import Sorvane

// The motion detector's screen over the live view: the red difference picture right over
// the live view's picture, the labels (mode, level, threshold, count) at the upper right,
// the sensitivity and threshold buttons below them, the prompt in the middle, and zoom
// and start/stop in a row at the bottom (portrait) or a column at the right (landscape).
// The visualise toggle exists once per layout; the layout shows one.
Item {
    id: screen

    required property MotionDetectorMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    Item {
        id: filteredImageLayer
        anchors.fill: parent
    }
    Binding {
        target: screen.mode.filteredImage
        property: "parent"
        value: filteredImageLayer
    }
    Binding {
        target: screen.mode.filteredImage
        property: "width"
        value: filteredImageLayer.width
    }
    Binding {
        target: screen.mode.filteredImage
        property: "height"
        value: filteredImageLayer.height
    }

    // Where the root view's banner ends, when it shows: the prompt stays beneath it.
    property real middleBandTop: 0
    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: labelColumn.y + labelColumn.height
    readonly property real labelRoom: (portrait ? width : shootGroup.x) - Theme.statusZoneLeft - Theme.space12

    // The panel buttons: one width, the widest caption's, so they line up.
    readonly property real panelButtonWidth: Math.max(sensitivityButton.implicitWidth,
                                                      thresholdButton.implicitWidth)

    // At the upper right; in landscape left of the shooting column.
    Column {
        id: labelColumn
        objectName: "upperRightLabelGroup"
        anchors.top: parent.top
        anchors.topMargin: Theme.space8
        anchors.right: screen.portrait ? parent.right : shootGroup.left
        anchors.rightMargin: screen.portrait ? Theme.space8 : Theme.space12
        spacing: Theme.space4

        ModeLabel {
            text: screen.mode.modeName
            anchors.right: parent.right
        }
        // Values of one face, their widths steady as the numbers change.
        ValueLabel {
            objectName: "motionLabel"
            anchors.right: parent.right
            maximumWidth: screen.labelRoom
            widest: screen.mode.captions[1] + "  " + "0000"
            text: screen.mode.captions[1] + "  " + screen.mode.motionLabel
        }
        ValueLabel {
            objectName: "motionLevelThresholdLabel"
            anchors.right: parent.right
            maximumWidth: screen.labelRoom
            widest: screen.mode.captions[2] + "  " + "0000"
            text: screen.mode.captions[2] + "  " + screen.mode.motionLevelThresholdLabel
        }
        ValueLabel {
            objectName: "shootSuccessCountLabel"
            anchors.right: parent.right
            maximumWidth: screen.labelRoom
            widest: screen.mode.captions[3] + "  " + "0000"
            text: screen.mode.captions[3] + "  " + screen.mode.shootSuccessCountLabel
        }
    }

    // The action row: Sensitivity, Threshold and Show motion from the left in portrait;
    // along the bottom left of the shutter column in landscape.
    Flow {
        id: actionRow
        spacing: Theme.space8
        // Tight around its buttons, so that it reads left to right from either anchor.
        readonly property real rowWidth: sensitivityButton.width + thresholdButton.width
                                         + visualizeButton.width + 2 * spacing
        width: Math.min(rowWidth, screen.portrait ? screen.width - 2 * Theme.space8
                                                  : shootGroup.x - Theme.space12 - shootGroup.modeButtonReserve)

        PlateButton {
            id: sensitivityButton
            objectName: "sensitivityButton"
            width: screen.panelButtonWidth
            text: screen.mode.captions[5]
            onClicked: screen.mode.onSensitivityButtonTapped()
        }
        PlateButton {
            id: thresholdButton
            objectName: "thresholdButton"
            width: screen.panelButtonWidth
            text: screen.mode.captions[2]
            onClicked: screen.mode.onThresholdButtonTapped()
        }
        PlateButton {
            id: visualizeButton
            objectName: screen.portrait ? "visualizeButtonPortrait" : "visualizeButtonLandscape"
            checkable: true
            dotWhenLit: true
            checked: screen.mode.visualizeMotion
            text: screen.mode.captions[4]
            onClicked: screen.mode.onVisualizeButtonTapped()
        }
    }

    // The prompt: in the middle band, over no button; in landscape between the label
    // column and the left column.
    Panel {
        id: pushShootButtonMessageGroup
        objectName: "pushShootButtonMessageGroup"
        readonly property real bandTop: Math.max(screen.middleBandTop,
                                                 screen.portrait ? labelColumn.y + labelColumn.height : 0)
                                        + Theme.space8
        readonly property real bandBottom: actionRow.y - Theme.space8
        readonly property real bandLeft: Theme.statusZoneLeft
        readonly property real bandRight: screen.portrait ? screen.width - Theme.space8
                                                          : labelColumn.x - Theme.space8
        readonly property real room: bandRight - bandLeft
        x: Math.max(bandLeft, Math.min((screen.width - width) / 2, bandRight - width))
        y: Math.max(bandTop, Math.min((screen.height - height) / 2, bandBottom - height))
        width: Math.min(room, prompt.implicitWidth + 2 * Theme.space16)
        height: prompt.implicitHeight + 2 * Theme.space12
        // Waits while the banner leaves it no room above the buttons.
        visible: screen.mode.pushShootButtonMessageVisible && bandBottom - bandTop >= height

        Text {
            id: prompt
            anchors.centerIn: parent
            width: Math.min(implicitWidth, pushShootButtonMessageGroup.room - 2 * Theme.space16)
            text: Messages.wrapped(screen.mode.captions[0])
            color: Theme.text
            font.pixelSize: Theme.body
            lineHeightMode: Text.FixedHeight
            lineHeight: Theme.lineHeightFor(font.pixelSize)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: screen.mode.captions[0]
        }
    }

    ShootGroup {
        id: shootGroup
        portrait: screen.portrait

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        MotionDetectorShootButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }

    MotionSensitivitySettingScreen {
        setting: screen.mode.motionSensitivitySetting
        screen: screen
    }
    MotionLevelThresholdSettingScreen {
        setting: screen.mode.motionLevelThresholdSetting
        screen: screen
    }

    states: [
        State {
            name: "portrait"
            when: screen.portrait
            AnchorChanges {
                target: actionRow
                anchors.left: screen.left
                anchors.bottom: shootGroup.top
            }
            PropertyChanges { target: actionRow; anchors.leftMargin: Theme.space8; anchors.bottomMargin: Theme.space12 }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: actionRow
                anchors.right: shootGroup.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: actionRow; anchors.rightMargin: Theme.space12; anchors.bottomMargin: Theme.space8 }
        }
    ]
}
