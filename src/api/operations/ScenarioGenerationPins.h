#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

namespace tavlin {

// The approved transcript sync run and audio-selects version a story generation is pinned to.
struct ScenarioGenerationPins
{
    QUuid syncRunID;
    QUuid projectTranscriptID;
    qint64 projectTranscriptRevision = 0;
    QUuid audioSelectsVersionID;

    // The pins as a generation or Short event stream names them: "sync_run_id",
    // "project_transcript_id", "project_transcript_revision" (decimal) and
    // "audio_selects_version_id", UUIDs hyphenated in lower case.
    QMap<QString, QString> identityFields() const
    {
        const auto text = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toLower(); };
        return {
            {QStringLiteral("sync_run_id"), text(syncRunID)},
            {QStringLiteral("project_transcript_id"), text(projectTranscriptID)},
            {QStringLiteral("project_transcript_revision"), QString::number(projectTranscriptRevision)},
            {QStringLiteral("audio_selects_version_id"), text(audioSelectsVersionID)},
        };
    }

    bool operator==(const ScenarioGenerationPins &) const = default;
};

} // namespace tavlin
