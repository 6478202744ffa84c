/*
 * Holds the state behind the timeline overview and composes the texts that describe it: a summary,
 * a line about the tracks and the details of the selected clip. A new response is turned into a
 * model, which also resets selection and zoom. Each setter changes its members first and then
 * calls publishChanges, which recomputes the published values and signals those that differ. Texts
 * are built on request from the model, the selected clip and the locale's catalog, so none has to
 * be refreshed by hand.
 */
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
    // The model stays empty both without a response and when make cannot build one from it;
    // unavailableText tells these cases apart.
    m_model.model =
        response.response ? MaterialsTimelineOverviewModel::make(*response.response) : std::nullopt;
    // A clip id is a list position and means nothing in another model, so the selection must not
    // outlive the old one. Zoom is set directly rather than through setZoom, so that everything is
    // published once, in its final state.
    m_selected.reset();
    m_zoom = 1;
    publishChanges();
}

void MaterialsTimelineOverviewCard::setSourcesFound(bool found)
{
    if (m_sourcesFound == found)
        return;
    m_sourcesFound = found;
    publishChanges();
}

void MaterialsTimelineOverviewCard::setLocaleRawValue(const QString &locale)
{
    // Anything other than the Russian value, unknown names included, selects English.
    const auto chosen = presentationLocaleFromRawValue(locale) == TavlinPresentationLocale::ru
                            ? TavlinPresentationLocale::ru
                            : TavlinPresentationLocale::en;
    if (m_locale == chosen)
        return;
    m_locale = chosen;
    publishChanges();
}

void MaterialsTimelineOverviewCard::setThemeRawValue(const QString &theme)
{
    const TavlinTheme chosen = themeFromRawValue(theme).value_or(TavlinTheme::light);
    if (m_theme == chosen)
        return;
    m_theme = chosen;
    publishChanges();
}

QColor MaterialsTimelineOverviewCard::noticeColor()
{
    return QColor(255, 149, 0);
}

void MaterialsTimelineOverviewCard::setZoom(int zoom)
{
    // A factor not in zoomFactors is ignored, which lets zoomIndex count on finding the current
    // one.
    if (zoom == m_zoom ||
        std::find(std::begin(zoomFactors), std::end(zoomFactors), zoom) == std::end(zoomFactors))
        return;
    m_zoom = zoom;
    publishChanges();
}

int MaterialsTimelineOverviewCard::zoomIndex() const
{
    return int(std::find(std::begin(zoomFactors), std::end(zoomFactors), m_zoom) - std::begin(zoomFactors));
}

void MaterialsTimelineOverviewCard::setZoomIndex(int index)
{
    // An index outside the list, such as -1 for no choice, leaves the zoom as it is.
    if (index >= 0 && index < int(std::size(zoomFactors)))
        setZoom(zoomFactors[index]);
}

QStringList MaterialsTimelineOverviewCard::zoomOptions() const
{
    // These entries must stand in the order of zoomFactors, because setZoomIndex uses a position
    // in this list as an index into that array.
    return {texts().zoomFit, QStringLiteral("2\u00d7"), QStringLiteral("4\u00d7"), QStringLiteral("8\u00d7")};
}

void MaterialsTimelineOverviewCard::select(int clipID)
{
    // Stays empty for a negative id, without a model and for an id no track holds; each of these
    // clears the selection.
    std::optional<MaterialsTimelineOverviewModel::Clip> clip;
    if (clipID >= 0 && model()) {
        for (const auto &track : model()->tracks) {
            const auto found =
                std::find_if(track.clips.begin(), track.clips.end(),
                             [clipID](const auto &candidate) { return candidate.id == clipID; });
            if (found != track.clips.end()) {
                // The clip is copied, so the selection texts do not depend on a pointer into the
                // model's lists.
                clip = *found;
                break;
            }
        }
    }
    if (clip == m_selected)
        return;
    m_selected = std::move(clip);
    publishChanges();
}

QString MaterialsTimelineOverviewCard::summaryText() const
{
    if (!model())
        return {};
    qint64 clipCount = 0;
    // Counts only the clips the tracks hold; omittedClipCount is not added here and has its own
    // sentence in omittedText.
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
    // The 38 matches the drawing's row height and has to change with it. Three tracks give 114 +
    // 48 = 162, and no model gives 86 as for one track. Seven tracks would need 314 and are held
    // at 300; from eight on the drawing itself, 8 * 38 + 30 = 334, is higher than that.
    return std::min(300.0, double(std::max<qsizetype>(tracks, 1)) * 38 + 34 + 14);
}

namespace {

// The channel a role names as "2: dialogue.guest"; nothing for a role that names none.
std::optional<qint64> channelOfRole(const QString &role)
{
    // The text before the first colon has to be a number as a whole: "2: dialogue.guest" gives 2,
    // while "dialogue: guest" gives nothing. With no colon, or one in first place, isNumber keeps
    // its false.
    const qsizetype colon = role.indexOf(u':');
    bool isNumber = false;
    const qint64 channel = colon > 0 ? role.first(colon).toLongLong(&isNumber) : 0;
    return isNumber ? std::optional(channel) : std::nullopt;
}

// "dialogue.guest, channel 2, switched off": what the editor set for a clip or a track, each
// piece only where it has one. A channel the roles number already ("1: dialogue.host") is not
// listed again.
QString soundFacts(const QStringList &roles, const QList<qint64> &channels, const QString &state,
                   const MaterialsTimelineOverviewCatalog &texts)
{
    QStringList pieces = roles;
    for (const qint64 channel : channels) {
        // Roles {"1: dialogue.host"} with channels {1, 2} add a piece for channel 2 only. A role
        // without a number yields an empty optional, which equals no channel and so hides none.
        if (std::ranges::none_of(roles,
                                 [channel](const QString &role) { return channelOfRole(role) == channel; }))
            pieces.append(texts.channelWord + QString::number(channel));
    }
    if (!state.isEmpty())
        pieces.append(state);
    return pieces.join(QStringLiteral(", "));
}

// Whether a medium's name is empty or says no more than another name: the same but for its extension.
bool namesTheSameMedium(const QString &medium, const QString &name)
{
    const auto bare = [](const QString &text) {
        // An ending counts as an extension when it has at most four characters after the dot.
        // "A001.mov" becomes "A001", "Interview.final" stays whole, and so does ".mov", whose dot
        // comes first.
        const qsizetype dot = text.lastIndexOf(u'.');
        return dot > 0 && text.size() - dot <= 5 ? text.first(dot) : text;
    };
    return medium.isEmpty() || bare(medium).compare(bare(name), Qt::CaseInsensitive) == 0;
}

// The state word of clips of which `off` of `count` are off.
QString offState(qsizetype off, qsizetype count, const QString &allWord,
                 const MaterialsTimelineOverviewCatalog &texts)
{
    // Tested before the comparison with count, so a track without clips gets no state word instead
    // of the one for all clips.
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
        QStringList unheardRoles; // of clips switched off, never heard on the track
        QList<qint64> channels;
        qsizetype off = 0;
        qsizetype soundOff = 0;
        // The roles heard on the track; those switched off only where nothing on it is heard.
        const bool anyHeard = std::any_of(track.clips.begin(), track.clips.end(),
                                          [](const auto &clip) { return clip.enabled; });
        for (const auto &clip : track.clips) {
            // A clip may carry several roles joined by a comma and a space; an empty role gives no
            // entries.
            const QStringList clipRoles = clip.role.split(QStringLiteral(", "), Qt::SkipEmptyParts);
            for (const QString &role : clipRoles) {
                // While anything on the track is heard, a role of a switched-off clip goes to
                // unheardRoles. If nothing is heard, all roles go to the main list and the state
                // word says that the clips are off.
                if (!roles.contains(role) && (clip.enabled || !anyHeard))
                    roles.append(role);
                else if (!clip.enabled && anyHeard && !unheardRoles.contains(role))
                    unheardRoles.append(role);
            }
            if (clip.channel && !channels.contains(*clip.channel))
                channels.append(*clip.channel);
            off += clip.enabled ? 0 : 1;
            // Only enabled clips count as having their sound off, so no clip is in both counts and
            // soundOff reaches count only if every clip is enabled without sound.
            soundOff += clip.enabled && !clip.soundEnabled ? 1 : 0;
        }
        // This has to wait for the end of the loop: a role may appear first on a switched-off clip
        // and later on an enabled one, and then it is heard after all.
        unheardRoles.removeIf([&roles](const QString &role) { return roles.contains(role); });
        // Channels in their order, whichever the cut plays first.
        std::ranges::sort(channels);
        const qsizetype count = qsizetype(track.clips.size());
        // Clips switched off beside heard ones are named by their roles where each has one that
        // is never heard (a scratch track): "dialogue.scratch switched off".
        const bool offByRole =
            off > 0 && off < count && std::ranges::all_of(track.clips, [&unheardRoles](const auto &clip) {
                // With an enabled "dialogue.host" and a switched-off "dialogue.scratch" this holds
                // for both clips. A further switched-off clip that has only the role
                // "dialogue.host" breaks it, since that role is heard, and the general state word
                // is used instead.
                return clip.enabled ||
                       std::ranges::any_of(
                           clip.role.split(QStringLiteral(", "), Qt::SkipEmptyParts),
                           [&unheardRoles](const QString &role) { return unheardRoles.contains(role); });
            });
        // Switched-off clips come first; sound that is off is mentioned only when no state word
        // was needed for them, which includes the case where their roles name them.
        QString state = offByRole ? QString() : offState(off, count, catalog.switchedOff, catalog);
        if (state.isEmpty())
            state = offState(soundOff, count, catalog.soundOff, catalog);
        if (offByRole) {
            // Added only now, because the heard roles had to be complete for the removal above. A
            // number in front of such a role stays in front, so soundFacts still does not repeat
            // its channel.
            for (const QString &role : unheardRoles)
                roles.append(role + u' ' + catalog.switchedOff);
        }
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
    // A clip that is switched off is described as such even if its sound is off too; the two
    // states are not shown together.
    const QString state = !m_selected->enabled        ? texts().switchedOff
                          : !m_selected->soundEnabled ? texts().soundOff
                                                      : QString();
    QStringList pieces;
    // The angle, and the medium it plays there where its name does not say it.
    if (!m_selected->angle.isEmpty())
        pieces.append(texts().angleWord + m_selected->angle +
                      (namesTheSameMedium(m_selected->medium, m_selected->angle)
                           ? QString()
                           : QStringLiteral(" (") + m_selected->medium + u')'));
    const QString facts = soundFacts(
        m_selected->role.split(QStringLiteral(", "), Qt::SkipEmptyParts),
        m_selected->channel ? QList<qint64>{*m_selected->channel} : QList<qint64>{}, state, texts());
    if (!facts.isEmpty())
        pieces.append(facts);
    // The speed is a factor shown as a percentage with up to four significant digits: 0.5 gives
    // "50 %", 0.23976 gives "23.98 %".
    if (m_selected->speed)
        pieces.append(texts().speedWord + QString::asprintf("%.4g %%", *m_selected->speed * 100));
    return pieces.isEmpty() ? name : name + QStringLiteral(" \u00b7 ") + pieces.join(QStringLiteral(", "));
}

QString MaterialsTimelineOverviewCard::selectionRange() const
{
    if (!m_selected)
        return {};
    // Sequence times from its first timecode, then where the clip starts in its own file: at the
    // file's timecode as the editor reads it, where the file has one. A still, a title or a sound
    // without timecode played from its start has no time of its own to tell.
    const double start = model() ? model()->sequenceStart : 0;
    const QString separator = QStringLiteral(" \u00b7 ");
    const std::optional<SequenceTimecode> &timecode = m_selected->sourceTimecode;
    // The timecode wins over sourceStart. Without one, a start above zero is told as a plain time,
    // and a start of zero gives the text for no timecode.
    const QString inTheFile =
        timecode ? texts().sourceFrom + SequenceTimecode::text(timecode->clockLabel(), timecode->dropFrame)
        : m_selected->sourceStart > 0 ? texts().sourceFrom + overviewPreciseTimeLabel(m_selected->sourceStart)
                                      : texts().noSourceTimecode;
    // Both ends are shifted by the sequence start, the length is not: with a start of 3600, a clip
    // from 10 to 14.5 is shown from 3610 to 3614.5 seconds with a length of 4.50.
    return overviewPreciseTimeLabel(start + m_selected->start) + QStringLiteral(" \u2192 ") +
           overviewPreciseTimeLabel(start + m_selected->end) + separator +
           QString::asprintf("%.2f", m_selected->end - m_selected->start) + u' ' + texts().secondsUnit +
           separator + inTheFile;
}

QString MaterialsTimelineOverviewCard::omittedText() const
{
    if (!model() || model()->omittedClipCount < 1)
        return {};
    return texts().omittedClips + QString::asprintf("%lld", model()->omittedClipCount) + u'.';
}

QString MaterialsTimelineOverviewCard::unavailableText() const
{
    // Only the response is looked at, not the model, so the text has a meaning only while the card
    // has no model: either a response came that gave none, or there was no response.
    return m_response.isPresent() ? texts().noTimeScale : texts().noStructure;
}

void MaterialsTimelineOverviewCard::publishChanges()
{
    // One setter can affect many values, a new locale for instance most of the texts, so each
    // value is computed again and its signal sent only when update reports a change. A property
    // added to the card needs its own pair of lines here, or its bindings will not be told.
    if (m_published.response.update(response()))
        Q_EMIT responseChanged();
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.ru.update(ru()))
        Q_EMIT ruChanged();
    if (m_published.sourcesFound.update(sourcesFound()))
        Q_EMIT sourcesFoundChanged();
    if (m_published.model.update(modelValue()))
        Q_EMIT modelChanged();
    if (m_published.hasModel.update(hasModel()))
        Q_EMIT hasModelChanged();
    if (m_published.zoom.update(zoom()))
        Q_EMIT zoomChanged();
    if (m_published.zoomIndex.update(zoomIndex()))
        Q_EMIT zoomIndexChanged();
    if (m_published.zoomOptions.update(zoomOptions()))
        Q_EMIT zoomOptionsChanged();
    if (m_published.selectedID.update(selectedIDValue()))
        Q_EMIT selectedIDChanged();
    if (m_published.hasSelection.update(hasSelection()))
        Q_EMIT hasSelectionChanged();
    if (m_published.titleText.update(titleText()))
        Q_EMIT titleTextChanged();
    if (m_published.zoomTitle.update(zoomTitle()))
        Q_EMIT zoomTitleChanged();
    if (m_published.summaryText.update(summaryText()))
        Q_EMIT summaryTextChanged();
    if (m_published.tracksText.update(tracksText()))
        Q_EMIT tracksTextChanged();
    if (m_published.canvasHeight.update(canvasHeight()))
        Q_EMIT canvasHeightChanged();
    if (m_published.selectionName.update(selectionName()))
        Q_EMIT selectionNameChanged();
    if (m_published.selectionRange.update(selectionRange()))
        Q_EMIT selectionRangeChanged();
    if (m_published.hintText.update(hintText()))
        Q_EMIT hintTextChanged();
    if (m_published.noteText.update(noteText()))
        Q_EMIT noteTextChanged();
    if (m_published.omittedText.update(omittedText()))
        Q_EMIT omittedTextChanged();
    if (m_published.unavailableText.update(unavailableText()))
        Q_EMIT unavailableTextChanged();
    // Sent on every call, after the individual signals, even if none of them was.
    Q_EMIT changed();
}

} // namespace tavlin
