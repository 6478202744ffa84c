#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace tavlin::fcp {

// The window's language: the locale the main application publishes when there is one ("ru" is
// Russian, "en" English whatever the system says), otherwise the user's first preferred language.
bool companionIsRussian(const std::optional<QString> &publishedLocale, const QStringList &preferredLanguages);

// Opens the editor through its desktop entry "com.apple.FinalCut.desktop"; false when the entry is
// not installed or the desktop refused to open it.
bool openFinalCutEditor();

// The companion's helper window: how to open the extension's panel in the editor, a button that
// brings the editor forward and one that quits. A window keeps the language it was made with.
class FinalCutCompanionViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRussian READ isRussian CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString step1 READ step1 CONSTANT)
    Q_PROPERTY(QString step2 READ step2 CONSTANT)
    Q_PROPERTY(QString step3 READ step3 CONSTANT)
    Q_PROPERTY(QString troubleNote READ troubleNote CONSTANT)
    Q_PROPERTY(QString openButtonTitle READ openButtonTitle CONSTANT)
    Q_PROPERTY(QString closeButtonTitle READ closeButtonTitle CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    // The bundle identifier under which the editor's desktop entry is installed.
    static constexpr QStringView editorIdentifier = u"com.apple.FinalCut";

    FinalCutCompanionViewController(bool isRussian, std::function<bool()> openEditor,
                                    std::function<void()> closeHelper, QObject *parent = nullptr);

    bool isRussian() const { return m_isRussian; }
    QString title() const;
    QString note() const;
    QString step1() const;
    QString step2() const;
    QString step3() const;
    QString troubleNote() const;
    QString openButtonTitle() const;
    QString closeButtonTitle() const;
    QString failure() const { return m_failure; }

    // Asks for the editor; shows the error text when it could not be opened, clears it otherwise.
    Q_INVOKABLE void openFinalCut();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void failureChanged();

private:
    QString pick(QStringView english, QStringView russian) const;

    bool m_isRussian;
    std::function<bool()> m_openEditor;
    std::function<void()> m_closeHelper;
    QString m_failure;
};

} // namespace tavlin::fcp
