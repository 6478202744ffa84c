import QtQuick

// Hosts whichever screen the session is on.
Item {
    id: root
    Accessible.name: root.objectName
}
