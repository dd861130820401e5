import QtQuick
import Sorvane

// What text and buttons sit on over the picture: dark enough for white text on a white
// scene, with a light edge that shows it on a dark one.
Rectangle {
    color: Theme.plate
    radius: Theme.radiusPlate
    border.color: Theme.plateEdge
    border.width: Theme.strokeEdge
}
