/*
 * Exposes a timeline overview to QML as properties that are ready to display: model, zoom,
 * selection and texts. The response, locale, theme, sources flag, zoom and selection are the state
 * that is set from outside, and the other properties are read from that state or from the text
 * catalog. Getters compute or copy on each read and cache nothing. Bindings therefore refresh only
 * through the notify signals, which publishChanges() sends after comparing current values with
 * m_published.
 */
#pragma once

#include "core/PublishedValue.h"
#include "ui/files/MaterialsTimelineOverviewCatalog.h"
#include "ui/files/MaterialsTimelineOverviewModelValue.h"
#include "ui/files/MaterialsTimelineOverviewResponse.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The state and texts of the timeline overview card. The model is rebuilt only when the response
// changes by value; a new response clears the selection and returns the zoom to "Fit".
class MaterialsTimelineOverviewCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavlin::MaterialsTimelineOverviewResponse response READ response WRITE setResponse NOTIFY
                   responseChanged)
    Q_PROPERTY(QString locale READ localeRawValue WRITE setLocaleRawValue NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool ru READ ru NOTIFY ruChanged)
    // Every source of the timeline was found on this computer (the files stage says so beside it).
    Q_PROPERTY(bool sourcesFound READ sourcesFound WRITE setSourcesFound NOTIFY sourcesFoundChanged)
    Q_PROPERTY(QColor noticeColor READ noticeColor CONSTANT)
    Q_PROPERTY(tavlin::MaterialsTimelineOverviewModelValue model READ modelValue NOTIFY modelChanged)
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY hasModelChanged)
    Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(int zoomIndex READ zoomIndex WRITE setZoomIndex NOTIFY zoomIndexChanged)
    Q_PROPERTY(QStringList zoomOptions READ zoomOptions NOTIFY zoomOptionsChanged)
    Q_PROPERTY(int selectedID READ selectedIDValue NOTIFY selectedIDChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString zoomTitle READ zoomTitle NOTIFY zoomTitleChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryTextChanged)
    Q_PROPERTY(QString tracksText READ tracksText NOTIFY tracksTextChanged)
    Q_PROPERTY(qreal canvasHeight READ canvasHeight NOTIFY canvasHeightChanged)
    Q_PROPERTY(QString selectionName READ selectionName NOTIFY selectionNameChanged)
    Q_PROPERTY(QString selectionRange READ selectionRange NOTIFY selectionRangeChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)
    Q_PROPERTY(QString omittedText READ omittedText NOTIFY omittedTextChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY unavailableTextChanged)

public:
    // The default null parent also makes the type default-constructible, which QML needs to create
    // a QML_ELEMENT type itself. With a parent given, the usual QObject ownership applies and the
    // parent deletes the card.
    explicit MaterialsTimelineOverviewCard(QObject *parent = nullptr);

    // These are the same four values that setZoom() accepts, so the list and that rule have to
    // change together. The value 1 must stay in it because m_zoom starts there.
    static constexpr int zoomFactors[] = {1, 2, 4, 8};

    MaterialsTimelineOverviewResponse response() const { return m_response; }
    void setResponse(const MaterialsTimelineOverviewResponse &response);
    // C++ callers get the enum, while the QML property of the same name goes through
    // localeRawValue() and carries a string. theme() and themeRawValue() are split in the same
    // way.
    TavlinPresentationLocale locale() const { return m_locale; }
    QString localeRawValue() const { return rawValue(m_locale); }
    void setLocaleRawValue(const QString &locale);
    // Derived from m_locale and without a setter, so it can change only when the locale does. It
    // still has its own notify signal, because bindings on it do not listen to localeChanged().
    bool ru() const { return m_locale == TavlinPresentationLocale::ru; }
    TavlinTheme theme() const { return m_theme; }
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool sourcesFound() const { return m_sourcesFound; }
    void setSourcesFound(bool found);
    // Being static, this cannot read m_theme, which fits the CONSTANT property: QML never re-reads
    // it. A colour that followed the theme would need a member function and a NOTIFY signal.
    static QColor noticeColor();

    // This reference points into m_model, so do not keep it across a change of response, which
    // replaces the model. QML reads modelValue() instead and gets a copy.
    const std::optional<MaterialsTimelineOverviewModel> &model() const { return m_model.model; }
    MaterialsTimelineOverviewModelValue modelValue() const { return m_model; }
    bool hasModel() const { return m_model.isPresent(); }
    int zoom() const { return m_zoom; }
    void setZoom(int zoom); // only 1, 2, 4 or 8
    int zoomIndex() const;
    void setZoomIndex(int index);
    QStringList zoomOptions() const;
    const std::optional<MaterialsTimelineOverviewModel::Clip> &selected() const { return m_selected; }
    // Clip ids are positions in the response's clip list and start at 0, so -1 can stand for no
    // selection without colliding with a clip. It is the same value that select() takes for a
    // cleared selection.
    int selectedIDValue() const { return m_selected ? int(m_selected->id) : -1; }
    bool hasSelection() const { return m_selected.has_value(); }

    // Stores what the canvas reports: a clip id, or -1 when the selection was cleared.
    Q_INVOKABLE void select(int clipID);

    QString titleText() const { return texts().title; }
    QString zoomTitle() const { return texts().zoom; }
    QString summaryText() const;
    // Every track with the roles and channels it sounds and what the editor switched off in it.
    QString tracksText() const;
    qreal canvasHeight() const;
    QString selectionName() const;
    QString selectionRange() const;
    QString hintText() const { return texts().hint; }
    // Says the overview confirms no source only while the files stage has not found them all.
    QString noteText() const { return m_sourcesFound ? texts().noteSourcesFound : texts().note; }
    QString omittedText() const; // empty when no clip was left out
    QString unavailableText() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // Holds one entry for each property that has a NOTIFY signal; noticeColor is constant and has
    // none. A new property needs an entry here, a signal below and a comparison in
    // publishChanges(), otherwise its bindings keep showing the old value.
    struct PublishedValues
    {
        PublishedValue<tavlin::MaterialsTimelineOverviewResponse> response;
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<bool> ru;
        PublishedValue<bool> sourcesFound;
        PublishedValue<tavlin::MaterialsTimelineOverviewModelValue> model;
        PublishedValue<bool> hasModel;
        PublishedValue<int> zoom;
        PublishedValue<int> zoomIndex;
        PublishedValue<QStringList> zoomOptions;
        PublishedValue<int> selectedID;
        PublishedValue<bool> hasSelection;
        PublishedValue<QString> titleText;
        PublishedValue<QString> zoomTitle;
        PublishedValue<QString> summaryText;
        PublishedValue<QString> tracksText;
        PublishedValue<qreal> canvasHeight;
        PublishedValue<QString> selectionName;
        PublishedValue<QString> selectionRange;
        PublishedValue<QString> hintText;
        PublishedValue<QString> noteText;
        PublishedValue<QString> omittedText;
        PublishedValue<QString> unavailableText;
    };
    // Kept apart from the live members so that a derived text, such as noteText, can be compared
    // with what was last announced even though no member stores it.
    PublishedValues m_published;

Q_SIGNALS:
    // No property names this as its NOTIFY signal, so it refreshes no QML binding. It follows the
    // individual signals and suits a C++ listener that wants one notification for the whole card.
    void changed();
    void responseChanged();
    void localeChanged();
    void themeChanged();
    void ruChanged();
    void sourcesFoundChanged();
    void modelChanged();
    void hasModelChanged();
    void zoomChanged();
    void zoomIndexChanged();
    void zoomOptionsChanged();
    void selectedIDChanged();
    void hasSelectionChanged();
    void titleTextChanged();
    void zoomTitleChanged();
    void summaryTextChanged();
    void tracksTextChanged();
    void canvasHeightChanged();
    void selectionNameChanged();
    void selectionRangeChanged();
    void hintTextChanged();
    void noteTextChanged();
    void omittedTextChanged();
    void unavailableTextChanged();

private:
    // Returns a reference to a whole catalog; the text getters copy single strings out of it,
    // which is cheap because QString shares its data.
    const MaterialsTimelineOverviewCatalog &texts() const;

    MaterialsTimelineOverviewResponse m_response; // also the response the model was built from
    TavlinPresentationLocale m_locale = TavlinPresentationLocale::en;
    TavlinTheme m_theme = TavlinTheme::light;
    // Starts as false, so noteText() gives the longer note, with its remark on source
    // availability, until setSourcesFound() says otherwise.
    bool m_sourcesFound = false;
    int m_zoom = 1;
    // A copy of the clip, not a pointer into m_model, so it stays readable when the model is
    // replaced. For the same reason it does not vanish by itself and has to be cleared when a new
    // response arrives.
    std::optional<MaterialsTimelineOverviewModel::Clip> m_selected;
    MaterialsTimelineOverviewModelValue m_model;
};

} // namespace tavlin
