#pragma once

#include "api/TimelinePreviewResponse.h"
#include "core/Expected.h"
#include "core/PublishedValue.h"
#include "media/MaterialsLocalXMLOverviewParser.h"
#include "ui/files/MaterialsTimelineOverviewResponse.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

// The overview of the attached timeline: the preview response when it holds clips, otherwise the
// timeline's XML read on this machine. Every load and every cancel replaces the epoch, so a late
// result of a superseded load is dropped.
class MaterialsLocalTimelineOverviewStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tavlin::MaterialsTimelineOverviewResponse response READ responseValue NOTIFY responseChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUnavailable READ isUnavailable NOTIFY isUnavailableChanged)

public:
    using ParseResult = std::expected<TimelinePreviewResponse, MaterialsLocalXMLOverviewParser::ParseError>;
    // Bytes to a response; may run the parser on any thread, ends early when stop is requested.
    using Parse = std::function<QCoro::Task<ParseResult>(QByteArray bytes, std::stop_token stop)>;
    // Fetches the timeline's XML on the main thread; nothing when there is none or it failed.
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>(std::stop_token stop)>;

    explicit MaterialsLocalTimelineOverviewStore(Parse parse = defaultParse(), QObject *parent = nullptr);
    ~MaterialsLocalTimelineOverviewStore() override;

    // Runs the bounded reader on a worker thread; a stop request reaches the reader.
    static Parse defaultParse();

    const std::optional<TimelinePreviewResponse> &response() const { return m_response; }
    MaterialsTimelineOverviewResponse responseValue() const { return {m_response}; }
    const std::optional<QString> &identity() const { return m_identity; }
    bool isLoading() const { return m_isLoading; }
    bool isUnavailable() const { return m_isUnavailable; }

    // stop is the cancellation of the task that runs the load.
    QCoro::Task<void> load(std::optional<TimelinePreviewResponse> response, std::optional<QByteArray> bytes,
                           QString identity, Loader loader, std::stop_token stop);
    // Drops all state of the current request.
    void cancel();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<tavlin::MaterialsTimelineOverviewResponse> response;
        PublishedValue<bool> isLoading;
        PublishedValue<bool> isUnavailable;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void responseChanged();
    void isLoadingChanged();
    void isUnavailableChanged();

private:
    void publish(std::optional<TimelinePreviewResponse> response, bool isLoading, bool isUnavailable);
    void cancelWork();
    QCoro::Task<void> readOwnStructure(QByteArray bytes, QUuid epoch, QString identity, std::stop_token stop);

    Parse m_parse;
    std::optional<TimelinePreviewResponse> m_response;
    std::optional<QString> m_identity;
    bool m_isLoading = false;
    bool m_isUnavailable = false;
    QUuid m_epoch = QUuid::createUuid();
    std::shared_ptr<std::stop_source> m_work; // the running read
};

} // namespace tavlin
