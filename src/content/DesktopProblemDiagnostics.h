#pragma once

#include <QHashFunctions>
#include <QLatin1StringView>
#include <QList>
#include <QStringView>

#include <array>
#include <optional>

// The coded facts a problem report may carry besides the user's own words.
namespace tavlin {

enum class DesktopProblemDiagnosticEvent {
    settingsOpened,
    connectorDetectionUnavailable,
    reportPresentationFailed,
};

inline constexpr std::array<DesktopProblemDiagnosticEvent, 3> allDesktopProblemDiagnosticEvents{
    DesktopProblemDiagnosticEvent::settingsOpened,
    DesktopProblemDiagnosticEvent::connectorDetectionUnavailable,
    DesktopProblemDiagnosticEvent::reportPresentationFailed};

// A project is open; nothing of its contents is reported.
enum class DesktopProblemTimelineState { projectOpenWithoutContents };

inline constexpr std::array<DesktopProblemTimelineState, 1> allDesktopProblemTimelineStates{
    DesktopProblemTimelineState::projectOpenWithoutContents};

// Why the last audio upload failed.
enum class DesktopProblemAudioState {
    uploadAuthenticationRequired,
    uploadInvalidPreparation,
    uploadConnectionUnavailable,
    uploadConfirmationPending,
    uploadServiceRejected,
};

inline constexpr std::array<DesktopProblemAudioState, 5> allDesktopProblemAudioStates{
    DesktopProblemAudioState::uploadAuthenticationRequired,
    DesktopProblemAudioState::uploadInvalidPreparation, DesktopProblemAudioState::uploadConnectionUnavailable,
    DesktopProblemAudioState::uploadConfirmationPending, DesktopProblemAudioState::uploadServiceRejected};

// "settings-opened", "connector-detection-unavailable", "report-presentation-failed".
QLatin1StringView rawValue(DesktopProblemDiagnosticEvent event);
// "project-open-without-contents".
QLatin1StringView rawValue(DesktopProblemTimelineState state);
// "upload-authentication-required" and the other upload failures in kebab case.
QLatin1StringView rawValue(DesktopProblemAudioState state);

// The case whose raw value is exactly the text; none for any other text.
std::optional<DesktopProblemDiagnosticEvent> desktopProblemDiagnosticEventFromRawValue(QStringView text);
std::optional<DesktopProblemTimelineState> desktopProblemTimelineStateFromRawValue(QStringView text);
std::optional<DesktopProblemAudioState> desktopProblemAudioStateFromRawValue(QStringView text);

inline size_t qHash(DesktopProblemDiagnosticEvent value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
inline size_t qHash(DesktopProblemTimelineState value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}
inline size_t qHash(DesktopProblemAudioState value, size_t seed = 0)
{
    return ::qHash(int(value), seed);
}

// What the settings keep for the next report.
struct DesktopProblemReportContext
{
    QList<DesktopProblemDiagnosticEvent> recentLogs;
    QList<DesktopProblemDiagnosticEvent> recentErrors;
    std::optional<DesktopProblemTimelineState> sanitizedTimelineSummary; // while a project is open
    std::optional<DesktopProblemAudioState> audioState;                  // while an upload has failed

    bool operator==(const DesktopProblemReportContext &) const = default;
};

} // namespace tavlin
