#pragma once

#include "ui/generation/ScenarioXMLTimelineCardPresenter.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// A drawing of the XML timeline card (its canvas or ruler): repaints whenever the card changes.
class ScenarioXMLTimelineCardItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tavlin::ScenarioXMLTimelineCardPresenter *card READ card WRITE setCard NOTIFY cardChanged)

public:
    explicit ScenarioXMLTimelineCardItem(QQuickItem *parent = nullptr);

    ScenarioXMLTimelineCardPresenter *card() const { return m_card; }
    void setCard(ScenarioXMLTimelineCardPresenter *card);

Q_SIGNALS:
    void cardChanged();

private:
    QPointer<ScenarioXMLTimelineCardPresenter> m_card;
};

} // namespace tavlin
