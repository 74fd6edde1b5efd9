/*
 * Records the advice given for a missing network, then answers from the script; the hook runs only
 * before a yes.
 */
#include "StandInServices.h"

#include "host/NoNetworkAdvice.h"

bool ScriptedPrompts::lookAgainForNetwork(QWidget *, const NoNetworkAdvice &advice)
{
    messages << advice.cause + QLatin1Char('\n') + advice.fix;
    if (!advice.settingsPage.isEmpty())
        settingsPages << advice.settingsPage;
    const bool again = !lookAgain.isEmpty() && lookAgain.takeFirst();
    if (again && beforeLookingAgain)
        beforeLookingAgain();
    return again;
}
