#pragma once

#include "content/AudioTranscript.h"
#include "core/PublishedValue.h"
#include "core/TaskLauncher.h"
#include "ui/plan/AudioStoryPlanStudioCatalog.h"
#include "ui/plan/AudioStoryPlanStudioRows.h"
#include "ui/plan/AudioStoryPlanStudioRowsModel.h"
#include "ui/plan/AudioStoryPlanStudioSearchModel.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The story plan card of the story settings stage: what it shows of the plan studio store, the
// studio's own state (open row, drag, moment search, measured width) and every user action,
// each turned into at most one store operation run through the store's perform(). The host
// hands in the store, the file, the transcript segments and the load and save functions, and
// updates them through the setters; it keys the studio by file, and a new file resets the state.
class AudioStoryPlanStudioViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the compose host")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor infoForeground READ infoForeground NOTIFY infoForegroundChanged)
    Q_PROPERTY(QColor infoBackground READ infoBackground NOTIFY infoBackgroundChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QColor bannerColor READ bannerColor NOTIFY bannerColorChanged)
    Q_PROPERTY(QColor destinationColor READ destinationColor CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    Q_PROPERTY(bool narrow READ narrow NOTIFY narrowChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(bool showsModeControl READ showsModeControl NOTIFY showsModeControlChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeLabelChanged)
    Q_PROPERTY(QString modeHelp READ modeHelp NOTIFY modeHelpChanged)
    Q_PROPERTY(QString modeOffText READ modeOffText NOTIFY modeOffTextChanged)
    Q_PROPERTY(QString modeGuideText READ modeGuideText NOTIFY modeGuideTextChanged)
    Q_PROPERTY(QString modeStrictText READ modeStrictText NOTIFY modeStrictTextChanged)
    Q_PROPERTY(bool manualOnly READ manualOnly NOTIFY manualOnlyChanged)
    Q_PROPERTY(QString manualOnlyText READ manualOnlyText NOTIFY manualOnlyTextChanged)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY statusKindChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString refreshText READ refreshText NOTIFY refreshTextChanged)
    Q_PROPERTY(bool showsAddRow READ showsAddRow NOTIFY showsAddRowChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString addMomentText READ addMomentText NOTIFY addMomentTextChanged)
    Q_PROPERTY(bool addMomentEnabled READ addMomentEnabled NOTIFY addMomentEnabledChanged)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY showsSearchChanged)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder NOTIFY searchPlaceholderChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString moveUpText READ moveUpText NOTIFY moveUpTextChanged)
    Q_PROPERTY(QString moveDownText READ moveDownText NOTIFY moveDownTextChanged)
    Q_PROPERTY(QString moveHereText READ moveHereText NOTIFY moveHereTextChanged)
    Q_PROPERTY(tavlin::AudioStoryPlanStudioRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(tavlin::AudioStoryPlanStudioSearchModel *results READ results CONSTANT)

public:
    using Load = AudioStoryPlanStudioStore::Load;
    using Save = AudioStoryPlanStudioStore::Save;
    using Item = AudioStoryPlanStudioStore::Item;

    // What the host hands in.
    struct Configuration
    {
        QUuid fileID;
        TavlinPresentationLocale locale = TavlinPresentationLocale::en;
        QList<AudioTranscriptSegment> segments;
        bool manualOnly = false;
        bool writesEnabled = false;
        Load load;
        Save save;
        // Binding the store and its first load belong to the host.
        bool externallyManaged = true;
        bool compactRows = true;
        AudioStoryPlanStudioState initialState = AudioStoryPlanStudioState::initial();
    };

    AudioStoryPlanStudioViewPresenter(AudioStoryPlanStudioStore *store, Configuration configuration,
                                      QObject *parent = nullptr);
    ~AudioStoryPlanStudioViewPresenter() override;

    AudioStoryPlanStudioStore *store() const { return m_store; }
    const AudioStoryPlanStudioState &state() const { return m_state; }

    // A new file resets the studio's state (and, when self-managed, binds and loads the store).
    void setFileID(QUuid fileID);
    QUuid fileID() const { return m_fileID; }
    void setSegments(QList<AudioTranscriptSegment> segments);
    // Who the items' speaker labels stand for; the rows name speakers by them.
    void setSpeakerNames(AudioSpeakerNames names);
    void setManualOnly(bool manualOnly);
    // Turning writes on loads the plan when there is none and nothing is loading or unresolved.
    void setWritesEnabled(bool writesEnabled);
    bool writesEnabled() const { return m_writesEnabled; }
    void setFunctions(Load load, Save save);
    void setCompactRows(bool compactRows);
    void setLocale(TavlinPresentationLocale locale);
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);

    QColor infoForeground() const { return colorFromHex(palette().info.foreground); }
    QColor infoBackground() const { return colorFromHex(palette().info.background); }
    QColor accentColor() const;
    QColor bannerColor() const;
    static QColor destinationColor();

    QString titleText() const { return texts().title; }
    QString countText() const; // empty without items
    bool busy() const;
    // Writes allowed by the host, the store able to edit, the plan applied and no conflict.
    bool editable() const;
    bool narrow() const { return storyPlanIsNarrow(m_compactRows, m_state.availableWidth); }
    double availableWidth() const { return m_state.availableWidth; }
    void setAvailableWidth(double width);
    bool showsModeControl() const; // the preview has preferences
    QString mode() const;          // the preferences' mode; empty without them
    QString modeLabel() const { return texts().modeLabel; }
    QString modeHelp() const { return texts().modeHelp; }
    QString modeOffText() const { return texts().modeOff; }
    QString modeGuideText() const { return texts().modeGuide; }
    QString modeStrictText() const { return texts().modeStrict; }
    bool manualOnly() const { return m_manualOnly; }
    QString manualOnlyText() const { return texts().manualOnly; }
    // "failure", "building", "disabled", "tooShort" or empty, the first that applies.
    QString statusKind() const;
    QString statusText() const;
    QString refreshText() const { return texts().refresh; }
    bool showsAddRow() const;
    QString hintText() const { return texts().hint; }
    QString addMomentText() const { return texts().addMoment; }
    bool addMomentEnabled() const;
    bool showsSearch() const { return showsAddRow() && m_state.adding; }
    QString searchPlaceholder() const { return texts().searchPlaceholder; }
    QString query() const { return m_state.query; }
    // The panel as the user left it, without a drag under way.
    void restoreState(AudioStoryPlanStudioState state);
    void setQuery(const QString &query);
    QString moveUpText() const { return texts().moveUpButton; }
    QString moveDownText() const { return texts().moveDownButton; }
    QString moveHereText() const { return texts().moveHere; }
    AudioStoryPlanStudioRowsModel *rows() { return &m_rows; }
    AudioStoryPlanStudioSearchModel *results() { return &m_results; }

    // The native row and inclusion button of a listed row, closures included.
    AudioStoryPlanNativeRow nativeRow(const AudioStoryPlanStudioRow &row);
    AudioStoryPlanInclusionButton inclusionButton(const AudioStoryPlanStudioRow &row);

    // The view came on screen / went away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void refreshPlan();
    // Sends a preferences update holding only the mode; only while editable and when it differs.
    Q_INVOKABLE void setMode(const QString &mode);
    // Opens or closes the moment search; only while "Add moment" is enabled.
    Q_INVOKABLE void toggleAdding();
    // The expanded detail's move buttons; only while the row offers that move.
    Q_INVOKABLE void moveItem(const QString &itemID, int offset);
    // A search result pressed (its upper-case UUID); only while editable. The search closes once
    // the store has run the add.
    Q_INVOKABLE void addSegment(const QString &segmentID);

    // The row handlers; a drag report of a row laid out for another drag owner is ignored.
    void dragChanged(const QUuid &owner, const QString &itemID, bool dragging);
    void destinationChanged(const QUuid &owner, const QString &itemID, std::optional<bool> after);
    void activate(const QString &itemID);
    void move(const Item &item, int offset);
    void drop(const Item &item, const QUuid &draggedSegment, bool after);
    void toggleInclusion(const Item &item);
    void add(const QUuid &segmentID);

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<QColor> infoForeground;
        PublishedValue<QColor> infoBackground;
        PublishedValue<QColor> accentColor;
        PublishedValue<QColor> bannerColor;
        PublishedValue<QString> titleText;
        PublishedValue<QString> countText;
        PublishedValue<bool> busy;
        PublishedValue<bool> editable;
        PublishedValue<bool> narrow;
        PublishedValue<double> availableWidth;
        PublishedValue<bool> showsModeControl;
        PublishedValue<QString> mode;
        PublishedValue<QString> modeLabel;
        PublishedValue<QString> modeHelp;
        PublishedValue<QString> modeOffText;
        PublishedValue<QString> modeGuideText;
        PublishedValue<QString> modeStrictText;
        PublishedValue<bool> manualOnly;
        PublishedValue<QString> manualOnlyText;
        PublishedValue<QString> statusKind;
        PublishedValue<QString> statusText;
        PublishedValue<QString> refreshText;
        PublishedValue<bool> showsAddRow;
        PublishedValue<QString> hintText;
        PublishedValue<QString> addMomentText;
        PublishedValue<bool> addMomentEnabled;
        PublishedValue<bool> showsSearch;
        PublishedValue<QString> searchPlaceholder;
        PublishedValue<QString> query;
        PublishedValue<QString> moveUpText;
        PublishedValue<QString> moveDownText;
        PublishedValue<QString> moveHereText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void infoForegroundChanged();
    void infoBackgroundChanged();
    void accentColorChanged();
    void bannerColorChanged();
    void titleTextChanged();
    void countTextChanged();
    void busyChanged();
    void editableChanged();
    void narrowChanged();
    void availableWidthChanged();
    void showsModeControlChanged();
    void modeChanged();
    void modeLabelChanged();
    void modeHelpChanged();
    void modeOffTextChanged();
    void modeGuideTextChanged();
    void modeStrictTextChanged();
    void manualOnlyChanged();
    void manualOnlyTextChanged();
    void statusKindChanged();
    void statusTextChanged();
    void refreshTextChanged();
    void showsAddRowChanged();
    void hintTextChanged();
    void addMomentTextChanged();
    void addMomentEnabledChanged();
    void showsSearchChanged();
    void searchPlaceholderChanged();
    void queryChanged();
    void moveUpTextChanged();
    void moveDownTextChanged();
    void moveHereTextChanged();

private:
    const AudioStoryPlanStudioCatalog &texts() const
    {
        return AudioStoryPlanStudioCatalog::catalog(m_locale);
    }
    const TavlinThemePalette &palette() const { return TavlinThemePalette::palette(m_theme); }
    void resetForFile();
    void perform(AudioStoryPlanStudioStore::Action action);
    void setState(AudioStoryPlanStudioState state);
    void refresh();

    QPointer<AudioStoryPlanStudioStore> m_store;
    QUuid m_fileID;
    TavlinPresentationLocale m_locale;
    TavlinTheme m_theme = TavlinTheme::light;
    QList<AudioTranscriptSegment> m_segments;
    AudioSpeakerNames m_speakerNames;
    bool m_manualOnly;
    bool m_writesEnabled;
    Load m_load;
    Save m_save;
    bool m_externallyManaged;
    bool m_compactRows;
    AudioStoryPlanStudioState m_state;
    std::optional<TaskHandle> m_appearance;
    AudioStoryPlanStudioRowsModel m_rows;
    AudioStoryPlanStudioSearchModel m_results;
};

} // namespace tavlin
