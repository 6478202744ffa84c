import QtQuick
import QtQuick.Shapes
import Tavlin.Ui.Common

// The product's mark in one colour, `size` points high and 0.71 × `size` wide, centred in the
// space it is given.
Item {
    id: mark
    property real size: 40
    property color color: "black"

    implicitWidth: TavlinLogoMarkGeometry.widthFor(mark.size)
    implicitHeight: mark.size
    Accessible.ignored: true

    Item {
        id: canvas
        objectName: "tavlin-logo-mark-canvas"
        anchors.centerIn: parent
        width: TavlinLogoMarkGeometry.widthFor(mark.size)
        height: mark.size

        Shape {
            width: TavlinLogoMarkGeometry.designWidth
            height: TavlinLogoMarkGeometry.designHeight
            antialiasing: true
            transform: Scale {
                xScale: canvas.width / TavlinLogoMarkGeometry.designWidth
                yScale: canvas.height / TavlinLogoMarkGeometry.designHeight
            }

            ShapePath {
                strokeWidth: -1
                fillColor: mark.color
                fillRule: ShapePath.WindingFill
                PathSvg {
                    path: TavlinLogoMarkGeometry.pathData
                }
            }
        }
    }
}
