/*
 * Turns speakers, their drafts and the held proposals into plain values ready for display. For
 * each row the draft is compared with the speaker's baseline to decide what each toggle shows and
 * whether a change still waits for confirmation. Proposals feed two places: a context text in the
 * row of a matched speaker, and separate notes for voices without a proposal and for warnings.
 * Nothing here keeps state between calls, so results depend on the arguments and the language
 * alone, and can be compared with earlier ones by value.
 */
#include "ui/transcript/AudioSpeakerIdentityRows.h"

#include "api/operations/CanonicalTextEquality.h"
#include "content/AudioSpeakerIdentityStore.h"
#include "ui/transcript/AudioSpeakerIdentityCatalog.h"

#include <QChar>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

namespace tavlin {

namespace {

const QString separator = QStringLiteral(" \u00b7 ");

// Takes a whole code point and accepts decimal digits, letter numbers such as the Roman numeral
// sign for twelve, and other numbers such as a superscript two.
bool isNumeral(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// The result points into value and must not outlive it; nullptr means that value is no object or
// lacks the key.
const JSONValue *member(const JSONValue &value, const QString &key)
{
    const auto *object = value.asObject();
    if (!object)
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

const QString &localized(const AudioSpeakerIdentityRole &role, TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? role.labels.ru : role.labels.en;
}

} // namespace

bool isGenericSpeakerLabel(const QString &label)
{
    const QString lowered = label.toLower();
    for (const QLatin1StringView prefix : {QLatin1StringView("speaker_"), QLatin1StringView("speaker-")}) {
        if (!lowered.startsWith(prefix))
            continue;
        // Converting to code points joins surrogate pairs, so a digit outside the basic plane is
        // tested as one character.
        const QList<uint> rest = QStringView(lowered).sliced(prefix.size()).toUcs4();
        // "SPEAKER_12" leaves "12" and is generic, "speaker_1a" is not. The empty check matters
        // because all_of is true for an empty list, which would make a bare "speaker_" generic. A
        // label can match just one of the prefixes, so the answer is final here.
        return !rest.isEmpty() && std::ranges::all_of(rest, [](uint scalar) { return isNumeral(scalar); });
    }
    return false;
}

QString speakerTitle(qsizetype position, const AudioSpeakerIdentity &speaker, TavlinPresentationLocale locale)
{
    // The voice label is used only when there is no display name at all. With no display name and
    // the label "speaker_0", the speaker at position 2 gets the prefix followed by 3.
    const QString candidate = speakerIdentityTrimmed(speaker.displayName.value_or(speaker.speakerIDOriginal));
    if (!candidate.isEmpty() && !isGenericSpeakerLabel(candidate))
        return candidate;
    return AudioSpeakerIdentityCatalog::catalog(locale).speakerPrefix + QString::number(position + 1);
}

std::optional<QString> jsonText(const JSONValue &value, const QString &key)
{
    const JSONValue *found = member(value, key);
    if (!found)
        return std::nullopt;
    if (const QString *text = found->asString())
        return *text;
    if (const auto *array = found->asArray()) {
        QStringList parts;
        // Elements that are not strings are skipped: ["a", 3, "b"] gives "a · b". An array without
        // usable text ends as nullopt, which lets callers try another key.
        for (const JSONValue &element : *array) {
            if (const QString *text = element.asString())
                parts.append(*text);
        }
        QString joined = parts.join(separator);
        if (!joined.isEmpty())
            return joined;
    }
    return std::nullopt;
}

QString speakerIdentityShownName(const AudioSpeakerIdentity &speaker, const AudioSpeakerIdentityDraft &draft)
{
    // Both tests are needed: a label such as "Anna" stays visible, and so does "speaker_4" typed
    // for the speaker labelled "speaker_3". Only the shown text is blanked; the draft keeps its
    // name.
    if (canonicallyEqual(draft.name, speaker.speakerIDOriginal) &&
        isGenericSpeakerLabel(speaker.speakerIDOriginal))
        return QString();
    return draft.name;
}

// With no role options the answer is false, and the row then shows the placeholder entry.
bool speakerIdentityRoleIsKnown(const AudioSpeakerIdentityEnvelope &envelope, const QString &role)
{
    return std::ranges::any_of(envelope.roleOptions, [&](const AudioSpeakerIdentityRole &option) {
        return canonicallyEqual(option.code, role);
    });
}

QStringList ambiguousSpeakerVoices(const AudioSpeakerIdentityProposals &proposals)
{
    QSet<QString> proposed;
    for (const auto &proposal : proposals.proposals)
        proposed.insert(proposal.sourceLabel);
    // A voice may appear in one, two or all three maps; the set merges these into one label.
    QSet<QString> labels;
    for (const auto &key : proposals.suggestions.keys())
        labels.insert(key);
    for (const auto &key : proposals.roles.keys())
        labels.insert(key);
    for (const auto &key : proposals.roleDetails.keys())
        labels.insert(key);
    QStringList voices;
    for (const QString &label : labels) {
        if (!proposed.contains(label))
            voices.append(label);
    }
    // A QSet has no dependable iteration order, so without sorting the notes could change places
    // from one run to the next.
    std::ranges::sort(voices);
    return voices;
}

AudioSpeakerIdentityReviewToggle
AudioSpeakerIdentityReviewToggle::make(Field field, const AudioSpeakerIdentity &speaker,
                                       const AudioSpeakerIdentityDraft &draft, bool roleIsKnown, bool canEdit,
                                       TavlinPresentationLocale locale)
{
    const auto &texts = AudioSpeakerIdentityCatalog::catalog(locale);
    const QString idText = speaker.id.toString(QUuid::WithoutBraces).toUpper();
    // The reference for "changed": a field counts as edited when the draft differs from this, not
    // when the user has merely touched it.
    const AudioSpeakerIdentityDraft baseline = AudioSpeakerIdentityStore::baselineDraft(speaker);
    AudioSpeakerIdentityReviewToggle toggle;
    QString key;
    QString title;
    bool changed = false; // by hand, from what the service holds
    switch (field) {
    case Field::name:
        key = QStringLiteral("confirm-name");
        toggle.selected = draft.confirmsName;
        // The confirmed state belongs to the stored value, so it shows only while the draft still
        // equals that value; editing the name removes the mark, and typing the old name again
        // brings it back.
        toggle.alreadyConfirmed = speaker.nameConfirmation == AudioSpeakerIdentityConfirmation::confirmed &&
                                  speaker.displayName && canonicallyEqual(draft.name, *speaker.displayName);
        // Tests the shown name, not the draft's: a generic voice label shows as empty and
        // therefore cannot be confirmed as a person's name.
        toggle.isEnabled = !speakerIdentityTrimmed(speakerIdentityShownName(speaker, draft)).isEmpty();
        toggle.accessibilityLabel = texts.confirmName;
        changed = !canonicallyEqual(draft.name, baseline.name);
        break;
    case Field::role:
        key = QStringLiteral("confirm-role");
        toggle.selected = draft.confirmsRole;
        toggle.alreadyConfirmed = speaker.roleConfirmation == AudioSpeakerIdentityConfirmation::confirmed &&
                                  speaker.roleCode && canonicallyEqual(draft.role, *speaker.roleCode);
        // A role can be confirmed only if its code is among the envelope's options, so the
        // placeholder entry cannot.
        toggle.isEnabled = roleIsKnown;
        toggle.accessibilityLabel = texts.confirmRole;
        changed = !canonicallyEqual(draft.role, baseline.role);
        break;
    case Field::note:
        // A note has no confirmation of its own: alreadyConfirmed stays false and isEnabled stays
        // true, so an emptied note can be selected for saving too.
        key = QStringLiteral("confirm-note");
        toggle.selected = draft.savesNote;
        title = texts.saveNote;
        toggle.accessibilityLabel = texts.saveNote;
        changed = draft.note != baseline.note;
        break;
    }
    // Must follow the switch, which sets all its inputs. Changing "Anna" to "Ann" without
    // confirming is pending; clearing the name is not, because the toggle is then disabled and
    // there is nothing the user could confirm.
    toggle.pending = changed && !toggle.selected && toggle.isEnabled && canEdit;
    toggle.identifier = QStringLiteral("audio-speaker-identity-") + key + u'-' + idText;
    toggle.probeIdentifier = QStringLiteral("audio-speaker-identity-") + key + QStringLiteral("-frame");
    // Selection is tested first, so a field that is both confirmed and selected again shows as
    // selected.
    if (toggle.selected) {
        toggle.markSymbol = QStringLiteral("checkmark.circle.fill");
        toggle.markText = texts.selected;
        toggle.accessibilityValue = texts.selectedForSaving;
    } else if (toggle.alreadyConfirmed) {
        toggle.markSymbol = QStringLiteral("checkmark");
        toggle.markText = texts.confirmed;
        toggle.accessibilityValue = texts.alreadyConfirmed;
    } else {
        // Only the note sets a title; name and role share the general confirm text. The symbol
        // stays empty in this state.
        toggle.markText = title.isEmpty() ? texts.confirm : title;
        toggle.accessibilityValue = texts.notSelected;
    }
    toggle.helpText = toggle.selected ? texts.doNotSaveField : texts.reviewedSaveField;
    // A disabled toggle reports "disabled" even when it is selected.
    if (canEdit && toggle.isEnabled)
        toggle.probeLabel = toggle.selected ? QStringLiteral("selected") : QStringLiteral("unselected");
    else
        toggle.probeLabel = QStringLiteral("disabled");
    return toggle;
}

AudioSpeakerIdentityRow AudioSpeakerIdentityRow::make(qsizetype position, const AudioSpeakerIdentity &speaker,
                                                      const AudioSpeakerIdentityDraft &draft,
                                                      const AudioSpeakerIdentityEnvelope &envelope,
                                                      const AudioSpeakerIdentityProposals *proposals,
                                                      bool canEdit, TavlinPresentationLocale locale)
{
    using Field = AudioSpeakerIdentityReviewToggle::Field;
    const auto &texts = AudioSpeakerIdentityCatalog::catalog(locale);
    AudioSpeakerIdentityRow row;
    row.speakerID = speaker.id;
    row.idText = speaker.id.toString(QUuid::WithoutBraces).toUpper();
    row.position = position;
    row.numberText = QString::number(position + 1);
    row.title = speakerTitle(position, speaker, locale);
    row.shownName = speakerIdentityShownName(speaker, draft);
    // Needed before the role list and the toggles below, which both depend on it.
    row.roleIsKnown = speakerIdentityRoleIsKnown(envelope, draft.role);
    row.draft = draft;
    row.changesSelected = draft.confirmsName || draft.confirmsRole || draft.savesNote;
    // The placeholder takes index 0, where roleIndex already points. Its code is the draft's own
    // role, so picking it writes back the same value: with options A and B and an empty role, the
    // codes are "", A, B.
    if (!row.roleIsKnown) {
        row.roleTitles.append(texts.chooseRole);
        row.roleCodes.append(draft.role);
    }
    for (const auto &option : envelope.roleOptions) {
        row.roleTitles.append(localized(option, locale));
        row.roleCodes.append(option.code);
    }
    if (row.roleIsKnown) {
        // A known role is sure to be found, since roleIsKnown came from the same options and the
        // same comparison. No placeholder was added in this case, so the second option has index
        // 1.
        const auto chosen = std::ranges::find_if(
            row.roleCodes, [&](const QString &code) { return canonicallyEqual(code, draft.role); });
        row.roleIndex = int(chosen - row.roleCodes.begin());
    }
    row.nameToggle =
        AudioSpeakerIdentityReviewToggle::make(Field::name, speaker, draft, row.roleIsKnown, canEdit, locale);
    row.roleToggle =
        AudioSpeakerIdentityReviewToggle::make(Field::role, speaker, draft, row.roleIsKnown, canEdit, locale);
    row.noteToggle =
        AudioSpeakerIdentityReviewToggle::make(Field::note, speaker, draft, row.roleIsKnown, canEdit, locale);
    if (proposals) {
        if (const auto *proposal = proposals->proposal(speaker.id)) {
            row.hasSuggestion = true;
            // Proposals are found by speaker ID, but the details are keyed by voice label, so the
            // proposal's source label links the two.
            const auto detail = proposals->roleDetails.constFind(proposal->sourceLabel);
            if (detail != proposals->roleDetails.cend()) {
                // Evidence wins over context. An empty evidence string still counts as present, so
                // context is then not tried.
                row.suggestionContext = jsonText(*detail, QStringLiteral("evidence"));
                if (!row.suggestionContext)
                    row.suggestionContext = jsonText(*detail, QStringLiteral("context"));
            }
        }
    }
    // Has to come after the three toggles are made.
    row.changesPending = row.nameToggle.pending || row.roleToggle.pending || row.noteToggle.pending;
    row.noteTitle = draft.savesNote ? texts.noteSelected : texts.note;
    return row;
}

AudioSpeakerIdentityProposalNotes
AudioSpeakerIdentityProposalNotes::make(const AudioSpeakerIdentityProposals &proposals,
                                        const AudioSpeakerIdentityEnvelope &envelope,
                                        TavlinPresentationLocale locale)
{
    const auto &texts = AudioSpeakerIdentityCatalog::catalog(locale);
    AudioSpeakerIdentityProposalNotes notes;
    notes.intro = proposals.proposals.isEmpty() ? texts.noUnambiguousProposals : texts.editableProposals;
    // Lives outside the loop so that the detail reference below can bind to it for voices without
    // details.
    const JSONValue none;
    for (const QString &label : ambiguousSpeakerVoices(proposals)) {
        const auto detailFound = proposals.roleDetails.constFind(label);
        const JSONValue &detail = detailFound == proposals.roleDetails.cend() ? none : *detailFound;
        std::optional<QString> name;
        // Presence in the map decides, not content: an empty suggestion still keeps real_name from
        // being used, and is later left out of the line.
        if (const auto found = proposals.suggestions.constFind(label); found != proposals.suggestions.cend())
            name = *found;
        else
            name = jsonText(detail, QStringLiteral("real_name"));
        std::optional<QString> code;
        if (const auto found = proposals.roles.constFind(label); found != proposals.roles.cend())
            code = *found;
        else
            code = jsonText(detail, QStringLiteral("role"));
        std::optional<QString> roleLabel;
        if (code) {
            // A code without a matching option yields no label, so the raw code is not shown to
            // the user.
            const auto option =
                std::ranges::find_if(envelope.roleOptions, [&](const AudioSpeakerIdentityRole &o) {
                    return canonicallyEqual(o.code, *code);
                });
            if (option != envelope.roleOptions.end())
                roleLabel = localized(*option, locale);
        }
        QStringList first{label};
        // Missing and empty parts are dropped so that no stray separators appear: label
        // "speaker_1", name "Anna" and no role give "speaker_1 · Anna".
        for (const auto &part : {name, roleLabel}) {
            if (part && !part->isEmpty())
                first.append(*part);
        }
        AudioSpeakerIdentityNoteEntry entry{label,
                                            {{first.join(separator), false}, {texts.ambiguousVoice, true}}};
        if (const auto evidence = jsonText(detail, QStringLiteral("evidence")))
            entry.lines.append({*evidence, false});
        notes.entries.append(std::move(entry));
    }
    for (qsizetype i = 0; i < proposals.warnings.size(); ++i) {
        const JSONValue &warning = proposals.warnings[i];
        // The number is the place in the full warnings list, so it does not shift when another
        // warning is dropped: if the first has no text, the second is still "warning-1".
        AudioSpeakerIdentityNoteEntry entry{QStringLiteral("warning-") + QString::number(i), {}};
        if (const QString *text = warning.asString())
            entry.lines.append({*text, true});
        else if (const auto message = jsonText(warning, QStringLiteral("message")))
            entry.lines.append({*message, true});
        if (const auto evidence = jsonText(warning, QStringLiteral("evidence")))
            entry.lines.append({*evidence, false});
        // A warning with neither a message nor evidence has no lines and is left out.
        if (!entry.lines.isEmpty())
            notes.entries.append(std::move(entry));
    }
    return notes;
}

// The structs have no meta-object for QML to read members through, so they are repacked as maps;
// the view looks the values up by these key names.
QVariantList AudioSpeakerIdentityProposalNotes::entriesForView() const
{
    QVariantList view;
    for (const auto &entry : entries) {
        QVariantList lines;
        for (const auto &line : entry.lines)
            lines.append(QVariantMap{{QStringLiteral("text"), line.text},
                                     {QStringLiteral("isNotice"), line.isNotice}});
        view.append(
            QVariantMap{{QStringLiteral("identity"), entry.identity}, {QStringLiteral("lines"), lines}});
    }
    return view;
}

} // namespace tavlin
