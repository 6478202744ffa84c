/*
 * Turns build facts, editor detection, the report form and update checks into the state that the
 * settings screen binds to. Build date, revision, version and build number are validated one by
 * one and joined once into a version line that stays fixed for the runtime's life. Everything that
 * changes later follows one path: a method alters members, then publishChanges compares property
 * values and emits the signals. The report's size and the bytes handed to the sender both come
 * from reportManifest, so they describe the same state. Sending a report and awaiting an update
 * check can outlive the runtime, so both test a QPointer before touching members again.
 */
#include "ui/settings/DesktopSettingsRuntime.h"

#include "content/DesktopProblemReport.h"
#include "ui/settings/DesktopProblemReportMail.h"

#include <BuildInfo.h>

#include <QPointer>
#include <QStringDecoder>
#include <QVariantMap>

#include <array>
#include <string_view>

namespace tavlin {

namespace {

using namespace Qt::StringLiterals;

// This order is the order of the connector list, both for the initial unknown entries and for each
// detection. refreshConnectors compares whole lists, so the two have to be built from the same
// sequence.
constexpr std::array<TimelineDeliveryTarget, 3> detectedTargets{
    TimelineDeliveryTarget::finalCut, TimelineDeliveryTarget::premiere, TimelineDeliveryTarget::resolve};

// The length is passed explicitly because a string_view need not end in a null character.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The trimmed UTF-8 text of a resource; none when it is missing or not UTF-8.
std::optional<QString> trimmedResource(const DesktopApplicationBundle &bundle, const QString &name)
{
    if (!bundle.textResource)
        return std::nullopt;
    const std::optional<QByteArray> bytes = bundle.textResource(name, u"txt"_s);
    if (!bytes)
        return std::nullopt;
    // The decoder returns a lazy object, and the conversion to QString is what runs it. hasError
    // therefore has to be asked after that line; with auto in place of QString it would be asked
    // before any decoding.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed();
}

bool isASCIIDigit(char c)
{
    return c >= '0' && c <= '9';
}

// YYYY-MM-DD, byte for byte.
std::optional<QString> buildDate(const DesktopApplicationBundle &bundle)
{
    const std::optional<QString> text = trimmedResource(bundle, u"TavlinBuildDate"_s);
    if (!text)
        return std::nullopt;
    const QByteArray bytes = text->toUtf8();
    if (bytes.size() != 10)
        return std::nullopt;
    // Positions 4 and 7 must be hyphens and the other eight ASCII digits, so "2025-05-14" passes
    // and "2025/05/14" stops at position 4. Only the shape is tested, not whether the calendar has
    // such a day.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? bytes[i] != '-' : !isASCIIDigit(bytes[i]))
            return std::nullopt;
    }
    return *text;
}

// Forty hexadecimal digits, lower-cased.
std::optional<QString> sourceRevision(const DesktopApplicationBundle &bundle)
{
    const std::optional<QString> text = trimmedResource(bundle, u"TavlinSourceRevision"_s);
    if (!text)
        return std::nullopt;
    const QString revision = text->toLower();
    if (revision.size() != 40)
        return std::nullopt;
    // QChar::isDigit also accepts digits of other scripts, so the bound of 0x80 narrows it to 0-9.
    // Upper-case A-F passes because the text was lower-cased first.
    for (const QChar c : revision)
        if (!(c.isDigit() && c.unicode() < 0x80) && !(c >= u'a' && c <= u'f'))
            return std::nullopt;
    return revision;
}

// A trimmed, non-empty text value.
std::optional<QString> infoText(const DesktopApplicationBundle &bundle, const QString &key)
{
    if (!bundle.infoValue)
        return std::nullopt;
    const QVariant value = bundle.infoValue(key);
    // The type is tested before conversion because toString would also turn a number into text: an
    // integer 212 gives none here, while the string "212" is accepted.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString targetRawValue(TimelineDeliveryTarget target)
{
    switch (target) {
    case TimelineDeliveryTarget::finalCut:
        return u"finalCut"_s;
    case TimelineDeliveryTarget::premiere:
        return u"premiere"_s;
    case TimelineDeliveryTarget::resolve:
        // The last case leaves the switch for the final return, so a value outside the enumerators
        // still yields a text. With no default label, compilers can warn when a new enumerator is
        // not handled; the other switches here are built the same way.
        break;
    }
    return u"resolve"_s;
}

QString statusRawValue(DesktopEditorConnectorStatus::Kind kind)
{
    using enum DesktopEditorConnectorStatus::Kind;
    switch (kind) {
    case installed:
        return u"installed"_s;
    case applicationNotInstalled:
        return u"applicationNotInstalled"_s;
    case connectorNotInstalled:
        return u"connectorNotInstalled"_s;
    case unknown:
        break;
    }
    return u"unknown"_s;
}

QStringList eventRawValues(const QList<DesktopProblemDiagnosticEvent> &events)
{
    QStringList values;
    for (const DesktopProblemDiagnosticEvent event : events)
        values.append(rawValue(event));
    return values;
}

// The list before any detection: one entry per target, so the view has its full set of rows
// without the detector having been asked.
QList<DesktopEditorConnector> unknownConnectors()
{
    QList<DesktopEditorConnector> connectors;
    for (const TimelineDeliveryTarget target : detectedTargets)
        connectors.append({target, DesktopEditorConnectorStatus::unknown()});
    return connectors;
}

} // namespace

// Serves the compiled-in constants through the same two lookups that any other bundle supplies.
// The lambdas capture nothing, so the returned bundle can be copied and kept freely. Names and
// keys match exactly, and others give none or an invalid variant.
DesktopApplicationBundle DesktopApplicationBundle::main()
{
    DesktopApplicationBundle bundle;
    bundle.textResource = [](const QString &name, const QString &extension) -> std::optional<QByteArray> {
        if (extension != u"txt")
            return std::nullopt;
        if (name == u"TavlinBuildDate")
            return QByteArray(BuildInfo::buildDate.data(), qsizetype(BuildInfo::buildDate.size()));
        if (name == u"TavlinSourceRevision")
            return QByteArray(BuildInfo::sourceRevision.data(), qsizetype(BuildInfo::sourceRevision.size()));
        return std::nullopt;
    };
    bundle.infoValue = [](const QString &key) -> QVariant {
        if (key == u"CFBundleShortVersionString")
            return fromView(BuildInfo::version);
        if (key == u"CFBundleVersion")
            return fromView(BuildInfo::buildNumber);
        return {};
    };
    return bundle;
}

QString desktopVersionLine(const DesktopApplicationBundle &bundle)
{
    const std::optional<QString> date = buildDate(bundle);
    const std::optional<QString> revision = sourceRevision(bundle);
    const std::optional<QString> version = infoText(bundle, u"CFBundleShortVersionString"_s);
    const std::optional<QString> build = infoText(bundle, u"CFBundleVersion"_s);
    // Without a version the other parts are dropped too, even when they are well formed. With a
    // version, each missing part simply leaves its place out: version 1.4.0 and build 212 alone
    // give "1.4.0 · build 212".
    if (!version)
        return u"\u2014"_s;
    QStringList parts{*version};
    if (build)
        parts.append(u"build "_s + *build);
    if (date)
        parts.append(*date + u" UTC"_s);
    if (revision)
        parts.append(revision->left(8));
    return parts.join(u" \u00b7 "_s);
}

QString rawValue(DesktopUpdateState::Kind kind)
{
    using enum DesktopUpdateState::Kind;
    switch (kind) {
    case latest:
        return u"latest"_s;
    case available:
        return u"available"_s;
    case unavailable:
        return u"unavailable"_s;
    case checking:
        return u"checking"_s;
    case failed:
        break;
    }
    return u"failed"_s;
}

std::optional<DesktopProblemAudioState> problemAudioState(std::optional<AudioUploadFailureReason> reason)
{
    if (!reason)
        return std::nullopt;
    switch (*reason) {
    case AudioUploadFailureReason::authenticationRequired:
        return DesktopProblemAudioState::uploadAuthenticationRequired;
    case AudioUploadFailureReason::invalidPreparation:
        return DesktopProblemAudioState::uploadInvalidPreparation;
    case AudioUploadFailureReason::connectionUnavailable:
        return DesktopProblemAudioState::uploadConnectionUnavailable;
    case AudioUploadFailureReason::confirmationPending:
        return DesktopProblemAudioState::uploadConfirmationPending;
    case AudioUploadFailureReason::serviceRejected:
        return DesktopProblemAudioState::uploadServiceRejected;
    }
    return std::nullopt;
}

// The version line is computed here for the sender and again by the delegated constructor for the
// appVersion property; both read the same bundle. The empty checker makes refreshUpdateState end
// at unavailable.
DesktopSettingsRuntime::DesktopSettingsRuntime(const DesktopApplicationBundle &bundle, QObject *parent)
    : DesktopSettingsRuntime(bundle,
                             DesktopSettingsRuntimeOperations{DesktopConnectorDetector(),
                                                              {},
                                                              mailReportSender(desktopVersionLine(bundle))},
                             parent)
{
}

DesktopSettingsRuntime::DesktopSettingsRuntime(const DesktopApplicationBundle &bundle,
                                               DesktopSettingsRuntimeOperations operations, QObject *parent)
    : QObject(parent), m_connectors(unknownConnectors()), m_appVersion(desktopVersionLine(bundle)),
      m_detector(std::move(operations.detector)), m_updateChecker(std::move(operations.updateChecker)),
      m_reportSender(std::move(operations.reportSender))
{
}

// The line is captured by value, so the sender does not depend on the lifetime of the argument.
DesktopReportSender DesktopSettingsRuntime::mailReportSender(const QString &versionLine)
{
    return [versionLine](const QByteArray &report) { return sendReportByMail(report, versionLine); };
}

// Like the other setters, it returns early on an equal value, because publishChanges emits
// changed() even when no property differs.
void DesktopSettingsRuntime::setConnectorSheetPresented(bool presented)
{
    if (m_isConnectorSheetPresented == presented)
        return;
    m_isConnectorSheetPresented = presented;
    publishChanges();
}

// Only flips the flag. The description and the failure mark stay as they are, unlike in
// presentReport and dismissReport.
void DesktopSettingsRuntime::setReportPresented(bool presented)
{
    if (m_isReportPresented == presented)
        return;
    m_isReportPresented = presented;
    publishChanges();
}

void DesktopSettingsRuntime::setReportDescription(const QString &text)
{
    if (m_reportDescription == text)
        return;
    m_reportDescription = text;
    publishChanges();
}

void DesktopSettingsRuntime::setIncludesTimeline(bool included)
{
    if (m_includesTimeline == included)
        return;
    m_includesTimeline = included;
    publishChanges();
}

void DesktopSettingsRuntime::refreshConnectors()
{
    QList<DesktopEditorConnector> detected;
    for (const TimelineDeliveryTarget target : detectedTargets)
        detected.append({target, m_detector.status(target)});
    if (detected == m_connectors)
        return;
    m_connectors = std::move(detected);
    publishChanges();
}

// Works on a copy, so the event lists carry over and one comparison tells whether anything
// changed. The timeline option can only be switched off here: if it was on and the project closes,
// it becomes false, and a later call with an open project leaves it false until
// setIncludesTimeline or presentReport turns it on.
void DesktopSettingsRuntime::updateReportContext(bool hasOpenProject,
                                                 std::optional<DesktopProblemAudioState> audioState)
{
    DesktopProblemReportContext context = m_reportContext;
    context.sanitizedTimelineSummary =
        hasOpenProject ? std::optional(DesktopProblemTimelineState::projectOpenWithoutContents)
                       : std::nullopt;
    context.audioState = audioState;
    const bool includesTimeline = hasOpenProject && m_includesTimeline;
    if (context == m_reportContext && includesTimeline == m_includesTimeline)
        return;
    m_reportContext = std::move(context);
    m_includesTimeline = includesTimeline;
    publishChanges();
}

// refreshConnectors may publish on its own first, while the sheet is still closed. The remaining
// fields are then set together before a single publish, so bindings do not see the sheet open with
// the previous text or failure mark.
void DesktopSettingsRuntime::presentReport()
{
    refreshConnectors();
    m_reportDescription.clear();
    m_reportSendFailed = false;
    m_includesTimeline = m_reportContext.sanitizedTimelineSummary.has_value();
    m_isReportPresented = true;
    publishChanges();
}

void DesktopSettingsRuntime::dismissReport()
{
    m_isReportPresented = false;
    m_reportDescription.clear();
    m_reportSendFailed = false;
    publishChanges();
}

DesktopProblemReportManifest DesktopSettingsRuntime::reportManifest() const
{
    return makeProblemReportManifest(m_appVersion, m_reportDescription, m_connectors,
                                     m_reportContext.recentLogs, m_reportContext.recentErrors,
                                     m_reportContext.sanitizedTimelineSummary, m_reportContext.audioState,
                                     m_includesTimeline);
}

// Encodes a whole report to measure it, and publishChanges reads it on each pass, so every
// published change costs one encoding.
int DesktopSettingsRuntime::reportByteCount() const
{
    return int(encodeProblemReport(reportManifest()).size());
}

bool DesktopSettingsRuntime::sendReport()
{
    if (!m_reportSender) {
        m_reportSendFailed = true;
        publishChanges();
        return false;
    }
    // The report is encoded before the sender runs, so edits made while an event loop is running
    // do not alter the bytes being sent.
    const QByteArray report = encodeProblemReport(reportManifest());
    // The sender may run the event loop (opening a link); it reaches the runtime only through its result.
    QPointer<DesktopSettingsRuntime> self(this);
    const bool sent = m_reportSender(report);
    // The runtime may have been destroyed during the call. From here only locals may be used, and
    // the result is still returned to the caller.
    if (!self)
        return sent;
    m_reportSendFailed = !sent;
    if (sent) {
        m_isReportPresented = false;
        m_reportDescription.clear();
    }
    publishChanges();
    return sent;
}

QCoro::Task<void> DesktopSettingsRuntime::refreshUpdateState(std::stop_token stop)
{
    if (!m_updateChecker) {
        setUpdateState(DesktopUpdateState::unavailable());
        co_return;
    }
    // Published before the wait, so the view can show a running check. The stop token is only
    // passed on to the checker; a stopped check ends in whatever result the checker returns.
    setUpdateState(DesktopUpdateState::checking());
    QPointer<DesktopSettingsRuntime> self(this);
    // The copy lives in the coroutine's frame, so the function object and its captures survive
    // even if the runtime is destroyed while the check is suspended.
    const DesktopUpdateChecker checker = m_updateChecker;
    QCoro::Task<std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError>> check = checker(stop);
    const std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError> result =
        co_await std::move(check);
    if (!self)
        co_return;
    if (!result) {
        setUpdateState(DesktopUpdateState::failed());
    } else if (result->kind == DesktopSignedUpdateResult::Kind::latest) {
        // An available update is accepted only with an https address, which keeps the rule stated
        // for DesktopUpdateState::downloadURL. An http address, or an empty one with no scheme,
        // becomes failed, as does a check error, whose reason is not kept.
        setUpdateState(DesktopUpdateState::latest(result->version));
    } else if (result->downloadURL.scheme().toLower() == u"https") {
        setUpdateState(DesktopUpdateState::available(result->version, result->downloadURL));
    } else {
        setUpdateState(DesktopUpdateState::failed());
    }
}

// Every step of the update check passes through here, and a repeated state, such as unavailable
// after unavailable, emits nothing.
void DesktopSettingsRuntime::setUpdateState(DesktopUpdateState state)
{
    if (m_updateState == state)
        return;
    m_updateState = std::move(state);
    publishChanges();
}

QVariantList DesktopSettingsRuntime::connectorItems() const
{
    QVariantList items;
    for (const DesktopEditorConnector &connector : m_connectors)
        items.append(QVariantMap{{u"target"_s, targetRawValue(connector.target)},
                                 {u"status"_s, statusRawValue(connector.status.kind)},
                                 {u"version"_s, connector.status.version}});
    return items;
}

QVariantMap DesktopSettingsRuntime::updateStateItem() const
{
    return {{u"kind"_s, rawValue(m_updateState.kind)},
            {u"version"_s, m_updateState.version},
            {u"downloadURL"_s, m_updateState.downloadURL}};
}

// The generic lambda serves both optional enums and picks the rawValue overload by type. The
// explicit QString gives both branches of the conditional one type.
QVariantMap DesktopSettingsRuntime::reportContextItem() const
{
    const auto raw = [](const auto &value) { return value ? QString(rawValue(*value)) : QString(); };
    return {{u"recentLogs"_s, eventRawValues(m_reportContext.recentLogs)},
            {u"recentErrors"_s, eventRawValues(m_reportContext.recentErrors)},
            {u"sanitizedTimelineSummary"_s, raw(m_reportContext.sanitizedTimelineSummary)},
            {u"audioState"_s, raw(m_reportContext.audioState)}};
}

// Checks every property rather than the one just set, because some are derived: editing the
// description can also change reportByteCount, and entering checking changes both updateState and
// isCheckingForUpdates. Each value is read just before its own comparison, so if a directly
// connected handler calls a setter, the later checks see the newer state. The closing changed() is
// emitted on every call.
void DesktopSettingsRuntime::publishChanges()
{
    if (m_published.isConnectorSheetPresented.update(isConnectorSheetPresented()))
        Q_EMIT isConnectorSheetPresentedChanged();
    if (m_published.isReportPresented.update(isReportPresented()))
        Q_EMIT isReportPresentedChanged();
    if (m_published.reportDescription.update(reportDescription()))
        Q_EMIT reportDescriptionChanged();
    if (m_published.includesTimeline.update(includesTimeline()))
        Q_EMIT includesTimelineChanged();
    if (m_published.reportSendFailed.update(reportSendFailed()))
        Q_EMIT reportSendFailedChanged();
    if (m_published.connectors.update(connectorItems()))
        Q_EMIT connectorsChanged();
    if (m_published.updateState.update(updateStateItem()))
        Q_EMIT updateStateChanged();
    if (m_published.isCheckingForUpdates.update(isCheckingForUpdates()))
        Q_EMIT isCheckingForUpdatesChanged();
    if (m_published.reportContext.update(reportContextItem()))
        Q_EMIT reportContextChanged();
    if (m_published.reportByteCount.update(reportByteCount()))
        Q_EMIT reportByteCountChanged();
    Q_EMIT changed();
}

} // namespace tavlin
