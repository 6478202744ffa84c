#pragma once

#include "AudioAnalysis.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tavlin::devcloud {

// The words processing "hears": an interview between a host and a guest, one turn per stretch of
// speech, in English or Russian. The same analysis, language and seed give the same transcript.
struct TranscriptDraft
{
    QString language;         // "en" or "ru"
    QJsonArray segments;      // {start_time, end_time, text, speaker, _theme, _strong}
    QJsonObject speakerNames; // label -> the name the speaker gives in the conversation
    QJsonObject speakerRoles; // label -> "interviewer" or "guest"
};

// A mix the tools could not read is heard as this many seconds of speech.
inline constexpr double unreadableMixSeconds = 60;

// language: the confirmation's language hint; Russian for "ru…", English otherwise.
TranscriptDraft writeTranscript(const AudioAnalysis &analysis, const QString &language,
                                const QByteArray &seed, int maxSpeakers);

// The localized label of a theme key the transcript's segments carry.
QString themeLabel(const QString &theme, const QString &language);

} // namespace tavlin::devcloud
