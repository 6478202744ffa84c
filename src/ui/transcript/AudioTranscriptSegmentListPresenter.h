#pragma once

#include "core/PublishedValue.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/transcript/AudioTranscriptRowListModel.h"
#include "ui/transcript/AudioTranscriptSegmentList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace tavlin {

// Holds the reader's list value behind its equality gate, feeds the rows to the view and runs the
// following: each change of the reveal request supersedes the previous one, and the newest asks
// the view to centre its target after one turn of the event loop.
class AudioTranscriptSegmentListPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *rows READ rowObject CONSTANT)
    Q_PROPERTY(QString theme READ themeRawValue WRITE setThemeRawValue NOTIFY themeChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(QString feedIdentifier READ feedIdentifier CONSTANT)
    Q_PROPERTY(QString viewportIdentifier READ viewportIdentifier CONSTANT)

public:
    explicit AudioTranscriptSegmentListPresenter(QObject *parent = nullptr);

    const AudioTranscriptSegmentList &list() const { return m_list; }
    // An equal list only takes the new callbacks and environment; nothing is redrawn.
    void setList(const AudioTranscriptSegmentList &list);
    const std::optional<AudioTranscriptSegmentList::RevealRequest> &revealRequest() const { return m_reveal; }
    // A view that comes now opens on the list as it stands: the row asked for so far is not revealed;
    // the next request is.
    void settleReveal() { ++m_revealSerial; }

    AudioTranscriptRowListModel *rowModel() { return &m_rows; }
    QObject *rowObject() { return &m_rows; }
    TavlinTheme theme() const { return m_theme; }
    void setTheme(TavlinTheme theme);
    QString themeRawValue() const { return rawValue(m_theme); }
    void setThemeRawValue(const QString &theme);
    bool isEmpty() const { return m_list.segments.isEmpty(); }
    QString emptyText() const { return m_list.emptyText(); }
    static QString feedIdentifier() { return AudioTranscriptSegmentList::feedIdentifier; }
    static QString viewportIdentifier() { return AudioTranscriptSegmentList::viewportIdentifier; }

    // The row's controls, by row number.
    Q_INVOKABLE void toggleSelection(int row);
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void reassign(int row);
    Q_INVOKABLE void edit(int row);
    Q_INVOKABLE void reportManualScroll();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> theme;
        PublishedValue<bool> isEmpty;
        PublishedValue<QString> emptyText;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void themeChanged();
    void isEmptyChanged();
    void emptyTextChanged();
    // Centre this row, animated unless motion is reduced.
    void revealRow(int row, bool animated);

private:
    std::optional<AudioTranscriptReadableRow> rowAt(int row) const;
    // Redraws the rows that a change from `previous` to the current list can touch: every row
    // when the segments or a mark all rows share changed, else only the rows of the quotes that
    // were or became active, selected or checked.
    void redrawRows(const AudioTranscriptSegmentList &previous);
    void indexSegments();
    std::optional<int> rowOf(const std::optional<QUuid> &id) const;
    void updateReveal();
    void reveal(quint64 serial);

    AudioTranscriptSegmentList m_list;
    TavlinTheme m_theme = TavlinTheme::light;
    AudioTranscriptRowListModel m_rows;
    QHash<QUuid, int> m_rowOfID; // of m_list.segments
    std::optional<AudioTranscriptSegmentList::RevealRequest> m_reveal;
    quint64 m_revealSerial = 0;
};

} // namespace tavlin
