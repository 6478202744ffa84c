/*
 * Backs the audio workspace's controls with text and item lookup helpers, derived button state,
 * child layout and scrolling to a selection. Writes to a hit control's inputs fire their notify
 * signals, which lead to publishChanges() for the derived values. Layout containers turn input,
 * child and size changes into polish(), and updatePolish() then measures and places the children
 * with the arrangement its subclass supplies. The reveal anchor waits for its component to be
 * complete before it acts on a selection.
 */
#include "ui/common/AudioWorkspaceControls.h"

#include <QKeySequence>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tavlin {

QString identifierSlug(QStringView text)
{
    QString slug;
    slug.reserve(text.size());
    // Goes by code points, so a letter stored as two UTF-16 units is judged whole. "a & b" becomes
    // "a---b".
    for (const char32_t scalar : text.toUcs4()) {
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar))
            slug.append(QStringView(QChar::fromUcs4(scalar)));
        else
            slug.append(u'-');
    }
    return slug;
}

QQuickItem *itemWithIdentifier(QQuickItem *root, const QString &identifier)
{
    if (!root || identifier.isEmpty())
        return nullptr;
    if (root->objectName() == identifier)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = itemWithIdentifier(child, identifier))
            return found;
    return nullptr;
}

QString keyEquivalentSequence(const QString &keyEquivalent, int keyModifiers)
{
    if (keyEquivalent.isEmpty())
        return {};
    int key = 0;
    // Raw characters are matched to keys directly: carriage return and line feed both mean Return,
    // and 0x7f and backspace both mean Backspace.
    if (keyEquivalent == u"\r" || keyEquivalent == u"\n")
        key = Qt::Key_Return;
    else if (keyEquivalent == u"\x1b")
        key = Qt::Key_Escape;
    else if (keyEquivalent == u" ")
        key = Qt::Key_Space;
    else if (keyEquivalent == u"\t")
        key = Qt::Key_Tab;
    else if (keyEquivalent == u"\x7f" || keyEquivalent == u"\b")
        key = Qt::Key_Backspace;
    else {
        // Qt's letter key codes are the upper-case ones, so "s" with the control modifier ends as
        // "Ctrl+S". Longer text is parsed as a key name, and text that yields no key gives an
        // empty shortcut.
        const QKeySequence parsed = QKeySequence::fromString(
            keyEquivalent.size() == 1 ? keyEquivalent.toUpper() : keyEquivalent, QKeySequence::PortableText);
        if (parsed.isEmpty())
            return {};
        // Takes just the first key and drops modifiers written in the text; they come from
        // keyModifiers alone.
        key = parsed[0].key();
    }
    const auto modifiers =
        Qt::KeyboardModifiers(keyModifiers) &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::PortableText);
}

QVariant AudioWorkspaceHitControlState::accessibilityValue() const
{
    if (!m_valueDescription.isEmpty())
        return m_valueDescription;
    // Tests the type, not the value, so that false is reported as a selection state while an unset
    // or non-boolean value stays undefined.
    if (m_isSelected.metaType().id() == QMetaType::Bool)
        return m_isSelected;
    return {};
}

QString AudioWorkspaceHitControlState::shortcut() const
{
    if (m_isAccessibilityHidden)
        return {};
    return keyEquivalentSequence(m_keyEquivalent, m_keyModifiers);
}

QQuickItem *AudioWorkspaceHitControlState::keyViewTarget(QQuickItem *from, const QString &identifier) const
{
    if (!from || m_isAccessibilityHidden || !from->window())
        return nullptr;
    // Searches the whole window, so the target may sit in another branch. If the first match
    // cannot take focus, the search does not go on to a later item of the same name.
    QQuickItem *target = itemWithIdentifier(from->window()->contentItem(), identifier);
    if (!target || !target->isEnabled() || !target->isVisible() || !target->activeFocusOnTab())
        return nullptr;
    return target;
}

bool AudioWorkspaceHitControlState::mayTakeFocus(QQuickItem *button) const
{
    // A button that already has focus is refused too, since there is nothing to move.
    return button && button->window() && buttonEnabled() && button->isEnabled() && button->isVisible() &&
           !button->hasActiveFocus();
}

AudioWorkspaceLayoutItem::AudioWorkspaceLayoutItem(QQuickItem *parent) : QQuickItem(parent)
{
}

void AudioWorkspaceLayoutItem::setSpacing(qreal spacing)
{
    setLayoutValue(m_spacing, spacing);
}

void AudioWorkspaceLayoutItem::setLayoutValue(double &field, qreal value)
{
    if (field == value)
        return;
    field = value;
    // Only schedules updatePolish(), so several inputs changed before the next frame share one
    // pass.
    polish();
    Q_EMIT layoutChanged();
}

void AudioWorkspaceLayoutItem::updatePolish()
{
    std::vector<QQuickItem *> items;
    // A Repeater is itself a child item beside the items it creates, so it has to be left out by
    // class name.
    for (QQuickItem *child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            items.push_back(child);
    std::vector<AudioWorkspaceLayoutSubview> subviews;
    subviews.reserve(items.size());
    for (QQuickItem *item : items)
        subviews.push_back([item](std::optional<double> width, std::optional<double>) {
            // Measuring leaves the child as it is: its height is the one it has at the width it was
            // last placed at, and a wrapping text follows its placed width on the next pass. Resizing
            // it here to the width of each measure would make the container and the child re-lay
            // each other without end.
            return QSizeF(width.value_or(item->implicitWidth()), item->implicitHeight());
        });

    // Fetched once, so that measuring and placing in this pass use the same inputs.
    const Arrangement arranged = arrangement();
    const auto sizeThatFits = [&arranged, &subviews](std::optional<double> width) {
        return arranged.sizeThatFits ? arranged.sizeThatFits(width, subviews) : QSizeF();
    };
    // The implicit width comes from the unconstrained measure; taken from the current width, it
    // would depend on itself.
    const QSizeF ideal = sizeThatFits(std::nullopt);
    setImplicitWidth(ideal.width());
    // Read after setImplicitWidth(), because an item without an explicit width takes on its
    // implicit one. An explicit width of 0 still counts as a width.
    const bool hasWidth = widthValid() || width() > 0;
    const QSizeF fitted = sizeThatFits(hasWidth ? std::optional<double>(width()) : std::nullopt);
    setImplicitHeight(fitted.height());

    // A height of 0 falls back to the fitted one: width 300 with fitted height 80 places the
    // children within 300 by 80.
    const QRectF bounds(0, 0, hasWidth ? width() : ideal.width(), height() > 0 ? height() : fitted.height());
    const auto placements = arranged.placeSubviews ? arranged.placeSubviews(bounds, subviews)
                                                   : std::vector<AudioWorkspaceLayoutPlacement>();
    // Placements belong to items by index, as the subviews were built in that order; items beyond
    // the shorter list keep their geometry.
    for (std::size_t i = 0; i < placements.size() && i < items.size(); ++i) {
        items[i]->setPosition(placements[i].origin);
        items[i]->setSize(placements[i].proposal);
    }
}

void AudioWorkspaceLayoutItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        // Watches what measuring reads, not the child's actual size, which the layout pass itself
        // sets.
        connect(value.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish,
                Qt::UniqueConnection);
        connect(value.item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish,
                Qt::UniqueConnection);
        connect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved to another parent would go on scheduling passes here.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void AudioWorkspaceLayoutItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Child positions are relative to the container, so merely moving it needs no new pass.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void AudioWorkspaceEagerAdaptiveGridItem::setMinimumColumnWidth(qreal width)
{
    setLayoutValue(m_minimumColumnWidth, width);
}

AudioWorkspaceSelectionRevealAnchor::AudioWorkspaceSelectionRevealAnchor(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void AudioWorkspaceSelectionRevealAnchor::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    // During creation other properties may not be set yet; componentComplete() applies the
    // selection afterwards.
    if (isComponentComplete())
        applySelection();
    Q_EMIT isSelectedChanged();
}

void AudioWorkspaceSelectionRevealAnchor::componentComplete()
{
    QQuickItem::componentComplete();
    applySelection();
}

void AudioWorkspaceSelectionRevealAnchor::applySelection()
{
    if (!m_reveal.apply(m_isSelected))
        return;
    // Waiting a turn lets work already queued run before positions are read. The context object
    // and the QPointer both guard against the anchor being destroyed meanwhile.
    QTimer::singleShot(0, this, [anchor = QPointer(this)] {
        if (anchor)
            anchor->reveal();
    });
}

void AudioWorkspaceSelectionRevealAnchor::reveal()
{
    // Each enclosing Flickable moves the least that brings the anchor's bounds into its viewport.
    for (QQuickItem *ancestor = parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        // Matched by name because Flickable's C++ class is not part of Qt's public API.
        if (!ancestor->inherits("QQuickFlickable"))
            continue;
        auto *content = ancestor->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        // Content coordinates are the ones contentX and contentY use. Mapping anew for each
        // ancestor lets an outer Flickable account for what an inner one has just scrolled.
        const QRectF target = mapRectToItem(content, boundingRect());
        const auto scroll = [&](const char *offsetName, double start, double end, double viewport) {
            const double offset = ancestor->property(offsetName).toDouble();
            double next = offset;
            // With offset 100 and viewport 200, a target at 350 to 400 moves the offset to 200,
            // one at 40 to 90 moves it to 40, and one at 150 to 200 leaves it. A target longer
            // than the viewport is aligned to its start.
            if (end - start > viewport || start < offset)
                next = start;
            else if (end > offset + viewport)
                next = end - viewport;
            if (next != offset)
                ancestor->setProperty(offsetName, next);
        };
        scroll("contentY", target.top(), target.bottom(), ancestor->height());
        scroll("contentX", target.left(), target.right(), ancestor->width());
    }
    // Emitted even when no Flickable had to move.
    Q_EMIT revealed();
}

AudioWorkspaceHitControlState::AudioWorkspaceHitControlState(QObject *parent) : QObject(parent)
{
    // The inputs are written by the view without a setter; the values derived from them follow.
    connect(this, &AudioWorkspaceHitControlState::isEnabledChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
    connect(this, &AudioWorkspaceHitControlState::isSelectedChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
    connect(this, &AudioWorkspaceHitControlState::accessibilityValueDescriptionChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
    connect(this, &AudioWorkspaceHitControlState::isAccessibilityHiddenChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
    connect(this, &AudioWorkspaceHitControlState::keyEquivalentChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
    connect(this, &AudioWorkspaceHitControlState::keyModifiersChanged, this,
            &AudioWorkspaceHitControlState::publishChanges);
}

void AudioWorkspaceHitControlState::publishChanges()
{
    // While the control is hidden and false has been published, switching isEnabled leaves
    // buttonEnabled false, so of the signals here just changed() fires.
    if (m_published.buttonEnabled.update(buttonEnabled()))
        Q_EMIT buttonEnabledChanged();
    if (m_published.checked.update(checked()))
        Q_EMIT checkedChanged();
    if (m_published.accessibilityValue.update(accessibilityValue()))
        Q_EMIT accessibilityValueChanged();
    if (m_published.shortcut.update(shortcut()))
        Q_EMIT shortcutChanged();
    Q_EMIT changed();
}

} // namespace tavlin
