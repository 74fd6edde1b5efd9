/*
 * Logs when a window is first on screen. TraceFirstShown() puts a FirstShown filter on the native
 * window, which exists only once the widget has been shown or created. The filter waits for the
 * first exposure, logs it and then removes itself.
 */
#include "app/StartupTrace.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <ctime>

Q_LOGGING_CATEGORY(lcApp, "zorvex.app", QtWarningMsg)

namespace {

class FirstShown : public QObject
{
public:
    FirstShown(QWindow *window, QWidget *widget) : QObject(window), m_widget(widget) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        // An Expose event also comes when a window stops being visible, so the state is checked
        // too.
        if (event->type() != QEvent::Expose || !window->isExposed())
            return false;
        // Let the window paint first: shown means painted.
        window->removeEventFilter(this);
        // Delivered by hand so that painting comes before the clock is read; returning true below
        // keeps Qt from delivering it again.
        static_cast<QObject *>(window)->event(event); // public as a QObject
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // Processor time of the whole process (on Linux; elapsed time elsewhere).
        const long long cpuUs = static_cast<long long>(std::clock()) * 1000000 / CLOCKS_PER_SEC;
        qCInfo(lcApp, "main window shown %dx%d at %lld ns after %lld us of processor time",
               m_widget->width(), m_widget->height(),
               static_cast<long long>(std::chrono::nanoseconds(now).count()), cpuUs);
        deleteLater();
        return true;
    }

private:
    QWidget *m_widget;
};

} // namespace

void TraceFirstShown(QWidget *window)
{
    if (!lcApp().isInfoEnabled() || !window->windowHandle())
        return;
    window->windowHandle()->installEventFilter(new FirstShown(window->windowHandle(), window));
}
