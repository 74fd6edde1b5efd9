#include "cli/TerminalQuestion.h"

#include "cli/TerminalText.h"
#include "link/StopFlag.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr int kAnswerPollMs = 20;

// The answer as a thread reads it from standard input, which a Windows console
// cannot hand to the event loop; the thread may outlive the question when
// Ctrl+C ends it first, so it owns its share.
struct PendingAnswer
{
    QByteArray line;
    bool ended = false;
    std::atomic<bool> done{false};
};

} // namespace

bool AskYesNo(const QString &question, const StopFlag &stop)
{
    std::fprintf(stderr, "%s [y/N] ", TerminalText(question).constData());
    std::fflush(stderr);
    if (stop.isRaised())
        return false;

    auto pending = std::make_shared<PendingAnswer>();
    std::thread([pending] {
        int c;
        while ((c = std::fgetc(stdin)) != EOF && c != '\n')
            pending->line += char(c);
        pending->ended = c == EOF;
        pending->done = true;
    }).detach();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pending->done)
            loop.quit();
    });
    poll.start(kAnswerPollMs);
    QObject::connect(&stop, &StopFlag::raised, &loop, &QEventLoop::quit);
    loop.exec();
    if (stop.isRaised() || pending->ended)
        std::fputc('\n', stderr);
    if (stop.isRaised())
        return false;
    const QByteArray word = pending->line.trimmed().toLower();
    return word == "y" || word == "yes";
}
