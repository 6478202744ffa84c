#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/ScenarioGenerationProgress.h"
#include "core/PublishedValue.h"
#include "ui/plan/AudioStoryPlanPending.h"
#include "ui/plan/AudioStoryPlanPendingRowListModel.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The story plan that the service follows during a generation, as the generation dock lists it:
// a header that opens and closes the list, and one row per plan item, marked once a received
// beat covers it. The scripts stage hands in the current progress; the open state lasts as long
// as the presenter, which the dock keeps while it shows the list.
class AudioStoryPlanPendingPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY hasItemsChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(QString expansionText READ expansionText NOTIFY expansionTextChanged)
    Q_PROPERTY(QString toggleDescription READ toggleDescription NOTIFY toggleDescriptionChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(tavlin::AudioStoryPlanPendingRowListModel *rows READ rows CONSTANT)

public:
    explicit AudioStoryPlanPendingPresenter(TavlinPresentationLocale locale, QObject *parent = nullptr);

    // The plan items and the beats received so far.
    void setProgress(const ScenarioGenerationProgress &progress);
    void setPlan(QList<GeneratedAPI::StoryPlanStreamItem> items, ScenarioGenerationBeatList beats);
    const QList<GeneratedAPI::StoryPlanStreamItem> &items() const { return m_items; }

    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    Q_INVOKABLE void toggle() { setExpanded(!m_expanded); }

    bool hasItems() const { return !m_items.isEmpty(); }
    QString titleText() const { return texts().title; }
    QString countText() const { return texts().countText(m_items.size()); }
    QString expansionText() const { return m_expanded ? texts().expanded : texts().collapsed; }
    QString toggleDescription() const;
    double contentHeight() const { return storyPlanPendingContentHeight(m_items.size()); }
    // Current while the list is open; the closed list does not keep its rows up to date.
    AudioStoryPlanPendingRowListModel *rows() { return &m_rows; }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<bool> expanded;
        PublishedValue<bool> hasItems;
        PublishedValue<QString> titleText;
        PublishedValue<QString> countText;
        PublishedValue<QString> expansionText;
        PublishedValue<QString> toggleDescription;
        PublishedValue<double> contentHeight;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void localeChanged();
    void expandedChanged();
    void hasItemsChanged();
    void titleTextChanged();
    void countTextChanged();
    void expansionTextChanged();
    void toggleDescriptionChanged();
    void contentHeightChanged();

private:
    const AudioStoryPlanPendingCatalog &texts() const
    {
        return AudioStoryPlanPendingCatalog::catalog(m_locale);
    }
    void refreshRows();

    QList<GeneratedAPI::StoryPlanStreamItem> m_items;
    ScenarioGenerationBeatList m_beats;
    TavlinPresentationLocale m_locale;
    bool m_expanded = false;
    AudioStoryPlanPendingRowListModel m_rows;
};

} // namespace tavlin
