#include "ui/files/MaterialsLocalTimelineOverviewPresenter.h"

#include "ui/files/MaterialsTimelineOverviewCatalog.h"

namespace tavlin {

MaterialsLocalTimelineOverviewPresenter::MaterialsLocalTimelineOverviewPresenter(
    MaterialsLocalTimelineOverviewStore::Parse parse, QObject *parent)
    : QObject(parent), m_store(std::move(parse))
{
    connect(&m_store, &MaterialsLocalTimelineOverviewStore::changed, this,
            &MaterialsLocalTimelineOverviewPresenter::changed);
}

MaterialsLocalTimelineOverviewPresenter::~MaterialsLocalTimelineOverviewPresenter()
{
    m_load.cancel();
}

void MaterialsLocalTimelineOverviewPresenter::setTimeline(MaterialsLocalTimelineOverviewRequest request,
                                                          Loader loadXML)
{
    m_loadXML = std::move(loadXML);
    if (m_request == request)
        return;
    m_request = std::move(request);
    Q_EMIT changed();
    if (m_onScreen)
        startLoad();
}

void MaterialsLocalTimelineOverviewPresenter::setLocale(TavlinPresentationLocale locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

void MaterialsLocalTimelineOverviewPresenter::setSourcesFound(bool found)
{
    if (m_sourcesFound == found)
        return;
    m_sourcesFound = found;
    Q_EMIT changed();
}

void MaterialsLocalTimelineOverviewPresenter::setTheme(TavlinTheme theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    Q_EMIT changed();
}

void MaterialsLocalTimelineOverviewPresenter::appear()
{
    m_onScreen = true;
    if (m_loadKey != m_request)
        startLoad();
}

void MaterialsLocalTimelineOverviewPresenter::disappear()
{
    m_onScreen = false;
    m_load.cancel();
    m_load = {};
    m_loadKey.reset();
    m_store.cancel();
}

void MaterialsLocalTimelineOverviewPresenter::startLoad()
{
    m_load.cancel();
    m_loadKey = m_request;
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

} // namespace tavlin
