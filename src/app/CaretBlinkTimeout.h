#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace tavlin {

// Stops the text caret's blinking once the watched window has had no key or pointer input for a
// while, as the desktop does, so a window left alone draws nothing; the next input lets it blink
// again. Restores the blinking when destroyed.
class CaretBlinkTimeout : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout{10'000};

    explicit CaretBlinkTimeout(std::chrono::milliseconds timeout = defaultTimeout, QObject *parent = nullptr);
    ~CaretBlinkTimeout() override;

    // Watches window's input; the countdown starts now.
    void watch(QObject *window);
    bool isBlinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();
    void resume();

    QTimer m_countdown;
    int m_flashTime = 0;
    bool m_stopped = false;
};

} // namespace tavlin
