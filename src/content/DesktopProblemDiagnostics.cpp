/*
 * Converts the coded diagnostic facts to their report texts and back. The rawValue overloads are
 * the one source of the texts; parsing tries the cases of an enum in turn and compares against
 * them, so both directions stay in step.
 */
#include "content/DesktopProblemDiagnostics.h"

namespace tavlin {

namespace {

// The enum type picks the rawValue overload. The comparison is exact, so "Settings-Opened" gives
// none. A case missing from the array can be written but not read back.
template<class Enum, size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N> &cases, QStringView text)
{
    for (const Enum value : cases) {
        if (text == rawValue(value))
            return value;
    }
    return std::nullopt;
}

} // namespace

QLatin1StringView rawValue(DesktopProblemDiagnosticEvent event)
{
    // The last case leaves the switch for the final return, so every path yields a text. Without a
    // default label, compilers that check enum switches can point out a case added later.
    switch (event) {
    case DesktopProblemDiagnosticEvent::settingsOpened:
        return QLatin1StringView("settings-opened");
    case DesktopProblemDiagnosticEvent::connectorDetectionUnavailable:
        return QLatin1StringView("connector-detection-unavailable");
    case DesktopProblemDiagnosticEvent::reportPresentationFailed:
        break;
    }
    return QLatin1StringView("report-presentation-failed");
}

// The value is ignored because the enum has one case. A second case would share this text until
// told apart here, and parsing would then return whichever stands first in the array.
QLatin1StringView rawValue(DesktopProblemTimelineState)
{
    return QLatin1StringView("project-open-without-contents");
}

QLatin1StringView rawValue(DesktopProblemAudioState state)
{
    switch (state) {
    case DesktopProblemAudioState::uploadAuthenticationRequired:
        return QLatin1StringView("upload-authentication-required");
    case DesktopProblemAudioState::uploadInvalidPreparation:
        return QLatin1StringView("upload-invalid-preparation");
    case DesktopProblemAudioState::uploadConnectionUnavailable:
        return QLatin1StringView("upload-connection-unavailable");
    case DesktopProblemAudioState::uploadConfirmationPending:
        return QLatin1StringView("upload-confirmation-pending");
    case DesktopProblemAudioState::uploadServiceRejected:
        break;
    }
    return QLatin1StringView("upload-service-rejected");
}

std::optional<DesktopProblemDiagnosticEvent> desktopProblemDiagnosticEventFromRawValue(QStringView text)
{
    return fromRawValue(allDesktopProblemDiagnosticEvents, text);
}

std::optional<DesktopProblemTimelineState> desktopProblemTimelineStateFromRawValue(QStringView text)
{
    return fromRawValue(allDesktopProblemTimelineStates, text);
}

std::optional<DesktopProblemAudioState> desktopProblemAudioStateFromRawValue(QStringView text)
{
    return fromRawValue(allDesktopProblemAudioStates, text);
}

} // namespace tavlin
