/*
 * Decides what the timeline block shows and runs the loads behind it. Setters store a value and
 * publish; a changed request also restarts the load while the block is on screen. The load runs as
 * a cancellable task on the store, whose changed signal leads back to publishing, so the visible
 * properties are derived again from store and request.
 */
#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"

#include "ui/files/MaterialsTimelineOverviewCatalog.h"

namespace tavlin {

MaterialsLocalTimelineOverviewPresenter::MaterialsLocalTimelineOverviewPresenter(
    MaterialsLocalTimelineOverviewStore::Parse parse, QObject *parent)
    : QObject(parent), m_store(std::move(parse))
{
    connect(&m_store, &MaterialsLocalTimelineOverviewStore::changed, this,
            &MaterialsLocalTimelineOverviewPresenter::publishChanges);
}

MaterialsLocalTimelineOverviewPresenter::~MaterialsLocalTimelineOverviewPresenter()
{
    // Asks the running task to stop while the store it works on still exists.
    m_load.cancel();
}

void MaterialsLocalTimelineOverviewPresenter::setTimeline(MaterialsLocalTimelineOverviewRequest request,
                                                          Loader loadXML)
{
    // Replaced even when the request is equal: a running load keeps the loader it captured, and
    // the next start uses this one.
    m_loadXML = std::move(loadXML);
    if (m_request == request)
        return;
    m_request = std::move(request);
    // Published before the new load starts: with a new identity the store still carries the old
    // one, so the previous timeline's overview is hidden first.
    publishChanges();
    if (m_onScreen)
        startLoad();
}

void MaterialsLocalTimelineOverviewPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    publishChanges();
}

void MaterialsLocalTimelineOverviewPresenter::setSourcesFound(bool found)
{
    if (m_sourcesFound == found)
        return;
    m_sourcesFound = found;
    publishChanges();
}

void MaterialsLocalTimelineOverviewPresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    publishChanges();
}

void MaterialsLocalTimelineOverviewPresenter::appear()
{
    m_onScreen = true;
    // An empty key differs from any request, so the first appearance loads; a second call with the
    // same request does not. The key outlives a finished load, which keeps its result from being
    // read again.
    if (m_loadKey != m_request)
        startLoad();
}

void MaterialsLocalTimelineOverviewPresenter::disappear()
{
    m_onScreen = false;
    m_load.cancel();
    m_load = {};
    // Without a key the next appearance loads again, as it must, since the store's result is
    // dropped below.
    m_loadKey.reset();
    m_store.cancel();
}

void MaterialsLocalTimelineOverviewPresenter::startLoad()
{
    m_load.cancel();
    m_loadKey = m_request;
    // The task gets copies of the request and loader, so a later setTimeline() cannot change the
    // input of a load under way.
    m_load = launchTask("materials local timeline overview",
                        [this, request = m_request, loader = m_loadXML](std::stop_token stop) {
                            return m_store.load(request.response, request.localXMLData, request.identity,
                                                loader, std::move(stop));
                        });
}

bool MaterialsLocalTimelineOverviewPresenter::showsOverview() const
{
    return isOwnState() && m_store.response().has_value();
}

bool MaterialsLocalTimelineOverviewPresenter::showsLoading() const
{
    return isOwnState() && !m_store.response() && m_store.isLoading();
}

bool MaterialsLocalTimelineOverviewPresenter::showsUnavailable() const
{
    // A response comes first, then loading, then the message, so at most one of the three is
    // shown. A preview without clips that has neither bytes nor a loader is stored with the
    // unavailable flag set, yet it shows as an overview because a response is present.
    return isOwnState() && !m_store.response() && !m_store.isLoading() && m_store.isUnavailable();
}

QString MaterialsLocalTimelineOverviewPresenter::loadingText() const
{
    return MaterialsTimelineOverviewCatalog::catalog(m_locale).readingXML;
}

QString MaterialsLocalTimelineOverviewPresenter::unavailableText() const
{
    return MaterialsTimelineOverviewCatalog::catalog(m_locale).previewUnavailable;
}

QColor MaterialsLocalTimelineOverviewPresenter::secondaryText() const
{
    return colorFromHex(TavlinThemePalette::palette(m_theme).secondaryText);
}

void MaterialsLocalTimelineOverviewPresenter::publishChanges()
{
    if (m_published.locale.update(localeRawValue()))
        Q_EMIT localeChanged();
    if (m_published.theme.update(themeRawValue()))
        Q_EMIT themeChanged();
    if (m_published.sourcesFound.update(sourcesFound()))
        Q_EMIT sourcesFoundChanged();
    if (m_published.identity.update(identity()))
        Q_EMIT identityChanged();
    if (m_published.showsOverview.update(showsOverview()))
        Q_EMIT showsOverviewChanged();
    if (m_published.showsLoading.update(showsLoading()))
        Q_EMIT showsLoadingChanged();
    if (m_published.showsUnavailable.update(showsUnavailable()))
        Q_EMIT showsUnavailableChanged();
    if (m_published.overviewResponse.update(overviewResponse()))
        Q_EMIT overviewResponseChanged();
    if (m_published.loadingText.update(loadingText()))
        Q_EMIT loadingTextChanged();
    if (m_published.unavailableText.update(unavailableText()))
        Q_EMIT unavailableTextChanged();
    if (m_published.secondaryText.update(secondaryText()))
        Q_EMIT secondaryTextChanged();
    Q_EMIT changed();
}

} // namespace tavlin
