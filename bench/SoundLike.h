#pragma once

#include "SeededRandom.h"

#include <QString>

// ffmpeg source graphs of sound that behaves like a recording rather than a tone, for the benches
// that generate their media: a voice and music, each drawn from the benches' generator.
namespace tavlin::bench {

inline QString decimal(double value, int decimals = 3)
{
    return QString::number(value, 'f', decimals);
}

// One voice as a microphone hears it: pink noise in a voice's band, gated into syllables of 3.5 to
// 5.5 a second and into phrases with pauses between them, over quiet room noise.
inline QString voiceSound(SeededRandom &random, int rate, qint64 seconds, double level)
{
    return QStringLiteral("anoisesrc=color=pink:seed=%1:sample_rate=%2:amplitude=%3:duration=%4,"
                          "bandpass=f=%5:width_type=o:w=2.5,"
                          "volume='0.02+(0.25+0.75*abs(sin(PI*%6*t+%7)))*"
                          "gt(sin(2*PI*%8*t+%9)+0.6*sin(2*PI*%10*t+%7),-0.2)':eval=frame")
        .arg(random.below(1 << 30))
        .arg(rate)
        .arg(decimal(level, 2))
        .arg(seconds)
        .arg(random.between(500, 1400))
        .arg(decimal(3.5 + double(random.below(2000)) / 1000))
        .arg(decimal(double(random.below(6283)) / 1000))
        .arg(decimal(0.12 + double(random.below(180)) / 1000))
        .arg(decimal(double(random.below(6283)) / 1000))
        .arg(decimal(0.4 + double(random.below(300)) / 1000));
}

// Music: three tones of a chord with a slow tremolo, and hi-hat bursts on the beat, in stereo. Its
// inner pads are named after `label`, so that one graph can hold several.
inline QString musicSound(SeededRandom &random, int rate, qint64 seconds,
                          const QString &label = QStringLiteral("t"))
{
    const int root = int(random.between(110, 220));
    QString graph;
    for (const double ratio : {1.0, 1.25, 1.5})
        graph += QStringLiteral("sine=f=%1:sample_rate=%2:duration=%3,volume=0.22[%4];")
                     .arg(decimal(root * ratio, 2))
                     .arg(rate)
                     .arg(seconds)
                     .arg(label + QString::number(int(ratio * 100)));
    // Drawn in this order, so that a seed gives the same music wherever it is used.
    const qint64 seed = random.below(1 << 30);
    const QString beat = decimal(60.0 / double(random.between(80, 128)));
    const QString tremolo = decimal(0.5 + double(random.below(1500)) / 1000, 2);
    const QString hat = label + QStringLiteral("hat");
    graph += QStringLiteral("anoisesrc=color=white:seed=%1:sample_rate=%2:amplitude=0.5:duration=%3,"
                            "highpass=f=6000,volume='lt(mod(t,%4),0.05)':eval=frame[%5];"
                            "[%6][%7][%8][%5]amix=inputs=4:normalize=0,tremolo=f=%9:d=0.3,"
                            "pan=stereo|c0=c0|c1=0.95*c0")
                 .arg(seed)
                 .arg(rate)
                 .arg(seconds)
                 .arg(beat, hat, label + QStringLiteral("100"), label + QStringLiteral("125"),
                      label + QStringLiteral("150"), tremolo);
    return graph;
}

} // namespace tavlin::bench
