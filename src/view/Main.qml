import QtQuick

Window {
    width: 360
    height: 640
    visible: true
    color: "black"
}
