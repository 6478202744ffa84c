#include "support/ClipSourceFacts.h"

#include "content/SequenceTimecode.h"

#include <cmath>

namespace tavlin::test {

using namespace Qt::StringLiterals;

namespace {

QString mediumKey(const QString &name)
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 && last.size() - dot <= 5 ? last.first(dot) : last;
}

std::optional<SequenceTimecode> timecodeOf(const TimelinePreviewClip &clip)
{
    if (!clip.sourceTimecodeFrame || !clip.sourceTimecodeFPS || !std::isfinite(*clip.sourceTimecodeFPS) ||
        *clip.sourceTimecodeFPS < 1)
        return std::nullopt;
    const double fps = *clip.sourceTimecodeFPS;
    return SequenceTimecode{*clip.sourceTimecodeFrame, std::llround(fps),
                            clip.sourceTimecodeDropFrame.value_or(false) &&
                                SequenceTimecode::countsDropFrame(fps)};
}

} // namespace

ClipSourceFacts clipSourceFacts(const TimelinePreviewResponse &response)
{
    ClipSourceFacts facts;
    for (const TimelinePreviewClip &clip : response.clips) {
        if (!clip.sourceName || clip.startFrames < 0)
            continue;
        const std::optional<SequenceTimecode> timecode = timecodeOf(clip);
        const QString label = timecode ? SequenceTimecode::text(timecode->clockLabel(), timecode->dropFrame)
                                       : QStringLiteral("none");
        const QString speed = clip.speed && std::abs(*clip.speed - 1) > 1e-6
                                  ? QString::asprintf("%.4g %%", *clip.speed * 100)
                                  : QStringLiteral("100 %");
        const QString key = mediumKey(*clip.sourceName) + u" @ "_s + QString::number(clip.startFrames);
        const QString fact = label + u" · "_s + speed + u" · "_s + clip.angle.value_or(QString());
        if (const auto known = facts.byClip.constFind(key);
            known != facts.byClip.constEnd() && *known != fact)
            facts.contradictions.append(key + u": "_s + *known + u" and "_s + fact);
        facts.byClip.insert(key, fact);
    }
    return facts;
}

QStringList sourceFactDisagreements(const ClipSourceFacts &one, const ClipSourceFacts &other, int *compared)
{
    QStringList disagreements;
    *compared = 0;
    for (auto fact = one.byClip.cbegin(); fact != one.byClip.cend(); ++fact) {
        const auto twin = other.byClip.constFind(fact.key());
        if (twin == other.byClip.cend())
            continue;
        ++*compared;
        if (*twin != *fact)
            disagreements.append(fact.key() + u": "_s + *fact + u" against "_s + *twin);
    }
    disagreements.sort();
    return disagreements;
}

QStringList timecodeRateFaults(const TimelinePreviewResponse &response,
                               const QList<MediumTimecode> &timecodes, int *told)
{
    QStringList faults;
    *told = 0;
    for (const TimelinePreviewClip &clip : response.clips) {
        const auto own = std::ranges::find_if(timecodes, [&](const MediumTimecode &timecode) {
            return clip.sourceName && mediumKey(timecode.medium) == mediumKey(*clip.sourceName);
        });
        if (own == timecodes.end())
            continue;
        ++*told;
        const std::optional<SequenceTimecode> timecode = timecodeOf(clip);
        const double expectedFPS = own->ntsc ? own->timebase * 1000.0 / 1001.0 : double(own->timebase);
        if (!timecode || std::abs(*clip.sourceTimecodeFPS - expectedFPS) > 1e-3 ||
            timecode->dropFrame != own->dropFrame)
            faults.append(QStringLiteral("%1 @ %2: %3 at %4%5 where it counts at %6%7")
                              .arg(*clip.sourceName)
                              .arg(clip.startFrames)
                              .arg(timecode
                                       ? SequenceTimecode::text(timecode->clockLabel(), timecode->dropFrame)
                                       : QStringLiteral("no timecode"))
                              .arg(clip.sourceTimecodeFPS.value_or(0))
                              .arg(timecode && timecode->dropFrame ? QStringLiteral(" DF") : QString())
                              .arg(expectedFPS)
                              .arg(own->dropFrame ? QStringLiteral(" DF") : QString()));
    }
    return faults;
}

} // namespace tavlin::test
