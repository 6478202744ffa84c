/*
 * Loads a timeline overview in a coroutine and publishes response, loading and unavailable
 * together. A preview with clips is published at once and then refined from the XML bytes, if
 * there are some; otherwise the bytes are fetched when missing, parsed, and published as a
 * response or as unavailable. The epoch, the identity and the stop source of the running read are
 * shared between loads, so a resumed load checks that the store still exists and that it is still
 * the current one before it publishes.
 */
#include "ui/files/MaterialsLocalTimelineOverviewStore.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace tavlin {

MaterialsLocalTimelineOverviewStore::MaterialsLocalTimelineOverviewStore(Parse parse, QObject *parent)
    : QObject(parent), m_parse(std::move(parse))
{
}

MaterialsLocalTimelineOverviewStore::~MaterialsLocalTimelineOverviewStore()
{
    cancelWork();
}

MaterialsLocalTimelineOverviewStore::Parse MaterialsLocalTimelineOverviewStore::defaultParse()
{
    return [](QByteArray bytes, std::stop_token stop) -> QCoro::Task<ParseResult> {
        auto parsed = QtConcurrent::run([bytes = std::move(bytes), stop = std::move(stop)] {
            return MaterialsLocalXMLOverviewParser::parse(bytes, stop);
        });
        co_return co_await parsed;
    };
}

void MaterialsLocalTimelineOverviewStore::cancelWork()
{
    if (m_work) {
        // A running read holds its own reference to the stop source, so dropping this one does not
        // free it while that read winds down.
        m_work->request_stop();
        m_work.reset();
    }
}

void MaterialsLocalTimelineOverviewStore::publish(std::optional<TimelinePreviewResponse> response,
                                                  bool isLoading, bool isUnavailable)
{
    // All three are set before a signal goes out, so a slot does not see a new response beside an
    // old flag.
    m_response = std::move(response);
    m_isLoading = isLoading;
    m_isUnavailable = isUnavailable;
    publishChanges();
}

QCoro::Task<void> MaterialsLocalTimelineOverviewStore::load(std::optional<TimelinePreviewResponse> response,
                                                            std::optional<QByteArray> bytes, QString identity,
                                                            Loader loader, std::stop_token stop)
{
    cancelWork();
    const QUuid epoch = QUuid::createUuid();
    m_epoch = epoch;
    m_identity = identity;
    if (response && !response->clips.isEmpty()) {
        publish(std::move(response), false, false);
        if (bytes)
            co_await readOwnStructure(std::move(*bytes), epoch, identity, stop);
        co_return;
    }
    // With nothing to read from, a preview whose clip list is empty is kept and marked unavailable
    // without passing through the loading state.
    if (!bytes && !loader) {
        publish(std::move(response), false, true);
        co_return;
    }
    publish(std::nullopt, true, false);

    // The read stops when this load's task is cancelled or when a later load or cancel drops it.
    auto work = std::make_shared<std::stop_source>();
    m_work = work;
    // Links the task's stop to this read's own source. If stop was already requested, the callback
    // runs right here in the constructor, and the check after the fetch sees it.
    const std::stop_callback forward(stop, [work] { work->request_stop(); });
    const std::stop_token workStop = work->get_token();
    QPointer<MaterialsLocalTimelineOverviewStore> self(this);

    std::optional<ParseResult> result;
    if (!bytes) {
        bytes = co_await loader(workStop);
        // The store may be destroyed during the wait; self lives in the coroutine frame and is
        // tested before a member is touched.
        if (!self)
            co_return;
    }
    if (workStop.stop_requested())
        result = std::unexpected(MaterialsLocalXMLOverviewParser::ParseError(cancelled));
    else if (!bytes)
        result = std::unexpected(
            MaterialsLocalXMLOverviewParser::ParseError(MaterialsLocalXMLOverviewParser::Failure::unsafeXML));
    else {
        const Parse parse = m_parse; // the frame keeps the closure alive past this store
        result = co_await parse(std::move(*bytes), workStop);
        if (!self)
            co_return;
    }

    const bool current = m_epoch == epoch && m_identity == identity;
    if (result->has_value()) {
        // Both checks are needed: a stop from outside leaves the epoch unchanged, while a later
        // load or cancel replaces it. If a later load did, m_work belongs to that load and must
        // not be reset here.
        if (stop.stop_requested() || !current)
            co_return;
        m_work.reset();
        publish(std::move(**result), false, false);
    } else if (current) {
        // Failures are not shown one by one: the view has a single message for all of them.
        m_work.reset();
        publish(std::nullopt, false, true);
    }
}

QCoro::Task<void> MaterialsLocalTimelineOverviewStore::readOwnStructure(QByteArray bytes, QUuid epoch,
                                                                        QString identity,
                                                                        std::stop_token stop)
{
    // The timeline's own reading, laid over the preview it was read at the rate of.
    auto work = std::make_shared<std::stop_source>();
    m_work = work;
    const std::stop_callback forward(stop, [work] { work->request_stop(); });
    QPointer<MaterialsLocalTimelineOverviewStore> self(this);
    // Slots ran during the publish before this call and may have cleared the response, which is
    // dereferenced below.
    if (!m_response)
        co_return;
    // The worker gets its own copy of the preview, so it does not read the store from another
    // thread.
    auto reading =
        QtConcurrent::run([preview = *m_response, bytes = std::move(bytes), workStop = work->get_token()] {
            return MaterialsLocalXMLOverviewParser::overviewOverPreview(preview, bytes, workStop);
        });
    TimelinePreviewResponse response = co_await reading;
    if (!self || stop.stop_requested() || m_epoch != epoch || m_identity != identity || !m_response)
        co_return;
    m_work.reset();
    // An overview that the XML did not alter ends here without another changed signal.
    if (response == *m_response)
        co_return;
    publish(std::move(response), m_isLoading, m_isUnavailable);
}

void MaterialsLocalTimelineOverviewStore::cancel()
{
    // With a new epoch, a read that finishes late no longer matches, even if it did not react to
    // the stop request.
    m_epoch = QUuid::createUuid();
    cancelWork();
    m_identity.reset();
    publish(std::nullopt, false, false);
}

void MaterialsLocalTimelineOverviewStore::publishChanges()
{
    if (m_published.response.update(responseValue()))
        Q_EMIT responseChanged();
    if (m_published.isLoading.update(isLoading()))
        Q_EMIT isLoadingChanged();
    if (m_published.isUnavailable.update(isUnavailable()))
        Q_EMIT isUnavailableChanged();
    Q_EMIT changed();
}

} // namespace tavlin
