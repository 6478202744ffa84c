#pragma once

#include "content/AudioSpeakerNames.h"
#include "ui/presentation/TavlinTheme.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tavlin {

// The palette slot of a speaker label, 0 to 11: a fixed hash of the trimmed label, so a speaker keeps
// one colour everywhere and on every launch without anything stored.
int speakerPaletteIndex(QStringView label);

// An OKLCH colour (hue in degrees) as an opaque sRGB colour, channels clamped to 0...1.
QColor oklchColor(double lightness, double chroma, double hue);

// The speaker's colour from the dark table for `dark`, from the light one otherwise.
QColor speakerColor(QStringView label, TavlinTheme colorScheme);

// The colours of one transcript's speakers, so that two speakers of a project never share a near-same
// hue. A speaker is coloured by her voice, the label the transcription gave it, whatever name the
// editor gave her since (`AudioSpeakerNames::voice`), so she keeps her colour when named. Voices are
// placed in label order: each keeps its own slot unless that hue lies within `minimumHueDistance`
// degrees of a voice placed before it; then it takes the free slot farthest in hue from all of them.
// Built from the transcript and its identities alone, so every view of the project agrees and
// nothing is stored. A label outside the set keeps its own voice's slot.
class SpeakerPalette
{
public:
    static constexpr double minimumHueDistance = 30;

    SpeakerPalette() = default;
    // The transcript's used speaker labels; order and spelling variants do not matter.
    explicit SpeakerPalette(const QStringList &speakers, AudioSpeakerNames names = {});

    int slot(QStringView label) const;
    QColor color(QStringView label, TavlinTheme colorScheme) const;
    // The names the palette keys its voices by: what a view that colours a speaker names her by.
    const AudioSpeakerNames &names() const { return m_names; }

    friend bool operator==(const SpeakerPalette &, const SpeakerPalette &) = default;

private:
    AudioSpeakerNames m_names;
    QHash<QString, int> m_slots; // by the trimmed NFC label of the voice
};

} // namespace tavlin
