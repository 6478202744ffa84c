/*
 * Turns the service's job snapshots and file lifecycles into the processing states and short texts
 * of the materials. processingState() takes its step label from processingStageLabel() and its
 * failure text from processingFailureMessage(), while lifecycleProcessingState() works from the
 * lifecycle value alone with fixed wording. Nothing here keeps state between calls.
 */
#include "model/AudioProcessingStatus.h"

#include "api/ServerText.h"

#include <QStringView>

namespace tavlin {

namespace {

struct StageLabel
{
    QStringView code;
    QStringView label;
};

// Codes are compared exactly, case included. The views point at string literals, so they stay
// valid for the whole run.
constexpr StageLabel stageLabels[] = {
    {u"extract_audio", u"Audio extraction"},
    {u"transcribe", u"Transcription"},
    {u"speaker_identification", u"Speaker identification"},
    {u"semantic_analysis", u"Semantic analysis"},
    {u"quote_ranking", u"Quote ranking"},
    {u"build_summary", u"Summary"},
};

} // namespace

// The guard runs before the lookup, so a refused code never reaches the fallback, which shows the
// code itself. "transcribe" gives "Transcription"; an accepted code outside the table, say
// "mix_audio", gives "Processing: mix_audio".
std::optional<QString> processingStageLabel(const std::optional<QString> &stepCode)
{
    const std::optional<QString> code = safeServerText(stepCode);
    if (!code)
        return std::nullopt;
    for (const StageLabel &entry : stageLabels) {
        if (*code == entry.code)
            return entry.label.toString();
    }
    return QStringLiteral("Processing: ") + *code;
}

QString processingFailureMessage(const std::optional<QString> &errorText)
{
    if (errorText) {
        // The phrases are tried in order and the first hit wins, so a text holding both this one
        // and "no usable quotes" reports missing speech. A missing or unmatched text falls through
        // to the general message.
        if (errorText->contains(u"produced 0 segments", Qt::CaseInsensitive))
            return QStringLiteral("No speech was detected in the audio.");
        if (errorText->contains(u"no usable quotes", Qt::CaseInsensitive) ||
            errorText->contains(u"insufficient quotes", Qt::CaseInsensitive))
            return QStringLiteral("Not enough usable speech was found.");
    }
    return QStringLiteral("Processing stopped before a usable result was produced.");
}

AudioProcessingState processingState(const AudioProcessingSnapshot &snapshot)
{
    using Kind = JobRunStatus::Kind;
    switch (snapshot.status.kind) {
    case Kind::pending:
        return AudioProcessingState::pending();
    case Kind::running:
        return AudioProcessingState::processing(processingStageLabel(snapshot.currentStep));
    case Kind::completed:
        return AudioProcessingState::ready();
    // Degraded and failed jobs end in the same state, told apart only by step and message. A job
    // without a usable step code still needs a stage name, hence "Processing".
    case Kind::degraded:
    case Kind::failed:
        return AudioProcessingState::degraded(
            processingStageLabel(snapshot.currentStep).value_or(QStringLiteral("Processing")),
            processingFailureMessage(snapshot.error));
    case Kind::unknown:
        // An unrecognised status counts as still processing as long as its word passes the guard;
        // without such a word the state is unavailable.
        if (const std::optional<QString> word = safeServerText(snapshot.status.text))
            return AudioProcessingState::processing(QStringLiteral("Server status: ") + *word);
        break;
    }
    return AudioProcessingState::unavailable();
}

// Unlike an unknown job status, an unknown lifecycle reads as degraded, with a message of its own.
AudioProcessingState lifecycleProcessingState(FileLifecycleStatus lifecycle)
{
    const QString cloudAudio = QStringLiteral("Cloud audio");
    switch (lifecycle) {
    case FileLifecycleStatus::pending:
        return AudioProcessingState::pending();
    case FileLifecycleStatus::uploaded:
        return AudioProcessingState::uploaded();
    case FileLifecycleStatus::processing:
        return AudioProcessingState::processing();
    case FileLifecycleStatus::ready:
        return AudioProcessingState::ready();
    case FileLifecycleStatus::degraded:
        return AudioProcessingState::degraded(cloudAudio, QStringLiteral("Server processing degraded"));
    case FileLifecycleStatus::failed:
        return AudioProcessingState::degraded(cloudAudio, QStringLiteral("Server processing failed"));
    case FileLifecycleStatus::unknown:
        break;
    }
    return AudioProcessingState::degraded(cloudAudio, QStringLiteral("Processing status unavailable"));
}

} // namespace tavlin
