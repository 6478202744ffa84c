#pragma once

#include "content/ScenarioComposer.h"
#include "core/OncePerTurn.h"
#include "core/PublishedValue.h"
#include "ui/common/StageActionsRef.h"
#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"
#include "ui/compose/ComposerReading.h"
#include "ui/compose/ScenarioNoticeProductView.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// One line of the chosen settings: the direction, the film length, the amount of speech and the
// manual selection or the plan's mode, joined by " · ".
QString selectionSummary(const ScenarioDraft &draft, const std::optional<QString> &planMode,
                         const TavlinStudioCatalog &strings);

// What the host hands the action bar each time it builds it.
struct ScenarioComposeActionBarInputs
{
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinTheme theme = TavlinTheme::light;
    bool isAccessibilityHidden = false;
    bool isExecutionEnabled = true;
    std::optional<QString> planNotice;
    std::optional<QString> planMode;
    bool offersVersions = true; // false: no versions button
};

// The bar's content for one composer state.
struct ScenarioComposeActionBarValues
{
    QString summary;
    std::optional<QString> planNotice;
    QList<ScenarioNoticeProductView> notices; // in the column's order
    bool showsHint = false;
    QString generateNote;
    QString generateCancel;
    bool showsVersions = false;
    QString versionsTitle;
    bool showsRetry = false;
    QString retryTitle;
    bool retryEnabled = false;
    QString retryAccessibilityLabel;
    QString generateTitle;
    bool generateEnabled = false;
    QString generateAccessibilityLabel;
    bool showsCancel = false;
    QString cancelTitle;
    QString cancelAccessibilityLabel;
};

ScenarioComposeActionBarValues composeActionBarValues(const ComposerReading &composer,
                                                      const ScenarioComposeActionBarInputs &inputs);

// The sticky bar under the story settings stage: the selection summary, the plan and context
// notices, and generate or retry, cancel and the way to the versions. It reads the composer from the
// stage's source; cancel goes to the stage's actions, and generate, retry and the way to the versions
// are asked of the host, which knows what else may stand in their way.
class ScenarioComposeActionBarPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the compose host")
    Q_PROPERTY(QColor hairline READ hairline NOTIFY hairlineChanged)
    Q_PROPERTY(QColor barBackground READ barBackground NOTIFY barBackgroundChanged)
    Q_PROPERTY(QColor barMaterial READ barMaterial NOTIFY barMaterialChanged)
    Q_PROPERTY(bool isAccessibilityHidden READ isAccessibilityHidden NOTIFY isAccessibilityHiddenChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QString planNotice READ planNotice NOTIFY planNoticeChanged)
    Q_PROPERTY(bool hasPlanNotice READ hasPlanNotice NOTIFY hasPlanNoticeChanged)
    // Notice maps: "text", "identifier", "symbol", "color", "spacing", "maximumLineCount",
    // "isAccessibilityHidden", and "probe" (the frame probe's identifier, or empty).
    Q_PROPERTY(QVariantList notices READ notices NOTIFY noticesChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY showsHintChanged)
    Q_PROPERTY(QString generateNote READ generateNote NOTIFY generateNoteChanged)
    Q_PROPERTY(QString generateCancel READ generateCancel NOTIFY generateCancelChanged)
    Q_PROPERTY(bool showsVersions READ showsVersions NOTIFY showsVersionsChanged)
    Q_PROPERTY(QString versionsTitle READ versionsTitle NOTIFY versionsTitleChanged)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY showsRetryChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY retryTitleChanged)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY retryEnabledChanged)
    Q_PROPERTY(
        QString retryAccessibilityLabel READ retryAccessibilityLabel NOTIFY retryAccessibilityLabelChanged)
    Q_PROPERTY(QString generateTitle READ generateTitle NOTIFY generateTitleChanged)
    Q_PROPERTY(bool generateEnabled READ generateEnabled NOTIFY generateEnabledChanged)
    Q_PROPERTY(QString generateAccessibilityLabel READ generateAccessibilityLabel NOTIFY
                   generateAccessibilityLabelChanged)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY showsCancelChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY cancelTitleChanged)
    Q_PROPERTY(
        QString cancelAccessibilityLabel READ cancelAccessibilityLabel NOTIFY cancelAccessibilityLabelChanged)

public:
    ScenarioComposeActionBarPresenter(ComposeSource *source, StageActionsRef<ComposeActions> actions,
                                      ScenarioComposeActionBarInputs inputs, QObject *parent = nullptr);

    void setInputs(ScenarioComposeActionBarInputs inputs);
    const ScenarioComposeActionBarValues &values() const { return m_values; }

    QColor hairline() const;
    QColor barBackground() const;
    QColor barMaterial() const; // opaque, under the background
    bool isAccessibilityHidden() const { return m_inputs.isAccessibilityHidden; }
    QString summary() const { return m_values.summary; }
    QString planNotice() const { return m_values.planNotice.value_or(QString()); }
    bool hasPlanNotice() const { return m_values.planNotice.has_value(); }
    QVariantList notices() const;
    bool showsHint() const { return m_values.showsHint; }
    QString generateNote() const { return m_values.generateNote; }
    QString generateCancel() const { return m_values.generateCancel; }
    bool showsVersions() const { return m_values.showsVersions; }
    QString versionsTitle() const { return m_values.versionsTitle; }
    bool showsRetry() const { return m_values.showsRetry; }
    QString retryTitle() const { return m_values.retryTitle; }
    bool retryEnabled() const { return m_values.retryEnabled; }
    QString retryAccessibilityLabel() const { return m_values.retryAccessibilityLabel; }
    QString generateTitle() const { return m_values.generateTitle; }
    bool generateEnabled() const { return m_values.generateEnabled; }
    QString generateAccessibilityLabel() const { return m_values.generateAccessibilityLabel; }
    bool showsCancel() const { return m_values.showsCancel; }
    QString cancelTitle() const { return m_values.cancelTitle; }
    QString cancelAccessibilityLabel() const { return m_values.cancelAccessibilityLabel; }

    // The buttons; each acts only while its button is shown and enabled.
    Q_INVOKABLE void generate();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void showVersions();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QColor> hairline;
        PublishedValue<QColor> barBackground;
        PublishedValue<QColor> barMaterial;
        PublishedValue<bool> isAccessibilityHidden;
        PublishedValue<QString> summary;
        PublishedValue<QString> planNotice;
        PublishedValue<bool> hasPlanNotice;
        PublishedValue<QVariantList> notices;
        PublishedValue<bool> showsHint;
        PublishedValue<QString> generateNote;
        PublishedValue<QString> generateCancel;
        PublishedValue<bool> showsVersions;
        PublishedValue<QString> versionsTitle;
        PublishedValue<bool> showsRetry;
        PublishedValue<QString> retryTitle;
        PublishedValue<bool> retryEnabled;
        PublishedValue<QString> retryAccessibilityLabel;
        PublishedValue<QString> generateTitle;
        PublishedValue<bool> generateEnabled;
        PublishedValue<QString> generateAccessibilityLabel;
        PublishedValue<bool> showsCancel;
        PublishedValue<QString> cancelTitle;
        PublishedValue<QString> cancelAccessibilityLabel;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // After every evaluation; each property notifies on its own signal, only when its value changed.
    void changed();
    void hairlineChanged();
    void barBackgroundChanged();
    void barMaterialChanged();
    void isAccessibilityHiddenChanged();
    void summaryChanged();
    void planNoticeChanged();
    void hasPlanNoticeChanged();
    void noticesChanged();
    void showsHintChanged();
    void generateNoteChanged();
    void generateCancelChanged();
    void showsVersionsChanged();
    void versionsTitleChanged();
    void showsRetryChanged();
    void retryTitleChanged();
    void retryEnabledChanged();
    void retryAccessibilityLabelChanged();
    void generateTitleChanged();
    void generateEnabledChanged();
    void generateAccessibilityLabelChanged();
    void showsCancelChanged();
    void cancelTitleChanged();
    void cancelAccessibilityLabelChanged();
    // The buttons the host answers.
    void generateRequested();
    void retryRequested();
    void versionsRequested();

private:
    void refresh();

    QPointer<ComposeSource> m_source;
    StageActionsRef<ComposeActions> m_actions;
    ScenarioComposeActionBarInputs m_inputs;
    ScenarioComposeActionBarValues m_values;
    // The composer's changes reach the bar once per turn.
    OncePerTurn m_turn;
};

} // namespace tavlin
