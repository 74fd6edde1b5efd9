#pragma once

#include <QObject>

#include <memory>

class PortListChanges;
class TSettingsForm;
struct AppState;
struct PlatformServices;

// Keeps the settings dialog's port list up to date while the dialog is shown:
// when the system tells that serial devices came or went, the list is read
// again into the port box (TSettingsForm::refillPortList: the text stays). The system
// is watched only while the dialog is shown; showing it reads the list anyway.
// While an operation runs the list is held back, since the operation reads the
// port box, and the change is put in when the operation ends.
class PortListFollower : public QObject
{
    Q_OBJECT
public:
    // Does nothing when the services cannot tell of changes.
    PortListFollower(TSettingsForm &form, AppState &state, const PlatformServices &services);
    ~PortListFollower() override;

    // The change that came during an operation, now that it ended.
    void operationEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed();
    void refill();

    TSettingsForm &m_form;
    AppState &m_state;
    const PlatformServices &m_services;
    std::unique_ptr<PortListChanges> m_changes;
    bool m_held = false; // a change came while an operation ran
};
