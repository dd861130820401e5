import QtQuick
import QtQuick.Controls
import Sorvane

// The sensitivity panel's overlay (settingRootGroup): a slider over positions 1 to 15,
// its caption and a close button. Only its own box takes input; the live view and the
// red difference picture stay visible around it.
Item {
    id: panel

    required property MotionSensitivitySetting setting

    visible: setting.settingRootGroupVisible

    Rectangle {
        id: box
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 200
        width: Math.min(parent.width - 32, 420)
        height: column.implicitHeight + 24
        radius: 8
        color: "#cc111111"

        MouseArea { anchors.fill: parent }

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 8

            Row {
                width: parent.width
                Text {
                    width: parent.width - closeButton.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.setting.caption + "  " + slider.value.toFixed(0) + " / "
                          + panel.setting.maximum
                    color: "#ffffff"
                    font.pixelSize: 16
                    font.bold: true
                }
                Button {
                    id: closeButton
                    text: panel.setting.closeLabel
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    onClicked: panel.setting.close()
                }
            }
            Slider {
                id: slider
                width: parent.width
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
}
