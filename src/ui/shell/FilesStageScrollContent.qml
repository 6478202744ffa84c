import QtQuick
import QtQuick.Layouts

// What the files stage's scroll view holds: the stage body in a column with 20 points between its
// parts, inset by 20 points on the sides and top and by the workspace's bottom inset below. The body
// carries the stage's owner markers itself.
Item {
    id: content
    // The workspace's bottom inset: the bars' heights under the page plus 20.
    property real bottomInset: 20
    default property alias body: column.data

    implicitHeight: column.implicitHeight + 20 + content.bottomInset

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: content.width - 40
        spacing: 20
    }
}
