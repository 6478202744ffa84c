#pragma once

#include "ui/generation/ScenarioXMLTimelineLayout.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

// The visible window of a laid-out timeline for a zoom of 1 to 8 around an optional focus frame.
struct ScenarioXMLTimelineViewport
{
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 8;
    static constexpr double zoomStep = 1.5;

    ScenarioXMLTimelineLayout layout;
    ScenarioXMLTimelineFrameRange fitRange;
    ScenarioXMLTimelineFrameRange frameRange; // inside fitRange
    double zoomScale = 1;                     // the zoom in use
    std::optional<qint64> focusFrame;         // as passed in, even when the window had to move

    // The fit window of an empty timeline.
    ScenarioXMLTimelineViewport() : ScenarioXMLTimelineViewport(ScenarioXMLTimelineLayout{}, 1) {}
    // Zoom 1 (or anything not above it) shows the fit range; a missing focus centres the window.
    ScenarioXMLTimelineViewport(ScenarioXMLTimelineLayout layout, double zoomScale,
                                std::optional<qint64> focusFrame = std::nullopt);

    // "FIT" («ВЕСЬ») at zoom 1 exactly, else the zoom in whole per cent: "150%".
    QString zoomLabel(TavlinPresentationLocale locale = TavlinPresentationLocale::en) const;
    // "F 0…250 · 0.00…10.00s" («Кадры 0…250 · 0.00…10.00 с»).
    QString rangeLabel(TavlinPresentationLocale locale = TavlinPresentationLocale::en) const;
    // The same zoom focused on the nearest cut before the focus (the window's end without one),
    // or after it (the window's start without one); nothing when there is no such cut.
    std::optional<ScenarioXMLTimelineViewport> previousCutViewport() const;
    std::optional<ScenarioXMLTimelineViewport> nextCutViewport() const;

    // The clips of the layout's clip window for the frame range, in clip order; may hold clips
    // that end before the window starts.
    QList<TimelinePreviewClip> visibleClips() const;
    // The visible clips that reach into the frame range, a clip counting as at least one frame.
    QList<TimelinePreviewClip> windowClips() const;
    // "Visible frames 0–1500, 0.00–60.00 seconds, 25 fps, fit zoom, 3 tracks, 42 clips".
    QString accessibilitySummary() const;
    // "Interview A, V1, start frame 48 (2.00s), end frame 96 (4.00s)".
    QString clipAccessibilityDescription(const TimelinePreviewClip &clip) const;

    // The middle frame of the last beat in the list with an exact time range.
    std::optional<qint64> latestBeatFrame(const ScenarioGenerationBeatList &beats) const;

    // The window's start and its quarter points; equal ticks are kept.
    std::array<qint64, 5> rulerTickFrames() const;
    // Seconds from the layout's zero frame, never below 0: "2.5s" («2.5 с»).
    QString rulerTickLabel(qint64 frame,
                           TavlinPresentationLocale locale = TavlinPresentationLocale::en) const;

    bool operator==(const ScenarioXMLTimelineViewport &) const = default;
};

// The number of beats with an exact time range: both times finite, the end after the start.
qsizetype exactBeatCount(const ScenarioGenerationBeatList &beats);

} // namespace tavlin
