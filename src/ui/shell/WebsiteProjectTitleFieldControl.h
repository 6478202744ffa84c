#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class WebsiteProjectTitleEditorModel;

// What Commit does with the field's text.
struct ProjectTitleCommit
{
    enum class Kind {
        ignored,   // the header is covered, or the title cannot be changed
        invalid,   // empty, blank or too long after trimming: the header says so and keeps editing
        unchanged, // the trimmed text is the shown title: nothing is sent and the field stays open
        rename,    // send `title`
    };
    Kind kind = Kind::ignored;
    QString title;
    bool operator==(const ProjectTitleCommit &) const = default;
};

ProjectTitleCommit projectTitleCommit(const QString &fieldText, const QString &displayedTitle, bool canRename,
                                      bool isAccessibilityHidden);
// The save button's condition: the trimmed text is a valid title other than the shown one.
bool isProjectTitleCommittable(const QString &fieldText, const QString &displayedTitle);
// The field holds text other than the shown title (untrimmed): an update would lose it.
bool hasUnsavedProjectTitleEdit(bool isEditing, const QString &fieldText, const QString &displayedTitle);

// The title field of the project header.
struct WebsiteProjectTitleFieldControl
{
    QPointer<WebsiteProjectTitleEditorModel> editor;
    QString identifier;
    TavlinThemePalette palette = TavlinThemePalette::palette(TavlinTheme::light);
    bool isEnabled = true;
    bool isAccessibilityHidden = false;
    std::function<void()> submit; // Return
    std::function<void()> cancel; // Escape

    static constexpr qreal fontSize = 18;
    static constexpr qreal minimumWidth = 180;
    static constexpr qreal maximumWidth = 420;
    static constexpr qreal height = 32;
};

// The field's delegate: follows the latest control value, copies typing into the editor model, turns Return
// and Escape into submit and cancel, and keeps the field out of reach while the header is covered, taking
// focus back afterwards when the field had it.
class WebsiteProjectTitleFieldCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the header that shows the field")
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool selectable READ selectable NOTIFY selectableChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QColor background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY borderColorChanged)

public:
    explicit WebsiteProjectTitleFieldCoordinator(WebsiteProjectTitleFieldControl control = {},
                                                 QObject *parent = nullptr);

    const WebsiteProjectTitleFieldControl &control() const { return m_parent; }
    bool restoresFocusAfterModal() const { return m_restoresFocusAfterModal; }

    QString identifier() const { return m_parent.identifier; }
    bool enabled() const { return m_parent.isEnabled && !m_parent.isAccessibilityHidden; }
    bool selectable() const { return !m_parent.isAccessibilityHidden; }
    bool blocked() const { return m_parent.isAccessibilityHidden; }
    QColor background() const { return colorFromHex(m_parent.palette.canvas); }
    QColor textColor() const { return colorFromHex(m_parent.palette.primaryText); }
    QColor borderColor() const { return colorFromHex(m_parent.palette.border); }

    // Applies a new control value. Covering the header takes focus from the field and remembers that it had
    // it; uncovering gives it back once, on the next turn of the event loop.
    void update(WebsiteProjectTitleFieldControl control);
    // A new field: it has not had focus across a modal surface yet.
    void reset() { m_restoresFocusAfterModal = false; }

    // The view reports whether the field holds keyboard focus.
    Q_INVOKABLE void setFieldHasFocus(bool hasFocus) { m_fieldHasFocus = hasFocus; }
    // Typing.
    Q_INVOKABLE void textDidChange(const QString &text);
    // Return: the field's text goes to the model first, so the last keystroke is never lost. True: handled.
    Q_INVOKABLE bool insertNewline(const QString &text);
    // Escape.
    Q_INVOKABLE bool cancelOperation();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> identifier;
        PublishedValue<bool> enabled;
        PublishedValue<bool> selectable;
        PublishedValue<bool> blocked;
        PublishedValue<QColor> background;
        PublishedValue<QColor> textColor;
        PublishedValue<QColor> borderColor;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void identifierChanged();
    void enabledChanged();
    void selectableChanged();
    void blockedChanged();
    void backgroundChanged();
    void textColorChanged();
    void borderColorChanged();
    // Give up keyboard focus: the header is covered.
    void focusReleaseRequested();
    // Take keyboard focus back when still enabled.
    void focusRestoreRequested();

private:
    WebsiteProjectTitleFieldControl m_parent;
    bool m_restoresFocusAfterModal = false;
    bool m_fieldHasFocus = false;
};

} // namespace tavlin
