import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The sensitivity panel's overlay (settingRootGroup): a slider over positions 1 to 15,
// its caption and a close button. The live view and the red difference picture stay
// visible around it; a tap beside it, Escape or Back close it as its close button does,
// and press nothing beneath.
ModalPanel {
    id: panel

    required property MotionSensitivitySetting setting
    // The screen it belongs to: hidden with it.
    property Item screen: null

    shown: setting.settingRootGroupVisible && (screen === null || screen.visible)
    dismissable: true
    dimColor: "transparent"
    accessibleName: setting.caption
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    // Over the lower part of the picture in a tall window, so the red difference picture
    // above it shows how the sensitivity acts; in the middle of a low one.
    anchors.centerIn: undefined
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height > parent.width ? Math.max(8, parent.height - height - 200)
                                              : (parent.height - height) / 2) : 0
    onDismissed: setting.close()

    contentItem: Column {
        id: column
        spacing: 8

        Row {
            width: parent.width
            spacing: 8
            Text {
                width: parent.width - closeButton.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: Messages.wrapped(panel.setting.caption + "  " + slider.value.toFixed(0)
                                       + " / " + panel.setting.maximum)
                color: "#ffffff"
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            T.Button {
                id: closeButton
                text: panel.setting.closeLabel
                implicitWidth: Math.max(72, implicitBackgroundWidth)
                implicitHeight: 48
                font.pixelSize: 16
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                background: DefaultButtonSkin { control: closeButton; cornerRadius: 4 }
                onClicked: panel.setting.close()
            }
        }
        Slider {
            id: slider
            width: parent.width
            height: 48
            from: panel.setting.minimum
            to: panel.setting.maximum
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: panel.setting.motionSensitivitySliderValue
            Accessible.role: Accessible.Slider
            Accessible.name: panel.setting.caption
            onMoved: panel.setting.onSliderChanged(value)
        }
    }
}
