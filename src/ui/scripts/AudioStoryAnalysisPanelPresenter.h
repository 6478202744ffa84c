/*
 * Declares the object that QML binds to for one version's analysis panel, inline or on its own.
 * C++ code builds it and feeds it through the setters, while QML reads the properties, may write
 * the theme and calls the two invokable methods. The derived properties have no field of their
 * own: their getters compute them from the private members at each read, and m_published serves
 * only to decide which notify signals are due.
 */
#pragma once

#include "content/AudioStoryAnalysisState.h"
#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinVersionsCatalog.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The service's written review of one version: inline as a collapsible card with its own header,
// or separately as the plain content of a sheet. A state of another version counts as idle.
class AudioStoryAnalysisPanelPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the scripts stage")
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
    Q_PROPERTY(bool isPresentedSeparately READ isPresentedSeparately CONSTANT)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(bool showsToggle READ showsToggle NOTIFY showsToggleChanged)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY toggleTextChanged)
    Q_PROPERTY(QString toggleSymbol READ toggleSymbol NOTIFY toggleSymbolChanged)
    // "loading", "ready", "unavailable", "unknown", "notLoaded" or "none".
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString retryText READ retryText NOTIFY retryTextChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryTextChanged)
    Q_PROPERTY(QString strengthsTitle READ strengthsTitle NOTIFY strengthsTitleChanged)
    Q_PROPERTY(QString strengthsText READ strengthsText NOTIFY strengthsTextChanged)
    Q_PROPERTY(bool hasSuggestions READ hasSuggestions NOTIFY hasSuggestionsChanged)
    Q_PROPERTY(QString suggestionsTitle READ suggestionsTitle NOTIFY suggestionsTitleChanged)
    Q_PROPERTY(QString suggestionsText READ suggestionsText NOTIFY suggestionsTextChanged)
    Q_PROPERTY(QString noImprovementsText READ noImprovementsText NOTIFY noImprovementsTextChanged)

public:
    // Its retry is asked of the stage: retryRequested().
    AudioStoryAnalysisPanelPresenter(AudioStoryAnalysisState state, QUuid storyID,
                                     TavlinVersionsCatalog strings, bool isPresentedSeparately,
                                     bool isExpanded = false, QObject *parent = nullptr);

    // The setters for state, id and strings are plain C++ methods, out of reach of QML bindings.
    void setState(AudioStoryAnalysisState state);
    void setStoryID(QUuid storyID);
    void setStrings(TavlinVersionsCatalog strings);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    QColor accentColor() const;

    // Fixed at construction and without a setter, which is what lets its property be declared
    // CONSTANT.
    bool isPresentedSeparately() const { return m_isPresentedSeparately; }
    bool isExpanded() const { return m_isExpanded; }
    // The state as this panel treats it: of another version it reads as idle.
    AudioStoryAnalysisState::Kind matchingKind() const;

    QString titleText() const;
    bool showsToggle() const;
    QString toggleText() const;
    QString toggleSymbol() const;
    // Selects which body the panel shows; the other texts can be read at any time and are empty
    // where they do not apply.
    QString content() const;
    QString statusText() const;
    QString retryText() const;
    QString summaryText() const;
    QString strengthsTitle() const;
    QString strengthsText() const;
    bool hasSuggestions() const;
    QString suggestionsTitle() const;
    QString suggestionsText() const;
    QString noImprovementsText() const;

    // Has no effect unless showsToggle() is true.
    Q_INVOKABLE void toggleExpanded();
    // Only emits retryRequested(); the state stays as it is until setState() is called.
    Q_INVOKABLE void retry();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // One entry for each property that has a notify signal. A new property needs its entry here,
    // its signal and its line in publishChanges(); without that line its bindings would keep the
    // old value.
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<QColor> accentColor;
        PublishedValue<bool> isExpanded;
        PublishedValue<QString> titleText;
        PublishedValue<bool> showsToggle;
        PublishedValue<QString> toggleText;
        PublishedValue<QString> toggleSymbol;
        PublishedValue<QString> content;
        PublishedValue<QString> statusText;
        PublishedValue<QString> retryText;
        PublishedValue<QString> summaryText;
        PublishedValue<QString> strengthsTitle;
        PublishedValue<QString> strengthsText;
        PublishedValue<bool> hasSuggestions;
        PublishedValue<QString> suggestionsTitle;
        PublishedValue<QString> suggestionsText;
        PublishedValue<QString> noImprovementsText;
    };
    // Used for comparison only: no getter reads from it, so it never decides what a property
    // returns.
    PublishedValues m_published;

Q_SIGNALS:
    // Follows the property signals in each publishing run, even when none of them was due.
    void changed();
    void retryRequested();
    void themeChanged();
    void accentColorChanged();
    void isExpandedChanged();
    void titleTextChanged();
    void showsToggleChanged();
    void toggleTextChanged();
    void toggleSymbolChanged();
    void contentChanged();
    void statusTextChanged();
    void retryTextChanged();
    void summaryTextChanged();
    void strengthsTitleChanged();
    void strengthsTextChanged();
    void hasSuggestionsChanged();
    void suggestionsTitleChanged();
    void suggestionsTextChanged();
    void noImprovementsTextChanged();

private:
    // Kept whole even when it belongs to another version; matchingKind() decides at each read
    // whether it applies.
    AudioStoryAnalysisState m_state;
    // The version this panel stands for, compared with the id inside m_state.
    QUuid m_storyID;
    TavlinVersionsCatalog m_strings;
    bool m_isPresentedSeparately = false;
    // Survives changes of state and version, so a panel that was open shows the next ready review
    // open as well.
    bool m_isExpanded = false;
    // Not a constructor argument: a panel starts light until the theme is written.
    TavlinTheme m_theme = TavlinTheme::light;
};

} // namespace tavlin
