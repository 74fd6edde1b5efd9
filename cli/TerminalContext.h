#pragma once

#include "host/NetworkRecord.h"
#include "link/ControllerSession.h"
#include "ops/OperationContext.h"

#include <QStringList>

#include <functional>

class NetworkNameSource;
class PortListSource;

// The operations' view of a terminal: log lines go to standard output as they
// come (or are only kept, for --json), questions are asked on the terminal, and
// the view values are held here, loaded from the network's record and saved
// back exactly as the settings dialog does. It has no screen: no status line
// (the log lines say the same, and how an operation ended is its outcome), no
// buttons and no closing pause.
class TerminalContext final : public OperationContext
{
public:
    struct Setup
    {
        QString network;                  // the record's network (from --network or the system)
        NetworkNameSource *networkName{}; // asked afresh, unless network was given
        bool networkGiven = false;
        QString portsDir;                      // the ports folder beside the settings file
        std::function<QStringList()> portList; // the settings dialog's list, read when first needed
        bool printLog = true;                  // false for --json and --quiet
        bool assumeYes = false;                // --yes
    };

    explicit TerminalContext(Setup setup);

    // Takes the record's values as the settings load does.
    void load(const NetworkRecord &record);
    // Whether a record was loaded: until then the view values are nobody's.
    bool recordLoaded() const { return m_recordLoaded; }
    // What the settings dialog would save now.
    NetworkRecord toSave() const;

    QStringList loggedLines() const { return m_lines; }

    // The cross-process operation lock is let go while a question waits for
    // its answer, as the window holds it only while it talks to the
    // controller: release before asking, retake after a Yes. A retake that
    // fails (busy with --no-wait, interrupted) ends the operation as if No
    // had been answered; its caller knows why.
    void setQuestionLock(std::function<void()> release, std::function<bool()> retake)
    {
        m_releaseLock = std::move(release);
        m_retakeLock = std::move(retake);
    }
    // A key of the record as its control would take the value (zorvexctl set,
    // test-wifi's --host and --port): the Host and Port count for the
    // exchanges at once, as the dialog's fields do.
    void setField(const RecordField &field, const QVariant &shown);
    void setAutoscan(bool on) { m_record.autoscan = on; }

    SharedState &state() override { return m_state; }
    ControllerLink &link() override { return m_session; }
    QString GetNetworkSSID() override;
    void wait(int ms) override;
    ScreenControls *screen() override { return nullptr; }

    void log(const QString &line) override;
    void logBlank() override;

    bool confirm(const QString &question) override;
    void inform(const QString &message) override;

    QString portText() override { return m_portBox; }
    QStringList portList() override;
    void setPortText(const QString &text) override { m_portBox = text; }
    bool autoscan() override { return m_record.autoscan; }
    bool arvik60() override { return m_record.arvik60; }
    int protocolIndex() override { return m_record.protocol; }
    void setProtocolIndex(int index) override { m_record.protocol = index; }

private:
    Setup m_setup;
    SharedState m_state;
    ControllerSession m_session{&m_state.Closing}; // given the Host and Port held here
    QStringList m_lines;
    std::function<void()> m_releaseLock;
    std::function<bool()> m_retakeLock;
    bool m_recordLoaded = false;
    bool m_portListRead = false;
    QStringList m_portList;

    // The record as the dialog and the window would show it; the port box's
    // text stands for its port and m_state for its active interface.
    NetworkRecord m_record;
    QString m_portBox;

    // Hands the session the address held here, as the dialog does at each edit.
    void giveAddress();
};
