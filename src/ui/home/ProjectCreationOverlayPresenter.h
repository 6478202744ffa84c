#pragma once

#include "api/AudioProjectType.h"
#include "core/PublishedValue.h"
#include "model/ProjectCreationState.h"
#include "ui/presentation/TavlinProjectCreationCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteIconRole.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// The new-project dialog's frame in a host of W by H points: 48 points less than the host, at least
// 320 and at most 960 by 640; three type columns from 900 wide, two from 560, else one; scroll
// indicators while the dialog is shorter than its full height.
struct ProjectCreationDialogSizing
{
    qreal width = 0;
    qreal height = 0;
    int typeColumns = 1;
    bool showsScrollIndicators = false;

    bool operator==(const ProjectCreationDialogSizing &) const = default;

    static ProjectCreationDialogSizing of(qreal hostWidth, qreal hostHeight);
};

// The state's case name ("idle", "creating", "created", "failed") and, when failed, the failure's
// ("validation", "forbidden", "rateLimited", "transport", "server", "invalidResponse"), as the dialog
// takes them.
QString rawValue(ProjectCreationState::Kind kind);
QString rawValue(ProjectCreationFailure failure);
std::optional<ProjectCreationFailure> projectCreationFailure(QStringView rawValue);

// The message of a failure in the dialog's error box.
QString projectCreationFailureMessage(ProjectCreationFailure failure,
                                      const TavlinProjectCreationCatalog &strings);

// The outline icon of a project type on its row, its chip and its card menu.
TavlinWebsiteIconRole projectTypeIconRole(AudioProjectType type);

// The dialog's own texts of its catalog.
struct ProjectCreationTexts
{
    Q_GADGET
    QML_VALUE_TYPE(projectCreationTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString close MEMBER close CONSTANT)
    Q_PROPERTY(QString audioSection MEMBER audioSection CONSTANT)
    Q_PROPERTY(QString projectName MEMBER projectName CONSTANT)
    Q_PROPERTY(QString namePlaceholder MEMBER namePlaceholder CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)

public:
    QString title;
    QString description;
    QString close;
    QString audioSection;
    QString projectName;
    QString namePlaceholder;
    QString cancel;

    bool operator==(const ProjectCreationTexts &) const = default;
};

// Everything the new-project dialog shows that follows from its inputs: the host's size, the bound
// texts and type, and the creation state. The dialog edits nothing here; it reports the user's edits
// to its host, which binds them back.
class ProjectCreationOverlayPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Inputs.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(qreal hostWidth READ hostWidth WRITE setHostWidth NOTIFY hostWidthChanged)
    Q_PROPERTY(qreal hostHeight READ hostHeight WRITE setHostHeight NOTIFY hostHeightChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(
        QString keyPeopleInput READ keyPeopleInput WRITE setKeyPeopleInput NOTIFY keyPeopleInputChanged)
    // A type's raw value; empty for none.
    Q_PROPERTY(QString selectedType READ selectedType WRITE setSelectedType NOTIFY selectedTypeChanged)
    Q_PROPERTY(QString stateKind READ stateKind WRITE setStateKind NOTIFY stateKindChanged)
    Q_PROPERTY(QString failure READ failure WRITE setFailure NOTIFY failureChanged)

    // Derived.
    Q_PROPERTY(qreal dialogWidth READ dialogWidth NOTIFY dialogWidthChanged)
    Q_PROPERTY(qreal dialogHeight READ dialogHeight NOTIFY dialogHeightChanged)
    Q_PROPERTY(int typeColumns READ typeColumns NOTIFY typeColumnsChanged)
    Q_PROPERTY(bool showsScrollIndicators READ showsScrollIndicators NOTIFY showsScrollIndicatorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    // Something typed that closing the dialog would throw away.
    Q_PROPERTY(bool hasTypedInput READ hasTypedInput NOTIFY hasTypedInputChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY submitTitleChanged)
    Q_PROPERTY(QString keyPeopleLabel READ keyPeopleLabel NOTIFY keyPeopleLabelChanged)
    Q_PROPERTY(QString keyPeoplePlaceholder READ keyPeoplePlaceholder NOTIFY keyPeoplePlaceholderChanged)
    Q_PROPERTY(QString keyPeopleHint READ keyPeopleHint NOTIFY keyPeopleHintChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY showsErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(tavlin::ProjectCreationTexts texts READ texts NOTIFY textsChanged)
    // One map per type in declared order: type, label, description, icon, identifier, nextIdentifier,
    // selected.
    Q_PROPERTY(QVariantList typeRows READ typeRows NOTIFY typeRowsChanged)

public:
    explicit ProjectCreationOverlayPresenter(QObject *parent = nullptr);

    QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    qreal hostWidth() const { return m_hostWidth; }
    void setHostWidth(qreal width);
    qreal hostHeight() const { return m_hostHeight; }
    void setHostHeight(qreal height);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString keyPeopleInput() const { return m_keyPeopleInput; }
    void setKeyPeopleInput(const QString &input);
    QString selectedType() const { return m_selectedType ? rawValue(*m_selectedType) : QString(); }
    void setSelectedType(const QString &type);
    QString stateKind() const { return rawValue(m_state.kind); }
    void setStateKind(const QString &kind);
    QString failure() const;
    void setFailure(const QString &failure);
    // Both state inputs at once.
    void setState(const ProjectCreationState &state);

    const TavlinProjectCreationCatalog &strings() const { return *m_strings; }
    const TavlinThemePalette &palette() const;
    ProjectCreationDialogSizing sizing() const
    {
        return ProjectCreationDialogSizing::of(m_hostWidth, m_hostHeight);
    }
    qreal dialogWidth() const { return sizing().width; }
    qreal dialogHeight() const { return sizing().height; }
    int typeColumns() const { return sizing().typeColumns; }
    bool showsScrollIndicators() const { return sizing().showsScrollIndicators; }
    bool busy() const { return m_state.kind == ProjectCreationState::Kind::creating; }
    bool canSubmit() const;
    bool hasTypedInput() const;
    QString submitTitle() const { return busy() ? m_strings->creating : m_strings->create; }
    bool isWeddingSelected() const { return m_selectedType == AudioProjectType::wedding; }
    QString keyPeopleLabel() const;
    QString keyPeoplePlaceholder() const;
    QString keyPeopleHint() const;
    bool showsError() const { return m_state.kind == ProjectCreationState::Kind::failed; }
    QString errorMessage() const;
    ProjectCreationTexts texts() const;
    QVariantList typeRows() const;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> locale;
        PublishedValue<QString> theme;
        PublishedValue<qreal> hostWidth;
        PublishedValue<qreal> hostHeight;
        PublishedValue<QString> title;
        PublishedValue<QString> keyPeopleInput;
        PublishedValue<QString> selectedType;
        PublishedValue<QString> stateKind;
        PublishedValue<QString> failure;
        PublishedValue<qreal> dialogWidth;
        PublishedValue<qreal> dialogHeight;
        PublishedValue<int> typeColumns;
        PublishedValue<bool> showsScrollIndicators;
        PublishedValue<bool> busy;
        PublishedValue<bool> canSubmit;
        PublishedValue<bool> hasTypedInput;
        PublishedValue<QString> submitTitle;
        PublishedValue<QString> keyPeopleLabel;
        PublishedValue<QString> keyPeoplePlaceholder;
        PublishedValue<QString> keyPeopleHint;
        PublishedValue<bool> showsError;
        PublishedValue<QString> errorMessage;
        PublishedValue<tavlin::ProjectCreationTexts> texts;
        PublishedValue<QVariantList> typeRows;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void localeChanged();
    void themeChanged();
    void hostWidthChanged();
    void hostHeightChanged();
    void titleChanged();
    void keyPeopleInputChanged();
    void selectedTypeChanged();
    void stateKindChanged();
    void failureChanged();
    void dialogWidthChanged();
    void dialogHeightChanged();
    void typeColumnsChanged();
    void showsScrollIndicatorsChanged();
    void busyChanged();
    void canSubmitChanged();
    void hasTypedInputChanged();
    void submitTitleChanged();
    void keyPeopleLabelChanged();
    void keyPeoplePlaceholderChanged();
    void keyPeopleHintChanged();
    void showsErrorChanged();
    void errorMessageChanged();
    void textsChanged();
    void typeRowsChanged();

private:
    template<class T> void assign(T &field, T value);

    QString m_locale = QStringLiteral("en");
    QString m_theme = QStringLiteral("light");
    const TavlinProjectCreationCatalog *m_strings;
    qreal m_hostWidth = 0;
    qreal m_hostHeight = 0;
    QString m_title;
    QString m_keyPeopleInput;
    std::optional<AudioProjectType> m_selectedType;
    ProjectCreationState m_state;
};

} // namespace tavlin
