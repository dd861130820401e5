import QtQuick
import Sorvane

// Four squares in a ring; the lit one walks clockwise.
Item {
    id: root

    required property LiveViewWaitingAnimation controller

    width: 84
    height: 84
    visible: controller.visible

    Rectangle { x: 8; y: 8; width: 30; height: 30; color: root.controller.rect1Color }
    Rectangle { x: 46; y: 8; width: 30; height: 30; color: root.controller.rect2Color }
    Rectangle { x: 46; y: 46; width: 30; height: 30; color: root.controller.rect3Color }
    Rectangle { x: 8; y: 46; width: 30; height: 30; color: root.controller.rect4Color }
}
