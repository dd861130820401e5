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

    component ValueLabel: Label {
        color: "#ffffff"
        font.pixelSize: 18
        font.bold: true
        padding: 4
        leftPadding: 8
        rightPadding: 8
        background: Rectangle { color: "#d9000000"; radius: 4 }
        anchors.right: parent ? parent.right : undefined
    }

    component PanelButton: AbstractButton {
        id: panelButton
        implicitWidth: Math.max(96, caption.implicitWidth + 20)
        implicitHeight: 48
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: Rectangle {
            radius: 8
            color: panelButton.down ? "#33b5e5" : "#cc000000"
            border.color: panelButton.checked ? "#33b5e5" : "#e6ffffff"
            border.width: 2
        }
        contentItem: Text {
            id: caption
            text: panelButton.text
            color: "#ffffff"
            font.pixelSize: 15
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // At the upper right; in landscape left of the shooting column.
    Column {
        id: upperRightLabelGroup
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        ModeLabel {
            text: screen.mode.modeName
            anchors.right: parent.right
        }
        ValueLabel {
            objectName: "motionLabel"
            text: screen.mode.captions[1] + "  " + screen.mode.motionLabel
            font.family: "monospace"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ValueLabel {
            objectName: "motionLevelThresholdLabel"
            text: screen.mode.captions[2] + "  " + screen.mode.motionLevelThresholdLabel
            font.family: "monospace"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ValueLabel {
            objectName: "shootSuccessCountLabel"
            text: screen.mode.captions[3] + "  " + screen.mode.shootSuccessCountLabel
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PanelButton {
            objectName: "sensitivityButton"
            anchors.right: parent.right
            text: screen.mode.captions[5]
            onClicked: screen.mode.onSensitivityButtonTapped()
        }
        PanelButton {
            objectName: "thresholdButton"
            anchors.right: parent.right
            text: screen.mode.captions[2]
            onClicked: screen.mode.onThresholdButtonTapped()
        }
    }

    Rectangle {
        id: pushShootButtonMessageGroup
        objectName: "pushShootButtonMessageGroup"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        // Clear of the labels and the shooting column in landscape.
        readonly property real room: screen.portrait ? screen.width - 48 : screen.width - 400
        width: Math.min(room, prompt.implicitWidth + 32)
        height: prompt.implicitHeight + 24
        radius: 8
        color: "#e6111111"
        visible: screen.mode.pushShootButtonMessageVisible

        Text {
            id: prompt
            anchors.centerIn: parent
            width: Math.min(implicitWidth, pushShootButtonMessageGroup.room - 32)
            text: Messages.wrapped(screen.mode.captions[0])
            color: "#ffffff"
            font.pixelSize: 16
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

    PanelButton {
        id: visualizeButtonPortrait
        objectName: "visualizeButtonPortrait"
        visible: screen.portrait
        checkable: true
        checked: screen.mode.visualizeMotion
        text: screen.mode.captions[4]
        anchors.right: parent.right
        anchors.bottom: shootGroup.top
        anchors.rightMargin: 8
        anchors.bottomMargin: 16
        onClicked: screen.mode.onVisualizeButtonTapped()
    }
    PanelButton {
        id: visualizeButtonLandscape
        objectName: "visualizeButtonLandscape"
        visible: !screen.portrait
        checkable: true
        checked: screen.mode.visualizeMotion
        text: screen.mode.captions[4]
        anchors.right: shootGroup.left
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 8
        onClicked: screen.mode.onVisualizeButtonTapped()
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
            AnchorChanges { target: upperRightLabelGroup; anchors.right: screen.right }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges { target: upperRightLabelGroup; anchors.right: shootGroup.left }
            PropertyChanges { target: upperRightLabelGroup; anchors.rightMargin: 16 }
            AnchorChanges {
                target: pushShootButtonMessageGroup
                anchors.horizontalCenter: undefined
                anchors.left: screen.left
            }
            PropertyChanges { target: pushShootButtonMessageGroup; anchors.leftMargin: 96 }
        }
    ]
}
