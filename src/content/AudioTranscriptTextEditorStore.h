#pragma once

#include "content/AudioTranscriptEditorStore.h"
#include "content/AudioTranscriptTextEditRequest.h"
#include "core/PublishedValue.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace tavlin {

// The working copy behind the segment text sheet.
class AudioTranscriptTextEditorStore : public AudioTranscriptEditorStore
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isTextValid READ isTextValid NOTIFY isTextValidChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)

public:
    using Write = std::function<QCoro::Task<WriteResult>(AudioTranscriptTextEditRequest)>;

    explicit AudioTranscriptTextEditorStore(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    bool isTextValid() const;
    // True without an open segment, else when the trimmed text differs from the stored one.
    bool hasChanges() const;

    // Always resets first, even while saving. A segment id the transcript lacks leaves the store
    // reset.
    void begin(const AudioTranscript &transcript, const QUuid &segmentID);

    // True only when the write's transcript confirms exactly this edit.
    QCoro::Task<bool> save(std::optional<AudioTranscript> transcript, AudioStoryRevisionGuardState guard,
                           Write write);

protected:
    bool hasEdits() const override { return hasChanges(); }
    void clearEdit() override { m_text.clear(); }

private:
    QString m_text;

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges() override;
    struct PublishedValues
    {
        PublishedValue<QString> text;
        PublishedValue<bool> isTextValid;
        PublishedValue<bool> hasChanges;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void textChanged();
    void isTextValidChanged();
    void hasChangesChanged();
};

} // namespace tavlin
