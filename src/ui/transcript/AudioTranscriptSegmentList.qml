pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Common
import Tavlin.Ui.Transcript
import Tavlin.Ui.Presentation

// The transcript reader: a lazily built list of quotes that keeps the active one centred while
// following, and reports scrolling by hand.
Item {
    id: feed
    required property AudioTranscriptSegmentListPresenter presenter

    objectName: presenter.feedIdentifier
    Accessible.role: Accessible.List
    Accessible.name: objectName

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: list
        identifier: feed.presenter.viewportIdentifier
    }

    Text {
        objectName: "audio-transcript-empty"
        visible: feed.presenter.isEmpty
        x: 8 + 12
        y: 8 + 12
        width: Math.max(0, feed.width - 40)
        text: feed.presenter.emptyText
        color: Theme.secondaryText
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "audio-transcript-list"
        anchors.fill: parent
        clip: true
        spacing: 2
        topMargin: 8
        bottomMargin: 8
        leftMargin: 8
        rightMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: feed.presenter.rows
        ScrollBar.vertical: ScrollBar {
            id: verticalScroller
            policy: ScrollBar.AlwaysOn
        }
        delegate: AudioTranscriptSegmentRow {
            presenter: feed.presenter
            width: list.width - list.leftMargin - list.rightMargin
        }

        NumberAnimation on contentY {
            id: revealAnimation
            running: false
            duration: 160
            easing.type: Easing.OutCubic
        }
    }

    AudioTranscriptManualScrollObserver {
        scrollView: list
        verticalScroller: verticalScroller
        onManualScroll: feed.presenter.reportManualScroll()
    }

    Connections {
        target: feed.presenter
        function onRevealRow(row: int, animated: bool) {
            revealAnimation.stop()
            const from = list.contentY
            list.positionViewAtIndex(row, ListView.Center)
            if (!animated)
                return
            const to = list.contentY
            list.contentY = from
            revealAnimation.from = from
            revealAnimation.to = to
            revealAnimation.start()
        }
    }
}
