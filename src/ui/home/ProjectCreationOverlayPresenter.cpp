/*
 * Derives what the new-project dialog displays from its inputs. A setter publishes nothing for a
 * value equal to the stored one; otherwise it stores the value and calls publishChanges(), which
 * reads the getters and signals the properties whose result moved. Sizing, labels and type rows
 * are not cached but computed on each read. The free functions turn states, failures and types
 * into the strings and icons used there.
 */
#include "ui/home/ProjectCreationOverlayPresenter.h"

#include "ui/home/ProjectTypeFields.h"
#include "ui/presentation/TavlinPresentationStrings.h"

#include <algorithm>

namespace tavlin {

namespace {

// Locales other than "ru" get the English catalog. The presenter keeps the address of the result,
// so the catalog has to outlive it.
const TavlinProjectCreationCatalog &creationCatalogFor(const QString &locale)
{
    return TavlinPresentationStrings::forLocale(locale == u"ru" ? TavlinPresentationLocale::ru
                                                                : TavlinPresentationLocale::en)
        .projectCreation;
}

QString typeRowIdentifier(AudioProjectType type)
{
    return QStringLiteral("project-type-") + rawValue(type);
}

} // namespace

ProjectCreationDialogSizing ProjectCreationDialogSizing::of(qreal hostWidth, qreal hostHeight)
{
    ProjectCreationDialogSizing sizing;
    // A host 1000 wide gives 952 and three columns; one 600 wide gives 552, just short of two
    // columns. Below 368 the minimum wins, and under 320 the dialog is wider than its host.
    sizing.width = std::min(std::max(hostWidth - 48, qreal(320)), qreal(960));
    const qreal tallest = std::max(hostHeight - 48, qreal(320));
    sizing.height = std::min(tallest, qreal(640));
    sizing.typeColumns = sizing.width >= 900 ? 3 : sizing.width >= 560 ? 2 : 1;
    // Compares the height before the cap: a host 688 high leaves exactly 640 and no indicators,
    // one 687 high leaves 639 and turns them on.
    sizing.showsScrollIndicators = tallest < 640;
    return sizing;
}

QString rawValue(ProjectCreationState::Kind kind)
{
    switch (kind) {
    case ProjectCreationState::Kind::idle:
        return QStringLiteral("idle");
    case ProjectCreationState::Kind::creating:
        return QStringLiteral("creating");
    case ProjectCreationState::Kind::created:
        return QStringLiteral("created");
    case ProjectCreationState::Kind::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString rawValue(ProjectCreationFailure failure)
{
    switch (failure) {
    case ProjectCreationFailure::validation:
        return QStringLiteral("validation");
    case ProjectCreationFailure::forbidden:
        return QStringLiteral("forbidden");
    case ProjectCreationFailure::rateLimited:
        return QStringLiteral("rateLimited");
    case ProjectCreationFailure::transport:
        return QStringLiteral("transport");
    case ProjectCreationFailure::server:
        return QStringLiteral("server");
    case ProjectCreationFailure::invalidResponse:
        return QStringLiteral("invalidResponse");
    }
    return {};
}

// Compares against rawValue(), so both directions share one spelling; the match is case-sensitive
// and an unknown text gives nullopt. A new failure has to be added to this list as well as to the
// switch, or its text would not be recognised.
std::optional<ProjectCreationFailure> projectCreationFailure(QStringView text)
{
    for (const auto failure : {ProjectCreationFailure::validation, ProjectCreationFailure::forbidden,
                               ProjectCreationFailure::rateLimited, ProjectCreationFailure::transport,
                               ProjectCreationFailure::server, ProjectCreationFailure::invalidResponse})
        if (rawValue(failure) == text)
            return failure;
    return std::nullopt;
}

QString projectCreationFailureMessage(ProjectCreationFailure failure,
                                      const TavlinProjectCreationCatalog &strings)
{
    switch (failure) {
    case ProjectCreationFailure::validation:
        return strings.validationError;
    case ProjectCreationFailure::forbidden:
        return strings.forbiddenError;
    case ProjectCreationFailure::rateLimited:
        return strings.rateLimitedError;
    case ProjectCreationFailure::transport:
        return strings.transportError;
    case ProjectCreationFailure::server:
        return strings.serverError;
    case ProjectCreationFailure::invalidResponse:
        return strings.invalidResponseError;
    }
    return {};
}

TavlinWebsiteIconRole projectTypeIconRole(AudioProjectType type)
{
    switch (type) {
    case AudioProjectType::wedding:
        return TavlinWebsiteIconRole::heart;
    case AudioProjectType::celebration:
        return TavlinWebsiteIconRole::cake;
    case AudioProjectType::event:
        return TavlinWebsiteIconRole::partyPopper;
    case AudioProjectType::documentary:
        return TavlinWebsiteIconRole::film;
    case AudioProjectType::commercial:
        return TavlinWebsiteIconRole::briefcase;
    case AudioProjectType::creator:
        return TavlinWebsiteIconRole::video;
    }
    return TavlinWebsiteIconRole::heart;
}

// m_locale is declared before m_strings and so already holds its default "en" when the catalog is
// looked up.
ProjectCreationOverlayPresenter::ProjectCreationOverlayPresenter(QObject *parent)
    : QObject(parent), m_strings(&creationCatalogFor(m_locale))
{
}

template<class T> void ProjectCreationOverlayPresenter::assign(T &field, T value)
{
    // Stops a binding that writes back the same value from setting off another round of signals.
    if (field == value)
        return;
    field = std::move(value);
    publishChanges();
}

void ProjectCreationOverlayPresenter::setLocale(const QString &locale)
{
    // Switched before assign(), because that publishes at once and the getters for labels,
    // messages and texts read through m_strings. Going from "en" to "de" picks the same catalog,
    // so locale is the only property signalled.
    m_strings = &creationCatalogFor(locale);
    assign(m_locale, locale);
}

void ProjectCreationOverlayPresenter::setTheme(const QString &theme)
{
    assign(m_theme, theme);
}

const TavlinThemePalette &ProjectCreationOverlayPresenter::palette() const
{
    // An unrecognised theme falls back to light here, while theme() still returns the text as it
    // was set.
    return TavlinThemePalette::palette(themeFromRawValue(m_theme).value_or(TavlinTheme::light));
}

void ProjectCreationOverlayPresenter::setHostWidth(qreal width)
{
    assign(m_hostWidth, width);
}

void ProjectCreationOverlayPresenter::setHostHeight(qreal height)
{
    assign(m_hostHeight, height);
}

void ProjectCreationOverlayPresenter::setTitle(const QString &title)
{
    assign(m_title, title);
}

void ProjectCreationOverlayPresenter::setKeyPeopleInput(const QString &input)
{
    assign(m_keyPeopleInput, input);
}

void ProjectCreationOverlayPresenter::setSelectedType(const QString &type)
{
    assign(m_selectedType, audioProjectType(type));
}

void ProjectCreationOverlayPresenter::setStateKind(const QString &kind)
{
    // Working on a copy keeps the stored failure, so setFailure() and setStateKind() can arrive in
    // either order. If "failed" comes first, the previously stored failure shows until the new one
    // arrives. An unknown text counts as idle.
    ProjectCreationState state = m_state;
    if (kind == u"creating")
        state.kind = ProjectCreationState::Kind::creating;
    else if (kind == u"created")
        state.kind = ProjectCreationState::Kind::created;
    else if (kind == u"failed")
        state.kind = ProjectCreationState::Kind::failed;
    else
        state.kind = ProjectCreationState::Kind::idle;
    if (state.kind == m_state.kind)
        return;
    m_state = state;
    publishChanges();
}

QString ProjectCreationOverlayPresenter::failure() const
{
    return m_state.kind == ProjectCreationState::Kind::failed ? rawValue(m_state.failure) : QString();
}

void ProjectCreationOverlayPresenter::setFailure(const QString &failure)
{
    // Text that names no failure, the empty string included, is stored as server. Outside the
    // failed state a new value alters no property, yet changed() is still emitted.
    const ProjectCreationFailure value =
        projectCreationFailure(failure).value_or(ProjectCreationFailure::server);
    if (value == m_state.failure)
        return;
    m_state.failure = value;
    publishChanges();
}

void ProjectCreationOverlayPresenter::setState(const ProjectCreationState &state)
{
    if (state.kind == m_state.kind && state.failure == m_state.failure)
        return;
    // Both fields are set before publishing, so bindings do not see the new kind paired with the
    // old failure's message.
    m_state.kind = state.kind;
    m_state.failure = state.failure;
    publishChanges();
}

bool ProjectCreationOverlayPresenter::canSubmit() const
{
    // False while a creation is running, so a button bound to it cannot start a second one.
    return normalizedProjectTitle(m_title).has_value() && m_selectedType.has_value() && !busy();
}

bool ProjectCreationOverlayPresenter::hasTypedInput() const
{
    // Blank text does not count, and neither does a chosen type.
    return !m_title.trimmed().isEmpty() || !m_keyPeopleInput.trimmed().isEmpty();
}

QString ProjectCreationOverlayPresenter::keyPeopleLabel() const
{
    return isWeddingSelected() ? m_strings->keyPeople : m_strings->keyPeopleGeneral;
}

QString ProjectCreationOverlayPresenter::keyPeoplePlaceholder() const
{
    return isWeddingSelected() ? m_strings->keyPeoplePlaceholder : m_strings->keyPeoplePlaceholderGeneral;
}

QString ProjectCreationOverlayPresenter::keyPeopleHint() const
{
    return isWeddingSelected() ? m_strings->keyPeopleHint : m_strings->keyPeopleHintGeneral;
}

QString ProjectCreationOverlayPresenter::errorMessage() const
{
    return showsError() ? projectCreationFailureMessage(m_state.failure, *m_strings) : QString();
}

ProjectCreationTexts ProjectCreationOverlayPresenter::texts() const
{
    const TavlinProjectCreationCatalog &s = *m_strings;
    // Filled by position, and all fields are strings, so reordering them in the header would still
    // compile but show the wrong texts.
    return {s.title, s.description, s.close, s.audioSection, s.projectName, s.namePlaceholder, s.cancel};
}

QVariantList ProjectCreationOverlayPresenter::typeRows() const
{
    // Selection is part of the rows, so choosing another type changes the list and signals
    // typeRows as well as selectedType.
    QVariantList rows;
    for (const AudioProjectType type : allAudioProjectTypes) {
        const TavlinProjectCreationTypeCatalog &copy = projectTypeField(*m_strings, type);
        const std::optional<AudioProjectType> next = nextProjectType(type);
        rows.append(
            QVariantMap{{QStringLiteral("type"), rawValue(type)},
                        {QStringLiteral("label"), copy.label},
                        {QStringLiteral("description"), copy.description},
                        {QStringLiteral("icon"), rawValue(projectTypeIconRole(type))},
                        {QStringLiteral("identifier"), typeRowIdentifier(type)},
                        {QStringLiteral("nextIdentifier"), next ? typeRowIdentifier(*next) : QString()},
                        {QStringLiteral("selected"), m_selectedType == type}});
    }
    return rows;
}

// Goes through all properties because one input can move several: starting a creation changes
// stateKind, busy and submitTitle, and canSubmit if it was true. The fields must be stored before
// the call. update() comes before each signal, so a handler that sets another input and re-enters
// here does not get the same change announced again.
void ProjectCreationOverlayPresenter::publishChanges()
{
    if (m_published.locale.update(locale()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(theme()))
        Q_EMIT themeChanged();
    if (m_published.hostWidth.update(hostWidth()))
        Q_EMIT hostWidthChanged();
    if (m_published.hostHeight.update(hostHeight()))
        Q_EMIT hostHeightChanged();
    if (m_published.title.update(title()))
        Q_EMIT titleChanged();
    if (m_published.keyPeopleInput.update(keyPeopleInput()))
        Q_EMIT keyPeopleInputChanged();
    if (m_published.selectedType.update(selectedType()))
        Q_EMIT selectedTypeChanged();
    if (m_published.stateKind.update(stateKind()))
        Q_EMIT stateKindChanged();
    if (m_published.failure.update(failure()))
        Q_EMIT failureChanged();
    // A host growing from 1100 to 1200 wide leaves the dialog at 960, so hostWidth is signalled
    // but dialogWidth is not.
    if (m_published.dialogWidth.update(dialogWidth()))
        Q_EMIT dialogWidthChanged();
    if (m_published.dialogHeight.update(dialogHeight()))
        Q_EMIT dialogHeightChanged();
    if (m_published.typeColumns.update(typeColumns()))
        Q_EMIT typeColumnsChanged();
    if (m_published.showsScrollIndicators.update(showsScrollIndicators()))
        Q_EMIT showsScrollIndicatorsChanged();
    if (m_published.busy.update(busy()))
        Q_EMIT busyChanged();
    if (m_published.canSubmit.update(canSubmit()))
        Q_EMIT canSubmitChanged();
    if (m_published.hasTypedInput.update(hasTypedInput()))
        Q_EMIT hasTypedInputChanged();
    if (m_published.submitTitle.update(submitTitle()))
        Q_EMIT submitTitleChanged();
    if (m_published.keyPeopleLabel.update(keyPeopleLabel()))
        Q_EMIT keyPeopleLabelChanged();
    if (m_published.keyPeoplePlaceholder.update(keyPeoplePlaceholder()))
        Q_EMIT keyPeoplePlaceholderChanged();
    if (m_published.keyPeopleHint.update(keyPeopleHint()))
        Q_EMIT keyPeopleHintChanged();
    if (m_published.showsError.update(showsError()))
        Q_EMIT showsErrorChanged();
    if (m_published.errorMessage.update(errorMessage()))
        Q_EMIT errorMessageChanged();
    if (m_published.texts.update(texts()))
        Q_EMIT textsChanged();
    if (m_published.typeRows.update(typeRows()))
        Q_EMIT typeRowsChanged();
    // Sent last and without a condition, after the signals of the single properties have gone out.
    Q_EMIT changed();
}

} // namespace tavlin
