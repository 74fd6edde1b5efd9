#pragma once

#include "ops/ComputerCheck.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThread;

// Help > Check this computer: the same checks as zorvexctl doctor, run off the
// window's thread, shown as ✓ and ✗ with what to do under each ✗; Copy report
// puts them on the clipboard with what a support request needs.
class ComputerCheckDialog : public QDialog
{
    Q_OBJECT
public:
    struct Facts
    {
        ComputerCheckSetup setup;
        std::function<QStringList()> portList; // read on the checks' thread
        QStringList log;                       // the activity log as the window shows it
    };
    explicit ComputerCheckDialog(Facts facts, QWidget *parent = nullptr);
    ~ComputerCheckDialog() override;

    QLabel *lblCheckSummary = nullptr;
    QPlainTextEdit *edChecks = nullptr;
    QPushButton *bCopyReport = nullptr;
    QPushButton *bCloseCheck = nullptr;

    // The checks once they are done; nothing while they run.
    const std::optional<ComputerCheckResult> &result() const { return m_result; }
    QString reportText() const;

Q_SIGNALS:
    void checked();

private:
    void start();
    void showResult(const std::optional<ComputerCheckResult> &result, const QStringList &ports);

    Facts m_facts;
    std::optional<ComputerCheckResult> m_result;
    QStringList m_ports;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    QThread *m_thread = nullptr;
};
