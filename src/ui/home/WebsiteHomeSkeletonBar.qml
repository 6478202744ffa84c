import QtQuick

// A placeholder bar in the hover colour; it neither moves nor shimmers.
Rectangle {
    required property color fill
    color: fill
}
