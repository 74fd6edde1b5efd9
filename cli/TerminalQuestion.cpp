/*
 * Prints the prompt, then collects the answer in a local event loop that a newline, the end of
 * input, a read error or the stop flag ends.
 */
#include "cli/TerminalQuestion.h"

#include "cli/TerminalText.h"
#include "link/StopFlag.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool AskYesNo(const QString &question, const StopFlag &stop)
{
    std::fprintf(stderr, "%s [y/N] ", TerminalText(question).constData());
    std::fflush(stderr);
    // The flag's signal is connected only further down, so one raised earlier has to be caught
    // here.
    if (stop.isRaised())
        return false;

    // Read in the event loop, so that Ctrl+C ends the question at once.
    QByteArray answer;
    bool ended = false;
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        ssize_t got;
        do {
            // One byte at a time, so that input after the newline stays unread for the next
            // question.
            got = ::read(STDIN_FILENO, &byte, 1);
        } while (got < 0 && errno == EINTR);
        if (got <= 0 || byte == '\n') {
            ended = got <= 0;
            loop.quit();
            return;
        }
        answer += byte;
    });
    QObject::connect(&stop, &StopFlag::raised, &loop, &QEventLoop::quit);
    loop.exec();
    // No newline was typed in these cases, so the prompt's line is closed here.
    if (ended || stop.isRaised())
        std::fputc('\n', stderr);
    if (stop.isRaised())
        return false;
    const QByteArray word = answer.trimmed().toLower();
    return word == "y" || word == "yes";
}
