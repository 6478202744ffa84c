#pragma once

#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "ui/files/MaterialsLocalTimelineOverviewStore.h"
#include "ui/files/MaterialsTimelineOverviewResponse.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The key of the block's load: a new identity, response or byte string starts a new load; a new
// loader alone does not.
struct MaterialsLocalTimelineOverviewRequest
{
    QString identity;
    std::optional<TimelinePreviewResponse> response;
    std::optional<QByteArray> localXMLData;

    bool operator==(const MaterialsLocalTimelineOverviewRequest &) const = default;
};

// Behind the local timeline overview block: what the caller knows about the timeline, the store
// that reads it, and which of overview, progress line or message the block shows. Its state is
// shown only while the store's identity is the caller's.
class MaterialsLocalTimelineOverviewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the materials stage")
    Q_PROPERTY(QString locale READ localeRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool sourcesFound READ sourcesFound NOTIFY sourcesFoundChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY identityChanged)
    Q_PROPERTY(bool showsOverview READ showsOverview NOTIFY showsOverviewChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY showsLoadingChanged)
    Q_PROPERTY(bool showsUnavailable READ showsUnavailable NOTIFY showsUnavailableChanged)
    Q_PROPERTY(tavlin::MaterialsTimelineOverviewResponse overviewResponse READ overviewResponse NOTIFY
                   overviewResponseChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingTextChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableTextChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY secondaryTextChanged)

public:
    using Loader = MaterialsLocalTimelineOverviewStore::Loader;

    explicit MaterialsLocalTimelineOverviewPresenter(MaterialsLocalTimelineOverviewStore::Parse parse =
                                                         MaterialsLocalTimelineOverviewStore::defaultParse(),
                                                     QObject *parent = nullptr);
    ~MaterialsLocalTimelineOverviewPresenter() override;

    // What the caller holds; restarts the load while the block is on screen and the request changed.
    void setTimeline(MaterialsLocalTimelineOverviewRequest request, Loader loadXML);
    void setLocale(TavlinPresentationLocale locale);
    void setTheme(TavlinTheme theme);
    // Every source of the timeline was found on this computer.
    void setSourcesFound(bool found);
    bool sourcesFound() const { return m_sourcesFound; }

    // The block came on screen: load the current request. It left: drop the request's state.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    const MaterialsLocalTimelineOverviewStore &store() const { return m_store; }
    const MaterialsLocalTimelineOverviewRequest &request() const { return m_request; }
    QString localeRawValue() const { return rawValue(m_locale); }
    QString themeRawValue() const { return rawValue(m_theme); }
    QString identity() const { return m_request.identity; }
    bool showsOverview() const;
    bool showsLoading() const;
    bool showsUnavailable() const;
    MaterialsTimelineOverviewResponse overviewResponse() const { return m_store.responseValue(); }
    QString loadingText() const;
    QString unavailableText() const;
    QColor secondaryText() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<bool> sourcesFound;
        PublishedValue<QString> identity;
        PublishedValue<bool> showsOverview;
        PublishedValue<bool> showsLoading;
        PublishedValue<bool> showsUnavailable;
        PublishedValue<tavlin::MaterialsTimelineOverviewResponse> overviewResponse;
        PublishedValue<QString> loadingText;
        PublishedValue<QString> unavailableText;
        PublishedValue<QColor> secondaryText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void sourcesFoundChanged();
    void identityChanged();
    void showsOverviewChanged();
    void showsLoadingChanged();
    void showsUnavailableChanged();
    void overviewResponseChanged();
    void loadingTextChanged();
    void unavailableTextChanged();
    void secondaryTextChanged();

private:
    bool isOwnState() const { return m_store.identity() == m_request.identity; }
    void startLoad();

    MaterialsLocalTimelineOverviewStore m_store;
    MaterialsLocalTimelineOverviewRequest m_request;
    Loader m_loadXML;
    TavlinPresentationLocale m_locale = TavlinPresentationLocale::en;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_onScreen = false;
    bool m_sourcesFound = false;
    std::optional<MaterialsLocalTimelineOverviewRequest> m_loadKey; // the request the running load serves
    TaskHandle m_load;
};

} // namespace tavlin
