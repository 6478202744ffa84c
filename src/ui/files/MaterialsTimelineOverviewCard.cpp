#include "ui/files/MaterialsTimelineOverviewCard.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"

#include "ui/files/MaterialsTimelineOverviewCatalog.h"

#include <algorithm>
#include <iterator>

namespace tavlin {

MaterialsTimelineOverviewCard::MaterialsTimelineOverviewCard(QObject *parent) : QObject(parent)
{
}

const MaterialsTimelineOverviewCatalog &MaterialsTimelineOverviewCard::texts() const
{
    return MaterialsTimelineOverviewCatalog::catalog(m_locale);
}

void MaterialsTimelineOverviewCard::setResponse(const MaterialsTimelineOverviewResponse &response)
{
    if (m_response == response)
        return;
    m_response = response;
    m_model.model =
        response.response ? MaterialsTimelineOverviewModel::make(*response.response) : std::nullopt;
    m_selected.reset();
    m_zoom = 1;
    Q_EMIT changed();
}

void MaterialsTimelineOverviewCard::setSourcesFound(bool found)
{
    if (m_sourcesFound == found)
        return;
    m_sourcesFound = found;
    Q_EMIT changed();
}

void MaterialsTimelineOverviewCard::setLocaleRawValue(const QString &locale)
{
    const auto chosen = presentationLocaleFromRawValue(locale) == TavlinPresentationLocale::ru
                            ? TavlinPresentationLocale::ru
                            : TavlinPresentationLocale::en;
    if (m_locale == chosen)
        return;
    m_locale = chosen;
    Q_EMIT changed();
}

void MaterialsTimelineOverviewCard::setThemeRawValue(const QString &theme)
{
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (m_theme == chosen)
        return;
    m_theme = chosen;
    Q_EMIT changed();
}

QColor MaterialsTimelineOverviewCard::noticeColor()
{
    return QColor(255, 149, 0);
}

void MaterialsTimelineOverviewCard::setZoom(int zoom)
{
    if (zoom == m_zoom ||
        std::find(std::begin(zoomFactors), std::end(zoomFactors), zoom) == std::end(zoomFactors))
        return;
    m_zoom = zoom;
    Q_EMIT changed();
}

int MaterialsTimelineOverviewCard::zoomIndex() const
{
    return int(std::find(std::begin(zoomFactors), std::end(zoomFactors), m_zoom) - std::begin(zoomFactors));
}

void MaterialsTimelineOverviewCard::setZoomIndex(int index)
{
    if (index >= 0 && index < int(std::size(zoomFactors)))
        setZoom(zoomFactors[index]);
}

QStringList MaterialsTimelineOverviewCard::zoomOptions() const
{
    return {texts().zoomFit, QStringLiteral("2\u00d7"), QStringLiteral("4\u00d7"), QStringLiteral("8\u00d7")};
}

void MaterialsTimelineOverviewCard::select(int clipID)
{
    std::optional<MaterialsTimelineOverviewModel::Clip> clip;
    if (clipID >= 0 && model()) {
        for (const auto &track : model()->tracks) {
            const auto found =
                std::find_if(track.clips.begin(), track.clips.end(),
                             [clipID](const auto &candidate) { return candidate.id == clipID; });
            if (found != track.clips.end()) {
                clip = *found;
                break;
            }
        }
    }
    if (clip == m_selected)
        return;
    m_selected = std::move(clip);
    Q_EMIT changed();
}

QString MaterialsTimelineOverviewCard::summaryText() const
{
    if (!model())
        return {};
    qint64 clipCount = 0;
    for (const auto &track : model()->tracks)
        clipCount += qint64(track.clips.size());
    const QString separator = QStringLiteral(" \u00b7 ");
    return model()->name + separator +
           countPhrase(qint64(model()->tracks.size()), CountPhraseKind::tracks, m_locale) + separator +
           countPhrase(clipCount, CountPhraseKind::clips, m_locale) + separator +
           overviewDurationLabel(model()->duration);
}

qreal MaterialsTimelineOverviewCard::canvasHeight() const
{
    const qsizetype tracks = model() ? qsizetype(model()->tracks.size()) : 0;
    return std::min(300.0, double(std::max<qsizetype>(tracks, 1)) * 38 + 34 + 14);
}

namespace {

// "dialogue.guest, channel 2, switched off": what the editor set for a clip or a track, each
// piece only where it has one.
QString soundFacts(const QStringList &roles, const QList<qint64> &channels, const QString &state,
                   const MaterialsTimelineOverviewCatalog &texts)
{
    QStringList pieces = roles;
    for (const qint64 channel : channels)
        pieces.append(texts.channelWord + QString::number(channel));
    if (!state.isEmpty())
        pieces.append(state);
    return pieces.join(QStringLiteral(", "));
}

// The state word of clips of which `off` of `count` are off.
QString offState(qsizetype off, qsizetype count, const QString &allWord,
                 const MaterialsTimelineOverviewCatalog &texts)
{
    if (off == 0)
        return {};
    return off == count ? allWord : texts.partlySwitchedOff;
}

} // namespace

QString MaterialsTimelineOverviewCard::tracksText() const
{
    if (!model())
        return {};
    const MaterialsTimelineOverviewCatalog &catalog = texts();
    QStringList tracks;
    for (const auto &track : model()->tracks) {
        QStringList roles;
        QList<qint64> channels;
        qsizetype off = 0;
        qsizetype soundOff = 0;
        for (const auto &clip : track.clips) {
            for (const QString &role : clip.role.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                if (!roles.contains(role))
                    roles.append(role);
            }
            if (clip.channel && !channels.contains(*clip.channel))
                channels.append(*clip.channel);
            off += clip.enabled ? 0 : 1;
            soundOff += clip.enabled && !clip.soundEnabled ? 1 : 0;
        }
        const qsizetype count = qsizetype(track.clips.size());
        QString state = offState(off, count, catalog.switchedOff, catalog);
        if (state.isEmpty())
            state = offState(soundOff, count, catalog.soundOff, catalog);
        const QString facts = soundFacts(roles, channels, state, catalog);
        tracks.append(facts.isEmpty() ? overviewTrackLabel(track)
                                      : overviewTrackLabel(track) + QStringLiteral(" (") + facts + u')');
    }
    return catalog.tracksHeading + tracks.join(QStringLiteral(" \u00b7 "));
}

QString MaterialsTimelineOverviewCard::selectionName() const
{
    if (!m_selected)
        return {};
    const QString name = m_selected->name.isEmpty() ? texts().unnamedClip : m_selected->name;
    const QString state = !m_selected->enabled        ? texts().switchedOff
                          : !m_selected->soundEnabled ? texts().soundOff
                                                      : QString();
    const QString facts = soundFacts(
        m_selected->role.split(QStringLiteral(", "), Qt::SkipEmptyParts),
        m_selected->channel ? QList<qint64>{*m_selected->channel} : QList<qint64>{}, state, texts());
    return facts.isEmpty() ? name : name + QStringLiteral(" \u00b7 ") + facts;
}

QString MaterialsTimelineOverviewCard::selectionRange() const
{
    if (!m_selected)
        return {};
    // Sequence times from its first timecode, then where the clip starts in its own file.
    const double start = model() ? model()->sequenceStart : 0;
    const QString separator = QStringLiteral(" \u00b7 ");
    return overviewPreciseTimeLabel(start + m_selected->start) + QStringLiteral(" \u2192 ") +
           overviewPreciseTimeLabel(start + m_selected->end) + separator +
           QString::asprintf("%.2f", m_selected->end - m_selected->start) + u' ' + texts().secondsUnit +
           separator + texts().sourceFrom + overviewPreciseTimeLabel(m_selected->sourceStart);
}

QString MaterialsTimelineOverviewCard::omittedText() const
{
    if (!model() || model()->omittedClipCount < 1)
        return {};
    return texts().omittedClips + QString::asprintf("%lld", model()->omittedClipCount) + u'.';
}

QString MaterialsTimelineOverviewCard::unavailableText() const
{
    return m_response.isPresent() ? texts().noTimeScale : texts().noStructure;
}

} // namespace tavlin
