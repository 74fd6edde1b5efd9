/*
 * Runs the computer's checks on a worker thread and shows their outcome in a dialog. The
 * constructor builds the widgets and starts the thread; the thread works on copies of the facts
 * and sends its result back as a queued call, so widgets and members are changed only on the
 * window's thread. The destructor raises a shared closing flag and waits for the thread, which is
 * why the dialog outlives its worker. The kept result then feeds the report for the clipboard.
 */
#include "ui/ComputerCheckDialog.h"

#include "link/StopFlag.h"
#include "ops/ComputerReport.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

ComputerCheckDialog::ComputerCheckDialog(Facts facts, QWidget *parent)
    : QDialog(parent), m_facts(std::move(facts))
{
    setObjectName(QStringLiteral("ComputerCheckDialog"));
    setWindowTitle(QStringLiteral("Check this computer"));
    lblCheckSummary = new QLabel(QStringLiteral("Checking this computer..."), this);
    lblCheckSummary->setObjectName(QStringLiteral("lblCheckSummary"));
    lblCheckSummary->setWordWrap(true);
    edChecks = new QPlainTextEdit(this);
    edChecks->setObjectName(QStringLiteral("edChecks"));
    edChecks->setReadOnly(true);
    edChecks->setAccessibleName(QStringLiteral("Checks"));
    edChecks->setAccessibleDescription(
        QStringLiteral("One line per check, and what to do under each that failed"));
    lblCheckSummary->setBuddy(edChecks);
    bCopyReport = new QPushButton(QStringLiteral("&Copy report"), this);
    bCopyReport->setObjectName(QStringLiteral("bCopyReport"));
    bCopyReport->setAccessibleName(QStringLiteral("Copy report"));
    bCopyReport->setAccessibleDescription(QStringLiteral(
        "Copies the checks, versions, port list, settings and log as text for a support request"));
    // Stays disabled until showResult() has something to copy.
    bCopyReport->setEnabled(false);
    bCloseCheck = new QPushButton(QStringLiteral("C&lose"), this);
    bCloseCheck->setObjectName(QStringLiteral("bCloseCheck"));
    bCloseCheck->setAccessibleName(QStringLiteral("Close"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bCopyReport);
    buttons->addWidget(bCloseCheck);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCheckSummary);
    layout->addWidget(edChecks);
    layout->addLayout(buttons);
    resize(640, 420);

    // The report is put together at each click, from the result kept by then.
    connect(bCopyReport, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(reportText()); });
    connect(bCloseCheck, &QPushButton::clicked, this, &QDialog::close);
    start();
}

ComputerCheckDialog::~ComputerCheckDialog()
{
    // Raised before the wait, so that the checks can stop early and no result is sent to a dialog
    // on its way out.
    m_closing->store(true);
    if (m_thread) {
        // Each check is bounded (the bus calls time out): the thread ends soon.
        m_thread->wait();
        // QThread::create() leaves the thread object to its caller, and it may be deleted only
        // once the thread has finished.
        delete m_thread;
    }
}

void ComputerCheckDialog::start()
{
    // Copies for the worker, so it reads no member of the dialog. The flag is shared by pointer,
    // so both threads see the same one.
    const auto closing = m_closing;
    const ComputerCheckSetup setup = m_facts.setup;
    const auto portList = m_facts.portList;
    m_thread = QThread::create([this, closing, setup, portList] {
        StopFlag stop; // nothing is probed from here: no exchange to cut short
        auto result = CheckThisComputer(setup, stop, [closing] { return closing->load(); });
        // Called on the worker thread, so the function handed in must not touch widgets. Without
        // one the report gets an empty list.
        const QStringList ports = portList ? portList() : QStringList();
        if (closing->load())
            return;
        // Queued to the dialog's own thread, because widgets may not be touched from this one. A
        // call still waiting when the dialog is destroyed is dropped by Qt.
        QMetaObject::invokeMethod(
            this, [this, result, ports] { showResult(result, ports); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void ComputerCheckDialog::showResult(const std::optional<ComputerCheckResult> &result,
                                     const QStringList &ports)
{
    m_result = result;
    m_ports = ports;
    // An empty result leaves the dialog as it was: copying stays disabled and checked() is not
    // emitted.
    if (!result)
        return;
    // Counts the checks that are not ok: with 2 such among 7, the summary starts "2 of 7 checks
    // failed".
    const qsizetype failed = std::count_if(result->checks.cbegin(), result->checks.cend(),
                                           [](const DoctorCheck &check) { return !check.ok; });
    lblCheckSummary->setText(failed == 0 ? QStringLiteral("Every check passed.")
                                         : QStringLiteral("%1 of %2 checks failed: what to do is "
                                                          "under each \u2717.")
                                               .arg(failed)
                                               .arg(result->checks.size()));
    edChecks->setPlainText(ChecksAsLines(result->checks, true).join(QLatin1Char('\n')));
    bCopyReport->setEnabled(true);
    // Emitted last, so a listener finds the text, the button and result() already up to date.
    Q_EMIT checked();
}

QString ComputerCheckDialog::reportText() const
{
    // Empty until the checks are done.
    if (!m_result)
        return {};
    ComputerReportFacts facts;
    facts.program = QStringLiteral("zorvex ") + QCoreApplication::applicationVersion();
    facts.checks = m_result->checks;
    facts.ports = m_ports;
    facts.network = m_result->network;
    facts.record = m_result->record;
    // The log as it was handed over when the dialog was made; later lines are not in it.
    facts.log = m_facts.log;
    return ComputerReport(facts);
}
