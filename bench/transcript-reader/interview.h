#pragma once

#include "content/AudioTranscript.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace tavlin::bench {

// A transcript for the benches, as the service sends one: its quotes and the speakers it names.
struct Transcript
{
    QList<AudioTranscriptSegment> segments;
    QStringList speakers;
};

// An interview drawn from seed, so that runs compare: two to six speakers with real names (Cyrillic,
// accents, an apostrophe), an interviewer's short turns and guests' long ones, each speaker mostly
// in English or Russian; quotes of one word to several sentences with commas, quotes, dashes,
// ellipses and numbers; durations after their words, gaps from none to half a minute and now and
// then a slight overlap; a few quotes attributed to nobody.
Transcript variedTranscript(int count, std::uint64_t seed);

// The transcript the benches were first measured on: "Quote %1 of the interview" every 4 s, three
// speakers.
Transcript repetitiveTranscript(int count);

} // namespace tavlin::bench
