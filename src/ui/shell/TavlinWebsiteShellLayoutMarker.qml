import QtQuick

// Tags a layout region with an identifier for tests and tools; it is not an accessibility element, draws
// nothing and never takes clicks.
Item {
    property string identifier
    objectName: identifier
}
