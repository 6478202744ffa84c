#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"
#include "ui/presentation/TavlinWorkspaceCatalog.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <vector>

namespace tavlin {

// The stage strip's metrics for the width it is offered, in points.
struct AudioWorkspaceNavigationPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(navigationPresentation)
    Q_PROPERTY(bool usesCompactLabels MEMBER usesCompactLabels CONSTANT)
    Q_PROPERTY(bool usesCondensedMetrics MEMBER usesCondensedMetrics CONSTANT)
    Q_PROPERTY(qreal horizontalPadding MEMBER horizontalPadding CONSTANT)
    Q_PROPERTY(qreal holderSize MEMBER holderSize CONSTANT)
    Q_PROPERTY(qreal iconSize MEMBER iconSize CONSTANT)
    Q_PROPERTY(qreal iconLabelGap MEMBER iconLabelGap CONSTANT)
    Q_PROPERTY(qreal labelSize MEMBER labelSize CONSTANT)
    Q_PROPERTY(qreal completionSize MEMBER completionSize CONSTANT)
    Q_PROPERTY(qreal completionGap MEMBER completionGap CONSTANT)

public:
    std::vector<AudioWorkspaceStage> stages{allAudioWorkspaceStages.begin(), allAudioWorkspaceStages.end()};
    bool usesCompactLabels = false;
    bool usesCondensedMetrics = false;
    qreal horizontalPadding = 20;
    qreal holderSize = 20;
    qreal iconSize = 12;
    qreal iconLabelGap = 8;
    qreal labelSize = 15;
    qreal completionSize = 14;
    qreal completionGap = 8;

    bool operator==(const AudioWorkspaceNavigationPresentation &) const = default;

    // Condensed below 900 points; regular from 900 up and for a width that is not a number.
    static AudioWorkspaceNavigationPresentation forWidth(qreal availableWidth);
};

// One button of the stage strip: what it shows and how it is drawn, in its own coordinates (y down).
struct AudioWorkspaceStageButtonState
{
    Q_GADGET
    QML_VALUE_TYPE(stageButtonState)
    Q_PROPERTY(int tag MEMBER tag CONSTANT)
    Q_PROPERTY(QString stage READ stageRawValue CONSTANT)
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString stageIcon READ stageIconRawValue CONSTANT)
    Q_PROPERTY(tavlin::AudioWorkspaceNavigationPresentation navigationPresentation MEMBER
                   navigationPresentation CONSTANT)
    Q_PROPERTY(bool isCurrentStage MEMBER isCurrentStage CONSTANT)
    Q_PROPERTY(bool isComplete MEMBER isComplete CONSTANT)
    Q_PROPERTY(bool isModalInteractionBlocked MEMBER isModalInteractionBlocked CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)
    // The completion word while complete, else empty: the hit control's value description.
    Q_PROPERTY(QString completionDescription MEMBER completionDescription CONSTANT)
    Q_PROPERTY(qreal intrinsicWidth READ intrinsicWidth CONSTANT)
    Q_PROPERTY(qreal intrinsicHeight READ intrinsicHeight CONSTANT)
    Q_PROPERTY(qreal titleWidth MEMBER titleWidth CONSTANT)
    Q_PROPERTY(qreal titleX READ titleX CONSTANT)
    Q_PROPERTY(qreal completionX READ completionX CONSTANT)
    Q_PROPERTY(QColor barColor READ barColor CONSTANT)
    Q_PROPERTY(QColor holderFill READ holderFill CONSTANT)
    Q_PROPERTY(QColor holderStroke READ holderStroke CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QColor hoveredLabelColor READ hoveredLabelColor CONSTANT)
    Q_PROPERTY(QColor completionColor READ completionColor CONSTANT)
    Q_PROPERTY(QColor focusRingColor READ focusRingColor CONSTANT)

public:
    int tag = 0;
    AudioWorkspaceStage stage = AudioWorkspaceStage::files;
    QString title;
    TavlinWebsiteIconRole stageIcon = TavlinWebsiteIconRole::folderOpen;
    AudioWorkspaceNavigationPresentation navigationPresentation;
    bool isCurrentStage = false;
    bool isComplete = false;
    TavlinThemePalette palette = TavlinThemePalette::palette(TavlinTheme::light);
    bool isModalInteractionBlocked = false;
    QString accessibilityLabel;
    QString completionDescription;
    qreal titleWidth = 0; // of the title in the label font

    bool operator==(const AudioWorkspaceStageButtonState &) const = default;

    QString stageRawValue() const { return rawValue(stage); }
    // "audio-workspace-stage-" and the stage's raw value.
    QString identifier() const;
    QString stageIconRawValue() const { return rawValue(stageIcon); }

    qreal intrinsicWidth() const;
    qreal intrinsicHeight() const { return 40; }
    qreal titleX() const;
    qreal completionX() const { return titleX() + titleWidth + navigationPresentation.completionGap; }

    // A role that is no colour text gives the clear colour.
    QColor barColor() const; // the current stage's edge bar; clear for the others
    QColor holderFill() const;
    QColor holderStroke() const; // clear for the current stage, which has no stroke
    QColor iconColor() const;
    QColor labelColor() const;
    QColor hoveredLabelColor() const;
    QColor completionColor() const;
    QColor focusRingColor() const;
};

// The system font of the stage titles at a size, weight medium.
QFont stageTitleFont(qreal size);

// The five buttons of the strip in stage order; no stage is current without a selected one. Only files
// and transcript show completion.
QList<AudioWorkspaceStageButtonState> stagePickerButtons(std::optional<AudioWorkspaceStage> selectedStage,
                                                         const AudioWorkspaceSnapshot &snapshot,
                                                         const TavlinWorkspaceCatalog &strings,
                                                         const TavlinThemePalette &palette,
                                                         qreal availableWidth, bool isAccessibilityHidden);

// The stage strip of an open project: follows the route controller and turns the user's pick into
// an explicit stage choice. Every button is usable unless the whole strip lies under a modal surface;
// reachability is never consulted.
class AudioWorkspaceStagePickerPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::AudioWorkspaceRouteController *route READ route WRITE setRoute NOTIFY routeChanged)
    // "en" or "ru"; "light" or "dark". Other texts are ignored.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(bool isAccessibilityHidden READ isAccessibilityHidden WRITE setAccessibilityHidden NOTIFY
                   isAccessibilityHiddenChanged)
    Q_PROPERTY(
        tavlin::AudioWorkspaceNavigationPresentation navigation READ navigation NOTIFY navigationChanged)
    // AudioWorkspaceStageButtonState values, in stage order.
    Q_PROPERTY(QVariantList buttons READ buttonValues NOTIFY buttonsChanged)

public:
    explicit AudioWorkspaceStagePickerPresenter(QObject *parent = nullptr);

    AudioWorkspaceRouteController *route() const { return m_route; }
    void setRoute(AudioWorkspaceRouteController *route);
    QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    bool isAccessibilityHidden() const { return m_isAccessibilityHidden; }
    void setAccessibilityHidden(bool hidden);

    const AudioWorkspaceSnapshot &snapshot() const { return m_snapshot; }
    void setSnapshot(const AudioWorkspaceSnapshot &snapshot);
    const TavlinWorkspaceCatalog &strings() const { return m_strings; }
    void setStrings(const TavlinWorkspaceCatalog &strings);
    const TavlinThemePalette &palette() const { return m_palette; }
    void setPalette(const TavlinThemePalette &palette);

    AudioWorkspaceNavigationPresentation navigation() const;
    QList<AudioWorkspaceStageButtonState> buttons() const;
    QVariantList buttonValues() const;

    // A button's activation: nothing while the strip is blocked, without a route or for a tag
    // outside 0 to 4; otherwise origin explicit, then the tag's stage (also the current one).
    Q_INVOKABLE void selectStage(int tag);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<tavlin::AudioWorkspaceRouteController *> route;
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<qreal> availableWidth;
        PublishedValue<bool> isAccessibilityHidden;
        PublishedValue<tavlin::AudioWorkspaceNavigationPresentation> navigation;
        PublishedValue<QVariantList> buttons;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void routeChanged();
    void localeChanged();
    void themeChanged();
    void availableWidthChanged();
    void isAccessibilityHiddenChanged();
    void navigationChanged();
    void buttonsChanged();

private:
    QPointer<AudioWorkspaceRouteController> m_route;
    QMetaObject::Connection m_routeChanged;
    QString m_locale = QStringLiteral("en");
    QString m_theme = QStringLiteral("light");
    qreal m_availableWidth = 0;
    bool m_isAccessibilityHidden = false;
    AudioWorkspaceSnapshot m_snapshot;
    TavlinWorkspaceCatalog m_strings;
    TavlinThemePalette m_palette;
};

} // namespace tavlin
