import QtQuick
import QtQuick.Controls.Basic

// The page of the compose, scripts and export stages: the stage's page body scrolls with its
// indicators shown, and when a generation stops with an interruption or a failure while the
// scripts stage is shown, the page returns to its top (at once when motion is reduced).
Item {
    id: container
    // The route's selected stage, as its raw value.
    property string selectedStage: ""
    property bool isComposerInterruptedOrFailed: false
    property bool reducesMotion: false
    // What the page shows (the scripts stage's version): another non-empty value starts the page at
    // its top, so a newly generated or newly chosen version opens at its beginning.
    property string shownContent: ""
    default property alias content: page.data
    readonly property Flickable flickable: scroller

    onIsComposerInterruptedOrFailedChanged: {
        if (!container.isComposerInterruptedOrFailed || container.selectedStage !== "scripts")
            return
        if (container.reducesMotion) {
            toTop.stop()
            scroller.contentY = 0
        } else {
            toTop.restart()
        }
    }

    onShownContentChanged: {
        if (container.shownContent === "")
            return
        toTop.stop()
        scroller.contentY = 0
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: page.childrenRect.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        Item {
            id: page
            width: scroller.width
            height: page.childrenRect.height
        }
    }

    NumberAnimation {
        id: toTop
        target: scroller
        property: "contentY"
        to: 0
        duration: 180
        easing.type: Easing.OutQuad
    }
}
