/*
 * Redirects XDG_CONFIG_HOME for the whole process until destruction.
 */
#include "TempConfig.h"

TempConfig::TempConfig()
{
    // Lets the destructor tell a variable to restore from one to unset.
    m_hadValue = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldValue = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

TempConfig::~TempConfig()
{
    if (m_hadValue)
        qputenv("XDG_CONFIG_HOME", m_oldValue);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
