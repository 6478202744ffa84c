#pragma once

#include "content/AudioShortGenerationStore.h"
#include "core/PublishedValue.h"
#include "ui/compose/AudioShortGenerationSheetPresentation.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What the Short sheet shows and does over the Shorts store. Everything shown follows the store;
// the sheet keeps no state of its own beyond whether it is on screen. When it leaves the screen
// the store is reset, which also stops waiting for a running generation.
class AudioShortGenerationSheetPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the Short host")
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)

    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY primaryTitleChanged)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY primaryEnabledChanged)

    Q_PROPERTY(bool showsSelection READ showsSelection NOTIFY showsSelectionChanged)
    Q_PROPERTY(bool hasMomentSpeaker READ hasMomentSpeaker NOTIFY hasMomentSpeakerChanged)
    Q_PROPERTY(QString momentSpeaker READ momentSpeaker NOTIFY momentSpeakerChanged)
    Q_PROPERTY(QString momentText READ momentText NOTIFY momentTextChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(QString durationLabel READ durationLabel NOTIFY durationLabelChanged)
    Q_PROPERTY(QString durationValueText READ durationValueText NOTIFY durationValueTextChanged)
    Q_PROPERTY(QString durationAccessibilityLabel READ durationAccessibilityLabel NOTIFY
                   durationAccessibilityLabelChanged)
    // The slider's position: the stored whole number of seconds.
    Q_PROPERTY(double durationPosition READ durationPosition NOTIFY durationPositionChanged)
    Q_PROPERTY(bool showsSpeakers READ showsSpeakers NOTIFY showsSpeakersChanged)
    Q_PROPERTY(QString excludeHeading READ excludeHeading NOTIFY excludeHeadingChanged)
    // One map per speaker, in the selection's order: "name", "isOn".
    Q_PROPERTY(QVariantList speakers READ speakers NOTIFY speakersChanged)
    Q_PROPERTY(QString directionHeading READ directionHeading NOTIFY directionHeadingChanged)
    Q_PROPERTY(QString directionPlaceholder READ directionPlaceholder NOTIFY directionPlaceholderChanged)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY directionChanged)
    // A direction is typed and not sent yet: closing the sheet would lose it.
    Q_PROPERTY(bool hasTypedDirection READ hasTypedDirection NOTIFY hasTypedDirectionChanged)

    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY showsProgressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QString fragmentsText READ fragmentsText NOTIFY fragmentsTextChanged)
    Q_PROPERTY(QString cancelNote READ cancelNote NOTIFY cancelNoteChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)

public:
    // generateRequested is the primary action (the store decides whether it sends or only verifies);
    // closeRequested is Cancel. A null store shows no selection and allows nothing.
    AudioShortGenerationSheetPresenter(AudioShortGenerationStore *store, TavlinPresentationLocale locale,
                                       QObject *parent = nullptr);
    // A sheet destroyed while on screen has left it.
    ~AudioShortGenerationSheetPresenter() override;

    AudioShortGenerationStore *store() const { return m_store; }
    const AudioShortGenerationSheetPresentation &presentation() const { return m_shown; }
    bool isShown() const { return m_isShown; }

    TavlinPresentationLocale locale() const { return m_locale; }
    void setLocale(TavlinPresentationLocale locale);
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    // Who the speaker labels stand for; the sheet shows speakers by these names.
    void setSpeakerNames(AudioSpeakerNames names);

    QString titleText() const { return m_shown.title; }
    QString cancelText() const { return m_shown.cancelTitle; }
    QString primaryTitle() const { return m_shown.primaryTitle; }
    bool primaryEnabled() const { return m_shown.primaryEnabled; }
    bool showsSelection() const { return m_shown.showsSelection; }
    bool hasMomentSpeaker() const { return m_shown.momentSpeaker.has_value(); }
    QString momentSpeaker() const { return m_shown.momentSpeaker.value_or(QString()); }
    QString momentText() const { return m_shown.momentText; }
    bool locked() const { return m_shown.locked; }
    QString durationLabel() const { return m_shown.durationLabel; }
    QString durationValueText() const { return m_shown.durationValue; }
    QString durationAccessibilityLabel() const { return m_shown.durationAccessibilityLabel; }
    double durationPosition() const { return double(m_shown.durationSeconds); }
    bool showsSpeakers() const { return !m_shown.speakers.isEmpty(); }
    QString excludeHeading() const { return m_shown.excludeHeading; }
    QVariantList speakers() const;
    QString directionHeading() const { return m_shown.directionHeading; }
    QString directionPlaceholder() const { return m_shown.directionPlaceholder; }
    QString direction() const;
    // Kept as typed, however long; an over-long direction only disables the primary button.
    void setDirection(const QString &direction);
    bool hasTypedDirection() const;
    bool showsProgress() const { return m_shown.status == AudioShortGenerationSheetStatus::progress; }
    QString progressText() const { return m_shown.progressText; }
    QString fragmentsText() const { return m_shown.fragmentsText; }
    QString cancelNote() const { return m_shown.cancelNote; }
    QString noteText() const { return m_shown.note; }

    // A slider position: stored as the nearest whole second.
    Q_INVOKABLE void moveDuration(double position);
    Q_INVOKABLE void setSpeakerExcluded(const QString &label, bool excluded);
    // Asks for the generation only while the store allows it.
    Q_INVOKABLE void generate();
    Q_INVOKABLE void close();
    Q_INVOKABLE void appear();
    // Leaving the screen, for any reason, resets the store; nothing when it was not shown.
    Q_INVOKABLE void disappear();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> titleText;
        PublishedValue<QString> cancelText;
        PublishedValue<QString> primaryTitle;
        PublishedValue<bool> primaryEnabled;
        PublishedValue<bool> showsSelection;
        PublishedValue<bool> hasMomentSpeaker;
        PublishedValue<QString> momentSpeaker;
        PublishedValue<QString> momentText;
        PublishedValue<bool> locked;
        PublishedValue<QString> durationLabel;
        PublishedValue<QString> durationValueText;
        PublishedValue<QString> durationAccessibilityLabel;
        PublishedValue<double> durationPosition;
        PublishedValue<bool> showsSpeakers;
        PublishedValue<QString> excludeHeading;
        PublishedValue<QVariantList> speakers;
        PublishedValue<QString> directionHeading;
        PublishedValue<QString> directionPlaceholder;
        PublishedValue<QString> direction;
        PublishedValue<bool> hasTypedDirection;
        PublishedValue<bool> showsProgress;
        PublishedValue<QString> progressText;
        PublishedValue<QString> fragmentsText;
        PublishedValue<QString> cancelNote;
        PublishedValue<QString> noteText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void generateRequested();
    void closeRequested();
    void localeChanged();
    void titleTextChanged();
    void cancelTextChanged();
    void primaryTitleChanged();
    void primaryEnabledChanged();
    void showsSelectionChanged();
    void hasMomentSpeakerChanged();
    void momentSpeakerChanged();
    void momentTextChanged();
    void lockedChanged();
    void durationLabelChanged();
    void durationValueTextChanged();
    void durationAccessibilityLabelChanged();
    void durationPositionChanged();
    void showsSpeakersChanged();
    void excludeHeadingChanged();
    void speakersChanged();
    void directionHeadingChanged();
    void directionPlaceholderChanged();
    void directionChanged();
    void hasTypedDirectionChanged();
    void showsProgressChanged();
    void progressTextChanged();
    void fragmentsTextChanged();
    void cancelNoteChanged();
    void noteTextChanged();

private:
    void refresh();

    QPointer<AudioShortGenerationStore> m_store;
    TavlinPresentationLocale m_locale;
    AudioSpeakerNames m_speakerNames;
    AudioShortGenerationSheetPresentation m_shown;
    bool m_isShown = false;
};

} // namespace tavlin
