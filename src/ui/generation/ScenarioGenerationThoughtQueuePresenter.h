#pragma once

#include "content/ScenarioGenerationThoughtLifecycle.h"
#include "core/PublishedValue.h"
#include "ui/generation/ScenarioGenerationColors.h"
#include "ui/generation/ScenarioGenerationRowListModel.h"
#include "ui/generation/ScenarioGenerationThoughts.h"
#include "ui/presentation/TavlinTheme.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The model's notes of a running generation as a short list of thoughts under a heading. It keeps
// nothing of its own: while on screen it feeds its notes into the composer's thoughts (on
// appearing, and when the non-blank notes or the reduce-motion setting change) and then settles
// or advances the queue by its rule; the rows are whatever the thoughts hold.
class ScenarioGenerationThoughtQueuePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the generation status card")
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QString theme READ themeRawValue NOTIFY themeChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationColors colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(tavlin::ScenarioGenerationRowListModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY accessibilityLabelChanged)

public:
    // The thoughts outlive the queue view; without thoughts it shows the heading alone.
    explicit ScenarioGenerationThoughtQueuePresenter(ScenarioGenerationThoughts *thoughts,
                                                     QObject *parent = nullptr);

    ScenarioGenerationThoughts *thoughts() const { return m_thoughts; }
    void setThoughts(ScenarioGenerationThoughts *thoughts);
    const QStringList &notes() const { return m_notes; }
    void setNotes(const QStringList &notes);
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool settlesImmediately() const { return m_settlesImmediately; }
    void setSettlesImmediately(bool settles) { m_settlesImmediately = settles; }
    std::optional<qint64> elapsedOverrideMilliseconds() const { return m_elapsedOverride; }
    void setElapsedOverrideMilliseconds(std::optional<qint64> milliseconds)
    {
        m_elapsedOverride = milliseconds;
    }
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    ScenarioGenerationColors colors() const { return ScenarioGenerationColors::make(m_theme); }

    // The title upper-cased by the full case mapping, whatever the locale.
    QString heading() const { return m_title.toUpper(); }
    ScenarioGenerationRowListModel *rowModel() { return &m_rows; }
    // The heading and the rows' texts, for the list as one accessibility element.
    QString accessibilityLabel() const;

    bool isShown() const { return m_isShown; }
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear() { m_isShown = false; }

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> heading;
        PublishedValue<bool> reduceMotion;
        PublishedValue<QString> theme;
        PublishedValue<tavlin::ScenarioGenerationColors> colors;
        PublishedValue<QString> accessibilityLabel;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void headingChanged();
    void reduceMotionChanged();
    void themeChanged();
    void colorsChanged();
    void accessibilityLabelChanged();

private:
    void feed();
    void refreshRows();

    QPointer<ScenarioGenerationThoughts> m_thoughts;
    QStringList m_notes;
    QString m_title;
    bool m_reduceMotion = false;
    bool m_settlesImmediately = false;
    std::optional<qint64> m_elapsedOverride;
    TavlinTheme m_theme = TavlinTheme::light;
    bool m_isShown = false;
    ScenarioGenerationRowListModel m_rows;
};

} // namespace tavlin
